/*
 * Moves the HMI addresses of PLC mapping rows along with the variables an address adjustment
 * shifts, and stages the rewritten driver files in one commit with the project save. PlanRowFollow
 * decides row by row whether a row moves, stays or is left with a reason. It does so from the byte
 * map before the adjustment and the variable table after it. StageRowFollow reads each PLC master
 * protocol's file for ports 1 and 2, applies the plan, collects output-bar lines and stages the
 * new bytes. CommitRowFollow is called after the save on the same StagedRowFollow, and either puts
 * the staged files in place or drops them.
 */
#include "config/plcmap/rows_follow.h"

#include "config/plcmap/mapping_rules.h"
#include "config/plcmap/plc_map_table.h"
#include "config/plcmap/plcmap_texts.h"
#include "model/project/file_copies.h"
#include "model/project/project_texts.h"
#include "model/protocols/plc_master_files.h"
#include "model/vars/hmi_var_table.h"
#include "platform/files/project_files.h"
#include "platform/text/gbk.h"

#include <algorithm>

namespace qv::plcmap {
namespace {

std::string rowHead(const std::string& fileGbk, const RowFollow& f)
{
    return std::string(text::kRowPrefix) + fileGbk + std::string(text::kRowNumber) + std::to_string(f.row + 1) +
           std::string(text::kRowAddress) + std::to_string(f.from);
}

} // namespace

// Rows are visited in order, so the plan comes out in row order and each entry's `row` indexes
// `rows` directly.
std::vector<RowFollow> PlanRowFollow(int protocol, std::span<const MappingRecord> rows, const VarByteMap& before,
                                     const HmiVarTable& after)
{
    // How far the adjustment moved a variable (0 for one without a number address now).
    const auto shiftOf = [&](const VarByteOwner& owner) -> std::int64_t {
        const auto start = owner.row < static_cast<int>(after.size())
                               ? parseDecimal(after.address[static_cast<std::size_t>(owner.row)])
                               : std::nullopt;
        // The shift is the new start minus the old: a variable at 96 now at 120 gives 24, so a row
        // at 100 goes to 124 and keeps its offset 4 inside the variable.
        return start ? *start - owner.start : 0;
    };
    std::vector<RowFollow> plan;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint16_t from = rows[i].hmiAddress;
        const auto owner = before.OwnerOf(from);
        // A row whose first byte no variable held is listed as left, with no variable (-1) and
        // nothing separated.
        if (!owner) {
            plan.push_back({i, from, std::nullopt, -1, {}});
            continue;
        }
        const std::int64_t shift = shiftOf(*owner);
        // Every variable the row's bytes reach must move with the first, or the row would
        // land half in other bytes. Bytes no variable holds go with the row. The row's bytes are
        // those its read stores, long counters at their own width.
        std::vector<int> covered;
        bool together = true;
        const std::size_t bytes =
            protocol::ReplyBytes(protocol, rows[i].elementType, rows[i].elementNumber, rows[i].count);
        // The end is exclusive and the span is at least one byte, so a row whose reply stores
        // nothing still checks the variable at its own address; a row at 100 with 6 reply bytes
        // checks owners in [100, 106).
        const std::int64_t end = std::int64_t{from} + static_cast<std::int64_t>(std::max<std::size_t>(1, bytes));
        for (const VarByteOwner& o : before.OwnersIn(from, end)) {
            covered.push_back(o.row);
            together = together && shiftOf(o) == shift;
        }
        // If any variable in that span shifts differently, the row stays where it is and every
        // variable found is listed, so the message can name them.
        if (!together) {
            plan.push_back({i, from, std::nullopt, owner->row, std::move(covered)});
            continue;
        }
        // Rows whose variables all stayed put are not listed at all.
        if (shift == 0)
            continue;
        const std::int64_t to = from + shift;
        if (to < 0 || to > 0xFFFF)
            continue; // a layout that fits the memory never gets here
        plan.push_back({i, from, static_cast<std::uint16_t>(to), owner->row, {}});
    }
    return plan;
}

