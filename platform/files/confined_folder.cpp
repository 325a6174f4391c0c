/*
 * Turns each path into parts below the root, opens the folder holding the last part as an O_PATH
 * descriptor, then looks at the leaf with fstatat before opening, creating, renaming or removing
 * it relative to that descriptor. Folders are resolved with openat2 in one call when it is
 * available and not switched off, otherwise with openat and O_NOFOLLOW one part at a time.
 * Refusals become GBK lines sent to the folder's own reporter or, failing that, to the
 * process-wide reporter, whose state is guarded by one mutex and whose lines are deduplicated and
 * capped. Replacement keeps the parent folder's descriptor so commit renames within that same
 * folder.
 */
#include "platform/files/confined_folder.h"

#include "platform/files/atomic_file.h"
#include "platform/files/files_texts.h"
#include "platform/files/temp_file.h"
#include "platform/text/gbk.h"

#include <array>
#include <memory>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace qv {

namespace fs = std::filesystem;

// Closes the held descriptor, if any, before taking `fd`; the default -1 leaves it empty.
void UniqueFd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

namespace {

// O_NOFOLLOW makes opening a link fail with ELOOP, which openFile reports as a link; O_NONBLOCK
// keeps the open of a named pipe from waiting for a writer; O_NOCTTY keeps a terminal from
// becoming the controlling terminal.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
// Each step of the walk is an O_PATH anchor used only by the *at calls; O_NOFOLLOW makes a linked
// folder part fail instead of being entered.
constexpr int kFolderStep = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// How many random temporary names beginReplace tries while each one collides with an existing
// name.
constexpr int kTempTries = 100;

// The lines a reporter was handed since they were last forgotten.
class ReportedLines {
public:
    // True the first time `line` comes, while fewer than kMaxRefusalLines came.
    bool admit(const std::string& line)
    {
        // The cap is checked first, so once 64 distinct lines are held even a new line is refused;
        // insert's second member tells whether the line is new.
        return lines_.size() < kMaxRefusalLines && lines_.insert(line).second;
    }
    void forget() { lines_.clear(); }

private:
    std::set<std::string> lines_;
};

// g_reporterMutex guards the reporter, its token and the lines it was handed.
std::mutex g_reporterMutex;
RefusalReporter g_reporter;
// Raised by each install, so clearing with an older token removes nothing.
std::uint64_t g_reporterToken = 0;
ReportedLines g_reported;

// openat2 is tried until the kernel (or a sandbox) says it has none.
std::atomic<bool> g_noOpenat2{false};
// Set only through setBeneathResolution, apart from g_noOpenat2, so switching openat2 back on
// never overrides the kernel's answer.
std::atomic<bool> g_skipOpenat2{false};

FileFault faultOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileFault::None;
    if (S_ISDIR(mode))
        return FileFault::Folder;
    if (S_ISLNK(mode))
        return FileFault::Link;
    if (S_ISFIFO(mode))
        return FileFault::Pipe;
    if (S_ISSOCK(mode))
        return FileFault::Socket;
    // Character and block devices, and any other kind not named above, land here.
    return FileFault::Device;
}

// What `name` in `dir` is, links not followed.
FileFault faultAt(int dir, const char* name)
{
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW makes a link show as Link rather than as what it leads to.
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? FileFault::Missing : FileFault::Failed;
    return faultOfMode(st.st_mode);
}

// Relies on the enum's order: every kind from Link on (Link, Pipe, Device, Socket) counts as a
// refusal, while Folder and the kinds before it do not.
bool isRefusal(FileFault fault) { return fault >= FileFault::Link; }

void setFault(FileFault* out, FileFault fault)
{
    if (out)
        *out = fault;
}

fs::path normalPath(const fs::path& p)
{
    fs::path n = p.lexically_normal();
    // lexically_normal keeps a trailing separator as an empty filename: "a/b/" stays "a/b/" and
    // parent_path makes it "a/b"; a bare root such as "/" has no relative path and is kept.
    return n.has_filename() || !n.has_relative_path() ? n : n.parent_path(); // "a/b/" is "a/b"
}

