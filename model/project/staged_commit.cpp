/*
 * Carries out and recovers commits that span several project files. StagedCommit writes each new
 * file beside its target and records a journal; after the project file's save it renames the
 * staged files into place, redoes the user code's variable files and removes the journal.
 * PendingCommitAtOpen reads a journal left behind at open and finishes or undoes it by comparing
 * the journal's table fingerprint with the table the project file holds. Both paths go through
 * moveIntoPlace and followAndClose, and they share a Moved record whose pending flag decides
 * whether the journal stays for the next open.
 */
#include "model/project/staged_commit.h"

#include "model/app/header_writers.h"
#include "model/document/draw_doc.h"
#include "model/project/file_copies.h"
#include "model/project/project_texts.h"
#include "model/tree/window_names.h"
#include "model/vars/hmi_var_table.h"
#include "platform/files/confined_folder.h"
#include "platform/files/project_files.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <system_error>

#include <dirent.h>

namespace qv {

namespace fs = std::filesystem;
namespace txt = project::text;

namespace {

// There is one fixed journal path per project, so a new commit's journal overwrites one that is
// still kept.
constexpr std::string_view kJournalName = "Project.qv-commit";
constexpr std::string_view kStagedSuffix = ".qv-staged";
// The journal's lines, in the order EncodeCommitJournal writes them and DecodeCommitJournal
// expects: head, edit, table, an optional user-code line with an optional saved-vars line, an
// optional moved line, then one file line for each file.
constexpr std::string_view kHead = "QV-COMMIT 1\n";
constexpr std::string_view kEdit = "edit ";
constexpr std::string_view kTable = "table ";
constexpr std::string_view kFile = "file ";
constexpr std::string_view kUserCode = "user-code\n";
constexpr std::string_view kSavedVars = "saved-vars\n";
constexpr std::string_view kMoved = "moved\n";

// A text shorter than the suffix never matches; otherwise the tail is compared through
// utf8EqualsNoCaseAscii.
bool endsWithNoCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && utf8EqualsNoCaseAscii(text.substr(text.size() - end.size()), end);
}

bool isWindowName(std::string_view leaf) { return endsWithNoCase(leaf, kScreenExtension) || endsWithNoCase(leaf, kSubWindowExtension); }

// A staged window counts as whole only when a scratch CDrawDoc loads its bytes successfully; the
// leaf is not used.
bool isWholeWindow(std::string_view, std::string_view bytes)
{
    CDrawDoc scratch;
    return scratch.LoadFromBytes(bytes, {}).Ok();
}

// A function-local static, built on first use and seeded with the window kind only;
// AddStagedFileKind appends to this same vector.
std::vector<StagedFileKind>& kinds()
{
    static std::vector<StagedFileKind> all{{"window", &isWindowName, &isWholeWindow, CDrawDoc::kMaxFileBytes}};
    return all;
}

// The kind of "<folder>/<name>", or null.
const StagedFileKind* kindOf(std::string_view relative)
{
    // Exactly one slash is required: "window/a" gets past the split, while "a" and "window/sub/a"
    // return null.
    const std::size_t slash = relative.find('/');
    if (slash == std::string_view::npos || relative.find('/', slash + 1) != std::string_view::npos)
        return nullptr;
    const std::string_view folder = relative.substr(0, slash);
    const std::string_view leaf = relative.substr(slash + 1);
    // Newline and NUL are refused because each journal file line ends at the first newline, and a
    // name holding one would not decode back to itself.
    if (leaf.empty() || leaf == "." || leaf == ".." || relative.find('\0') != std::string_view::npos ||
        relative.find('\n') != std::string_view::npos)
        return nullptr;
    // The first kind wins whose folder matches under utf8EqualsNoCaseAscii and whose holdsName
    // accepts the leaf.
    for (const StagedFileKind& k : kinds())
        if (utf8EqualsNoCaseAscii(folder, k.folder) && k.holdsName(leaf))
            return &k;
    return nullptr;
}

// Journal paths and relative names are all computed against this one normalized spelling of the
// folder; if absolute fails, the given path is normalized instead.
fs::path absoluteDir(const fs::path& projectDir)
{
    std::error_code ec;
    const fs::path dir = fs::absolute(projectDir, ec);
    return (ec ? projectDir : dir).lexically_normal();
}

// Gives '/' separators, the form that journal lines and kindOf use; for example "<dir>/window/x"
// gives "window/x".
std::string relativeOf(const fs::path& dir, const fs::path& file)
{
    std::error_code ec;
    const fs::path abs = fs::absolute(file, ec);
    return (ec ? file : abs).lexically_normal().lexically_relative(dir).generic_string();
}

std::string nameOf(const fs::path& file) { return pathForMessage(file.filename()); }

// An unknown key comes back unchanged, so the line still names the edit.
std::string_view editName(std::string_view key)
{
    for (const CommitEdit& e : CommitEdits())
        if (e.key == key)
            return e.nameGbk;
    return key;
}

// "<line>\n" taken from the front of `text`.
std::optional<std::string_view> takeLine(std::string_view& text, std::string_view head)
{
    // Example: with head "edit ", the text "edit move\ntable …" yields "move" and leaves "table
    // …".
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || !text.starts_with(head))
        return std::nullopt;
    const std::string_view value = text.substr(head.size(), end - head.size());
    text.remove_prefix(end + 1);
    return value;
}

