/*
 * Keeps rewritten driver files and the project file in step through a small text journal: a fixed
 * head line, a "layout" line holding the 16-hex-digit layout fingerprint, then one "table
 * <protocol> <port>" line per staged table. FinishOrUndoRowFollow runs at project open once
 * InstallRowFollowRecovery registers it. It compares the journal's fingerprint with the loaded
 * variables, then either renames the staged files into place through MoveStagedIntoPlace or
 * discards them. On every path, staged files of tables the journal does not name are removed.
 */
#include "config/plcmap/follow_journal.h"

#include "config/plcmap/plc_map_table.h"
#include "config/plcmap/plc_protocols.h"
#include "model/app/open_steps.h"
#include "model/document/draw_doc.h"
#include "model/project/file_copies.h"
#include "platform/files/confined_folder.h"
#include "platform/files/project_files.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace qv::plcmap {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalName = "PlcMapRows.qv-commit";
constexpr std::string_view kStagedSuffix = ".qv-staged";
constexpr std::string_view kHead = "QV-MAP-COMMIT 1\n";
constexpr std::string_view kLayout = "layout ";
constexpr std::string_view kTable = "table ";
constexpr std::size_t kMaxJournalSize = 4096;

constexpr std::string_view kFinished = "上次地址调整被中断，PLC映射表已按工程文件中的变量地址移动完成：";
constexpr std::string_view kUndone = "上次地址调整被中断，工程文件没有保存新的变量地址，PLC映射表保持原来的地址";
constexpr std::string_view kJournalBad = "PLC映射表的调整记录无效，已删除，映射表保持原来的地址：";
constexpr std::string_view kStagedBad = "PLC映射表待替换的文件无效，已删除，其中的映射没有随变量移动：";
constexpr std::string_view kMoveFailed = "PLC映射表文件无法替换，将在下次打开工程时完成：";

// Falls back to the path as given when std::filesystem::absolute reports an error.
fs::path absoluteDir(const fs::path& projectDir)
{
    std::error_code ec;
    const fs::path dir = fs::absolute(projectDir, ec);
    return ec ? projectDir : dir;
}

// Each known protocol on ports 1 and 2. These are the tables a journal may name and the staged
// files a sweep looks for.
std::vector<DriverTableId> allTables()
{
    std::vector<DriverTableId> tables;
    for (const PlcProtocolInfo& p : PlcProtocols())
        for (int port : {1, 2})
            tables.push_back({p.protocol, port});
    return tables;
}

std::string nameOf(const fs::path& file) { return pathForMessage(file.filename()); }

// Takes "<digits>" up to `end` from `text`, moving past it.
std::optional<std::uint64_t> takeNumber(std::string_view& text, char end, int base)
{
    // Needs at least one digit before `end`; e.g. "1f3\n" in base 16 gives 0x1f3 and leaves the
    // text after the newline.
    const std::size_t stop = text.find(end);
    if (stop == std::string_view::npos || stop == 0)
        return std::nullopt;
    std::uint64_t value = 0;
    // from_chars must stop exactly at `end`, so a space or letter before it fails, as does a value
    // too large for 64 bits.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + stop, value, base);
    if (ec != std::errc() || ptr != text.data() + stop)
        return std::nullopt;
    text.remove_prefix(stop + 1);
    return value;
}

} // namespace

// Hashes each row's name, type and address in order with 64-bit FNV-1a. The byte fed after each
// field keeps "ab","c" apart from "a","bc". A column shorter than size() hashes as empty for its
// missing rows. Renaming, retyping, readdressing or reordering a variable changes the result
// unless hashes collide.
std::uint64_t LayoutFingerprint(const HmiVarTable& table)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    const auto add = [&](std::string_view text, char end) {
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        hash = (hash ^ static_cast<unsigned char>(end)) * 1099511628211ull;
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        add(i < table.name.size() ? table.name[i] : std::string(), '\0');
        add(i < table.type.size() ? table.type[i] : std::string(), '\0');
        add(i < table.address.size() ? table.address[i] : std::string(), '\n');
    }
    return hash;
}

fs::path FollowJournalPath(const fs::path& projectDir) { return absoluteDir(projectDir) / std::string(kJournalName); }

fs::path StagedDriverFilePath(const fs::path& projectDir, DriverTableId table)
{
    fs::path file = DriverFilePath(absoluteDir(projectDir), table.protocol, table.port);
    if (!file.empty())
        file += std::string(kStagedSuffix);
    return file;
}

std::string EncodeFollowJournal(const FollowJournal& journal)
{
    char layout[17];
    // Exactly 16 zero-padded lowercase hex digits, the width DecodeFollowJournal demands; the
    // buffer holds them and the terminator.
    std::snprintf(layout, sizeof layout, "%016llx", static_cast<unsigned long long>(journal.layout));
    std::string text = std::string(kHead) + std::string(kLayout) + layout + "\n";
    for (const DriverTableId& t : journal.tables)
        text += std::string(kTable) + std::to_string(t.protocol) + " " + std::to_string(t.port) + "\n";
    return text;
}

