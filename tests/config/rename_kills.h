#pragma once
// Kills a process at a chosen save. Every save of this program ends in rename(), or renameat()
// below a project folder; this test program's own stand in front of the C library's and count
// them, and the process kills itself just before the chosen one (a written temporary file that
// never arrives).
#include <cstddef>
#include <functional>
#include <vector>

namespace qv::test {

// Counts renames from 0 while `work` runs; the process kills itself before rename number
// `killAt` (0: never). Returns the renames counted.
long countRenames(const std::function<void()>& work, long killAt = 0);

// Runs `work` in a forked child killed before its rename number `killAt`; true when the child
// ended by that kill.
bool runKilledBeforeRename(long killAt, const std::function<void()>& work);

// `count` of the renames 1..`renames` (the same ones on every run), the first and the last
// among them; all of them when there are fewer.
std::vector<long> seededKillPoints(long renames, std::size_t count);

// A kill loses nothing the kernel holds (only a power cut would): while set, the saves'
// flushes to the disk are left out, which would take most of a kill test's time.
void skipFsync(bool skip);

} // namespace qv::test