// Removes every staged file of every kind's folder (matched without regard to case, as
// stored paths are), but those `keep` names.
void removeStagedFiles(const fs::path& dir, const std::vector<std::string>& keep)
{
    const ConfinedFolder folder(dir, [](const std::string&) {});
    // Names are gathered first and removed only after both listings have closed, so nothing is
    // removed while its folder is being read.
    std::vector<std::string> stale;
    const auto list = [&](const fs::path& sub, const std::function<void(const std::string&)>& each) {
        UniqueFd fd = folder.openFolder(sub, false);
        // fdopendir takes over the descriptor only on success, hence the release; on failure fd
        // still owns it.
        DIR* d = fd ? ::fdopendir(fd.get()) : nullptr;
        if (!d)
            return;
        (void)fd.release(); // the listing owns it now
        while (const dirent* e = ::readdir(d))
            each(e->d_name);
        ::closedir(d);
    };
    // Only top-level folders that match a kind are searched, and only one level deep; the staged
    // suffix must match exactly, and the rest of the name must still be a file of that kind.
    list(dir, [&](const std::string& top) {
        for (const StagedFileKind& k : kinds())
            if (utf8EqualsNoCaseAscii(top, k.folder))
                list(dir / top, [&](const std::string& name) {
                    if (!std::string_view(name).ends_with(kStagedSuffix))
                        return;
                    // Built with the folder's spelling on disk, then compared with `keep` exactly.
                    const std::string relative = top + "/" + name.substr(0, name.size() - kStagedSuffix.size());
                    if (kindOf(relative) && std::find(keep.begin(), keep.end(), relative) == keep.end())
                        stale.push_back(relative);
                });
    });
    for (const std::string& relative : stale)
        (void)removeProjectFile(dir, StagedPathOf(dir / relative)); // one left goes at the next open
}

// lines are for the output; pending means the journal must survive to the next open; headersLeft
// means the variable headers were not written.
struct Moved {
    std::vector<std::string> lines;
    bool pending = false;
    bool headersLeft = false;
};

