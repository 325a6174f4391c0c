/*
 * Downloads a list of pictures to the panel over USB or UDP. decodePictures decodes the whole list
 * first. startPicturesUsb or startPicturesUdp then learns the panel's flash type, geometry and
 * directory address, checks them and readies the panel. writePictures writes each record through
 * placeBlock, then the directory and pic.h. placeBlock moves the caller's address past bad blocks,
 * so each address entered afterwards is where the data landed.
 */
#include "picture_tool/picture_download/picture_download.h"

#include "compiler/image/le_bytes.h"
#include "device/download/bad_block.h"
#include "platform/files/atomic_file.h"
#include "platform/picture/picture.h"
#include "platform/text/gbk.h"
#include "picture_tool/transport/udp_tool_link.h"
#include "picture_tool/transport/usb_tool_link.h"
#include "picture_tool/records/picture_record.h"

#include <algorithm>
#include <array>

namespace qv::picture_tool {

// Replaces only the first "%d", and a pattern without one comes back unchanged. For example, "%d
// MB" with 64 gives "64 MB".
std::string withNumber(const std::string& pattern, long long n)
{
    std::string s = pattern;
    if (const auto at = s.find("%d"); at != std::string::npos)
        s.replace(at, 2, std::to_string(n));
    return s;
}

PicturePtr decodeListedPicture(const std::string& path, DownloadReport& report, bool cached)
{
    // Without the cache, the file is read with a size cap, and a read failure puts its own reason
    // into the message.
    const auto uncached = [&path]() -> Result<PicturePtr> {
        std::string bytes;
        if (Result<void> read = readWholeFile(path, bytes, static_cast<std::uint64_t>(kMaxPictureFileBytes)); !read)
            return Failure{read.Message()};
        return decodePicture(bytes);
    };
    Result<PicturePtr> loaded = cached ? loadPictureFile(path) : uncached();
    if (!loaded) {
        report.message(text::kCannotDecode + gbkPath(path) + " (" + loaded.Message() + ")");
        return nullptr;
    }
    PicturePtr pic = std::move(loaded).Value();
    // The width is checked after decoding, so a picture that decodes but is too wide is still
    // refused, with its path.
    if (pic->width() > kMaxPictureWidth) {
        report.message(text::kTooWide + gbkPath(path));
        return nullptr;
    }
    return pic;
}

std::optional<std::vector<PicturePtr>> decodePictures(const std::vector<std::string>& paths, DownloadReport& report)
{
    // All or nothing: the first picture that fails ends the decoding after its message, and no
    // partial list is returned.
    std::vector<PicturePtr> out;
    for (const auto& p : paths) {
        PicturePtr pic = decodeListedPicture(p, report);
        if (!pic)
            return std::nullopt;
        out.push_back(std::move(pic));
    }
    return out;
}

// A flash type without a geometry (two chips) stops after its message: written with the
// geometry in force, its data would land at addresses the panel does not read them from.
std::optional<FlashGeometry> geometryOrMessage(int type, DownloadReport& report)
{
    auto g = flashGeometry(type);
    if (!g)
        report.message(text::kNoGeometry);
    return g;
}

// Checked against the panel's own geometry once it is known: the one in force before the
// exchange may hold more entries than the panel's directory block, which would overflow it.
bool checkPanelStart(const PanelStart& start, std::size_t count, DownloadReport& report)
{
    const FlashGeometry& g = start.geometry;
    if (count > static_cast<std::size_t>(g.maxPictures())) {
        report.message(withNumber(text::kTooMany, g.maxPictures()));
        return false;
    }
    // The directory address must sit on a block boundary. The first picture address, directory
    // plus base offset, must also lie inside the picture area.
    const std::uint64_t first = std::uint64_t{start.directory} + g.baseOffset;
    if (start.directory % g.block != 0 || first > g.pictureAreaEnd()) {
        report.message(text::kBadDirectoryAddress);
        return false;
    }
    return true;
}

std::optional<int> readUsbFlashType(UsbToolLink& link, DownloadReport& report, const std::string& refusedText)
{
    const auto fail = [&](const std::string& m) -> std::optional<int> {
        report.message(m);
        return std::nullopt;
    };
    const auto type = link.ask(code::FlashType, 1);
    if (!type)
        return fail(text::kCheckUsb);
    // A type byte at or past kFlashTypeCount gets the caller's text; only an accepted type reaches
    // report.flashType.
    if ((*type)[0] >= kFlashTypeCount)
        return fail(refusedText);
    report.flashType((*type)[0]);
    return (*type)[0];
}

bool usbPanelIdle(UsbToolLink& link, DownloadReport& report)
{
    const auto busy = link.ask(code::BusyQuery, 1);
    // A reply of 1 means busy. No reply at all gets the check-USB message instead of the busy one.
    if (busy && (*busy)[0] != 1)
        return true;
    report.message(busy ? text::kBusyUsb : text::kCheckUsb);
    return false;
}

std::optional<PanelStart> startPicturesUsb(UsbToolLink& link, std::size_t count, DownloadReport& report)
{
    const auto fail = [&](const std::string& m) -> std::optional<PanelStart> {
        report.message(m);
        return std::nullopt;
    };
    const auto type = readUsbFlashType(link, report, text::kFlashTypeFailed);
    if (!type)
        return std::nullopt;
    const auto g = geometryOrMessage(*type, report);
    if (!g)
        return std::nullopt;
    // Prepare is only sent after the directory address has passed checkPanelStart, and the busy
    // query only after Prepare.
    const auto dir = link.ask(code::PictureDirectory, 4);
    if (!dir)
        return fail(text::kCheckUsb);
    PanelStart start{*g, image::getU32(*dir, 0)};
    if (!checkPanelStart(start, count, report))
        return std::nullopt;
    if (!link.command(code::Prepare))
        return fail(text::kCheckUsb);
    if (!usbPanelIdle(link, report))
        return std::nullopt;
    return start;
}

std::optional<PanelStart> startPicturesUdp(UdpToolLink& link, std::size_t count, DownloadReport& report)
{
    const auto fail = [&](const std::string& m) -> std::optional<PanelStart> {
        report.message(m);
        return std::nullopt;
    };
    // A reply repeats its command when its first three bytes are the command's, sequence included.
    std::array<std::uint8_t, 3> sent{};
    // Records the command's three header bytes with the current sequence before each exchange, so
    // repeats compares the reply with the command just sent.
    const auto exchange = [&](std::uint8_t command, int sends) {
        sent = {code::UdpMark, command, link.sequence()};
        return link.exchange(command, sends);
    };
    const auto repeats = [&sent](const std::vector<std::uint8_t>& r) {
        return r.size() >= 3 && std::equal(sent.begin(), sent.end(), r.begin());
    };
    const auto type = exchange(code::FlashType, 2);
    if (!type)
        return fail(text::kUdpNoFlashType);
    // The type is the fourth byte of a reply that repeats the command; a value of 9 or more is
    // refused.
    if (!repeats(*type) || type->size() < 4 || (*type)[3] >= 9)
        return fail(text::kFlashTypeFailed);
    report.flashType((*type)[3]);
    const auto g = geometryOrMessage((*type)[3], report);
    if (!g)
        return std::nullopt;
    const auto dir = exchange(code::PictureDirectory, kUdpSends);
    if (!dir)
        return fail(text::kUdpNoReply);
    if (!repeats(*dir) || dir->size() < 7)
        return fail(text::kUdpFailed);
    // The directory address follows the three repeated bytes, at offset 3.
    PanelStart start{*g, image::getU32(*dir, 3)};
    if (!checkPanelStart(start, count, report))
        return std::nullopt;
    // Any reply to Prepare is accepted; it is not checked for repeating the command.
    if (!exchange(code::Prepare, kUdpSends))
        return fail(text::kUdpNoReply);
    const auto busy = exchange(code::BusyQuery, kUdpSends);
    if (!busy)
        return fail(text::kUdpNoReply);
    // The panel counts as busy only when a repeating reply has a nonzero fourth byte. A reply that
    // does not repeat the command passes as idle.
    if (repeats(*busy) && busy->size() >= 4 && (*busy)[3] != 0)
        return fail(text::kBusyUdp);
    return start;
}

Placed placeBlock(ToolLink& link, std::span<const std::uint8_t> data, std::uint64_t& address, std::uint64_t limit,
                  const FlashGeometry& g, DownloadReport& report, TransferContext& context, const std::string& failedText)
{
    // Retries the same data at the next address the bad-block rule gives. It stops when a write is
    // accepted, the link fails, the status cannot be turned into an address, or the address passes
    // limit.
    for (;;) {
        std::uint32_t status = 0;
        if (!link.writeBlock(data, static_cast<std::uint32_t>(address), status)) {
            report.message(context.aborted() ? text::kAborted : failedText);
            return Placed::Failed;
        }
        if (status == 0)
            return Placed::Written;
        const auto next = device::addressAfterBadBlock(address, data.size(), status, g.block);
        if (!next) {
            report.message(text::kBadStatus);
            return Placed::Failed;
        }
        // address belongs to the caller, so after return it holds where the data was written, or
        // on Full the first address past limit.
        address = *next;
        if (address > limit)
            return Placed::Full;
    }
}

bool writePictures(const std::vector<std::string>& paths, const std::vector<PicturePtr>& pictures, const PanelStart& start,
                   ToolLink& link, TransferContext& context, const std::filesystem::path& folder, DownloadReport& report)
{
    const FlashGeometry& g = start.geometry;
    const auto limit = static_cast<int>(g.maxPictures());
    std::vector<std::uint8_t> directory = emptyDirectory(g, static_cast<std::uint16_t>(paths.size()));
    std::string picH = picHeaderStart();
    const auto savePicH = [&] {
        if (!writeFileAtomically(folder / "pic.h", picH)) {
            report.message(text::kCannotCreate);
            return false;
        }
        return true;
    };
    // failed saves pic.h with the lines so far and sets the status past the last position before
    // returning false.
    const auto failed = [&] {
        savePicH();
        report.status(limit);
        return false;
    };
    // Made anew before the first picture: one that cannot be made stops the download here.
    if (!savePicH())
        return false;
    // Records go upward from directory plus base offset, each one starting where the previous one
    // ended.
    std::uint64_t address = std::uint64_t{start.directory} + g.baseOffset;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        report.status(static_cast<int>(i));
        report.progress(2);
        if (address > g.pictureAreaEnd()) {
            report.message(withNumber(text::kAreaFull, g.capacity >> 20));
            break;
        }
        const Surface& s = pictures[i]->pixels;
        const std::string name = gbkPath(paths[i]);
        // Uses WhiteRule::Keep here, where the packed file uses WhiteRule::Packed.
        const auto made = pictureRecord(s, g, WhiteRule::Keep);
        if (!made) {
            report.message(made.Message() + name);
            return failed();
        }
        const std::vector<std::uint8_t>& record = *made;
        const Placed placed = placeBlock(link, record, address, g.pictureAreaEnd(), g, report, context);
        if (placed == Placed::Failed)
            return failed();
        if (placed == Placed::Full) {
            report.message(withNumber(text::kAreaFull, g.capacity >> 20));
            break;
        }
        // The entry takes address after placeBlock, so a record moved past a bad block is entered
        // where it landed. The height entered is capped at kMaxPictureRows.
        DirectoryEntry e = entryAt(static_cast<std::uint32_t>(address), static_cast<std::uint32_t>(s.width()),
                                   static_cast<std::uint32_t>(std::min(s.height(), kMaxPictureRows)), g);
        e.name = gbkPath(baseName(paths[i]));
        putEntry(directory, i, e);
        picH += picHeaderLine(paths[i], i);
        address += record.size();
    }
    report.status(limit);
    // The directory end is the end of the last record placed, with one block less one added, then
    // masked by blockMask.
    putDirectoryEnd(directory, static_cast<std::uint32_t>((address + g.block - 1) & g.blockMask()));
    bool placedDirectory = false;
    // The directory is tried at up to eight blocks in a row from the panel's directory address. It
    // stops at the first one the panel accepts with status 0.
    for (std::uint32_t k = 0; k < 8 && !placedDirectory; ++k) {
        std::uint32_t status = 0;
        if (!link.writeBlock(directory, start.directory + k * g.block, status)) {
            report.message(context.aborted() ? text::kAborted : text::kCommFailed);
            return failed();
        }
        placedDirectory = status == 0;
    }
    // pic.h is saved again with every line, even when no directory block was accepted.
    if (!savePicH())
        return false;
    // No completion message after it: without its directory the panel finds none of the
    // pictures, and "done" would report the failed download as a success.
    if (!placedDirectory) {
        report.message(text::kBadDirectory);
        return false;
    }
    // Only a placed directory reaches this point; pic.h is then offered for opening before the
    // completion message.
    report.openFile(folder / "pic.h");
    report.message(text::kPicturesDone);
    return true;
}

} // namespace qv::picture_tool
