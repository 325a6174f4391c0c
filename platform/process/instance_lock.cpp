/*
 * Takes a per-user exclusive flock on a lock file named after the program and keeps the descriptor
 * open for the object's life. When the lock fails, the descriptor is closed, and the object
 * records whether another process held the lock.
 */
#include "platform/process/instance_lock.h"

#include "platform/process/user_dirs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qv {

InstanceLock::InstanceLock(const std::string& name)
{
    const std::filesystem::path dir = userLockDir();
    std::error_code ec;
    if (std::filesystem::create_directories(dir, ec))
        ::chmod(dir.c_str(), 0700);
    path_ = dir / (name + ".lock");
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return;
    // The lock is taken without blocking, so a second copy reports at once instead of waiting.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace qv
