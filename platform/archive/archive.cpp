/*
 * Writes and reads the framework archive byte by byte. The writer appends little-endian integers,
 * length-prefixed strings and object tags to one growing string. The reader walks a borrowed view
 * with a position that each read advances only after checking the bytes that remain, and turns
 * malformed input into ArchiveError carrying that offset. Classes and objects share one numbering
 * on both sides: the writer's counter and the reader's entries_ list both advance once per new
 * class and once per new object, in stream order, so back-references resolve to the same number.
 * Strings stay GBK; only the UTF-16 form is converted on reading.
 */
#include "platform/archive/archive.h"
#include "platform/archive/archive_texts.h"

#include <limits>

#include "platform/text/gbk.h"

namespace qv::archive {

namespace {

// UTF-16LE to UTF-8; false on an unpaired surrogate.
bool utf16ToUtf8(std::string_view le, std::string& out)
{
    // Builds the i-th 16-bit unit from two bytes, low byte first; a trailing odd byte is never
    // read because units is size / 2.
    auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(le[2 * i])) |
               (static_cast<std::uint32_t>(static_cast<std::uint8_t>(le[2 * i + 1])) << 8);
    };
    const std::size_t units = le.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t c = unit(i);
        // A high surrogate must be followed by a low one; e.g. D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600, and i skips the consumed low unit.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= units)
                return false;
            const std::uint32_t low = unit(i + 1);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // A low surrogate with no high one before it is unpaired.
            return false;
        }
        // One byte below 0x80, two below 0x800, three below 0x10000, else four; e.g. 0x4E2D
        // becomes E4 B8 AD. The bytes are appended to `out`, which is not cleared.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

} // namespace

// ---- writer --------------------------------------------------------------------------------

void ArchiveWriter::WriteU16(std::uint16_t v)
{
    // Low byte first: 0x1234 is stored as 34 12.
    WriteU8(static_cast<std::uint8_t>(v));
    WriteU8(static_cast<std::uint8_t>(v >> 8));
}

void ArchiveWriter::WriteU32(std::uint32_t v)
{
    // Two halves, low half first, so all four bytes end up little-endian.
    WriteU16(static_cast<std::uint16_t>(v));
    WriteU16(static_cast<std::uint16_t>(v >> 16));
}

