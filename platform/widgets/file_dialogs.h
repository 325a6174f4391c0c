#pragma once
// Qt's own file dialog in the program's language. Qt's catalogue names the columns and
// buttons, but the modified dates and sizes follow the system's locale (English on most
// machines) and the kinds of files ("Folder", "txt File") come from a context the installed
// catalogue lacks; the dialogs here show those three columns in Chinese.
#include <QString>

class QFileDialog;
class QWidget;

namespace qv {

// Makes `dialog` Qt's own (not the desktop's) with the Chinese size, kind and date columns.
void UseChineseFileDialog(QFileDialog& dialog);

// The file chosen to open or to save, or empty when cancelled; `filter` in Qt's form. A name
// typed without an extension gets `defaultSuffix`, when given.
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& defaultSuffix = {});
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& filter);

} // namespace qv