// `file` as parts below `root`; nullopt when it names the root or lies elsewhere.
std::optional<fs::path> relativeBelow(const fs::path& root, const fs::path& file)
{
    // A relative `file` is taken as already relative to the root. With root "/p": "/p/x/../y"
    // gives "y"; "/q/y" gives "../q/y", rejected by the loop below; "/p" gives ".", rejected here;
    // a root on another drive name yields empty.
    const fs::path rel = file.is_absolute() ? normalPath(file).lexically_relative(normalPath(root)) : normalPath(file);
    if (rel.empty() || rel.is_absolute() || rel == ".")
        return std::nullopt;
    for (const fs::path& part : rel)
        if (part == "..")
            return std::nullopt;
    return rel;
}

#ifdef SYS_openat2
// The folder `rel` below `rootFd` in one call; nullopt when openat2 is not there.
std::optional<UniqueFd> openBeneath(int rootFd, const fs::path& rel, int& err)
{
    if (g_noOpenat2.load(std::memory_order_relaxed) || g_skipOpenat2.load(std::memory_order_relaxed))
        return std::nullopt;
    open_how how{};
    // No O_NOFOLLOW is needed: RESOLVE_NO_SYMLINKS rejects a link in every part, the last one
    // included.
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, rootFd, rel.c_str(), &how, sizeof how);
    if (fd >= 0)
        return UniqueFd(static_cast<int>(fd));
    err = errno;
    // ENOSYS means the kernel lacks the call; EPERM is what a sandbox's filter gives. Either is
    // remembered, so later calls go straight to the walk.
    if (err == ENOSYS || err == EPERM) {
        g_noOpenat2.store(true, std::memory_order_relaxed);
        return std::nullopt;
    }
    // An empty descriptor, unlike nullopt, means the call ran and failed, with the reason in
    // `err`.
    return UniqueFd();
}
#endif

} // namespace

std::uint64_t setRefusalReporter(RefusalReporter reporter)
{
    std::lock_guard lock(g_reporterMutex);
    g_reporter = std::move(reporter);
    // The new reporter sees again the lines its predecessor was handed.
    g_reported.forget();
    return ++g_reporterToken;
}

void clearRefusalReporter(std::uint64_t token)
{
    std::lock_guard lock(g_reporterMutex);
    if (token == g_reporterToken)
        g_reporter = nullptr;
}

void forgetReportedRefusals()
{
    std::lock_guard lock(g_reporterMutex);
    g_reported.forget();
}

RefusalReporter oncePerLine(RefusalReporter sink)
{
    struct Shared {
        std::mutex mutex;
        ReportedLines lines;
    };
    // The set and mutex sit behind a shared_ptr, so every copy of the returned function shares one
    // dedup set and one cap; the lock is held while `sink` runs, so calls to it never overlap.
    return [sink = std::move(sink), shared = std::make_shared<Shared>()](const std::string& line) {
        std::lock_guard lock(shared->mutex);
        if (sink && shared->lines.admit(line))
            sink(line);
    };
}

std::string refusalLine(const fs::path& shown, FileFault fault)
{
    struct Reason {
        FileFault fault;
        const char* text;
    };
    static constexpr std::array kReasons{
        Reason{FileFault::Link, files::text::kIsLink},
        Reason{FileFault::Pipe, files::text::kIsPipe},
        Reason{FileFault::Device, files::text::kIsDevice},
        Reason{FileFault::Socket, files::text::kIsSocket},
    };
    // Used for any fault absent from the table, such as Folder or Failed.
    const char* reason = files::text::kNotPlainFile;
    for (const Reason& r : kReasons)
        if (r.fault == fault)
            reason = r.text;
    // generic_string gives '/' separators on every platform before the name is turned into GBK.
    const std::string name = hostNameGbk(shown.generic_string());
    return files::text::kConfinedRefused + name + files::text::kConfinedReasonBefore + reason;
}

void setBeneathResolution(bool useOpenat2) { g_skipOpenat2.store(!useOpenat2); }

fs::path descriptorPath(int fd) { return fs::path("/proc/self/fd") / std::to_string(fd); }

// An empty `dir` means the parent could not be had; `fault` then says why.
struct ConfinedFolder::Parent {
    UniqueFd dir;     // the folder holding the file (O_PATH)
    std::string leaf; // the file's name in it
    fs::path shown;   // the file below the root, for messages
};

void reportProjectFileLine(const std::string& gbkLine)
{
    std::lock_guard lock(g_reporterMutex);
    // The mutex is held during the call, and it is not recursive: a reporter must not call back
    // into these reporting functions.
    if (g_reporter && g_reported.admit(gbkLine))
        g_reporter(gbkLine);
}

