/*
 * Qt-backed window dialogs. The screen and sub-window editors run modally and copy their values
 * back only when accepted. A file dialog picks one existing screen or sub-window file.
 */
#include "app/windowdialogs/qt_window_dialogs.h"

#include "app/windowdialogs/screen_dialog.h"
#include "app/windowdialogs/sub_window_dialog.h"
#include "platform/qt/file_filters.h"

#include <QFileDialog>
#include "platform/widgets/file_dialogs.h"

namespace qv {

bool QtWindowDialogs::EditScreen(ScreenDialogValues& values)
{
    CScreenDlg dialog(values, prompts_, parent_);
    // On rejection, `values` is left untouched and the caller gets false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.values();
    return true;
}

bool QtWindowDialogs::EditSubWindow(SubWindowDialogValues& values)
{
    CSubWindowDlg dialog(values, prompts_, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.values();
    return true;
}

std::optional<std::filesystem::path> QtWindowDialogs::ChooseWindowFile(WindowKind kind)
{
    const bool screen = kind == WindowKind::Screen;
    QFileDialog dialog(parent_);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(file_filter::Text(screen ? file_filter::kScreen : file_filter::kSubWindow));
    // The kind selects both the name filter and the suffix: drw for a screen, dlg for a
    // sub-window.
    dialog.setDefaultSuffix(screen ? QStringLiteral("drw") : QStringLiteral("dlg"));
    UseChineseFileDialog(dialog);
    // Cancel or an empty selection gives nullopt; otherwise the first selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

} // namespace qv
