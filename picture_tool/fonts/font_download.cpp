/*
 * Turns the font dialog's ticked boxes into font slots and a byte total, then writes the chosen
 * font files below the flash's reserved top and writes the font directory. chooseFonts builds the
 * FontSelection that downloadFonts uses. downloadFonts starts from emptyFontDirectory and places
 * each font with placeFont, which records the slot's address and moves the shared address on.
 * Last, the directory block is written at one block, or at three blocks when the first reports a
 * nonzero status.
 */
#include "picture_tool/fonts/font_download.h"

#include "picture_tool/fonts/font_texts.h"
#include "compiler/image/le_bytes.h"
#include "platform/files/atomic_file.h"
#include "picture_tool/picture_download/picture_download.h"
#include "picture_tool/packed/packed_file.h"
#include "picture_tool/records/picture_record.h"

namespace qv::picture_tool {
namespace {

// One box of the dialog: `first` and `slots` give the font slots it chooses, and `bytes` gives
// what it adds to the total.
struct FontBox {
    int id;
    int first;
    int slots;
    std::uint32_t bytes;
    const char* text;
};

// Each 中文 box takes two consecutive slots and each arial box takes one. Box 1138 takes slot 22,
// and slot 21 belongs to no box in this table.
constexpr std::array<FontBox, 15> kBoxes{{
    {1104, 0, 2, 199680, "选择12X12点阵的中文字符和6X12点阵的英文字符 （宋体）"},
    {1106, 2, 2, 266240, "选择16X16点阵的中文字符和8X16点阵的英文字符 （宋体）"},
    {1108, 4, 2, 598016, "选择24X24点阵的中文字符和12X24点阵的英文字符（宋体）"},
    {1110, 6, 2, 1057792, "选择32X32点阵的中文字符和16X32点阵的英文字符（宋体）"},
    {1112, 8, 2, 1653760, "选择40X40点阵的中文字符和20X40点阵的英文字符（宋体）"},
    {1114, 10, 2, 2376704, "选择48X48点阵的中文字符和24X48点阵的英文字符（宋体）"},
    {1116, 12, 2, 4222976, "选择64X64点阵的中文字符和32X64点阵的英文字符（宋体）"},
    {1118, 14, 1, 2560, "选择6X12点阵的英文字符  （arial体）"},
    {1126, 15, 1, 3584, "选择8X16点阵的英文字符  （arial体）"},
    {1119, 16, 1, 7680, "选择12X24点阵的英文字符（arial体）"},
    {1120, 17, 1, 9728, "选择16X32点阵的英文字符（arial体）"},
    {1127, 18, 1, 16896, "选择20X40点阵的英文字符（arial体）"},
    {1128, 19, 1, 19968, "选择24X48点阵的英文字符（arial体）"},
    {1129, 20, 1, 34304, "选择32X64点阵的英文字符（arial体）"},
    {1138, 22, 1, 66048, "选择鼠标和触摸屏必须使用的字库"},
}};

} // namespace

std::vector<FontBoxView> fontBoxes()
{
    std::vector<FontBoxView> out;
    for (const FontBox& b : kBoxes)
        out.push_back({b.id, b.first, b.text});
    // The own-fonts box is appended last, with kFirstOwnFont as its slot. It has no kBoxes entry,
    // so it adds no slots and no bytes.
    out.push_back({kOwnFontsBox, kFirstOwnFont, "选择您自己制作的字库"});
    return out;
}

FontSelection chooseFonts(const std::set<int>& ticked)
{
    FontSelection s;
    for (const FontBox& b : kBoxes) {
        if (!ticked.count(b.id))
            continue;
        for (int i = 0; i < b.slots; ++i)
            s.chosen[static_cast<std::size_t>(b.first + i)] = true;
        s.total += b.bytes;
        // Box 1138 counts as 3 fonts although it has one slot. Ticked alone, it gives count 3,
        // slots 22, 2 and 3 chosen, and a total of 66048 + 266240 = 332288.
        s.count += b.id == 1138 ? 3 : b.slots;
        s.confirmed = true;
        // Box 1138 needs slots 2 and 3. When 1106 is not ticked, they are added here with 1106's
        // bytes, so those bytes are never counted twice.
        if (b.id == 1138 && !ticked.count(1106)) {
            s.chosen[2] = s.chosen[3] = true;
            s.total += 266240;
        }
    }
    // This box only confirms the selection; it chooses no slot and adds no bytes.
    if (ticked.count(kOwnFontsBox))
        s.confirmed = true;
    return s;
}

std::filesystem::path fontPath(const std::filesystem::path& folder, int slot)
{
    return folder / "zk" / (std::to_string(slot) + ".zk");
}

std::string addFontPrefix(const std::filesystem::path& file, std::uint16_t width, std::uint16_t height)
{
    std::string bytes;
    if (!readWholeFile(file, bytes))
        return {};
    std::vector<std::uint8_t> prefix(4, 0);
    image::putU16(prefix, 0, width);
    image::putU16(prefix, 2, height);
    // The four bytes go before the contents: width then height, each low byte first. For example,
    // 24 by 48 gives 18 00 30 00.
    bytes.insert(0, std::string(prefix.begin(), prefix.end()));
    if (!writeFileAtomically(file, bytes))
        return text::kCannotCreate;
    return text::kFontCreated;
}

std::vector<std::uint8_t> emptyFontDirectory(const FlashGeometry& g)
{
    // The directory is one whole block of zeros. Slot n owns the 8 bytes at 8n: a u32 address at
    // 8n, which placeFont fills in, then the width and height as u16 at 8n+4 and 8n+6.
    std::vector<std::uint8_t> directory(g.block, 0);
    directory[g.block - 1] = 'Z';
    for (int n = 0; n < kFontSlots; ++n) {
        const auto [w, h] = fixedFontCell(n);
        image::putU16(directory, 8 * static_cast<std::size_t>(n) + 4, w);
        image::putU16(directory, 8 * static_cast<std::size_t>(n) + 6, h);
    }
    return directory;
}

Placed placeFont(std::vector<std::uint8_t>& directory, int slot, std::span<const std::uint8_t> data,
                 std::uint64_t& address, const FlashGeometry& g, ToolLink& link, DownloadReport& report,
                 TransferContext& context)
{
    // The write is bounded at g.capacity - 1. Only a Written result enters the slot's address and
    // moves `address` past the data.
    const Placed placed = placeBlock(link, data, address, g.capacity - 1, g, report, context, text::kUsbWriteFailed);
    if (placed != Placed::Written)
        return placed;
    image::putU32(directory, 8 * static_cast<std::size_t>(slot), static_cast<std::uint32_t>(address));
    address += data.size();
    return placed;
}

void tellFontsEnd(std::uint64_t address, const FlashGeometry& g, DownloadReport& report)
{
    if (address >= g.capacity)
        report.message(text::kFlashFull);
}

bool downloadFonts(const FontSelection& selection, const std::filesystem::path& folder, const FlashGeometry& g,
                   ToolLink& link, TransferContext& context, DownloadReport& report)
{
    std::vector<std::uint8_t> directory = emptyFontDirectory(g);
    // Signed: a total the flash cannot hold starts past its end, where the unsigned start
    // wrapped and a large enough font came back below the capacity at a wrong address.
    const std::int64_t start = static_cast<std::int64_t>(g.capacity) - static_cast<std::int64_t>(selection.total) -
                               static_cast<std::int64_t>(FlashGeometry::kReservedTop);
    // A total larger than the capacity minus the reserved 2 MiB sets the start to the capacity
    // itself. The first chosen font that opens then fails the full check below and ends the loop.
    // With 64 MiB and a 4 MiB total, the start is 58 MiB.
    std::uint64_t address = start < 0 ? g.capacity : static_cast<std::uint64_t>(start);
    for (int n = 0; n < kFontSlots; ++n) {
        if (!selection.chosen[static_cast<std::size_t>(n)])
            continue;
        std::string bytes;
        // Named, not skipped in silence: the end line would otherwise report every chosen font
        // written when some are not.
        if (!readWholeFile(fontPath(folder, n), bytes, g.capacity)) {
            report.message(text::kCannotOpenFont + gbkPath(fontPath(folder, n)));
            continue;
        }
        // Using `>=` keeps a font from ending exactly at the capacity. This check uses the
        // unrounded size; page rounding comes after.
        if (address + bytes.size() >= g.capacity) {
            report.message(text::kFlashFull);
            break;
        }
        std::size_t skip = 0;
        if (n >= kFirstOwnFont) {
            // Named and left out: its data, which start after the prefix, would be read past
            // the file's end.
            if (bytes.size() < 4) {
                report.message(text::kCannotOpenFont + gbkPath(fontPath(folder, n)));
                continue;
            }
            // An own font's first four bytes are its width and height, as addFontPrefix writes
            // them. They replace the slot's fixed cell in the directory.
            image::putU16(directory, 8 * static_cast<std::size_t>(n) + 4, static_cast<std::uint8_t>(bytes[0]) | static_cast<std::uint8_t>(bytes[1]) << 8);
            image::putU16(directory, 8 * static_cast<std::size_t>(n) + 6, static_cast<std::uint8_t>(bytes[2]) | static_cast<std::uint8_t>(bytes[3]) << 8);
            skip = 4;
        }
        // The data are padded with zeros to whole pages: with 2048-byte pages, 5000 bytes become
        // 6144.
        const auto length = static_cast<std::size_t>(g.roundToPages(bytes.size()));
        std::vector<std::uint8_t> data(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
        data.resize(length, 0);
        report.status(n);
        // Failed ends the download without writing the directory. Any other result that is not
        // Written stops the fonts, but the directory is still written for the fonts already
        // placed.
        const Placed placed = placeFont(directory, n, data, address, g, link, report, context);
        if (placed != Placed::Written) {
            if (placed == Placed::Failed)
                return false;
            break;
        }
    }
    tellFontsEnd(address, g, report);
    report.status(kFontSlots);
    // The directory goes to one block first, and a nonzero status sends it on to three blocks. A
    // link failure on either write stops at once.
    for (std::uint32_t at : {g.block, 3 * g.block}) {
        std::uint32_t status = 0;
        if (!link.writeBlock(directory, at, status)) {
            report.message(context.aborted() ? text::kAborted : text::kUsbWriteFailed);
            return false;
        }
        if (status == 0) {
            // The message reports the selection's total, not the bytes actually written.
            report.message(withNumber(text::kFontsDone, static_cast<long long>(selection.total)));
            return true;
        }
    }
    // Reached only when both directory blocks returned a nonzero status.
    report.message(text::kBadFontDirectory);
    return false;
}

} // namespace qv::picture_tool