void ConfinedFolder::report(const fs::path& shown, FileFault fault) const
{
    // Missing, Outside, Failed and Folder are answered through `fault` only and never shown.
    if (!isRefusal(fault))
        return;
    if (reporter_) {
        // A folder's own reporter gets every line; the process-wide dedup and cap do not apply to
        // it.
        reporter_(refusalLine(shown, fault));
        return;
    }
    reportProjectFileLine(refusalLine(shown, fault));
}

ConfinedFolder::Parent ConfinedFolder::parentOf(const fs::path& file, bool make, FileFault* fault, bool quiet) const
{
    Parent parent;
    const auto rel = relativeBelow(root_, file);
    if (!rel) {
        setFault(fault, FileFault::Outside);
        return parent;
    }
    parent.shown = *rel;
    parent.leaf = rel->filename().string();
    // The project folder itself may be a link: the user chose where it lies.
    UniqueFd dir(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        setFault(fault, errno == ENOENT ? FileFault::Missing : FileFault::Failed);
        return parent;
    }
    const fs::path folders = rel->parent_path();
    // A file directly in the root has the root's descriptor as its parent.
    if (folders.empty()) {
        parent.dir = std::move(dir);
        setFault(fault, FileFault::None);
        return parent;
    }
#ifdef SYS_openat2
    // Only when not making folders, because openat2 cannot create them.
    if (!make) {
        int err = 0;
        if (auto beneath = openBeneath(dir.get(), folders, err)) {
            if (*beneath) {
                parent.dir = std::move(*beneath);
                setFault(fault, FileFault::None);
                return parent;
            }
            // Any other error falls through to the part-by-part walk.
            if (err == ENOENT) {
                setFault(fault, FileFault::Missing);
                return parent;
            }
            // A link or a non-folder on the way: the walk below finds which, to name it.
        }
    }
#endif
    // Grows one part per step, so a refusal names the failing part: for "a/b/c.txt" with "b" a
    // link, the line names "a/b".
    fs::path walked;
    for (const fs::path& part : folders) {
        walked /= part;
        UniqueFd next(::openat(dir.get(), part.c_str(), kFolderStep));
        // EEXIST means another process made the folder in between; the open is simply retried.
        if (!next && errno == ENOENT && make && (::mkdirat(dir.get(), part.c_str(), 0777) == 0 || errno == EEXIST))
            next.reset(::openat(dir.get(), part.c_str(), kFolderStep));
        if (!next) {
            FileFault why = faultAt(dir.get(), part.c_str());
            if (why == FileFault::None)
                why = FileFault::Failed; // a file where a folder should be
            if (!quiet)
                report(walked, why);
            setFault(fault, why);
            // A fresh Parent, so a failed walk hands back neither leaf nor shown path.
            return Parent{};
        }
        dir = std::move(next);
    }
    parent.dir = std::move(dir);
    setFault(fault, FileFault::None);
    return parent;
}

UniqueFd ConfinedFolder::openFile(const fs::path& file, int access, FileFault* fault) const
{
    Parent parent = parentOf(file, false, fault);
    if (!parent.dir)
        return {};
    // Looked at before opening, so a device or a pipe is never even opened.
    FileFault why = faultAt(parent.dir.get(), parent.leaf.c_str());
    UniqueFd fd;
    if (why == FileFault::None) {
        fd.reset(::openat(parent.dir.get(), parent.leaf.c_str(), access | kOpenFlags));
        struct stat st {};
        if (!fd)
            why = errno == ELOOP ? FileFault::Link : errno == ENOENT ? FileFault::Missing : FileFault::Failed;
        else if (::fstat(fd.get(), &st) != 0 || (why = faultOfMode(st.st_mode)) != FileFault::None)
            fd.reset(); // swapped for something else between the look and the open
    }
    // Called for every outcome; report drops the ones that are not refusals.
    report(parent.shown, why);
    setFault(fault, why);
    return fd;
}

