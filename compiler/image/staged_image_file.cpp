/*
 * Streams the image into a temporary Replacement made through ConfinedFolder. create opens it;
 * append, appendFill and padToPage extend it at the tracked size_; overwrite patches earlier bytes
 * with pwrite; commit renames it over the final name. Every failure message is built by fail from
 * errno, so steps set errno before reporting.
 */
#include "compiler/image/staged_image_file.h"

#include "platform/files/atomic_file.h"
#include "platform/files/files_texts.h"
#include "platform/text/system_error.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace qv::image {

StagedImageFile::~StagedImageFile() { discard(); }

Failure StagedImageFile::fail(OwnText what) const
{
    // Before create has succeeded there is no temporary path, so the image's own name is used.
    const std::filesystem::path temp = file_ ? file_->tempPath() : std::filesystem::path("NandFlash.Zip");
    return Failure{fileFailureText(what, temp, systemErrorGbk(errno))};
}

Result<void> StagedImageFile::create(const std::filesystem::path& projectDir, const std::filesystem::path& finalPath)
{
    // A repeated create drops any earlier temporary file and restarts the size at zero.
    discard();
    size_ = 0;
    std::string refusal;
    // Any refusal text the folder reports is kept and preferred below over the errno message.
    const ConfinedFolder folder(projectDir, [&refusal](const std::string& gbk) { refusal = gbk; });
    errno = 0;
    if (auto replacement = folder.beginReplace(finalPath, true, NonFileAtName::Replace))
        file_.emplace(std::move(*replacement));
    if (!file_)
        return Failure{!refusal.empty() ? refusal
                                        : fileFailureText(files::text::kCannotCreateTemporary, finalPath, systemErrorGbk(errno))};
    return Done();
}

Result<void> StagedImageFile::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    if (!file_) {
        errno = EBADF;
        return fail(files::text::kCannotWrite);
    }
    while (!bytes.empty()) {
        // pwrite at an explicit offset leaves the file position alone, so header overwrites and
        // appends can interleave. A short write loops on the rest, and a zero-byte write is
        // reported as a full disk.
        ssize_t n = ::pwrite(file_->fd(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(files::text::kCannotWrite);
        }
        if (n == 0) {
            errno = ENOSPC;
            return fail(files::text::kCannotWrite);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return Done();
}

Result<void> StagedImageFile::append(std::span<const std::uint8_t> bytes)
{
    if (Result<void> written = overwrite(size_, bytes); !written)
        return written;
    size_ += bytes.size();
    return Done();
}

Result<void> StagedImageFile::appendFill(std::uint8_t value, std::uint64_t count)
{
    // One buffer of at most 64 KiB is reused: 150000 bytes go as 65536, 65536 and 18928.
    const std::vector<std::uint8_t> chunk(std::min<std::uint64_t>(count, 1u << 16), value);
    while (count > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, chunk.size()));
        if (Result<void> written = append(std::span(chunk).first(n)); !written)
            return written;
        count -= n;
    }
    return Done();
}

Result<void> StagedImageFile::padToPage(std::uint32_t pageMask, std::uint8_t value)
{
    // With pageMask 0x7FF and size_ 0x1801 this rounds to 0x2000, adding 0x7FF bytes. The rounding
    // holds only when pageMask + 1 is a power of two.
    const std::uint64_t rounded = (size_ + pageMask) & ~std::uint64_t(pageMask);
    return appendFill(value, rounded - size_);
}

Result<void> StagedImageFile::commit()
{
    if (!file_) {
        errno = EBADF;
        return fail(files::text::kCannotWrite);
    }
    errno = 0;
    if (!file_->commit()) {
        // The failure is built before the reset so it still names the temporary path.
        Failure failure = fail(files::text::kCannotReplace);
        file_.reset(); // its temporary file goes
        return failure;
    }
    file_.reset();
    return Done();
}

void StagedImageFile::discard() { file_.reset(); }

} // namespace qv::image
