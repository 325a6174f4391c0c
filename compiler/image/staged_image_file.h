#pragma once
// The image is written to a temporary file beside its final name and renamed over it only
// when the compile succeeds, so an aborted or failed compile never leaves a half image that
// a download could take for a project. The image can be far larger than the header area,
// so it is streamed rather than built in memory. It lies in the project folder, which comes
// from strangers: made through ConfinedFolder, so no link below the folder leads it out (a
// link at its own name is replaced itself).
#include "platform/files/confined_folder.h"
#include "platform/report/result.h"
#include "platform/text/own_text.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace qv::image {

class StagedImageFile {
public:
    StagedImageFile() = default;
    ~StagedImageFile();   // discards an uncommitted file
    StagedImageFile(const StagedImageFile&) = delete;
    StagedImageFile& operator=(const StagedImageFile&) = delete;

    // Each call fails with the file and the system's reason, in GBK as every failure is; the
    // compile shows it beside its disk-full line.

    // Creates the temporary file for `finalPath` below `projectDir`, making its missing
    // folders; a refusal names what refused it.
    Result<void> create(const std::filesystem::path& projectDir, const std::filesystem::path& finalPath);

    Result<void> append(std::span<const std::uint8_t> bytes);
    Result<void> appendFill(std::uint8_t value, std::uint64_t count);
    // Pads with `value` up to the next multiple of (pageMask + 1).
    Result<void> padToPage(std::uint32_t pageMask, std::uint8_t value);
    // Overwrites bytes already written (the header area at the end of the compile).
    Result<void> overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes);

    std::uint64_t size() const { return size_; }

    // Flushes, closes and renames over the final name.
    Result<void> commit();
    // Closes and removes the temporary file; the final name is left as it is.
    void discard();

private:
    // `what`, the temporary file and errno's text.
    Failure fail(OwnText what) const;

    std::optional<Replacement> file_;
    std::uint64_t size_ = 0;
};

} // namespace qv::image