UniqueFd ConfinedFolder::createFile(const fs::path& file, mode_t mode, FileFault* fault) const
{
    Parent parent = parentOf(file, true, fault);
    if (!parent.dir)
        return {};
    FileFault why = FileFault::None;
    UniqueFd fd(::openat(parent.dir.get(), parent.leaf.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, mode));
    if (!fd) {
        // On EEXIST the existing entry is examined, so a planted link is reported as a link.
        why = errno == EEXIST ? faultAt(parent.dir.get(), parent.leaf.c_str()) : FileFault::Failed;
        if (why == FileFault::None || why == FileFault::Missing)
            why = FileFault::Failed; // a plain file is there already, or it came and went
        report(parent.shown, why);
    }
    setFault(fault, why);
    return fd;
}

UniqueFd ConfinedFolder::openFolder(const fs::path& folder, bool make, FileFault* fault) const
{
    // Only the root itself gets here; it is opened following links, like the root in parentOf,
    // since the user chose it. Other paths outside the root reach parentOf, which answers Outside.
    if (!relativeBelow(root_, folder) && normalPath(folder) == normalPath(root_)) {
        setFault(fault, FileFault::None);
        return UniqueFd(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    Parent parent = parentOf(folder, make, fault);
    if (!parent.dir)
        return {};
    FileFault why = FileFault::None;
    const char* leaf = parent.leaf.c_str();
    UniqueFd fd(::openat(parent.dir.get(), leaf, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd && errno == ENOENT && make && (::mkdirat(parent.dir.get(), leaf, 0777) == 0 || errno == EEXIST))
        fd.reset(::openat(parent.dir.get(), leaf, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        why = faultAt(parent.dir.get(), leaf);
        // None means a regular file holds the name and Folder a folder that would not open;
        // neither is a refusal, so both become Failed.
        if (why == FileFault::None || why == FileFault::Folder)
            why = FileFault::Failed;
        report(parent.shown, why);
    }
    setFault(fault, why);
    return fd;
}

FileFault ConfinedFolder::kindOf(const fs::path& file) const
{
    FileFault why = FileFault::None;
    // Quiet, so a link found on the way is answered here but not reported.
    Parent parent = parentOf(file, false, &why, true);
    return parent.dir ? faultAt(parent.dir.get(), parent.leaf.c_str()) : why;
}

FileFault ConfinedFolder::readWhole(const fs::path& file, std::string& bytes, std::uint64_t maxBytes) const
{
    FileFault why = FileFault::None;
    const UniqueFd fd = openFile(file, O_RDONLY, &why);
    if (!fd)
        return why;
    // Any failure from reading, a file over `maxBytes` included, becomes Failed.
    return readWholeDescriptor(fd.get(), file, bytes, maxBytes) ? FileFault::None : FileFault::Failed;
}

Replacement::Replacement(UniqueFd folder, std::string leaf, std::string temp, UniqueFd fd, fs::path tempPath)
    : folder_(std::move(folder)), leaf_(std::move(leaf)), temp_(std::move(temp)), fd_(std::move(fd)), tempPath_(std::move(tempPath))
{
}

Replacement::~Replacement()
{
    // After a commit, or once moved from (the folder descriptor is then empty), nothing is
    // removed.
    if (!done_ && folder_)
        ::unlinkat(folder_.get(), temp_.c_str(), 0);
}

bool Replacement::commit(bool flush)
{
    if (done_ || !fd_)
        return false;
    // fsync is skipped when `flush` is false; release before close lets the close error be seen
    // without UniqueFd closing the descriptor again.
    const bool closed = (!flush || ::fsync(fd_.get()) == 0) && ::close(fd_.release()) == 0;
    fd_.reset();
    // Both names are taken relative to the same folder descriptor, so the rename stays inside the
    // confined folder; on failure `done_` stays false and the destructor removes the temporary
    // file.
    if (!closed || ::renameat(folder_.get(), temp_.c_str(), folder_.get(), leaf_.c_str()) != 0)
        return false;
    done_ = true;
    return true;
}

std::optional<Replacement> ConfinedFolder::beginReplace(const fs::path& file, bool makeFolders, NonFileAtName atName) const
{
    Parent parent = parentOf(file, makeFolders, nullptr);
    if (!parent.dir)
        return std::nullopt;
    const int dir = parent.dir.get();
    struct stat st {};
    bool replaces = ::fstatat(dir, parent.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // True for a link, pipe, device or socket at the name.
    const bool other = replaces && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    if (other && atName == NonFileAtName::Replace)
        replaces = false; // the rename takes its place; the new file gets a new file's mode
    else if (replaces && faultOfMode(st.st_mode) != FileFault::None) {
        report(parent.shown, faultOfMode(st.st_mode));
        errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
        return std::nullopt;
    }
    // Named as every temporary file is, so the sweep at project open knows a left-over one.
    std::string temp = temporaryNameTemplate(parent.leaf);
    UniqueFd fd;
    // EEXIST only means the random name was taken and another is tried; any other error ends the
    // attempt.
    for (int attempt = 0; attempt < kTempTries && !fd; ++attempt) {
        fillTemporaryName(temp);
        fd.reset(::openat(dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666));
        if (!fd && errno != EEXIST)
            return std::nullopt;
    }
    // Mode bits 07777 (permissions plus set-id and sticky bits) are copied so the rename leaves
    // the file's permissions as they were.
    if (!fd || (replaces && ::fchmod(fd.get(), st.st_mode & 07777) != 0)) {
        ::unlinkat(dir, temp.c_str(), 0);
        return std::nullopt;
    }
    // Built from `file` as the caller gave it, not from the resolved folder.
    const fs::path tempPath = file.parent_path() / temp;
    return Replacement(std::move(parent.dir), std::move(parent.leaf), std::move(temp), std::move(fd), tempPath);
}

bool ConfinedFolder::replaceWhole(const fs::path& file, std::string_view bytes, bool flush) const
{
    std::optional<Replacement> replacement = beginReplace(file);
    // When writeAll fails, the Replacement's destructor removes the temporary file.
    return replacement && writeAll(replacement->fd(), bytes) && replacement->commit(flush);
}

bool ConfinedFolder::removeFile(const fs::path& file) const
{
    FileFault why = FileFault::None;
    Parent parent = parentOf(file, false, &why);
    // An unreachable parent counts as success only when it is missing, since then nothing has the
    // name.
    if (!parent.dir)
        return why == FileFault::Missing;
    // A link, pipe, device or socket is unlinked itself, never opened or followed.
    why = faultAt(parent.dir.get(), parent.leaf.c_str());
    if (why == FileFault::Missing)
        return true;
    if (why == FileFault::Folder) {
        errno = EISDIR; // the caller's message names why, not "Success"
        return false;
    }
    if (why == FileFault::Failed)
        return false;
    // ENOENT means something else removed it between the look and the unlink.
    return ::unlinkat(parent.dir.get(), parent.leaf.c_str(), 0) == 0 || errno == ENOENT;
}

bool ConfinedFolder::moveFile(const fs::path& from, const fs::path& to, FileFault* fault) const
{
    FileFault why = FileFault::None;
    Parent source = parentOf(from, false, &why);
    // The source must be a regular file; a refusal is reported, while Missing and Failed are only
    // returned.
    if (source.dir)
        why = faultAt(source.dir.get(), source.leaf.c_str());
    if (why != FileFault::None) {
        report(source.shown, why);
        setFault(fault, why);
        return false;
    }
    Parent target = parentOf(to, false, &why);
    // The target's folders are not made. A folder at the target is refused; anything else there is
    // replaced by the rename, a link included, never followed.
    if (!target.dir || faultAt(target.dir.get(), target.leaf.c_str()) == FileFault::Folder) {
        setFault(fault, target.dir ? FileFault::Folder : why);
        return false;
    }
    if (::renameat(source.dir.get(), source.leaf.c_str(), target.dir.get(), target.leaf.c_str()) != 0) {
        setFault(fault, errno == ENOENT ? FileFault::Missing : FileFault::Failed);
        return false;
    }
    setFault(fault, FileFault::None);
    return true;
}

bool ConfinedFolder::emptyFolder(const fs::path& folder) const
{
    FileFault why = FileFault::None;
    const UniqueFd fd = openFolder(folder, false, &why);
    if (!fd)
        return why == FileFault::Missing;
    // fdopendir takes ownership of the descriptor it is given and closedir closes it, so it gets a
    // duplicate and `fd` stays open for unlinkat.
    UniqueFd listing(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    DIR* dir = listing ? ::fdopendir(listing.get()) : nullptr;
    if (!dir)
        return false;
    listing.release(); // the listing owns it now
    // All names are collected before any is removed, so the listing is not changed while being
    // read.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names)
        if (faultAt(fd.get(), name.c_str()) == FileFault::None)
            ::unlinkat(fd.get(), name.c_str(), 0);
    return true;
}

} // namespace qv