// Renames each staged file of `journal` into place; `check`: a staged file is first read and
// must be a whole file of its kind (one that is not is removed and named).
void moveIntoPlace(const fs::path& dir, const CommitJournal& journal, bool check, Moved& out)
{
    const ConfinedFolder folder(dir, [](const std::string&) {});
    for (const std::string& relative : journal.files) {
        const fs::path file = dir / relative;
        const fs::path staged = StagedPathOf(file);
        const StagedFileKind* kind = kindOf(relative);
        // Only the open path checks; Conclude moves the staged files of its own commit without
        // reading them.
        if (check) {
            std::string bytes;
            const FileFault read = folder.readWhole(staged, bytes, kind ? kind->maxBytes : 0);
            if (read == FileFault::Missing)
                continue; // moved before the cut
            if (read != FileFault::None || !kind || !kind->isWhole(file.filename().string(), bytes)) {
                (void)removeProjectFile(dir, staged); // its line says the file kept its old bytes
                out.lines.push_back(std::string(txt::kCommitStagedBad) + nameOf(staged));
                continue;
            }
        }
        bool gone = false;
        // A failed move sets pending, which keeps the journal so the next open tries again; a
        // failure reported as gone adds no line.
        if (const Result<void> moved = moveProjectFile(dir, staged, file, &gone); !moved && !gone) {
            const std::string& error = moved.Message();
            out.lines.push_back(std::string(txt::kCommitMoveFailed) + nameOf(file) + " " + error);
            out.pending = true;
        }
    }
}

std::string headerNames()
{
    std::string names;
    for (const std::string_view header : kVariableHeaderNames)
        names += (names.empty() ? "" : txt::kListSeparator) + std::string(header);
    return names;
}

// After the moves: the user code's files redone from `table` (first free byte from
// `firstFreeByte`, else the table's end), then the journal removed.
void followAndClose(const fs::path& dir, CommitJournal& journal, const HmiVarTable& table,
                    const std::function<std::int64_t()>& firstFreeByte, Moved& out)
{
    // Captured before the header step, because only a journal whose moves all succeeded may be
    // marked moved.
    const bool movesLeft = out.pending;
    // The project file holds the new table: headers naming the old addresses, and code built
    // or values saved against them, must not outlive a kill here.
    if (journal.userCode) {
        const RedoneVariableFiles redone =
            RedoVariableFiles(dir, table, firstFreeByte ? firstFreeByte() : varTableEnd(table), journal.userCode->savedVars);
        out.lines.insert(out.lines.end(), redone.lines.begin(), redone.lines.end());
        // Headers still naming the old addresses would be taken for finished once the journal
        // went: it stays, and the next open writes them again.
        if (!redone.headersWritten) {
            out.lines.push_back(std::string(txt::kCommitHeadersLeft) + headerNames());
            out.headersLeft = true;
            out.pending = true;
            // A journal kept past its moves must not read as an undone edit once another save
            // changes the table, nor move staged files a later edit left uncommitted.
            if (!movesLeft && !journal.moved) {
                // A copy is written first: journal.moved becomes true only if that rewrite
                // succeeds, and Finish keeps the journal in whatever state it is left.
                CommitJournal done = journal;
                done.moved = true;
                // Kept unmarked, it is read as before.
                journal.moved = writeProjectFile(dir, CommitJournalPath(dir), EncodeCommitJournal(done)).Ok();
            }
        }
    }
    // A journal that cannot be removed is finished again at the next open, moving nothing.
    if (!out.pending)
        (void)removeProjectFile(dir, CommitJournalPath(dir));
}

} // namespace

// FNV-1a over the row count, then over each row's five cells, with NUL after each cell and a
// newline after each row, so "ab"+"c" and "a"+"bc" hash differently; a column shorter than the
// table counts as empty cells.
std::uint64_t VarTableFingerprint(const HmiVarTable& table)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    const auto add = [&](std::string_view text, char end) {
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        hash = (hash ^ static_cast<unsigned char>(end)) * 1099511628211ull;
    };
    add(std::to_string(table.size()), '\n');
    for (std::size_t i = 0; i < table.size(); ++i)
        for (const auto* column : {&table.address, &table.type, &table.name, &table.initValue, &table.description})
            add(i < column->size() ? (*column)[i] : std::string(), column == &table.description ? '\n' : '\0');
    return hash;
}

void AddStagedFileKind(const StagedFileKind& kind)
{
    auto& all = kinds();
    // A kind for a folder that is already registered is ignored (exact, case-sensitive compare),
    // so the first registration stands.
    if (std::none_of(all.begin(), all.end(), [&](const StagedFileKind& k) { return k.folder == kind.folder; }))
        all.push_back(kind);
}

