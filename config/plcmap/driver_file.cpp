/*
 * Converts between a driver file's bytes and a MappingTable. The file is a head holding a six-byte
 * tag and a little-endian 32-bit record count at offset 8, followed by fixed-size records. The
 * field offset tables drive both DecodeRecord and EncodeRecord, so both directions use the same
 * layout. DecodeDriverFile demands the exact length for its count, while DecodeDriverRecords takes
 * as many whole records as both the count and the length allow.
 */
#include "config/plcmap/driver_file.h"

#include "config/plcmap/plcmap_texts.h"

#include <algorithm>
#include <array>

namespace qv::plcmap {
namespace {

// Record fields at their offsets, by width.
template <typename T>
struct Field {
    // This is the offset from the record's first byte; member is the MappingRecord field read or
    // written there.
    std::size_t offset;
    T MappingRecord::*member;
};
// These are the one-byte fields. Offsets 2–7 and 12–13 belong to the 16-bit fields below, so the
// two tables together cover offsets 0 through 15 without overlap.
constexpr std::array<Field<std::uint8_t>, 8> kByteFields{{
    {0, &MappingRecord::station},
    {1, &MappingRecord::elementType},
    {8, &MappingRecord::screen},
    {9, &MappingRecord::port},
    {10, &MappingRecord::commDelay5},
    {11, &MappingRecord::ackDelay5},
    {14, &MappingRecord::flags},
    {15, &MappingRecord::reserved},
}};
constexpr std::array<Field<std::uint16_t>, 4> kWordFields{{
    {2, &MappingRecord::elementNumber},
    {4, &MappingRecord::count},
    {6, &MappingRecord::hmiAddress},
    {12, &MappingRecord::timeout5},
}};
constexpr std::size_t kTagSize = 6;
constexpr std::size_t kCountOffset = 8;

std::uint8_t u8At(std::string_view b, std::size_t at) { return static_cast<std::uint8_t>(b[at]); }
std::uint16_t u16At(std::string_view b, std::size_t at)
{
    // The read is little-endian: bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(u8At(b, at) | (u8At(b, at + 1) << 8));
}
std::uint32_t u32At(std::string_view b, std::size_t at)
{
    return static_cast<std::uint32_t>(u16At(b, at)) | (static_cast<std::uint32_t>(u16At(b, at + 2)) << 16);
}
void put8(std::string& b, std::size_t at, std::uint8_t v) { b[at] = static_cast<char>(v); }
void put16(std::string& b, std::size_t at, std::uint16_t v)
{
    put8(b, at, static_cast<std::uint8_t>(v & 0xFF));
    put8(b, at + 1, static_cast<std::uint8_t>(v >> 8));
}
void put32(std::string& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

MappingRecord DecodeRecord(std::string_view bytes, std::size_t at)
{
    MappingRecord r;
    for (const auto& f : kByteFields)
        r.*f.member = u8At(bytes, at + f.offset);
    for (const auto& f : kWordFields)
        r.*f.member = u16At(bytes, at + f.offset);
    return r;
}

void EncodeRecord(const MappingRecord& r, std::string& bytes, std::size_t at)
{
    for (const auto& f : kByteFields)
        put8(bytes, at + f.offset, r.*f.member);
    for (const auto& f : kWordFields)
        put16(bytes, at + f.offset, r.*f.member);
}

std::string EncodeDriverFile(std::string_view tag, const std::vector<MappingRecord>& rows)
{
    std::string out(kHeadSize + kRecordSize * rows.size(), '\0');
    // A tag longer than six bytes is cut to six. A shorter one leaves the rest of the tag zeroed,
    // as bytes 6 and 7 also stay.
    out.replace(0, std::min(tag.size(), kTagSize), tag.substr(0, kTagSize));
    put32(out, kCountOffset, static_cast<std::uint32_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EncodeRecord(rows[i], out, kHeadSize + kRecordSize * i);
    return out;
}

namespace {

MappingTable decodeRecords(std::string_view bytes, std::size_t count)
{
    MappingTable parsed;
    // The tag is kept as all six raw bytes, zero padding included.
    parsed.tag = std::string(bytes.substr(0, kTagSize));
    parsed.rows.resize(count);
    for (std::size_t i = 0; i < parsed.rows.size(); ++i)
        parsed.rows[i] = DecodeRecord(bytes, kHeadSize + kRecordSize * i);
    return parsed;
}

} // namespace

Result<MappingTable> DecodeDriverFile(std::string_view bytes)
{
    if (bytes.size() < kHeadSize)
        return Failure{text::kShorterThanHead};
    const auto n = static_cast<std::int32_t>(u32At(bytes, kCountOffset));
    // A stored count with its top bit set converts to a negative value and is refused, as is one
    // above kMaxRows.
    if (n < 0 || n > kMaxRows)
        return Failure{text::kCountOutOfRange + std::to_string(n)};
    const std::size_t expected = kHeadSize + kRecordSize * static_cast<std::size_t>(n);
    if (bytes.size() != expected)
        return Failure{std::to_string(n) + text::kRecordsNeed + std::to_string(expected) + text::kFileHas +
                       std::to_string(bytes.size()) + text::kBytes};
    return decodeRecords(bytes, static_cast<std::size_t>(n));
}

Result<MappingTable> DecodeDriverRecords(std::string_view bytes)
{
    if (bytes.size() < kHeadSize)
        return Failure{text::kShorterThanHead};
    const std::size_t there = (bytes.size() - kHeadSize) / kRecordSize;
    // The count is capped by the whole records present and a partial trailing record is ignored.
    // For example, a head saying 10 with room for 3 whole records gives 3 rows.
    return decodeRecords(bytes, std::min<std::size_t>(u32At(bytes, kCountOffset), there));
}

} // namespace qv::plcmap
