/*
 * Implements the naming and placement rules for screens and sub-windows. Tree item texts are built
 * as "number:file name" and split again at the first colon, and an extension is stripped before a
 * name goes to a dialog. Typed names are checked before a window file is made. GBK text is walked
 * one whole character at a time with gbkCharLength, so a double-byte character is never cut in
 * half when a name is shortened. For the same reason its second byte is never tested as if it were
 * a separator or control character. CheckWindowName returns the first failure it finds, in this
 * order: empty, separator, "..", control character, length.
 */
#include "model/tree/window_names.h"

#include "model/tree/tree_texts.h"
#include "platform/text/gbk.h"

namespace qv {

namespace text = tree::text;

namespace {

// Walks the GBK text character by character; true when a single-byte character satisfies `bad`.
template <class Pred>
bool anySingleByte(std::string_view text, Pred bad)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = gbkCharLength(text, i);
        // Only one-byte characters are tested. The trail byte of a GBK double-byte character can
        // fall in the ASCII range, 0x5C ('\\') among them, and must not count as a separator.
        if (n == 1 && bad(static_cast<unsigned char>(text[i])))
            return true;
        i += n;
    }
    return false;
}

} // namespace

std::string CapNameForMessage(std::string_view nameGbk, std::size_t maxChars)
{
    std::size_t i = 0;
    // This counts characters, not bytes. With maxChars 40 and a name of 50 double-byte characters,
    // i stops at byte 80 of 100, so the first 80 bytes plus the ellipsis are returned.
    for (std::size_t chars = 0; i < nameGbk.size() && chars < maxChars; ++chars)
        i += gbkCharLength(nameGbk, i);
    // If i reaches the end, nothing was cut, so the name comes back whole with no ellipsis.
    if (i >= nameGbk.size())
        return std::string(nameGbk);
    return std::string(nameGbk.substr(0, i)) + text::kEllipsis;
}

std::string_view ExtensionOf(WindowKind kind) { return kind == WindowKind::Screen ? kScreenExtension : kSubWindowExtension; }

std::string_view KindWord(WindowKind kind) { return kind == WindowKind::Screen ? text::kScreenWord : text::kSubWindowWord; }

std::string WindowItemText(int number, std::string_view fileNameGbk)
{
    return std::to_string(number) + ":" + std::string(fileNameGbk);
}

std::string WindowNameOfItemText(std::string_view itemTextGbk)
{
    const auto colon = itemTextGbk.find(':');
    // Only the first colon splits, so "5:a:b" gives "a:b".
    return std::string(colon == std::string_view::npos ? itemTextGbk : itemTextGbk.substr(colon + 1));
}

std::string StemOfWindowName(std::string_view fileNameGbk, WindowKind kind)
{
    const std::string_view ext = ExtensionOf(kind);
    // The suffix is removed only on an exact, case-sensitive match. "main.drw" for a screen gives
    // "main", and "main.dlg" for a screen stays whole.
    if (fileNameGbk.size() >= ext.size() && fileNameGbk.substr(fileNameGbk.size() - ext.size()) == ext)
        fileNameGbk.remove_suffix(ext.size());
    return std::string(fileNameGbk);
}

Result<void> CheckWindowName(std::string_view nameGbk)
{
    if (nameGbk.empty())
        return Failure{text::kNameEmpty};
    if (anySingleByte(nameGbk, [](unsigned char c) { return c == '\\' || c == '/' || c == ':'; }))
        return Failure{text::kNameHasSeparator};
    // Any "..", even one inside a name such as "a..b", is refused, not just a name that is exactly
    // "..".
    if (nameGbk.find("..") != std::string_view::npos)
        return Failure{text::kNameHasDotDot};
    if (anySingleByte(nameGbk, [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return Failure{text::kNameHasControl};
    // The window file carries the name: it must fit the host's file-name limit with its
    // extension, or the save would fail with the system's own words.
    const auto utf8 = gbkToUtf8(nameGbk);
    // A name that fails to convert from GBK is refused with the same too-long message.
    if (!utf8 || utf8->size() > kMaxWindowNameUtf8Bytes)
        return Failure{text::kNameTooLong};
    return Done();
}

Result<void> CheckSubWindowPlacement(std::int64_t x, std::int64_t y, std::int64_t width,
                                                   std::int64_t height, int resWidth, int resHeight)
{
    if (width <= 0 || height <= 0)
        return Failure{text::kSubWindowEmpty};
    // The sum is done in 64 bits. With resWidth 800 and x 700, width 100 passes because 800 is not
    // more than 800, while width 101 fails.
    if (x < 0 || x + width > resWidth)
        return Failure{text::kSubWindowTooWide};
    if (y < 0 || y + height > resHeight)
        return Failure{text::kSubWindowTooHigh};
    return Done();
}

// The origin is the leftover space halved and rounded down. For example, (800 - 301) >> 1 = 249.
std::int64_t CentredOrigin(int screenSize, std::int64_t windowSize) { return (screenSize - windowSize) >> 1; }

} // namespace qv
