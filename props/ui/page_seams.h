#pragma once
// The modal dialogs the pages open (colour, font, file, message), each behind a seam that
// tests replace with a script. Unset, the Qt dialogs run.
#include "platform/surface/color.h"
#include "platform/surface/gdi.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

struct PageDialogs {
    std::function<std::optional<ColorRef>(QWidget* parent, ColorRef current)> pickColor;
    std::function<std::optional<QFont>(QWidget* parent, const QFont& current)> pickFont;
    // The chosen file's path, empty when cancelled; `filter` in Qt's form.
    std::function<QString(QWidget* parent, const QString& filter)> pickOpenFile;
    std::function<void(QWidget* parent, const QString& text)> message;
    // The pages' own modal dialogs (fill style, picture font): true for OK.
    std::function<bool(QDialog& dialog)> runDialog;
};

// Replaces the dialogs (an empty member keeps the Qt one); returns the previous set.
PageDialogs SetPageDialogs(PageDialogs dialogs);

std::optional<ColorRef> PickColor(QWidget* parent, ColorRef current);
std::optional<QFont> PickFont(QWidget* parent, const QFont& current);
// Every page's font button: the font dialog, then, where the page keeps a text colour, the
// colour dialog (the desktop's font dialog has no colour of its own). False when the font
// dialog is cancelled; a cancelled colour keeps the colour.
[[nodiscard]] bool PickFontAndColor(QWidget* parent, LogFont& font, ColorRef* color);
// `defaultSuffix` goes to the Qt dialog: a name typed without an extension gets it.
QString PickOpenFile(QWidget* parent, const QString& filter, const QString& defaultSuffix = {});
void ShowPageMessage(QWidget* parent, const QString& text);
[[nodiscard]] bool RunPageDialog(QDialog& dialog);

// The pictures' open-file filter.
QString PictureFileFilter();

} // namespace qv
