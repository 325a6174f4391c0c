#pragma once
// An edit that changes several files of a project besides the project file is one commit: each
// file's new bytes are written beside it ("<name>.qv-staged"); then a journal
// ("Project.qv-commit" in the project folder) naming the edit, a fingerprint of the variable
// table the edit ends with and the staged files; then the project file is saved, the moment the
// edit happens; then the staged files are renamed into place and the journal removed. At open
// a journal left by a kill is finished when the project file holds the table it names (the
// staged files left go in place) and undone otherwise (they are removed), with one output line:
// a kill anywhere leaves the project whole as before the edit or whole as after it. A malformed
// journal, a staged file that is not a whole file of its kind, or either as a link, is removed,
// never followed; staged files without a journal were never committed and are removed.
// What the new table makes stale besides (the user code's headers, its compiled code, the
// values saved at the old addresses) is redone after the moves, before the journal goes.
// A journal kept past its moves for headers that could not be written says so ("moved"): it
// never moves or undoes anything again, and the next open writes the headers from whatever
// table the project file holds by then.
#include "platform/report/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct HmiVarTable;

// The five columns of every row, as one number.
std::uint64_t VarTableFingerprint(const HmiVarTable& table);

// The files a commit may stage, by the folder below the project folder they lie in: which
// names there are files of the kind, and whether staged bytes are a whole file of it.
struct StagedFileKind {
    std::string_view folder;
    bool (*holdsName)(std::string_view leaf);
    bool (*isWhole)(std::string_view leaf, std::string_view bytes);
    std::uint64_t maxBytes;
};
// Process-wide, before any project opens; the window files are a kind from the start.
void AddStagedFileKind(const StagedFileKind& kind);

// The edits a journal may name (its key, and the name the output line gives it), as data.
struct CommitEdit {
    std::string_view key;
    std::string_view nameGbk;
};
const std::vector<CommitEdit>& CommitEdits();

// The user code's files that follow the table: its headers rewritten from it and its compiled
// code deleted; with `savedVars` the values saved at the old addresses deleted too.
struct UserCodeFollowUp {
    bool savedVars = false;
    friend bool operator==(const UserCodeFollowUp&, const UserCodeFollowUp&) = default;
};

struct CommitJournal {
    std::string edit;               // a key of CommitEdits()
    std::uint64_t table = 0;        // VarTableFingerprint of the project's table once the edit stands
    std::vector<std::string> files; // "<folder>/<name>" below the project folder (UTF-8), each once
    std::optional<UserCodeFollowUp> userCode;
    // Every file is in place; the journal is kept only for the user code's follow-up.
    bool moved = false;
    friend bool operator==(const CommitJournal&, const CommitJournal&) = default;
};

// The largest journal the open reads; a commit whose journal would be larger is refused
// before anything is renamed, so the writer never leaves one the reader would throw away.
inline constexpr std::size_t kMaxCommitJournalBytes = 1u << 20;
std::string EncodeCommitJournal(const CommitJournal& journal);
// nullopt for anything but a journal of a known edit naming files of known kinds.
std::optional<CommitJournal> DecodeCommitJournal(std::string_view bytes);

std::filesystem::path CommitJournalPath(const std::filesystem::path& projectDir);
std::filesystem::path StagedPathOf(const std::filesystem::path& file);

// One commit, from staging to its end. Dropped before Conclude, it is abandoned.
class StagedCommit {
public:
    // Finishes or undoes a commit still pending against `now` (the table the project file
    // holds) and removes staged leftovers; what that says goes to `lines` (GBK).
    // `firstFreeByte` gives "SysVar.h" its first free address whenever the pending commit or
    // this one redoes the headers, as a save counts it (empty: the end of the table).
    StagedCommit(std::filesystem::path projectDir, std::string_view edit, const HmiVarTable& now,
                 std::vector<std::string>& lines, std::function<std::int64_t()> firstFreeByte);
    ~StagedCommit();
    StagedCommit(const StagedCommit&) = delete;
    StagedCommit& operator=(const StagedCommit&) = delete;

    // Writes the new bytes of `file` (a file of a kind, below the project folder) beside it.
    // A failure naming the file.
    Result<void> Stage(const std::filesystem::path& file, std::string_view bytes);
    // The user code's files follow the table too, once the project file is saved (with the
    // saved values when this commit or the kept journal it replaces asks for them).
    void FollowWithUserCode(UserCodeFollowUp followUp);
    bool Empty() const { return journal_.files.empty() && !journal_.userCode; }
    // After the last Stage and before the project file is saved with `after`.
    Result<void> WriteJournal(const HmiVarTable& after);
    // After the project file's save: its staged files go in place when `projectSaved`, else
    // they and the journal are removed (a kept journal it replaced is put back). Lines (GBK) for what could not be put in place.
    std::vector<std::string> Conclude(bool projectSaved);

private:
    std::filesystem::path dir_;
    CommitJournal journal_;
    std::function<std::int64_t()> firstFreeByte_;
    std::unique_ptr<HmiVarTable> after_;
    std::optional<CommitJournal> kept_; // an earlier commit's journal this one's replaces
    bool journaled_ = false;
    bool concluded_ = false;
};

// A commit pending at open, in two steps around the loading of the windows: made before any
// window loads, it puts the staged files of a commit the project file holds (`table`) in place,
// or undoes one it does not hold; Finish, once the windows are loaded (their curve and string
// buffers count in the first free byte of "SysVar.h"), redoes the user code's files and removes
// the journal. A kill between the two leaves the journal, and the next open does it again.
class PendingCommitAtOpen {
public:
    PendingCommitAtOpen(const std::filesystem::path& projectDir, const HmiVarTable& table);
    ~PendingCommitAtOpen();
    PendingCommitAtOpen(const PendingCommitAtOpen&) = delete;
    PendingCommitAtOpen& operator=(const PendingCommitAtOpen&) = delete;
    // Output lines (GBK), none without a journal. Once.
    std::vector<std::string> Finish(const std::function<std::int64_t()>& firstFreeByte);
    // After Finish: the journal still kept for the next open, as it stands.
    const std::optional<CommitJournal>& Kept() const { return kept_; }

private:
    std::filesystem::path dir_;
    std::optional<CommitJournal> finishing_; // the journal of a commit the project file holds
    std::unique_ptr<HmiVarTable> table_;
    std::vector<std::string> lines_;
    std::optional<CommitJournal> kept_;
    bool pending_ = false;
    bool laterTable_ = false; // the project file has saved another table since the moves
};

// Both steps at once, where the windows are already loaded (or there are none).
std::vector<std::string> FinishOrUndoCommit(const std::filesystem::path& projectDir, const HmiVarTable& table,
                                            const std::function<std::int64_t()>& firstFreeByte);

} // namespace qv
