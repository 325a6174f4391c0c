#pragma once
// The driver files the address adjustment rewrites are made whole with the project file in
// two steps: the new files are written beside the real ones ("<name>.qv-staged") with a
// journal naming their tables and the variable layout they were made for; then the project
// file is saved; then the staged files are renamed into place and the journal removed. At
// open a journal left by a kill is finished when the project's layout is the one it names
// (the project file was saved) and undone otherwise.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
struct HmiVarTable;
}

namespace qv::plcmap {

struct DriverTableId {
    int protocol;
    int port;
    friend bool operator==(const DriverTableId&, const DriverTableId&) = default;
};

struct FollowJournal {
    std::uint64_t layout = 0; // LayoutFingerprint of the table the staged files were made for
    std::vector<DriverTableId> tables;
    friend bool operator==(const FollowJournal&, const FollowJournal&) = default;
};

// The variables' names, types and addresses, as one number.
std::uint64_t LayoutFingerprint(const HmiVarTable& table);

std::filesystem::path FollowJournalPath(const std::filesystem::path& projectDir);
// The staged file of a table, beside its driver file; empty for no table.
std::filesystem::path StagedDriverFilePath(const std::filesystem::path& projectDir, DriverTableId table);

std::string EncodeFollowJournal(const FollowJournal& journal);
// nullopt for anything but a journal of known tables, each once.
std::optional<FollowJournal> DecodeFollowJournal(std::string_view bytes);

// Removes every staged driver file of the project (the tables `keep` names excepted).
void RemoveStagedDriverFiles(const std::filesystem::path& projectDir, const std::vector<DriverTableId>& keep = {});

// Renames each staged file of `journal` into place (one that is no driver file of its table is
// removed and named), then removes the journal; a rename that fails keeps the journal for the
// next open. Lines (GBK) for what went wrong.
std::vector<std::string> MoveStagedIntoPlace(const std::filesystem::path& projectDir, const FollowJournal& journal);

// At open: finishes or undoes a journal left in the project folder against the project's
// variable table; a malformed journal, or a staged file that is no driver file of its table,
// is removed, never followed. Output-bar lines (GBK), none when there was no journal.
std::vector<std::string> FinishOrUndoRowFollow(const std::filesystem::path& projectDir, const HmiVarTable& table);

// Makes FinishOrUndoRowFollow part of every project open.
void InstallRowFollowRecovery();

} // namespace qv::plcmap