std::optional<FollowJournal> DecodeFollowJournal(std::string_view text)
{
    if (text.size() > kMaxJournalSize || !text.starts_with(kHead))
        return std::nullopt;
    text.remove_prefix(kHead.size());
    FollowJournal journal;
    // The first newline must fall 16 characters after "layout ", so the fingerprint has exactly 16
    // digits.
    if (!text.starts_with(kLayout) || text.find('\n') != kLayout.size() + 16)
        return std::nullopt;
    text.remove_prefix(kLayout.size());
    const auto layout = takeNumber(text, '\n', 16);
    if (!layout)
        return std::nullopt;
    journal.layout = *layout;
    const auto known = allTables();
    // Each remaining line must be "table <protocol> <port>" ending in a newline; a last line
    // without one fails. A journal with no table lines still decodes.
    while (!text.empty()) {
        if (!text.starts_with(kTable))
            return std::nullopt;
        text.remove_prefix(kTable.size());
        const auto protocol = takeNumber(text, ' ', 10);
        const auto port = protocol ? takeNumber(text, '\n', 10) : std::nullopt;
        // The bounds keep the casts to int in range; port 0 passes here and is then refused by the
        // lookup in allTables.
        if (!port || *protocol > 1000 || *port > 2)
            return std::nullopt;
        const DriverTableId id{static_cast<int>(*protocol), static_cast<int>(*port)};
        // An unknown or repeated table rejects the whole journal, never just that line.
        if (std::find(known.begin(), known.end(), id) == known.end() ||
            std::find(journal.tables.begin(), journal.tables.end(), id) != journal.tables.end())
            return std::nullopt;
        journal.tables.push_back(id);
    }
    return journal;
}

void RemoveStagedDriverFiles(const fs::path& projectDir, const std::vector<DriverTableId>& keep)
{
    const ConfinedFolder folder(absoluteDir(projectDir), [](const std::string&) {});
    for (const DriverTableId& t : allTables()) {
        const fs::path staged = StagedDriverFilePath(projectDir, t);
        // A removal is tried for any kind but missing, and its result is ignored.
        if (std::find(keep.begin(), keep.end(), t) == keep.end() && !staged.empty() &&
            folder.kindOf(staged) != FileFault::missing)
            (void)removeProjectFile(projectDir, staged); // one left is removed at the next commit or open
    }
}

std::vector<std::string> MoveStagedIntoPlace(const fs::path& projectDir, const FollowJournal& journal)
{
    const fs::path dir = absoluteDir(projectDir);
    const ConfinedFolder folder(dir, [](const std::string&) {});
    std::vector<std::string> lines;
    bool pending = false;
    for (const DriverTableId& t : journal.tables) {
        const fs::path staged = StagedDriverFilePath(dir, t);
        const fs::path file = DriverFilePath(dir, t.protocol, t.port);
        std::string bytes;
        // Read within the largest size the driver format allows, then parsed strictly and
        // tag-checked before it may replace the real file. A read fault other than missing counts
        // as a bad file.
        const FileFault read = folder.readWhole(staged, bytes, kMaxDriverFileSize);
        if (read == FileFault::missing)
            continue; // moved before the cut
        const Result<MappingTable> table =
            read == FileFault::none ? DecodeDriverFile(bytes) : Result<MappingTable>(Failure{});
        if (!table || !TagFitsProtocol(t.protocol, table->tag)) {
            (void)removeProjectFile(dir, staged); // its line below says the table was not moved
            lines.push_back(std::string(kStagedBad) + nameOf(staged));
            continue;
        }
        bool gone = false;
        // A failed move that sets `gone` is neither reported nor kept pending. Any other failure
        // is reported with the system's message in GBK and keeps the journal.
        if (const Result<void> moved = moveProjectFile(dir, staged, file, &gone); !moved && !gone) {
            const std::string& error = moved.Message();
            lines.push_back(std::string(kMoveFailed) + nameOf(file) + " " + Utf8ToGbkLossy(error));
            pending = true;
        }
    }
    // A journal that cannot be removed is finished again at the next open, moving nothing.
    if (!pending)
        (void)removeProjectFile(dir, FollowJournalPath(dir));
    return lines;
}

std::vector<std::string> FinishOrUndoRowFollow(const fs::path& projectDir, const HmiVarTable& table)
{
    const fs::path dir = absoluteDir(projectDir);
    const fs::path journalFile = FollowJournalPath(dir);
    const ConfinedFolder folder(dir, [](const std::string&) {});
    std::string bytes;
    const FileFault read = folder.readWhole(journalFile, bytes, kMaxJournalSize);
    std::vector<std::string> lines;
    if (read == FileFault::missing) {
        RemoveStagedDriverFiles(dir); // staged before the journal was made: never committed
        return lines;
    }
    const auto journal = read == FileFault::none ? DecodeFollowJournal(bytes) : std::nullopt;
    // A journal that cannot be removed here is met again at the next open, to the same end.
    if (!journal) {
        (void)removeProjectFile(dir, journalFile);
        RemoveStagedDriverFiles(dir);
        lines.push_back(std::string(kJournalBad) + std::string(kJournalName));
        return lines;
    }
    // A different fingerprint means the project file was not saved with the layout the staged
    // files were made for, so those files are discarded.
    if (journal->layout != LayoutFingerprint(table)) {
        RemoveStagedDriverFiles(dir);
        (void)removeProjectFile(dir, journalFile);
        lines.push_back(std::string(kUndone));
        return lines;
    }
    // The finished line names every journaled table, including ones moved before the cut; problems
    // met while moving follow as their own lines.
    std::string names;
    for (const DriverTableId& t : journal->tables)
        names += (names.empty() ? "" : "、") + nameOf(DriverFilePath(dir, t.protocol, t.port));
    lines.push_back(std::string(kFinished) + names);
    auto more = MoveStagedIntoPlace(dir, *journal);
    lines.insert(lines.end(), more.begin(), more.end());
    // Journaled tables are spared here, so a staged file whose move failed waits for the next
    // open.
    RemoveStagedDriverFiles(dir, journal->tables);
    return lines;
}

void InstallRowFollowRecovery() { AddProjectOpenStep(&FinishOrUndoRowFollow); }

} // namespace qv::plcmap
