/*
 * Converts between the firmware data file and its plain bytes. The scrambling is a nibble swap of
 * each byte, applied to the header range kMagicAt..535 and to everything from kImageStart on.
 * Swapping twice restores a byte, so DecodeDataFile and EncodeDataFile share SwapNibbles.
 * LoadDataFile reads at most kMaxDataFile bytes and decodes them, and DataFileMessage turns the
 * resulting DataFileStatus into the user's text.
 */
#include "device/fpga/fpga_data_file.h"

#include "device/fpga/fpga_texts.h"
#include "platform/files/atomic_file.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <cstring>

namespace qv::device::fpga {
namespace {

constexpr char kMagic[] = "zovn";
constexpr std::size_t kScrambledHeaderEnd = 536;

} // namespace

// Example: 0x4A becomes 0xA4. The byte is promoted to int, and the cast drops the bits that were
// shifted above bit 7.
void SwapNibbles(std::span<std::uint8_t> bytes)
{
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>((b >> 4) | (b << 4));
}

DataFile DecodeDataFile(std::vector<std::uint8_t> raw)
{
    DataFile f;
    if (raw.size() > kMaxDataFile)
        raw.resize(kMaxDataFile);
    // A file shorter than the full header fails even when the magic bytes are present. A file of
    // exactly kImageStart bytes passes with an empty image().
    if (raw.size() < kImageStart) {
        f.status = DataFileStatus::TooShort;
        return f;
    }
    // Only the header range is unswapped first, so a file with the wrong magic is refused before
    // the image is touched, and no bytes are returned with it.
    SwapNibbles(std::span(raw).subspan(kMagicAt, kScrambledHeaderEnd - kMagicAt));
    if (std::memcmp(raw.data() + kMagicAt, kMagic, 4) != 0) {
        f.status = DataFileStatus::BadMagic;
        return f;
    }
    SwapNibbles(std::span(raw).subspan(kImageStart));
    f.status = DataFileStatus::Ok;
    f.bytes = std::move(raw);
    return f;
}

DataFile LoadDataFile(const std::filesystem::path& path)
{
    std::error_code ec;
    // Nothing at the path gives a default DataFile, whose status is Missing.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
        return {};
    std::string raw;
    if (Result<void> read = readFileStart(path, raw, kMaxDataFile); !read) {
        DataFile f;
        f.status = DataFileStatus::Unreadable;
        return f;
    }
    return DecodeDataFile(std::vector<std::uint8_t>(raw.begin(), raw.end()));
}

std::string DataFileMessage(const DataFile& file)
{
    switch (file.status) {
    case DataFileStatus::Ok: return {};
    case DataFileStatus::Missing:
    case DataFileStatus::Unreadable: return text::kDataFileMissing;
    case DataFileStatus::TooShort: return text::kDataFileTooShort;
    case DataFileStatus::BadMagic: return text::kDataFileBadMagic;
    }
    // Reached only by a status value outside the enumerators.
    return {};
}

std::vector<std::uint8_t> EncodeDataFile(std::span<const std::uint8_t> image)
{
    // The header is all zeros apart from the magic, and the zero bytes stay zero under the swap.
    std::vector<std::uint8_t> out(kImageStart, 0);
    std::memcpy(out.data() + kMagicAt, kMagic, 4);
    SwapNibbles(std::span(out).subspan(kMagicAt, kScrambledHeaderEnd - kMagicAt));
    out.insert(out.end(), image.begin(), image.end());
    SwapNibbles(std::span(out).subspan(kImageStart));
    return out;
}

} // namespace qv::device::fpga
