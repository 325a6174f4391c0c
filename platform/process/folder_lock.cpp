#include "platform/process/folder_lock.h"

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

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return;
    }
    heldElsewhere_ = errno == EWOULDBLOCK;
    ::close(fd);
    if (heldElsewhere_)
        holder_ = flockHolderOf(device_, inode_);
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
