#include "platform/process/folder_lock.h"

#include "platform/files/confined_folder.h"
#include "platform/text/system_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace qv {
namespace {

// The first process other than this one that /proc/locks shows holding an flock() on the
// file (device and inode); lines read "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF".
std::optional<LockHolder> flockHolderOf(dev_t device, ino_t inode)
{
    std::ifstream table("/proc/locks"); // a kernel table: never a pipe
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream words(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        if (!(words >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK" || pid == ::getpid())
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long ino = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &ino) != 3 || ino != inode ||
            ::makedev(major, minor) != device)
            continue;
        LockHolder holder{static_cast<pid_t>(pid), {}};
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::getline(comm, holder.program);
        return holder;
    }
    return std::nullopt;
}

// The lock file in `folder`, open for writing (as an exclusive flock needs on NFS): opened
// or made through the confined folder, so a link, pipe or device at its name is never
// followed or opened. An empty descriptor and `why` (GBK) otherwise.
UniqueFd openLockFile(const std::filesystem::path& folder, std::string& why)
{
    const ConfinedFolder confined(folder, [&](const std::string& line) { why = line; });
    const std::filesystem::path file = folder / kFolderLockFileName;
    FileFault fault = FileFault::None;
    UniqueFd fd = confined.openFile(file, O_RDWR, &fault);
    int error = errno;
    if (!fd && fault == FileFault::Missing) {
        fd = confined.createFile(file, 0666, &fault);
        error = errno;
        if (!fd) // made by another copy between the two steps: taken as it is
            fd = confined.openFile(file, O_RDWR, &fault);
    }
    if (!fd && why.empty())
        why = systemErrorGbk(error);
    return fd;
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder)
{
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!dir || ::fstat(dir.get(), &st) != 0) {
        failure_ = systemErrorGbk(errno);
        return;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    UniqueFd fd = std::move(dir);
    int locked = ::flock(fd.get(), LOCK_EX | LOCK_NB);
    // A folder no flock holds (NFS: EBADF) would open unlocked, and two copies would save
    // over each other: the lock file stands in.
    if (locked != 0 && errno != EWOULDBLOCK) {
        fd = openLockFile(folder, failure_);
        if (!fd)
            return;
        locked = ::flock(fd.get(), LOCK_EX | LOCK_NB);
    }
    if (locked == 0) {
        fd_ = fd.release();
        return;
    }
    heldElsewhere_ = errno == EWOULDBLOCK;
    if (heldElsewhere_) {
        struct stat held {};
        if (::fstat(fd.get(), &held) == 0)
            holder_ = flockHolderOf(held.st_dev, held.st_ino);
    } else {
        failure_ = systemErrorGbk(errno);
    }
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderLock::covers(const std::filesystem::path& folder) const
{
    struct stat st {};
    return acquired() && ::stat(folder.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

} // namespace qv
