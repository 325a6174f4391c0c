/*
 * Stands in front of the C library's flock() by defining a global flock, so every call in the test
 * program comes here first. Each call is counted and, if a step is set, runs it. Then, by the mode
 * held in shared globals, the call either fails or goes on to the next flock definition. FlockSeam
 * writes those globals, and its destructor puts them back.
 */
#include "tests/model/flock_seam.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

namespace {

std::atomic<qv::test::FlockMode> g_mode{qv::test::FlockMode::Real};
std::function<void(long)> g_before;
long g_calls = 0;
// Set while the step runs, so the flock calls the step makes itself are neither counted nor run
// the step again.
bool g_inStep = false;

int realFlock(int fd, int operation)
{
    using Flock = int (*)(int, int);
    // Looked up once: RTLD_NEXT finds the next flock after this one in the lookup order, which is
    // the library's.
    static const Flock real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

} // namespace

extern "C" int flock(int fd, int operation) noexcept
{
    if (!g_inStep) {
        ++g_calls;
        if (g_before) {
            g_inStep = true;
            g_before(g_calls);
            g_inStep = false;
        }
    }
    switch (g_mode.load()) {
    case qv::test::FlockMode::Real:
        break;
    case qv::test::FlockMode::Nfs:
        // F_GETFL returns the open flags and O_ACCMODE masks the access mode, so an exclusive
        // request (LOCK_NB or not) on a read-only descriptor fails while shared locks and unlocks
        // pass on.
        if ((operation & LOCK_EX) && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
            errno = EBADF;
            return -1;
        }
        break;
    case qv::test::FlockMode::NoLocks:
        errno = ENOLCK;
        return -1;
    }
    return realFlock(fd, operation);
}

namespace qv::test {

FlockSeam::FlockSeam(FlockMode mode)
{
    g_mode = mode;
    g_calls = 0;
}

FlockSeam::~FlockSeam()
{
    g_mode = FlockMode::Real;
    g_before = nullptr;
}

void FlockSeam::beforeEach(std::function<void(long)> step)
{
    g_calls = 0;
    g_before = std::move(step);
}

long FlockSeam::calls() const { return g_calls; }

} // namespace qv::test
