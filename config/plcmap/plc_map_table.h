#pragma once
// The mapping table of one serial port as its dialog edits it: loaded from the port's driver
// file when the dialog opens, rewritten completely after every change.
#include <filesystem>
#include <string>
#include <vector>

#include "config/plcmap/driver_file.h"
#include "config/plcmap/mapping_rules.h"

namespace qv::plcmap {

struct ColumnSpec {
    std::string_view title;
    int width;
};

// The list's columns for a protocol (no station column for protocol 5).
std::vector<ColumnSpec> ColumnsOf(int protocol);

inline constexpr std::string_view kClearPassword = "70615283946";

// Host path of a port's driver file below the project folder; empty without a table.
std::filesystem::path DriverFilePath(const std::filesystem::path& projectDir, int protocol, int port);

enum class DriverFileRead { Missing, Read };
// Reads a driver file of `protocol`'s table whole into `table`; a damaged one, or one whose
// tag the protocol does not read (TagFitsProtocol), is a failure (GBK) naming the file.
Result<DriverFileRead> ReadDriverFile(const std::filesystem::path& file, int protocol, MappingTable& table);
// Writes a driver file's bytes in one piece through a temporary file and a rename, making
// its folder; no link in the project folder is followed (one at the file's name is replaced
// itself, a linked folder refused and named in the failure).
Result<void> WriteDriverFile(const std::filesystem::path& projectDir, const std::filesystem::path& file,
                             const std::string& bytes);

class PlcMapTable {
public:
    PlcMapTable(std::filesystem::path projectDir, int port, int protocol);

    // Reads the driver file and selects its first row. A missing file gives an empty table; a
    // damaged or foreign one gives an empty table and an error (GBK) naming the file, and the
    // file is left as it is until the next change is saved.
    Result<void> Load();
    // Writes the whole table; a failure when the file could not be written.
    Result<void> Save() const;

    // Each editing step that may be refused returns done or the refusal (GBK); on a refusal
    // the table and the file stay as they were. A step that changed the table has saved it; a failed
    // save is reported through `saveError`.
    Result<void> Add(const MappingEdit& edit);
    Result<void> Modify(const MappingEdit& edit);
    void Delete();
    Result<void> Clear(std::string_view password);
    void MoveUp();
    void MoveDown();

    const std::vector<MappingRecord>& rows() const { return rows_; }
    int selection() const { return selection_; }
    void Select(int row) { selection_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1; }
    std::vector<std::string> RowTexts(std::size_t row) const;
    const std::filesystem::path& file() const { return file_; }
    int port() const { return port_; }
    int protocol() const { return protocol_; }
    const std::string& saveError() const { return saveError_; }

private:
    void Commit();

    std::filesystem::path projectDir_;
    std::filesystem::path file_;
    int port_;
    int protocol_;
    std::vector<MappingRecord> rows_;
    int selection_ = -1;
    std::string saveError_;
};

} // namespace qv::plcmap