const std::vector<CommitEdit>& CommitEdits()
{
    // These keys are what journals store; DecodeCommitJournal refuses any other key.
    static const std::vector<CommitEdit> edits{
        {"delete", txt::kEditDelete}, {"clear", txt::kEditClear},   {"move", txt::kEditMove},
        {"paste", txt::kEditPaste},   {"modify", txt::kEditModify}, {"import", txt::kEditImport},
        {"adjust", txt::kEditAdjust},
    };
    return edits;
}

std::string EncodeCommitJournal(const CommitJournal& journal)
{
    // Sixteen lowercase hex digits plus the terminating NUL; for example, 0x1f is encoded as
    // 000000000000001f.
    char table[17];
    std::snprintf(table, sizeof table, "%016llx", static_cast<unsigned long long>(journal.table));
    std::string text = std::string(kHead) + std::string(kEdit) + journal.edit + "\n" + std::string(kTable) + table + "\n";
    if (journal.userCode)
        text += std::string(kUserCode) + (journal.userCode->savedVars ? std::string(kSavedVars) : "");
    if (journal.moved)
        text += kMoved;
    for (const std::string& f : journal.files)
        text += std::string(kFile) + f + "\n";
    return text;
}

std::optional<CommitJournal> DecodeCommitJournal(std::string_view text)
{
    // The size and head are checked first, so an oversized or foreign file is refused before any
    // parsing.
    if (text.size() > kMaxCommitJournalBytes || !text.starts_with(kHead))
        return std::nullopt;
    text.remove_prefix(kHead.size());
    CommitJournal journal;
    const auto edit = takeLine(text, kEdit);
    if (!edit || std::none_of(CommitEdits().begin(), CommitEdits().end(), [&](const CommitEdit& e) { return e.key == *edit; }))
        return std::nullopt;
    journal.edit = *edit;
    const auto table = takeLine(text, kTable);
    // Exactly sixteen characters, all of which from_chars must consume in base 16;
    // "000000000000001z" stops at the 'z' and fails.
    if (!table || table->size() != 16)
        return std::nullopt;
    const auto [end, ec] = std::from_chars(table->data(), table->data() + table->size(), journal.table, 16);
    if (ec != std::errc() || end != table->data() + table->size())
        return std::nullopt;
    // user-code, saved-vars and moved are each optional but accepted only in this order; any other
    // line in their place must parse as a file line, or the journal fails.
    if (text.starts_with(kUserCode)) {
        text.remove_prefix(kUserCode.size());
        journal.userCode = UserCodeFollowUp{text.starts_with(kSavedVars)};
        if (journal.userCode->savedVars)
            text.remove_prefix(kSavedVars.size());
    }
    journal.moved = text.starts_with(kMoved);
    if (journal.moved)
        text.remove_prefix(kMoved.size());
    while (!text.empty()) {
        const auto file = takeLine(text, kFile);
        // A duplicate file or one of no kind rejects the whole journal, not just that line.
        if (!file || !kindOf(*file) ||
            std::find(journal.files.begin(), journal.files.end(), *file) != journal.files.end())
            return std::nullopt;
        journal.files.emplace_back(*file);
    }
    return journal;
}

fs::path CommitJournalPath(const fs::path& projectDir) { return absoluteDir(projectDir) / std::string(kJournalName); }

// Appends the suffix to the whole name: "window/a" is staged as "window/a.qv-staged".
fs::path StagedPathOf(const fs::path& file)
{
    fs::path staged = file;
    staged += std::string(kStagedSuffix);
    return staged;
}

// Runs both open steps back to back against `now`, so any windows must already be loaded; a kept
// journal will be overwritten by this commit's journal at the same path.
StagedCommit::StagedCommit(fs::path projectDir, std::string_view edit, const HmiVarTable& now,
                           std::vector<std::string>& lines, std::function<std::int64_t()> firstFreeByte)
    : dir_(absoluteDir(projectDir)), firstFreeByte_(std::move(firstFreeByte))
{
    // A commit whose renames were refused goes first: this one starts from the files it left.
    PendingCommitAtOpen pending(dir_, now);
    lines = pending.Finish(firstFreeByte_);
    kept_ = pending.Kept();
    journal_.edit = edit;
    // This commit's journal takes the place of one still kept: what that one owes goes with it.
    if (kept_)
        journal_.userCode = kept_->userCode;
}

