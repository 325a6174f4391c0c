/*
 * Names, creates and sweeps the temporary files that saves write beside their targets.
 * temporaryName builds the one name form and ownerPid parses exactly that form back, so creation
 * and sweep agree. createTemporaryFor makes the file with mkostemps and gives it the permissions
 * of the file it will replace; resolveWriteTarget tells which file that is when the path is a
 * link. The sweep walks folders by descriptor, entering each beneath its parent without following
 * links, and unlinks only names whose pid no longer answers kill(pid, 0).
 */
#include "platform/files/temp_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <algorithm>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

// Bounds resolveWriteTarget's walk, so a cycle of links still ends.
constexpr int kMaxLinkHops = 40;
// "<name>.qv-tmp-<pid>-<random>": a form of this program's own, so a user's file that only
// looks like a temporary one ("LOG.tmp20240101.record") is never taken for one.
constexpr std::string_view kTempMarker = ".qv-tmp-";
constexpr char kPidEnd = '-';
constexpr std::size_t kRandomPartLength = 6;

// The umask without changing it (umask() itself is a write, racy between threads).
mode_t currentUmask()
{
    // Reads the "Umask:" line of /proc/self/status as octal; for example, "Umask:\t0022" gives
    // 022, since strtoul skips the tab. 022 is assumed when the file cannot be read or has no such
    // line.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    return 022;
}

bool allDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The pid of a temporary file's name, or 0 when the name is not one of ours.
long ownerPid(const std::string& name)
{
    // Traced on "a.bmp.qv-tmp-1234-Ab3xYz": the '-' seven characters from the end splits off the
    // six letters or digits, the marker is searched for before it, and the digits between give
    // 1234.
    if (name.size() < kRandomPartLength + 1)
        return 0;
    const std::size_t dot = name.size() - kRandomPartLength - 1;
    if (name[dot] != kPidEnd)
        return 0;
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return 0;
    }
    const std::size_t marker = name.rfind(kTempMarker, dot);
    // A marker at position 0 leaves no file name before it, so the name is refused.
    if (marker == std::string::npos || marker == 0)
        return 0;
    const std::string_view pid(name.data() + marker + kTempMarker.size(), dot - marker - kTempMarker.size());
    // Empty, non-digit or over nine digits is refused; a pid of "0" also comes out as 0, so such a
    // name is not taken as ours.
    if (!allDigits(pid) || pid.size() > 9)
        return 0;
    return std::strtol(std::string(pid).c_str(), nullptr, 10);
}

// Signal 0 only tests whether the process exists. EPERM means it exists under another user, so
// only other errors count as gone.
bool processRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// With O_DIRECTORY and O_NOFOLLOW together, openat fails on a link, so a linked folder is never
// entered.
constexpr int kBelow = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Sweeps the open folder `fd` (taken over and closed), then its folders `depth` levels down.
void sweepFolder(int fd, const std::filesystem::path& shown, int depth, std::vector<std::filesystem::path>& removed)
{
    if (fd < 0)
        return;
    // On success the DIR owns `fd` and closedir below closes it; on failure it is closed here, so
    // `fd` is consumed either way.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    // Folders are only collected while reading and entered afterwards, with `fd` still open as the
    // base for openat.
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (name == "." || name == ".." || ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            folders.push_back(name);
            continue;
        }
        // Files (or links our O_EXCL never made); unlinkat without AT_REMOVEDIR never takes a folder.
        const long pid = ownerPid(name);
        if (pid > 0 && !processRuns(pid) && ::unlinkat(fd, name.c_str(), 0) == 0)
            removed.push_back(shown / name);
    }
    // A depth of 0 sweeps only this folder; each level down passes depth - 1.
    if (depth > 0)
        for (const std::string& name : folders)
            sweepFolder(::openat(fd, name.c_str(), kBelow), shown / name, depth - 1, removed);
    ::closedir(dir);
}

} // namespace

std::filesystem::path resolveWriteTarget(const std::filesystem::path& path)
{
    std::filesystem::path p = path;
    // A relative link target is taken from the link's own folder; for example, "/p/doc" pointing
    // to "../real/doc" gives "/p/../real/doc". A path that is missing or is no link ends the walk
    // as it stands.
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)))
            return p;
        const std::filesystem::path link = std::filesystem::read_symlink(p, ec);
        if (ec)
            return p;
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return p; // a loop: the rename replaces the last link, as a plain save would
}

int createTemporaryFor(const std::filesystem::path& target, std::filesystem::path& temp)
{
    // The template ends in six X's and the suffix length passed is 0, so mkostemps replaces
    // exactly those six and creates the name exclusively.
    std::string name = temporaryNameTemplate(target.string());
    const int fd = ::mkostemps(name.data(), 0, O_CLOEXEC);
    if (fd < 0)
        return -1;
    temp = name;
    struct stat st {};
    // stat follows links, so an existing regular target lends its full permission bits, set-id and
    // sticky included. Otherwise the file gets what a new file would get under the umask, in place
    // of the mode mkostemps chose.
    const mode_t mode = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 07777
                                                                                   : 0666 & ~currentUmask();
    if (::fchmod(fd, mode) != 0) {
        // close and unlink may overwrite errno, so the fchmod error is saved and restored for the
        // caller.
        const int err = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = err;
        return -1;
    }
    return fd;
}

std::string temporaryName(const std::string& name, long pid, std::string_view random)
{
    return name + std::string(kTempMarker) + std::to_string(pid) + kPidEnd + std::string(random);
}

std::string temporaryNameTemplate(const std::string& name)
{
    return temporaryName(name, ::getpid(), std::string(kRandomPartLength, 'X'));
}

void fillTemporaryName(std::string& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    // Only the last six characters (fewer in a shorter name) are overwritten. The generator is per
    // thread, so threads never share its state, and sizeof - 1 leaves the terminator out of the 62
    // choices.
    for (std::size_t i = name.size() - std::min(name.size(), kRandomPartLength); i < name.size(); ++i)
        name[i] = kLetters[random() % (sizeof kLetters - 1)];
}

bool isTemporaryFileName(const std::string& name) { return ownerPid(name) > 0; }

std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& folder, int depth)
{
    std::vector<std::filesystem::path> removed;
    sweepFolder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), folder, depth, removed);
    return removed;
}

std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& parent, const std::string& name,
                                                          int depth)
{
    std::vector<std::filesystem::path> removed;
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return removed;
    // The parent is opened normally but `name` is opened with kBelow, so a `name` that is itself a
    // link is not swept.
    sweepFolder(::openat(parentFd, name.c_str(), kBelow), parent / name, depth, removed);
    ::close(parentFd);
    return removed;
}

} // namespace qv
