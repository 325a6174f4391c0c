#pragma once
// What the user's code may keep on the simulated drives together: no more than the panel's
// largest card holds, so a short program cannot fill the host's disk. Counted as the sizes of
// the regular files in the drive folders (links are not followed), once per run when first
// needed, then kept up to date by the claims of the files the code makes and extends.
#include <cstdint>
#include <filesystem>

namespace qv::sim {

inline constexpr std::uint64_t kDriveBudgetBytes = std::uint64_t{1} << 30;
// A drive folder tree with more entries than this is taken as full (the count stays cheap).
inline constexpr std::uint64_t kMostCountedEntries = 100000;

// The bytes the drive folders of `projectDir` hold; kDriveBudgetBytes when the trees are too
// large to count.
std::uint64_t CountDriveBytes(const std::filesystem::path& projectDir);

class DriveBudget {
public:
    // The next claim counts the drives again (a new run, a file deleted).
    void recount() { counted_ = false; }
    // Takes `bytes` more for `file` (a path below `projectDir`); false, and one output line
    // naming the file, when the drives would hold more than kDriveBudgetBytes.
    [[nodiscard]] bool claim(const std::filesystem::path& projectDir, const std::filesystem::path& file, std::uint64_t bytes);

private:
    bool counted_ = false;
    std::filesystem::path projectDir_;
    std::uint64_t used_ = 0;
};

} // namespace qv::sim
