/*
 * Lets a test kill its own process just before a chosen rename. The rename and renameat here are
 * found ahead of the C library's and forward to it through dlsym(RTLD_NEXT). countRenames arms the
 * shared counters around some work, and runKilledBeforeRename does that in a forked child so the
 * test itself survives.
 */
#include "tests/config/rename_kills.h"
#include "tests/fixtures/child_wait.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_countRenames{false};
std::atomic<long> g_renames{0};
std::atomic<long> g_killAtRename{0};
std::atomic<bool> g_skipFsync{false};

void countRename()
{
    // The first counted rename is number 1, so a kill point of 0 never matches; the kill comes
    // before the real rename, which then never runs.
    if (g_countRenames && ++g_renames == g_killAtRename)
        ::raise(SIGKILL);
}

} // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    using Rename = int (*)(const char*, const char*);
    static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    countRename();
    return real(from, to);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    using RenameAt = int (*)(int, const char*, int, const char*);
    static const RenameAt real = reinterpret_cast<RenameAt>(::dlsym(RTLD_NEXT, "renameat"));
    countRename();
    return real(fromDir, from, toDir, to);
}

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return g_skipFsync ? 0 : real(fd);
}

namespace qv::test {

long countRenames(const std::function<void()>& work, long killAt)
{
    g_renames = 0;
    g_killAtRename = killAt;
    g_countRenames = true;
    work();
    g_countRenames = false;
    g_killAtRename = 0;
    return g_renames;
}

bool runKilledBeforeRename(long killAt, const std::function<void()>& work)
{
    // Empties stdio buffers first, so output buffered before the fork cannot also be written from
    // the child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        countRenames(work, killAt);
        ::_exit(0);
    }
    // A child that hangs is killed at the deadline and counts as not killed where asked.
    const std::optional<int> status = test::waitChild(child);
    // A child that runs its work to the end exits 0 and yields false, as does a wait that returns
    // no status.
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
}

std::vector<long> seededKillPoints(long renames, std::size_t count)
{
    // Worked: renames 10 and count 4 start from 1..10; the shuffle leaves both ends in place,
    // resize keeps 1 and two shuffled points, and 10 is appended, giving four points with first 1
    // and last 10. A negative rename count gives none.
    std::vector<long> points(static_cast<std::size_t>(std::max(renames, 0L)));
    std::iota(points.begin(), points.end(), 1L);
    if (points.size() <= count || count < 2)
        return points;
    std::shuffle(points.begin() + 1, points.end() - 1, std::mt19937(20261212));
    points.resize(count - 1);
    points.push_back(renames);
    return points;
}

void skipFsync(bool skip) { g_skipFsync = skip; }

} // namespace qv::test
