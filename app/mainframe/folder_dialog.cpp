/*
 * A modal folder chooser: DoModal returns Cancel when the dialog is not accepted, NoFolder when
 * the choice is not a local existing directory, and Ok with the absolute path kept in chosen_.
 */
#include "app/mainframe/folder_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include "platform/widgets/file_dialogs.h"

namespace qv {

CFolderDialog::CFolderDialog(const QString& title, const QString& initialFolder, QWidget* owner)
    : title_(title), initial_(initialFolder), owner_(owner)
{
}

int CFolderDialog::DoModal()
{
    QFileDialog dlg(owner_, title_);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    // Our own dialog, so it behaves the same on every desktop and under test.
    UseChineseFileDialog(dlg);
    if (!initial_.isEmpty())
        dlg.setDirectory(initial_);
    // dialog_ points at the dialog only while exec runs; it is cleared before the local goes out
    // of scope.
    dialog_ = &dlg;
    const int answer = dlg.exec();
    dialog_ = nullptr;
    if (answer != QDialog::Accepted)
        return Cancel;
    const QList<QUrl> urls = dlg.selectedUrls();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return NoFolder;
    const QFileInfo info(urls.front().toLocalFile());
    if (!info.isDir())
        return NoFolder;
    chosen_ = info.absoluteFilePath();
    return Ok;
}

} // namespace qv
