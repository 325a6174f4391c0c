#include "platform/process/window_shown.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace qv {

void AnnounceWindowShown()
{
    const char* file = std::getenv(kShownFileEnv);
    if (file == nullptr || *file == 0)
        return;
    // O_EXCL: a name that is already taken is never written through.
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::close(fd);
    ::unsetenv(kShownFileEnv);
}

} // namespace qv