StagedRowFollow StageRowFollow(const std::filesystem::path& projectDir, const HmiVarTable& now,
                               const VarByteMap& before, const HmiVarTable& after,
                               const std::function<void(StagedCommit&)>& join,
                               std::function<std::int64_t()> firstFreeByte)
{
    AddDriverFilesToCommits(); // what it stages is a kind the commit knows
    StagedRowFollow out;
    out.commit = std::make_unique<StagedCommit>(projectDir, "adjust", now, out.pendingLines, std::move(firstFreeByte));
    for (const protocol::PlcMaster& protocol : protocol::PlcMasters())
        for (int port : {1, 2}) {
            const auto file = DriverFilePath(projectDir, protocol.protocol, port);
            MappingTable table;
            const Result<DriverFileRead> read = ReadDriverFile(file, protocol.protocol, table);
            // A missing file gets no table entry and so yields no line, while a file that fails to
            // read does get one.
            if (read && *read == DriverFileRead::Missing)
                continue;
            StagedRowFollow::Table& staged = out.tables.emplace_back();
            staged.id = {protocol.protocol, port};
            if (!read) {
                // An unreadable file gets one line, reported the same way whether or not anything
                // is written, and is never staged.
                staged.lines.push_back(read.Message() + std::string(text::kNotRead));
                staged.leftLines = staged.lines;
                continue;
            }
            const std::string name = pathForMessage(file.filename());
            const auto plan = PlanRowFollow(protocol.protocol, table.rows, before, after);
            bool moves = false;
            for (const RowFollow& f : plan) {
                // Rows left for either reason go into both lists, because they are reported
                // whether or not the file is written; moved rows go only into `lines`.
                if (!f.separated.empty()) {
                    std::string line = rowHead(name, f) + std::string(text::kSpansBefore);
                    for (std::size_t k = 0; k < f.separated.size(); ++k)
                        line += (k ? project::text::kListSeparator : "") + after.name[static_cast<std::size_t>(f.separated[k])];
                    staged.lines.push_back(line + std::string(text::kSpansAfter));
                    staged.leftLines.push_back(staged.lines.back());
                    continue;
                }
                if (!f.to) {
                    staged.lines.push_back(rowHead(name, f) + std::string(text::kInNoVariable));
                    staged.leftLines.push_back(staged.lines.back());
                    continue;
                }
                MappingRecord& record = table.rows[f.row];
                MappingEdit edit = ToEdit(record);
                // The edit is checked at the old and at the new address, so the reason is added
                // only when the move itself makes the row refusable; a row refused already is
                // moved with no note.
                const Result<void> before = CheckEdit(protocol.protocol, edit);
                edit.hmiAddress = *f.to;
                const Result<void> afterMove = CheckEdit(protocol.protocol, edit);
                record.hmiAddress = *f.to;
                moves = true;
                std::string line = rowHead(name, f) + std::string(text::kFollowed) +
                                   after.name[static_cast<std::size_t>(f.var)] + std::string(text::kMovedTo) +
                                   std::to_string(*f.to);
                // A row the editor would now refuse (an odd register address) is still moved,
                // since its variable is there, and says why it needs a look.
                if (!afterMove && before)
                    line += std::string(text::kNowRefused) + afterMove.Message();
                staged.lines.push_back(std::move(line));
            }
            // A file with no moved row is not staged, though its left-row lines are still
            // reported.
            if (!moves)
                continue;
            // It is encoded from the tag read from the file and the rows, of which only HMI
            // addresses were changed.
            if (const Result<void> written = out.commit->Stage(file, EncodeDriverFile(table.tag, table.rows)); !written) {
                const std::string& error = written.Message();
                // A set `failure` makes CommitRowFollow report `leftLines` in place of the
                // moved-row lines.
                staged.failure = std::string(text::kNotWritten) + name + " " + error;
                continue;
            }
            staged.staged = true;
        }
    // `join` runs after every table is staged and before the journal, so whatever it adds is named
    // in the same journal.
    if (join)
        join(*out.commit);
    // If neither the tables nor `join` staged anything, no journal is written and `journaled`
    // stays false.
    if (out.commit->Empty())
        return out;
    const Result<void> journaled = out.commit->WriteJournal(after);
    if (journaled) {
        out.journaled = true;
        return out;
    }
    const std::string& error = journaled.Message();
    (void)out.commit->Conclude(false);
    for (auto& t : out.tables)
        if (t.staged) {
            t.staged = false;
            t.failure = std::string(text::kNotWritten) + pathForMessage(DriverFilePath(projectDir, t.id.protocol, t.id.port).filename()) +
                        " " + error;
        }
    return out;
}

std::vector<std::string> CommitRowFollow(StagedRowFollow& staged, bool projectSaved)
{
    std::vector<std::string> lines;
    // An unsaved project discards the staged files and reports nothing, not even the left rows or
    // read errors.
    if (!projectSaved) {
        if (staged.commit)
            (void)staged.commit->Conclude(false);
        return lines;
    }
    for (const auto& t : staged.tables) {
        if (!t.failure.empty())
            lines.push_back(t.failure);
        // A table with a failure reports the failure first and then only the rows left anyway,
        // since its moved rows did not move.
        const auto& said = t.failure.empty() ? t.lines : t.leftLines;
        lines.insert(lines.end(), said.begin(), said.end());
    }
    if (staged.journaled) {
        // Only a journaled commit is concluded here, and the lines it returns end the list.
        const auto failures = staged.commit->Conclude(true);
        lines.insert(lines.end(), failures.begin(), failures.end());
    }
    return lines;
}

} // namespace qv::plcmap
