#pragma once
// Every file the program writes goes to a temporary file beside it, is flushed, and is
// renamed over the old one: a crash or a full disk never leaves a truncated file.
#include "platform/files/confined_folder.h"
#include "platform/report/result.h"
#include "platform/text/own_text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// Every failure here is GBK like any other: the path and the system's reason are converted
// inside (a character GBK cannot hold shows as '?'), so no caller converts.

// "<what> <path>: <reason>", the one form of a file failure; `reasonGbk` is already GBK.
std::string fileFailureText(OwnText what, const std::filesystem::path& path, const std::string& reasonGbk);

// Writes `bytes` to `path` atomically. A failure when any step fails; the old file is then
// untouched.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same for a file too large to hold in memory: `fill` writes it to the temporary file's
// descriptor piece by piece and returns false with errno set when a write fails.
Result<void> writeFileAtomicallyFrom(const std::filesystem::path& path, const std::function<bool(int fd)>& fill);

// Readers that name no bound of their own read at most this much.
inline constexpr std::uint64_t kDefaultReadCap = 64u << 20;

// Reads a whole file into `bytes`; a failure when it cannot be read or holds more than
// `maxBytes` (what the caller's format can hold), so a huge or sparse file is refused
// before anything is allocated for it.
// A pipe, device or other non-file is refused without blocking (opened non-blocking and
// checked before any read).
Result<void> readWholeFile(const std::filesystem::path& path, std::string& bytes, std::uint64_t maxBytes = kDefaultReadCap);

// The one road by which every file the program reads from the base folder, a project or a
// place the user chose is opened when it is not read through a ConfinedFolder: opened
// read-only and non-blocking, so a named pipe never holds the open, and refused, naming the
// path and what it is, unless it is a regular file.
Result<UniqueFd> openRegularFile(const std::filesystem::path& path);

// The first `maxBytes` of a regular file (all of a shorter one), for a format whose reader
// uses only its head; a longer file is cut, not refused. The same road as readWholeFile.
Result<void> readFileStart(const std::filesystem::path& path, std::string& bytes, std::uint64_t maxBytes);

// The same for a regular file already open as `fd` (left open); `path` names it in the failure.
Result<void> readWholeDescriptor(int fd, const std::filesystem::path& path, std::string& bytes,
                                 std::uint64_t maxBytes = kDefaultReadCap);

// True when `fd` is a regular file holding exactly `bytes`, read from its current offset
// (the start, for a descriptor just opened) and compared a piece at a time, so the check
// costs no copy of the file; a file of another size is not read.
bool descriptorHoldsExactly(int fd, std::string_view bytes);

// Writes all of `bytes` to `fd`; false (errno set) on an error.
[[nodiscard]] bool writeAll(int fd, std::string_view bytes);

// Reads exactly `size` bytes from where `fd` stands into `out`; false (errno set) on an error
// or when the file ends first.
[[nodiscard]] bool readExactly(int fd, void* out, std::size_t size);

} // namespace qv
