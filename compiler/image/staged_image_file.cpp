#include "compiler/image/staged_image_file.h"

#include "platform/text/gbk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace qv::image {

StagedImageFile::~StagedImageFile() { discard(); }

bool StagedImageFile::fail(const char* what)
{
    const std::string temp = file_ ? file_->tempPath().string() : std::string("NandFlash.Zip");
    error_ = std::string(what) + " " + temp + ": " + std::strerror(errno);
    return false;
}

bool StagedImageFile::create(const std::filesystem::path& projectDir, const std::filesystem::path& finalPath)
{
    discard();
    size_ = 0;
    std::string refusal;
    const ConfinedFolder folder(projectDir, [&refusal](const std::string& gbk) { refusal = gbkToUtf8Lossy(gbk); });
    errno = 0;
    if (auto replacement = folder.beginReplace(finalPath, true, NonFileAtName::replace))
        file_.emplace(std::move(*replacement));
    if (!file_) {
        error_ = !refusal.empty() ? refusal
                                  : "cannot create a temporary file for " + finalPath.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool StagedImageFile::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    if (!file_) {
        errno = EBADF;
        return fail("cannot write");
    }
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(file_->fd(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write");
        }
        if (n == 0) {
            errno = ENOSPC;
            return fail("cannot write");
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool StagedImageFile::append(std::span<const std::uint8_t> bytes)
{
    if (!overwrite(size_, bytes))
        return false;
    size_ += bytes.size();
    return true;
}

bool StagedImageFile::appendFill(std::uint8_t value, std::uint64_t count)
{
    const std::vector<std::uint8_t> chunk(std::min<std::uint64_t>(count, 1u << 16), value);
    while (count > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, chunk.size()));
        if (!append(std::span(chunk).first(n)))
            return false;
        count -= n;
    }
    return true;
}

bool StagedImageFile::padToPage(std::uint32_t pageMask, std::uint8_t value)
{
    const std::uint64_t rounded = (size_ + pageMask) & ~std::uint64_t(pageMask);
    return appendFill(value, rounded - size_);
}

bool StagedImageFile::commit()
{
    if (!file_) {
        errno = EBADF;
        return fail("cannot write");
    }
    errno = 0;
    if (!file_->commit()) {
        const bool ok = fail("cannot replace");
        file_.reset(); // its temporary file goes
        return ok;
    }
    file_.reset();
    return true;
}

void StagedImageFile::discard() { file_.reset(); }

} // namespace qv::image