void StagedCommit::FollowWithUserCode(UserCodeFollowUp followUp)
{
    // Once this commit or the inherited journal asks for saved-vars, it stays asked for.
    journal_.userCode = UserCodeFollowUp{followUp.savedVars || (journal_.userCode && journal_.userCode->savedVars)};
}

StagedCommit::~StagedCommit()
{
    // A commit dropped before Conclude is abandoned, just as when the project save fails.
    if (!concluded_)
        (void)Conclude(false);
}

Result<void> StagedCommit::Stage(const fs::path& file, std::string_view bytes)
{
    // A file outside the project folder or of no kind is refused before anything is written.
    const std::string relative = relativeOf(dir_, file);
    if (!kindOf(relative))
        return Failure{std::string(txt::kCommitNotStageable) + nameOf(file)};
    if (Result<void> written = writeProjectFile(dir_, StagedPathOf(dir_ / relative), bytes); !written)
        return written;
    // Staging the same file again rewrites its staged bytes but keeps a single journal entry.
    if (std::find(journal_.files.begin(), journal_.files.end(), relative) == journal_.files.end())
        journal_.files.push_back(relative);
    return Done();
}

Result<void> StagedCommit::WriteJournal(const HmiVarTable& after)
{
    // The fingerprint comes from `after`, the table the project file is about to be saved with; an
    // empty commit writes no journal and leaves journaled_ false.
    journal_.table = VarTableFingerprint(after);
    if (Empty())
        return Done();
    after_ = std::make_unique<HmiVarTable>(after);
    const std::string text = EncodeCommitJournal(journal_);
    // A journal that is too large is refused here with journaled_ still false, so Conclude removes
    // the staged files instead of moving them.
    if (text.size() > kMaxCommitJournalBytes)
        return Failure{std::string(txt::kCommitTooLarge) + std::to_string(journal_.files.size())};
    const Result<void> written = writeProjectFile(dir_, CommitJournalPath(dir_), text);
    // Conclude moves files only when a journal was written; without one, even a saved project's
    // staged files are removed.
    journaled_ = written.Ok();
    return written;
}

std::vector<std::string> StagedCommit::Conclude(bool projectSaved)
{
    concluded_ = true;
    if (projectSaved && journaled_) {
        Moved moved;
        moveIntoPlace(dir_, journal_, false, moved);
        followAndClose(dir_, journal_, *after_, firstFreeByte_, moved);
        return moved.lines;
    }
    // The journal first: a kill after it leaves staged files that no journal names. One this
    // commit's took the place of goes back, still owing what it did.
    if (journaled_ && kept_)
        (void)writeProjectFile(dir_, CommitJournalPath(dir_), EncodeCommitJournal(*kept_));
    else if (journaled_)
        (void)removeProjectFile(dir_, CommitJournalPath(dir_));
    // The staged files go last, and failures to remove them are ignored, since the next open
    // removes staged files that no journal names.
    for (const std::string& relative : journal_.files)
        (void)removeProjectFile(dir_, StagedPathOf(dir_ / relative));
    return {};
}

