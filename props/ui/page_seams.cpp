/*
 * Routes each page dialog through one process-wide PageDialogs set: a filled member replaces its
 * Qt dialog, and an empty one falls back to Qt. SetPageDialogs swaps in a new set and returns the
 * old one, so a caller can restore it afterwards.
 */
#include "props/ui/page_seams.h"

#include "platform/qt/file_filters.h"
#include "props/ui/property_page.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include "platform/widgets/file_dialogs.h"

namespace qv {
namespace {

PageDialogs g_dialogs;

} // namespace

PageDialogs SetPageDialogs(PageDialogs dialogs)
{
    // The swap leaves the previous set in the by-value parameter, which is then returned.
    std::swap(g_dialogs, dialogs);
    return dialogs;
}

std::optional<ColorRef> PickColor(QWidget* parent, ColorRef current)
{
    if (g_dialogs.pickColor)
        return g_dialogs.pickColor(parent, current);
    const QColor chosen = QColorDialog::getColor(toQColor(current), parent);
    return chosen.isValid() ? std::optional<ColorRef>(fromQColor(chosen)) : std::nullopt;
}

std::optional<QFont> PickFont(QWidget* parent, const QFont& current)
{
    if (g_dialogs.pickFont)
        return g_dialogs.pickFont(parent, current);
    bool ok = false;
    const QFont picked = QFontDialog::getFont(&ok, current, parent);
    return ok ? std::optional<QFont>(picked) : std::nullopt;
}

bool PickFontAndColor(QWidget* parent, LogFont& font, ColorRef* color)
{
    // The colour dialog opens only after a font is accepted. fromQFont starts from the old font,
    // keeping fields that Qt has no counterpart for.
    const std::optional<QFont> picked = PickFont(parent, toQFont(font));
    if (!picked)
        return false;
    font = fromQFont(*picked, font);
    if (color)
        if (const std::optional<ColorRef> c = PickColor(parent, *color))
            *color = *c;
    return true;
}

QString PickOpenFile(QWidget* parent, const QString& filter, const QString& defaultSuffix)
{
    if (g_dialogs.pickOpenFile)
        return g_dialogs.pickOpenFile(parent, filter);
    return GetOpenFileName(parent, QString(), filter, defaultSuffix);
}

void ShowPageMessage(QWidget* parent, const QString& text)
{
    if (g_dialogs.message)
        return g_dialogs.message(parent, text);
    QMessageBox::warning(parent, QString::fromUtf8(u8"Quorvane"), text);
}

bool RunPageDialog(QDialog& dialog)
{
    if (g_dialogs.runDialog)
        return g_dialogs.runDialog(dialog);
    return dialog.exec() == QDialog::Accepted;
}

QString PictureFileFilter() { return file_filter::Text(file_filter::kPicture); }

} // namespace qv
