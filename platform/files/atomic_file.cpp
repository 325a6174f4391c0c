/*
 * Reads and writes whole files through POSIX descriptors, turning each failure into a GBK message
 * made by fileFailureText from an action, the path and the system error. A write goes to a
 * temporary file made for the resolved target, is synced, and is renamed over the target, so the
 * target is replaced in one step rather than rewritten in place. Reads first make sure the path
 * names a regular file, then pull it in 64 KiB pieces through readPieces, whose callback can stop
 * early to cap the size or compare the contents.
 */
#include "platform/files/atomic_file.h"

#include "platform/files/files_texts.h"
#include "platform/files/temp_file.h"
#include "platform/text/gbk.h"
#include "platform/text/system_error.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <new>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

namespace text = files::text;

// Callers pass errno saved right after the failing call, before close or unlink can change it.
Failure fail(const std::filesystem::path& path, OwnText what, int err)
{
    return Failure{fileFailureText(what, path, systemErrorGbk(err))};
}

enum class PieceRead { End, Stopped, Failed };

// Reads `fd` from where it stands to its end, 64 KiB at a time, handing each piece to
// `take`, which returns false to stop. Failed leaves errno set.
template <class Take>
PieceRead readPieces(int fd, Take take)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // An interrupted read is retried rather than reported.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return PieceRead::Failed;
        if (n == 0)
            return PieceRead::End;
        // The callback's false is reported as Stopped, not as an error, and errno is left as it
        // was.
        if (!take(std::string_view(buf, static_cast<std::size_t>(n))))
            return PieceRead::Stopped;
    }
}

} // namespace

std::string fileFailureText(OwnText what, const std::filesystem::path& path, const std::string& reasonGbk)
{
    // Reads as "<action> <path>: <reason>", with the path converted to GBK.
    return std::string(what) + " " + hostNameGbk(path.string()) + ": " + reasonGbk;
}

Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    return writeFileAtomicallyFrom(path, [bytes](int fd) { return writeAll(fd, bytes); });
}

Result<void> writeFileAtomicallyFrom(const std::filesystem::path& path, const std::function<bool(int fd)>& fill)
{
    // Failures before the temporary exists name the resolved target; later ones name the path as
    // the caller gave it.
    const std::filesystem::path target = resolveWriteTarget(path);
    std::filesystem::path tmp;
    const int fd = createTemporaryFor(target, tmp);
    if (fd < 0)
        return fail(target, text::kCannotCreateTemporary, errno);
    // On any failure the temporary is unlinked, so the target is left untouched.
    if (!fill(fd)) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(path, text::kCannotWrite, err);
    }
    // The data reaches the disk before the rename can make it visible under the target's name.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail(path, text::kCannotWrite, err);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail(path, text::kCannotReplace, err);
    }
    return Done();
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // write may take only part of the bytes; the loop resumes where it stopped. A zero return is
    // treated as failure rather than looping.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readExactly(int fd, void* out, std::size_t size)
{
    auto* p = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Reaching the end early sets errno to EIO so callers still have a reason to report.
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool descriptorHoldsExactly(int fd, std::string_view bytes)
{
    struct stat st {};
    // A non-file or a size mismatch returns false without reading a byte.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != bytes.size())
        return false;
    std::size_t compared = 0;
    const PieceRead read = readPieces(fd, [&](std::string_view piece) {
        // A file that grew while read holds more than `bytes`.
        if (piece.size() > bytes.size() - compared || piece != bytes.substr(compared, piece.size()))
            return false;
        compared += piece.size();
        return true;
    });
    // The bytes match only if the whole file was read and every expected byte was compared.
    return read == PieceRead::End && compared == bytes.size();
}

namespace {

// What a path names when it is no regular file, for the refusal.
OwnText notAFileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return text::kFolder;
    if (S_ISFIFO(mode))
        return text::kNamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return text::kDevice;
    if (S_ISSOCK(mode))
        return text::kSocket;
    return text::kOtherKind;
}

// Folders, devices and pipes are not files to load.
Failure notRegular(const std::filesystem::path& path, const struct stat& st)
{
    return Failure{fileFailureText(text::kCannotRead, path, std::string(text::kNotRegularFile) + notAFileKind(st.st_mode))};
}

// Empty when `fd` is a regular file.
std::optional<Failure> refuseNonFile(int fd, const std::filesystem::path& path, struct stat& st)
{
    if (::fstat(fd, &st) != 0)
        return fail(path, text::kCannotRead, errno);
    if (S_ISREG(st.st_mode))
        return std::nullopt;
    return notRegular(path, st);
}

} // namespace