// The journal is read with a cap of kMaxCommitJournalBytes; any fault other than Missing is
// treated like a failed decode.
PendingCommitAtOpen::PendingCommitAtOpen(const fs::path& projectDir, const HmiVarTable& table)
    : dir_(absoluteDir(projectDir))
{
    const fs::path journalFile = CommitJournalPath(dir_);
    const ConfinedFolder folder(dir_, [](const std::string&) {});
    std::string bytes;
    const FileFault read = folder.readWhole(journalFile, bytes, kMaxCommitJournalBytes);
    if (read == FileFault::Missing) {
        removeStagedFiles(dir_, {}); // staged before a journal named them: never committed
        return;
    }
    auto journal = read == FileFault::None ? DecodeCommitJournal(bytes) : std::nullopt;
    // A journal that cannot be removed here is met again at the next open, to the same end.
    if (!journal) {
        (void)removeProjectFile(dir_, journalFile);
        removeStagedFiles(dir_, {});
        lines_.push_back(std::string(txt::kCommitJournalBad) + std::string(kJournalName));
        return;
    }
    // The fingerprints differ when the project file was never saved with the edit's table, or has
    // been saved with another since; only a journal marked moved is taken the second way.
    laterTable_ = journal->table != VarTableFingerprint(table);
    if (laterTable_ && !journal->moved) {
        removeStagedFiles(dir_, {});
        (void)removeProjectFile(dir_, journalFile);
        lines_.push_back(std::string(txt::kCommitBefore) + std::string(editName(journal->edit)) +
                         std::string(txt::kCommitUndone));
        return;
    }
    // Values saved since the other table was saved stand at its addresses.
    if (laterTable_ && journal->userCode)
        journal->userCode->savedVars = false;
    Moved moved;
    // A moved journal has nothing left to move; only its user-code follow-up remains for Finish.
    if (!journal->moved)
        moveIntoPlace(dir_, *journal, true, moved);
    lines_ = std::move(moved.lines);
    // pending_ carries failed moves into Finish, which then keeps the journal instead of removing
    // it.
    pending_ = moved.pending;
    finishing_ = std::move(journal);
    table_ = std::make_unique<HmiVarTable>(table);
}

PendingCommitAtOpen::~PendingCommitAtOpen() = default;

std::vector<std::string> PendingCommitAtOpen::Finish(const std::function<std::int64_t()>& firstFreeByte)
{
    // Without a journal to finish, the constructor's lines are all there is: none, or one line
    // about a discarded or undone journal.
    if (!finishing_)
        return std::move(lines_);
    CommitJournal journal = std::move(*finishing_);
    finishing_.reset();
    // Starting pending from the failed moves makes followAndClose keep the journal, without
    // marking it moved.
    Moved moved{{}, pending_};
    followAndClose(dir_, journal, *table_, firstFreeByte, moved);
    if (moved.pending)
        kept_ = journal;
    // No moves ran in this case, so lines_ is empty; any staged file present now belongs to no
    // committed edit and is removed.
    if (laterTable_) {
        std::vector<std::string> lines{std::string(txt::kCommitBefore) + std::string(editName(journal.edit)) +
                                       std::string(txt::kCommitLaterTable) +
                                       (journal.userCode && !moved.headersLeft ? std::string(txt::kCommitHeadersRedone) + headerNames() : "")};
        lines.insert(lines.end(), moved.lines.begin(), moved.lines.end());
        removeStagedFiles(dir_, {});
        return lines;
    }
    std::string names;
    // Every journal file is named, whether it was moved now or before the kill; the header names
    // are added only when the headers were rewritten.
    for (const std::string& relative : journal.files)
        names += (names.empty() ? "" : txt::kListSeparator) + nameOf(fs::path(relative));
    if (journal.userCode && !moved.headersLeft)
        names += (names.empty() ? "" : txt::kListSeparator) + headerNames();
    std::vector<std::string> lines{std::string(txt::kCommitBefore) + std::string(editName(journal.edit)) +
                                   std::string(txt::kCommitFinished) +
                                   (names.empty() ? std::string(txt::kCommitNoneLeft) : names)};
    lines.insert(lines.end(), lines_.begin(), lines_.end());
    lines.insert(lines.end(), moved.lines.begin(), moved.lines.end());
    // While moves are still pending, the journal's own staged files are kept for the next open;
    // every other staged file is removed.
    removeStagedFiles(dir_, moved.pending ? journal.files : std::vector<std::string>{});
    return lines;
}

std::vector<std::string> FinishOrUndoCommit(const fs::path& projectDir, const HmiVarTable& table,
                                            const std::function<std::int64_t()>& firstFreeByte)
{
    // The temporary lives until Finish returns, and Finish needs its table copy.
    return PendingCommitAtOpen(projectDir, table).Finish(firstFreeByte);
}

} // namespace qv
