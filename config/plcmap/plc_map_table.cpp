/*
 * Locates, reads and writes a serial port's driver file and holds the rows its dialog edits. Load
 * reads through ReadDriverFile, which turns an oversized, unreadable, malformed or foreign-tagged
 * file into a message naming it. Each editing step changes rows_ and the selection (Add and Modify
 * only after CheckEdit). Commit then writes the whole table and keeps the save's message in
 * saveError_. Save rebuilds each record's port, station, flags and reserved byte before encoding.
 */
#include "config/plcmap/plc_map_table.h"

#include <utility>

#include "model/project/file_copies.h"
#include "platform/files/atomic_file.h"
#include "platform/files/project_files.h"
#include "platform/files/stored_path.h"
#include "model/protocols/plc_master_files.h"
#include "config/plcmap/plcmap_texts.h"

namespace qv::plcmap {

// The stored name below the project folder as a host path (the folder may not exist yet, so
// the parts are joined directly; the names are ASCII).
std::filesystem::path DriverFilePath(const std::filesystem::path& projectDir, int protocol, int port)
{
    const std::string stored = protocol::DriverFileName(protocol, port);
    if (stored.empty())
        return {};
    // A path that resolveStoredPath finds is used as is; otherwise the name is joined part by
    // part.
    if (auto found = resolveStoredPath(projectDir, stored))
        return *found;
    std::filesystem::path p = projectDir;
    // Parts are split at backslashes from index 1, skipping the first character; e.g. \DRV\P1.mod
    // becomes projectDir/DRV/P1.mod.
    std::size_t start = 1;
    while (start <= stored.size()) {
        const std::size_t end = std::min(stored.find('\\', start), stored.size());
        p /= stored.substr(start, end - start);
        start = end + 1;
    }
    return p;
}

Result<DriverFileRead> ReadDriverFile(const std::filesystem::path& file, int protocol, MappingTable& table)
{
    std::error_code ec;
    // exists returns false when it fails, so a path that cannot be checked is treated as missing
    // too.
    if (file.empty() || !std::filesystem::exists(file, ec))
        return DriverFileRead::Missing;
    std::string bytes;
    std::string why;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The size is checked first so an oversized file is refused unread; if file_size fails, the
    // same limit is still passed to the read.
    if (!ec && size > kMaxDriverFileSize) {
        why = text::kLargerThan + std::to_string(kMaxDriverFileSize) + text::kBytes;
    } else if (Result<void> read = readWholeFile(file, bytes, kMaxDriverFileSize); !read) {
        why = read.Message(); // the file layer's reason: a pipe, a folder, the system's refusal
    } else if (Result<MappingTable> read = DecodeDriverRecords(bytes); !read) {
        why = read.Message();
    } else if (!protocol::TagFitsProtocol(protocol, read->tag)) {
        // Said aloud: shown as an empty table, the file would be replaced at the first change unseen.
        why = text::kForeignTag;
    } else {
        table = std::move(read).Value();
        return DriverFileRead::Read;
    }
    // All Chinese: the file's name, then why in the format's terms.
    return Failure{text::kDamagedFile + pathForMessage(file.filename()) + text::kWhyOpen + why + text::kWhyClose};
}

Result<void> WriteDriverFile(const std::filesystem::path& projectDir, const std::filesystem::path& file,
                             const std::string& bytes)
{
    return writeProjectFile(projectDir, file, bytes);
}

std::vector<ColumnSpec> ColumnsOf(int protocol)
{
    // Same order as RowTexts, which likewise drops the station for a protocol without stations.
    std::vector<ColumnSpec> cols{{"PLC设备地址", 110}, {"元件类型", 80}, {"元件编号", 80},
                                 {"映射数量", 80}, {"HMI变量地址", 110}, {"通讯延时(豪秒)", 120},
                                 {"超时延时(豪秒)", 120}, {"Ack延时(豪秒)", 120}, {"画面号", 65},
                                 {"仅写功能", 65}};
    const protocol::PlcMaster* info = protocol::PlcMasterOf(protocol);
    if (info && !info->usesStation)
        cols.erase(cols.begin());
    return cols;
}

PlcMapTable::PlcMapTable(std::filesystem::path projectDir, int port, int protocol)
    : projectDir_(projectDir), file_(DriverFilePath(projectDir, protocol, port)), port_(port), protocol_(protocol)
{
}

Result<void> PlcMapTable::Load()
{
    // The table is emptied first, so any failure leaves an empty table with no selection.
    rows_.clear();
    selection_ = -1;
    MappingTable table;
    const Result<DriverFileRead> read = ReadDriverFile(file_, protocol_, table);
    if (!read)
        return Failure{read.Message()};
    if (*read == DriverFileRead::Missing)
        return Done();
    rows_ = std::move(table.rows);
    // On a file without rows, Select(0) leaves the selection at -1.
    Select(0);
    return Done();
}

Result<void> PlcMapTable::Save() const
{
    const protocol::PlcMaster* info = protocol::PlcMasterOf(protocol_);
    if (!info || file_.empty())
        return Failure{"no mapping table for this protocol"};
    // Every record is built anew from its row: the table's own port, 0 for the station of a
    // table without stations, flag bits 1..7 and byte 15 0 whatever the file held.
    std::vector<MappingRecord> rows = rows_;
    for (MappingRecord& r : rows) {
        r.port = static_cast<std::uint8_t>(port_);
        if (!info->usesStation)
            r.station = 0;
        r.flags = r.writeOnly() ? 1 : 0;
        r.reserved = 0;
    }
    // Written with the protocol's own tag, not the one read from the file.
    return WriteDriverFile(projectDir_, file_, EncodeDriverFile(info->tag, rows));
}

void PlcMapTable::Commit()
{
    // Only the message is kept; the editing step that called this still returns done when the save
    // fails.
    saveError_ = Save().Message();
}

Result<void> PlcMapTable::Add(const MappingEdit& edit)
{
    // Cleared first, so a refused step, or one that changes nothing, shows no earlier save error.
    saveError_.clear();
    if (rows_.size() >= static_cast<std::size_t>(kMaxRows))
        return Failure{text::kTableFull};
    if (Result<void> checked = CheckEdit(protocol_, edit); !checked)
        return checked;
    // The new row goes right after the selection, or at the end when nothing is selected, and
    // becomes the selection; with rows 0..4 and row 1 selected it lands at 2.
    const auto at = selection_ >= 0 ? static_cast<std::size_t>(selection_) + 1 : rows_.size();
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), ToRecord(protocol_, port_, edit));
    selection_ = static_cast<int>(at);
    Commit();
    return Done();
}

