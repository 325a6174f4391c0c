/*
 * Runs Qt's own file dialog with a proxy model between it and its QFileSystemModel. For display
 * text only, ChineseColumns rewrites the size, kind and modified columns in a Chinese locale.
 * Every other column, role and index passes through unchanged. runDialog sets up one modal dialog
 * for the open and save helpers.
 */
#include "platform/widgets/file_dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace qv {
namespace {

enum Column { Name = 0, Size = 1, Kind = 2, Modified = 3 };

class ChineseColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // When the source is not a QFileSystemModel, every request passes through untouched.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() == Name)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        switch (index.column()) {
        case Size:
            // Folders show no size; files use the locale's data size format.
            return folder ? QString() : locale_.formattedDataSize(files->size(source));
        case Kind: {
            if (folder)
                return QString::fromUtf8(u8"文件夹");
            const QString suffix = files->fileInfo(source).suffix();
            // A file without a suffix gets the plain file word; otherwise its suffix comes first,
            // followed by that word.
            return suffix.isEmpty() ? QString::fromUtf8(u8"文件") : suffix + QString::fromUtf8(u8" 文件");
        }
        case Modified:
            // Month, day and hour are written without leading zeros.
            return locale_.toString(files->lastModified(source), QStringLiteral("yyyy/M/d H:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    QLocale locale_{QLocale::Chinese, QLocale::China};
};

QString runDialog(QWidget* parent, const QString& caption, const QString& filter, QFileDialog::AcceptMode mode,
                  const QString& defaultSuffix = {})
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(mode);
    dialog.setDefaultSuffix(defaultSuffix);
    // Opening accepts only an existing file; saving also accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    UseChineseFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

} // namespace

void UseChineseFileDialog(QFileDialog& dialog)
{
    // The proxy model applies only to Qt's own dialog, so the native one is turned off first; the
    // proxy is a child of the dialog and goes with it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new ChineseColumns(&dialog));
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& defaultSuffix)
{
    return runDialog(parent, caption, filter, QFileDialog::AcceptOpen, defaultSuffix);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    return runDialog(parent, caption, filter, QFileDialog::AcceptSave);
}

} // namespace qv
