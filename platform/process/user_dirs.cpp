/*
 * Finds the user's config, cache and lock folders, each from a non-empty environment variable or
 * else a home folder. Config and cache go through fromEnv, which also creates the folder; the lock
 * folder uses the password database's home and is not created.
 */
#include "platform/process/user_dirs.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace qv {
namespace {

std::filesystem::path fromEnv(const char* var, const char* homeRelative)
{
    const char* v = std::getenv(var);
    std::filesystem::path p;
    if (v && *v) {
        p = v;
    } else {
        const char* home = std::getenv("HOME");
        // An unset or empty HOME gives /tmp, e.g. /tmp/.cache.
        p = std::filesystem::path(home && *home ? home : "/tmp") / homeRelative;
    }
    std::error_code ec;
    // Creation errors are swallowed: the path is returned whether or not it exists.
    std::filesystem::create_directories(p, ec);
    return p;
}

} // namespace

std::filesystem::path userConfigDir() { return fromEnv("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path userCacheDir() { return fromEnv("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path userLockDir()
{
    std::filesystem::path dir;
    if (const char* v = std::getenv(kLockDirEnv); v && *v) {
        dir = v;
    } else {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        const bool known = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
                           found->pw_dir && *found->pw_dir;
        // A user the database does not know has no stable home: the cache folder is the best left.
        dir = known ? std::filesystem::path(found->pw_dir) / ".local" / "state" / "quorvane" : userCacheDir();
    }
    return dir;
}

} // namespace qv