Result<void> PlcMapTable::Modify(const MappingEdit& edit)
{
    saveError_.clear();
    if (selection_ < 0)
        return Done();
    if (Result<void> checked = CheckEdit(protocol_, edit); !checked)
        return checked;
    rows_[static_cast<std::size_t>(selection_)] = ToRecord(protocol_, port_, edit);
    Commit();
    return Done();
}

void PlcMapTable::Delete()
{
    saveError_.clear();
    if (selection_ < 0)
        return;
    rows_.erase(rows_.begin() + selection_);
    // The last row is selected afterwards, not a neighbour of the removed one; deleting the only
    // row gives -1.
    selection_ = static_cast<int>(rows_.size()) - 1;
    Commit();
}

Result<void> PlcMapTable::Clear(std::string_view password)
{
    saveError_.clear();
    if (password != kClearPassword)
        return Failure{text::kWrongPassword};
    // An already empty table is not rewritten.
    if (!rows_.empty()) {
        rows_.clear();
        selection_ = -1;
        Commit();
    }
    return Done();
}

void PlcMapTable::MoveUp()
{
    saveError_.clear();
    if (selection_ <= 0)
        return;
    std::swap(rows_[static_cast<std::size_t>(selection_)], rows_[static_cast<std::size_t>(selection_ - 1)]);
    --selection_;
    Commit();
}

void PlcMapTable::MoveDown()
{
    saveError_.clear();
    if (selection_ < 0 || selection_ + 1 >= static_cast<int>(rows_.size()))
        return;
    std::swap(rows_[static_cast<std::size_t>(selection_)], rows_[static_cast<std::size_t>(selection_ + 1)]);
    ++selection_;
    Commit();
}

std::vector<std::string> PlcMapTable::RowTexts(std::size_t row) const
{
    const MappingRecord& r = rows_.at(row);
    const auto types = protocol::ElementTypesOf(protocol_);
    std::vector<std::string> texts;
    const protocol::PlcMaster* info = protocol::PlcMasterOf(protocol_);
    if (!info || info->usesStation)
        texts.push_back(std::to_string(r.station));
    // The stored 1-based type indexes the name list directly; a value past its end is shown as its
    // number.
    texts.push_back(r.elementType < types.size() ? std::string(types[r.elementType]) : std::to_string(r.elementType));
    // Times are shown in milliseconds, five per stored unit.
    for (int v : {int(r.elementNumber), int(r.count), int(r.hmiAddress), r.commDelay5 * 5, r.timeout5 * 5,
                  r.ackDelay5 * 5, int(r.screen)})
        texts.push_back(std::to_string(v));
    texts.emplace_back(r.writeOnly() ? "是" : "否");
    return texts;
}

} // namespace qv::plcmap
