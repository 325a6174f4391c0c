/*
 * Converts colours and fonts between the object's stored forms and Qt's, keeping only red, green
 * and blue for colours. Implements the colour button, which opens the colour seam when clicked and
 * paints a swatch of its value at its right edge.
 */
#include "props/ui/property_page.h"

#include "platform/qt/qtext.h"
#include "props/ui/page_seams.h"

#include <QColorDialog>
#include <QMessageBox>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace qv {

QColor toQColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
ColorRef fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

ColorButton::ColorButton(const QString& text, ColorRef color, QWidget* parent) : QPushButton(text, parent), m_color(color)
{
    connect(this, &QPushButton::clicked, this, [this] {
        // With preset off, the dialog opens on colour 0. A cancelled dialog returns nothing and
        // leaves the colour as it was.
        if (const std::optional<ColorRef> chosen = PickColor(this, m_dialogPreset ? m_color : ColorRef{0}))
            setColor(*chosen);
    });
}

void ColorButton::setColor(ColorRef color)
{
    // A stored value may hold bits above the colour; it is kept until a colour is chosen.
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged(color);
}

void ColorButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // The swatch side is the height less 10, at least 6, placed 5 px from the right and centred
    // vertically: a height of 30 gives a 20 px square at x = width − 25, y = 5.
    const int side = std::max(6, height() - 10);
    const QRect swatch(width() - side - 5, (height() - side) / 2, side, side);
    if (m_lineSwatch) {
        painter.fillRect(swatch, palette().color(QPalette::Base));
        painter.fillRect(QRect(swatch.left(), swatch.center().y() - 1, swatch.width(), 3), toQColor(m_color));
    } else {
        painter.fillRect(swatch, toQColor(m_color));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

QFont toQFont(const LogFont& f)
{
    QFont font;
    const char* name = f.lfFaceName.data();
    const std::size_t len = strnlen(name, f.lfFaceName.size());
    if (len > 0)
        font.setFamily(toQString(std::string_view(name, len)));
    // The height's magnitude is used whatever its sign, clamped to 1..1000 px, and zero falls back
    // to 16 px: −24 gives 24 px. A weight of 600 or more is bold.
    font.setPixelSize(f.lfHeight != 0 ? std::clamp(f.lfHeight < 0 ? -f.lfHeight : f.lfHeight, 1, 1000) : 16);
    font.setWeight(f.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(f.lfItalic != 0);
    font.setUnderline(f.lfUnderline != 0);
    font.setStrikeOut(f.lfStrikeOut != 0);
    return font;
}

LogFont fromQFont(const QFont& font, const LogFont& base)
{
    LogFont f = base;
    // A point-size font converts at 96 px per 72 pt, so 12 pt gives −16.
    f.lfHeight = -(font.pixelSize() > 0 ? font.pixelSize() : font.pointSize() * 96 / 72);
    f.lfWidth = 0;
    f.lfWeight = font.bold() ? 700 : 400;
    f.lfItalic = font.italic() ? 1 : 0;
    f.lfUnderline = font.underline() ? 1 : 0;
    f.lfStrikeOut = font.strikeOut() ? 1 : 0;
    // A face whose name GBK cannot hold, or that does not fit, keeps the old one.
    if (const std::optional<std::string> name = fromQString(font.family());
        name && name->size() < f.lfFaceName.size()) {
        // Zero-filling first, together with the size test, leaves at least one NUL after the name.
        f.lfFaceName.fill('\0');
        std::memcpy(f.lfFaceName.data(), name->data(), name->size());
    }
    return f;
}

void ShowRangePrompt(QWidget* parent, long long low, long long high, const QString& field)
{
    ShowPageMessage(parent, RangePromptText(low, high, field));
}

} // namespace qv