Result<UniqueFd> openRegularFile(const std::filesystem::path& path)
{
    // A named pipe or a device is never opened at all (the open would let a waiting writer
    // go on, or act on the device); non-blocking, so one put there after the look still
    // never holds the open until a writer comes.
    struct stat st {};
    // Looking first means a pipe or device is refused without being opened. A stat failure falls
    // through, so the open below reports the error.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return notRegular(path, st);
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd)
        return fail(path, text::kCannotOpen, errno);
    // The descriptor is checked again, in case the path changed between the stat and the open.
    if (auto refused = refuseNonFile(fd.get(), path, st))
        return std::move(*refused);
    return fd;
}

Result<void> readWholeFile(const std::filesystem::path& path, std::string& bytes, std::uint64_t maxBytes)
{
    Result<UniqueFd> fd = openRegularFile(path);
    if (!fd)
        return Failure{fd.Message()};
    return readWholeDescriptor(fd->get(), path, bytes, maxBytes);
}

Result<void> readFileStart(const std::filesystem::path& path, std::string& bytes, std::uint64_t maxBytes)
{
    Result<UniqueFd> fd = openRegularFile(path);
    if (!fd)
        return Failure{fd.Message()};
    std::string out;
    try {
        const PieceRead read = readPieces(fd->get(), [&](std::string_view piece) {
            // Each piece is trimmed to the room left; e.g. with a cap of 100000, the second 64 KiB
            // piece keeps 34464 bytes and reading stops. With a cap of 0, one piece is read and
            // nothing is kept.
            out.append(piece.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), maxBytes - out.size()))));
            return out.size() < maxBytes;
        });
        if (read == PieceRead::Failed)
            return fail(path, text::kCannotRead, errno);
    } catch (const std::bad_alloc&) {
        // A failed allocation is reported like a read error with ENOMEM.
        return fail(path, text::kCannotRead, ENOMEM);
    }
    bytes = std::move(out);
    return Done();
}

Result<void> readWholeDescriptor(int fd, const std::filesystem::path& path, std::string& bytes, std::uint64_t maxBytes)
{
    struct stat st {};
    if (auto refused = refuseNonFile(fd, path, st))
        return std::move(*refused);
    const auto tooLarge = [&](std::uint64_t size) {
        return Failure{fileFailureText(text::kFileTooLarge, path,
                                       std::to_string(size) + text::kBytes + text::kAtMost + std::to_string(maxBytes) + text::kBytes)};
    };
    // The size from fstat is checked before any memory is reserved.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return tooLarge(static_cast<std::uint64_t>(st.st_size));
    std::string out;
    try {
        out.reserve(static_cast<std::size_t>(st.st_size));
        std::uint64_t grownTo = 0;
        const PieceRead read = readPieces(fd, [&](std::string_view piece) {
            // A file that grew past the cap while being read stops the read; the message gives the
            // size reached so far.
            if (out.size() + piece.size() > maxBytes) { // it grew while read
                grownTo = out.size() + piece.size();
                return false;
            }
            out.append(piece);
            return true;
        });
        if (read == PieceRead::Failed)
            return fail(path, text::kCannotRead, errno);
        if (read == PieceRead::Stopped)
            return tooLarge(grownTo);
    } catch (const std::bad_alloc&) {
        return fail(path, text::kCannotRead, ENOMEM);
    }
    bytes = std::move(out);
    return Done();
}

} // namespace qv
