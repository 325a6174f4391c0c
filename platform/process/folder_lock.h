#pragma once
// One writer per project: a running copy holds an flock() on the project's folder itself (so
// nothing is written into it for the lock, every save's rename keeps it, and the kernel drops
// it however the copy ends). Where a folder cannot be locked so (NFS takes an exclusive flock
// only on a descriptor open for writing, which a folder never is), the lock is an flock() on
// the file "Project.qv-lock" in the folder, opened for writing without following a link. A
// second holder, in another copy or another program, is refused and told who holds it.
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace qv {

// The process holding a lock, as the kernel's lock table names it.
struct LockHolder {
    pid_t pid = 0;
    std::string program; // its command name; empty when it cannot be read
};

// The lock file, made where the folder itself cannot be locked.
inline constexpr const char* kFolderLockFileName = "Project.qv-lock";

class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool acquired() const { return fd_ >= 0; }
    // Another holder has it (not: the folder could not be opened, which locks nothing).
    bool heldElsewhere() const { return heldElsewhere_; }
    // Who holds it, when heldElsewhere() and the lock table tells.
    const std::optional<LockHolder>& holder() const { return holder_; }
    // Why no lock could be taken, when neither acquired() nor heldElsewhere() (GBK).
    const std::string& failureGbk() const { return failure_; }
    // True when `folder` is the folder this lock holds (the same folder by another path too).
    bool covers(const std::filesystem::path& folder) const;

private:
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool heldElsewhere_ = false;
    std::optional<LockHolder> holder_;
    std::string failure_;
};

} // namespace qv
