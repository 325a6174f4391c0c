/*
 * Maps characters to entries of a voice library and reads and writes libraries in the layout given
 * in yyk_library.h. YykReader reads the whole index once from an open file, then serves each wave
 * with positioned reads checked against the file size. YykWriter needs the calls Start, then any
 * number of Add, then Commit. Start zero-fills the header area of a temporary replacement file.
 * Add either appends a new wave at end_ or points the entry at an identical block already written,
 * found through a content hash. Commit writes the index and replaces the final name.
 */
#include "sim/voice/yyk_library.h"

#include "platform/files/atomic_file.h"
#include "platform/files/files_texts.h"
#include "platform/text/system_error.h"
#include "sim/voice/voice_texts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::sim {
namespace {

// Codes run 94 to a row from 0xA1 in both bytes, so entry n is row n / 94 and column n % 94; for n
// = 95, YykEntryText gives the bytes 0xA2 0xA2.
constexpr int kRowLength = 94;
constexpr std::uint8_t kFirstCodeByte = 0xA1;
constexpr char kFirstAscii = '0';
constexpr char kLastAscii = '}';

// Reads little-endian. b[3] is widened to 32 bits before its shift, so a top byte of 0x80 or more
// cannot land in the sign bit of int.
std::uint32_t U32At(const std::uint8_t* b) { return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<std::uint32_t>(b[3]) << 24; }

void PutU32(std::uint8_t* b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// pread may return fewer bytes than asked, so the loop goes on from where it stopped and retries
// on EINTR. An error, or the end of the file before `size` bytes, returns false and may leave
// `out` partly filled.
bool ReadAt(int fd, std::uint64_t offset, void* out, std::size_t size)
{
    auto* p = static_cast<std::uint8_t*>(out);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The hash only groups candidates in byHash_. SameAsStored still compares the bytes, so two
// different waves with one hash cost an extra read, never a wrong share.
std::uint64_t HashOf(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (std::uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h ^ bytes.size();
}

// Takes errno as it is now, so it must be called right after the failing call.
Failure Failed(OwnText what, const std::filesystem::path& file)
{
    return Failure{fileFailureText(what, file, systemErrorGbk(errno))};
}

} // namespace

// The last 78 entries are '0'..'}': n = 6768 gives a blank and '0', and n = 6845 gives a blank and
// '}'.
std::string YykEntryText(int n)
{
    if (n < 0 || n >= kYykEntries)
        return {};
    if (n < kYykHanziEntries)
        return {static_cast<char>(kFirstCodeByte + n / kRowLength), static_cast<char>(kFirstCodeByte + n % kRowLength)};
    return {' ', static_cast<char>(kFirstAscii + (n - kYykHanziEntries))};
}

std::optional<int> YykEntryOfChar(std::string_view c)
{
    if (c.size() == 2) {
        const auto first = static_cast<std::uint8_t>(c[0]), second = static_cast<std::uint8_t>(c[1]);
        if (first < kFirstCodeByte || second < kFirstCodeByte || first == 0xFF || second == 0xFF)
            return std::nullopt;
        // Bytes 0xB0 0xA1 give (0xB0 - 0xA1) * 94 + 0 = 1410. Row 0xE9 would start at 72 * 94 =
        // 6768, past the code entries, so it is refused here.
        const int n = (first - kFirstCodeByte) * kRowLength + (second - kFirstCodeByte);
        return n < kYykHanziEntries ? std::optional<int>(n) : std::nullopt;
    }
    if (c.size() == 1 && c[0] >= kFirstAscii && c[0] <= kLastAscii)
        return kYykHanziEntries + (c[0] - kFirstAscii);
    return std::nullopt;
}

std::optional<YykReader> YykReader::Open(const ConfinedFolder& folder, const std::filesystem::path& file)
{
    return FromDescriptor(folder.openFile(file, O_RDONLY));
}

std::optional<YykReader> YykReader::FromDescriptor(UniqueFd fd)
{
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Reads the magic and the whole index, 8 + 6846 * 8 = 54,776 bytes; a shorter file fails the
    // read. Index entries are taken as they stand and are checked only when Wave reads them.
    std::vector<std::uint8_t> head(kYykIndexOffset + kYykEntries * 8);
    if (!ReadAt(fd.get(), 0, head.data(), head.size()))
        return std::nullopt;
    YykReader reader;
    reader.fd_ = std::move(fd);
    reader.fileSize_ = static_cast<std::uint64_t>(st.st_size);
    for (int n = 0; n < kYykEntries; ++n) {
        const std::uint8_t* e = head.data() + kYykIndexOffset + static_cast<std::size_t>(n) * 8;
        reader.index_[static_cast<std::size_t>(n)] = {U32At(e), U32At(e + 4)};
    }
    return reader;
}

std::optional<std::vector<std::uint8_t>> YykReader::Wave(int entry) const
{
    if (entry < 0 || entry >= kYykEntries)
        return std::nullopt;
    const YykEntry e = index_[static_cast<std::size_t>(entry)];
    // The end is summed in 64 bits, so an offset near 2^32 cannot wrap round and pass.
    if (e.length == 0 || e.length >= kYykMaxWave || std::uint64_t{e.offset} + e.length > fileSize_)
        return std::nullopt;
    std::vector<std::uint8_t> wave(e.length);
    if (!ReadAt(fd_.get(), e.offset, wave.data(), wave.size()))
        return std::nullopt;
    return wave;
}

YykWriter::YykWriter(std::filesystem::path finalPath, std::filesystem::path projectFolder)
    : finalPath_(std::move(finalPath)), folder_(projectFolder.empty() ? finalPath_.parent_path() : std::move(projectFolder))
{
}

YykWriter::~YykWriter() = default;

Result<void> YykWriter::Start()
{
    if (auto started = folder_.beginReplace(finalPath_, false))
        file_.emplace(std::move(*started));
    if (!file_)
        return Failed(files::text::kCannotCreateTemporary, finalPath_);
    fd_ = file_->fd();
    tempPath_ = file_->tempPath();
    ::fchmod(fd_, 0644);
    // The area up to kYykDataOffset is zeros with the magic first, so waves are written after a
    // header of full length. Commit overwrites the index part.
    std::vector<std::uint8_t> header(kYykDataOffset, 0);
    std::memcpy(header.data(), kYykMagic.data(), kYykMagic.size());
    return WriteAt(0, header.data(), header.size());
}

Result<void> YykWriter::WriteAt(std::uint64_t offset, const void* bytes, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin.
        if (n <= 0)
            return Failed(files::text::kCannotWrite, tempPath_);
        p += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return Done();
}

bool YykWriter::SameAsStored(const YykEntry& stored, const std::vector<std::uint8_t>& wave) const
{
    if (stored.length != wave.size())
        return false;
    // The stored block is read back from the temporary file, so no wave has to be kept in memory.
    std::vector<std::uint8_t> back(stored.length);
    return ReadAt(fd_, stored.offset, back.data(), back.size()) && back == wave;
}

Result<void> YykWriter::Add(int entry, const std::vector<std::uint8_t>& wave)
{
    // fd_ is -1 before Start and after Commit, so Add refuses in both cases. The end check keeps
    // every offset and end inside the u32 index fields.
    if (fd_ < 0 || entry < 0 || entry >= kYykEntries || wave.size() >= kYykMaxWave || end_ + wave.size() > UINT32_MAX)
        return Failure{std::string(voice::text::kEntryTooLargeBefore) + std::to_string(entry) + voice::text::kEntryTooLargeAfter};
    auto& slot = index_[static_cast<std::size_t>(entry)];
    auto& candidates = byHash_[HashOf(wave)];
    // An identical wave already stored is shared: the slot takes its block and nothing is written,
    // so end_ and distinct_ stay unchanged.
    for (const YykEntry& stored : candidates)
        if (SameAsStored(stored, wave)) {
            slot = stored;
            return Done();
        }
    if (Result<void> written = WriteAt(end_, wave.data(), wave.size()); !written)
        return written;
    // The slot changes only after a successful write, so a failed Add leaves this entry as it was.
    slot = {static_cast<std::uint32_t>(end_), static_cast<std::uint32_t>(wave.size())};
    candidates.push_back(slot);
    end_ += wave.size();
    ++distinct_;
    return Done();
}

Result<void> YykWriter::Commit()
{
    if (fd_ < 0)
        return Failure{};
    // Entries never added stay {0, 0}, which Wave treats as no wave.
    std::vector<std::uint8_t> index(kYykEntries * 8);
    for (int n = 0; n < kYykEntries; ++n) {
        PutU32(index.data() + n * 8, index_[static_cast<std::size_t>(n)].offset);
        PutU32(index.data() + n * 8 + 4, index_[static_cast<std::size_t>(n)].length);
    }
    if (Result<void> written = WriteAt(kYykIndexOffset, index.data(), index.size()); !written)
        return written;
    // fd_ is cleared before the hand-over, so any later Add or Commit is refused whether or not
    // the replace succeeds.
    fd_ = -1;
    if (!file_->commit())
        return Failed(files::text::kCannotReplace, finalPath_);
    return Done();
}

} // namespace qv::sim