void ArchiveWriter::WriteBytes(std::span<const std::uint8_t> bytes)
{
    bytes_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void ArchiveWriter::WriteCount(std::uint64_t count)
{
    // Only counts that fit in 32 bits can be stored; larger ones throw before anything is written.
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw ArchiveError(text::kListTooLong);
    // Below 0xFFFF a count takes two bytes; from 0xFFFF up the marker is followed by four bytes,
    // so 0xFFFF itself is written as FF FF FF FF 00 00.
    if (count < kLongCountMarker) {
        WriteU16(static_cast<std::uint16_t>(count));
    } else {
        WriteU16(kLongCountMarker);
        WriteU32(static_cast<std::uint32_t>(count));
    }
}

void ArchiveWriter::WriteString(std::string_view gbk)
{
    const std::size_t n = gbk.size();
    if (n > std::numeric_limits<std::uint32_t>::max())
        throw ArchiveError(text::kTextTooLong);
    // Under 0xFF the length is one byte; up to 0xFFFD it is the 0xFF marker plus two bytes, e.g.
    // 300 as FF 2C 01; from 0xFFFE on, it is the marker, 0xFFFF and four bytes.
    if (n < kLongStringMarker) {
        WriteU8(static_cast<std::uint8_t>(n));
    } else if (n < kUtf16StringMarker) {
        WriteU8(kLongStringMarker);
        WriteU16(static_cast<std::uint16_t>(n));
    } else {
        // 0xFFFE itself would read as the UTF-16 marker, so it takes the long form too.
        WriteU8(kLongStringMarker);
        WriteU16(kLongStringLength);
        WriteU32(static_cast<std::uint32_t>(n));
    }
    // The GBK bytes follow their prefix unchanged, with no terminator.
    bytes_.append(gbk);
}

void ArchiveWriter::WriteStringArray(const std::vector<std::string>& strings)
{
    WriteCount(strings.size());
    for (const auto& s : strings)
        WriteString(s);
}

void ArchiveWriter::WriteNumberTag(std::uint32_t n, bool isClass)
{
    // Numbers below 0x7FFF fit in one 16-bit tag with the class flag in bit 15. Larger numbers
    // follow the 0x7FFF escape as 32 bits with the flag in bit 31.
    if (n < kBigObjectTag) {
        WriteU16(static_cast<std::uint16_t>(isClass ? (kClassTagBit | n) : n));
    } else {
        WriteU16(kBigObjectTag);
        WriteU32(isClass ? (kBigClassTagBit | n) : n);
    }
}

bool ArchiveWriter::WriteObjectTag(const void* object, const ClassInfo& cls)
{
    // Objects are recognised by address: the same pointer written again becomes a back-reference
    // by number, and its fields are not written a second time.
    if (auto it = objectNumbers_.find(object); it != objectNumbers_.end()) {
        WriteNumberTag(it->second, false);
        return false;
    }
    // A class seen before is named by its number. The first object of a class writes the new-class
    // tag, schema, 16-bit name length and name, and the class itself takes a number.
    if (auto it = classNumbers_.find(cls.name); it != classNumbers_.end()) {
        WriteNumberTag(it->second, true);
    } else {
        WriteU16(kNewClassTag);
        WriteU16(cls.schema);
        WriteU16(static_cast<std::uint16_t>(cls.name.size()));
        bytes_.append(cls.name);
        classNumbers_.emplace(cls.name, nextNumber_++);
    }
    // The object takes the number after its class's, matching the entry ReadObjectTag appends.
    // E.g. in a fresh writer the first object of a new class gets 2 and its class 1.
    objectNumbers_.emplace(object, nextNumber_++);
    return true;
}

// ---- reader --------------------------------------------------------------------------------

ArchiveReader::ArchiveReader(std::string_view bytes, std::span<const ClassInfo> classes)
    : bytes_(bytes), classes_(classes)
{
    // Entry 0 fills the null slot so that the writer's first number, 1, lands at index 1.
    entries_.push_back({});   // number 0: the null reference
}

// The reported offset is pos_ at the time of the call; ReadString rewinds pos_ first so the offset
// points at the length prefix.
void ArchiveReader::Fail(std::string_view reasonGbk) const
{
    std::string message(reasonGbk);
    message += text::kAtBefore;
    message += std::to_string(pos_);
    message += text::kAtAfter;
    throw ArchiveError(message);
}

void ArchiveReader::Need(std::size_t n) const
{
    // Compared against Remaining rather than as pos_ + n, which cannot overflow.
    if (n > Remaining())
        Fail(text::kUnexpectedEnd);
}

std::uint8_t ArchiveReader::ReadU8()
{
    Need(1);
    return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::uint16_t ArchiveReader::ReadU16()
{
    Need(2);
    const std::uint16_t lo = static_cast<std::uint8_t>(bytes_[pos_]);
    const std::uint16_t hi = static_cast<std::uint8_t>(bytes_[pos_ + 1]);
    pos_ += 2;
    return static_cast<std::uint16_t>(lo | (hi << 8));
}

std::uint32_t ArchiveReader::ReadU32()
{
    Need(4);
    // Need(4) above fails before either half is consumed, so a truncated value reports its own
    // start.
    const std::uint32_t lo = ReadU16();
    const std::uint32_t hi = ReadU16();
    return lo | (hi << 16);
}

void ArchiveReader::ReadBytes(std::span<std::uint8_t> out)
{
    Need(out.size());
    for (auto& b : out)
        b = static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::uint32_t ArchiveReader::ReadCount(std::size_t minElementBytes)
{
    // Mirrors WriteCount: 0xFFFF means the real count follows in four bytes.
    std::uint32_t count = ReadU16();
    if (count == kLongCountMarker)
        count = ReadU32();
    // With 10 bytes left and 4-byte elements, any count above 2 fails here, before a caller can
    // reserve memory for it; a minimum of 0 skips the check.
    if (minElementBytes > 0 && count > Remaining() / minElementBytes)
        Fail(text::kCountPastEnd);
    return count;
}

// One length prefix without the UTF-16 marker.
std::uint32_t ArchiveReader::ReadLength()
{
    // Used for the character count after the UTF-16 marker, where a second 0xFFFE is refused
    // instead of nesting.
    const std::uint8_t b = ReadU8();
    if (b < kLongStringMarker)
        return b;
    const std::uint16_t w = ReadU16();
    if (w == kUtf16StringMarker)
        Fail(text::kBadTextLength);
    if (w < kLongStringLength)
        return w;
    return ReadU32();
}

std::string ArchiveReader::ReadUtf16(std::uint32_t chars)
{
    // Computed in 64 bits so a character count near 2^32 cannot wrap the byte count.
    const std::uint64_t bytes = 2ull * chars;
    if (bytes > Remaining())
        Fail(text::kUnexpectedEnd);
    std::string utf8;
    // pos_ moves only after the UTF-16 is valid, so a bad-text failure reports where the text
    // starts.
    if (!utf16ToUtf8(bytes_.substr(pos_, static_cast<std::size_t>(bytes)), utf8))
        Fail(text::kBadUtf16);
    pos_ += static_cast<std::size_t>(bytes);
    auto gbk = utf8ToGbk(utf8);
    if (!gbk)
        Fail(text::kNotGbk);
    return *gbk;
}

std::string ArchiveReader::ReadString()
{
    // Kept so that a length running past the end reports the prefix's offset.
    const std::size_t start = pos_;
    const std::uint8_t b = ReadU8();
    std::uint32_t length = b;
    // After the 0xFF marker, 0xFFFE switches to UTF-16 text with its own length prefix, and 0xFFFF
    // means a 32-bit length follows.
    if (b == kLongStringMarker) {
        const std::uint16_t w = ReadU16();
        if (w == kUtf16StringMarker)
            return ReadUtf16(ReadLength());
        length = (w == kLongStringLength) ? ReadU32() : w;
    }
    if (length > Remaining()) {
        pos_ = start;
        Fail(text::kTextPastEnd);
    }
    std::string s(bytes_.substr(pos_, length));
    pos_ += length;
    return s;
}

std::vector<std::string> ArchiveReader::ReadStringArray()
{
    // Each string needs at least its one-byte prefix, so the count is bounded by the bytes that
    // remain.
    const std::uint32_t count = ReadCount(1);
    std::vector<std::string> strings;
    strings.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        strings.push_back(ReadString());
    return strings;
}

const ClassInfo* ArchiveReader::ReadNewClass()
{
    const std::uint16_t schema = ReadU16();
    const std::uint16_t length = ReadU16();
    // The name length is capped before any lookup or copy.
    if (length > kMaxClassNameLength)
        Fail(text::kClassNameTooLong);
    Need(length);
    const std::string_view name = bytes_.substr(pos_, length);
    pos_ += length;
    const ClassInfo* found = nullptr;
    // No break: if the class list names a class twice, the last match is used.
    for (const auto& c : classes_)
        if (c.name == name)
            found = &c;
    if (!found) {
        std::string reason = text::kUnknownClass;
        // Bytes outside printable ASCII are shown as '?' in the message.
        for (char ch : name)   // shown as ASCII; anything else as '?'
            reason += (ch >= 0x20 && ch < 0x7F) ? ch : '?';
        Fail(reason);
    }
    // The stored schema must equal the registered one exactly; there is no older-version reading.
    if (found->schema != schema)
        Fail(text::kClassVersion);
    // A new class takes a number, as in WriteObjectTag, and it can never be bound to an object.
    entries_.push_back({found, true, nullptr});
    return found;
}

ObjectTag ArchiveReader::ReadObjectTag()
{
    const std::uint16_t tag = ReadU16();
    const ClassInfo* cls = nullptr;
    if (tag == kNewClassTag) {
        cls = ReadNewClass();
    } else {
        std::uint32_t n = 0;
        bool isClass = false;
        // In the 32-bit form, number 0 is refused because null has its own short tag.
        if (tag == kBigObjectTag) {
            const std::uint32_t big = ReadU32();
            isClass = (big & kBigClassTagBit) != 0;
            n = big & ~kBigClassTagBit;
            if (n == 0)
                Fail(text::kBadReference);
        } else {
            // Tag 0 is null and returns Kind::Null without taking a number.
            isClass = (tag & kClassTagBit) != 0;
            n = tag & ~kClassTagBit;
            if (tag == kNullTag)
                return {};
        }
        // A reference must name an existing entry of the same kind: a class tag must name a class,
        // and an object tag an object.
        if (n >= entries_.size() || entries_[n].isClass != isClass)
            Fail(text::kBadReference);
        const Entry& e = entries_[n];
        if (!isClass) {
            // Refers to an object whose number was reserved but never given to BindObject.
            if (!e.object)
                Fail(text::kBadReference);
            return {ObjectTag::Kind::BackReference, e.cls, n, e.object};
        }
        // A known class starts a new object of that class, which falls through to take the next
        // number.
        cls = e.cls;
    }
    // The number is reserved now; until BindObject fills it, back-references to it fail.
    const auto number = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({cls, false, nullptr});
    return {ObjectTag::Kind::NewObject, cls, number, nullptr};
}

void ArchiveReader::BindObject(std::uint32_t number, void* object)
{
    // Numbers out of range or naming a class are ignored silently.
    if (number < entries_.size() && !entries_[number].isClass)
        entries_[number].object = object;
}

} // namespace qv::archive
