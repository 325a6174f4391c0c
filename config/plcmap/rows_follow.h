#pragma once
// Mapping rows keep raw HMI addresses; when the address adjustment moves a variable, the rows
// whose address lay inside its bytes move with it, to the same offset inside it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/adjust/var_bytes.h"
#include "config/plcmap/driver_file.h"
#include "config/plcmap/driver_commit.h"
#include "model/project/staged_commit.h"

namespace qv::plcmap {

struct RowFollow {
    std::size_t row;
    std::uint16_t from;
    std::optional<std::uint16_t> to;  // nullopt: the address lay in no variable's bytes; left
    int var = -1;                     // the variable it followed (its first)
    // Rows covering variables the adjustment moved apart: left, the rows of those variables.
    std::vector<int> separated;
};

// The rows that move (or are left because no variable held their address, or because the
// variables their bytes cover did not all move by the same amount), in row order; rows whose
// variables stayed where they were are not listed. `before` maps the bytes as they were,
// `after` is the table with the new addresses (same rows); `protocol` gives a row's length.
std::vector<RowFollow> PlanRowFollow(int protocol, std::span<const MappingRecord> rows, const VarByteMap& before,
                                     const HmiVarTable& after);

// The rewrite of every driver file of the project (each protocol, both ports) whose rows move,
// staged as one commit with the project file's save (driver_commit.h): one piece per file,
// its own tag and every other byte kept.
struct StagedRowFollow {
    struct Table {
        DriverTableId id{};
        bool staged = false;                // its new file waits beside it, named in the journal
        std::vector<std::string> lines;     // output-bar lines (GBK) once the new file is in place
        std::vector<std::string> leftLines; // those without it: the rows left anyway, a read error
        std::string failure;                // why its new file could not be made ready
    };
    std::vector<Table> tables;
    std::unique_ptr<StagedCommit> commit;
    bool journaled = false;
    std::vector<std::string> pendingLines; // what finishing an earlier commit said (GBK)
};

// Before the project file, whose table is `now`, is saved with the new addresses of `after`.
// `join` adds what else the same commit carries, before its journal is written;
// `firstFreeByte` is the commit's (staged_commit.h).
StagedRowFollow StageRowFollow(const std::filesystem::path& projectDir, const HmiVarTable& now,
                               const VarByteMap& before, const HmiVarTable& after,
                               const std::function<void(StagedCommit&)>& join = {},
                               std::function<std::int64_t()> firstFreeByte = {});
// After the save: the staged files are put in place when `projectSaved`, else removed.
// Returns output-bar lines (GBK): one per moved row, per row left, per file that could not be
// read or written.
std::vector<std::string> CommitRowFollow(StagedRowFollow& staged, bool projectSaved);

} // namespace qv::plcmap
