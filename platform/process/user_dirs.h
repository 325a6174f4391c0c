#pragma once
// The user's folders, from the XDG variables with the usual fall-backs; tests point them
// at temporary folders.
#include <filesystem>

namespace qv {

std::filesystem::path userConfigDir();  // $XDG_CONFIG_HOME, else ~/.config; created
std::filesystem::path userCacheDir();   // $XDG_CACHE_HOME, else ~/.cache; created

// Where the single-copy locks live: the same folder for every login and environment of the
// user (the home folder the password database names, not $HOME or the XDG variables, which
// a terminal, sudo or a remote login set otherwise): <home>/.local/state/quorvane (not made
// here). QV_LOCK_DIR, when set, replaces it (tests keep their locks apart with it).
inline constexpr const char* kLockDirEnv = "QV_LOCK_DIR";
std::filesystem::path userLockDir();

} // namespace qv
