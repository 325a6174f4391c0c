#pragma once
// A program started by another says that its first window is up by creating the file its
// starter named in QV_SHOWN_FILE: the starter shows that it is starting until then.
namespace qv {

inline constexpr const char* kShownFileEnv = "QV_SHOWN_FILE";

// Creates the file named by QV_SHOWN_FILE, once, and takes the name out of the environment
// (a program this one starts says nothing for it). Nothing when the variable is unset.
void AnnounceWindowShown();

} // namespace qv
