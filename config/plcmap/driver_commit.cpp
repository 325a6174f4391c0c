/*
 * Recognises driver files by leaf name and registers them as a kind of staged file. The name test
 * looks the leaf up among every PLC master's port 1 and port 2 driver file names. The content test
 * accepts only bytes that decode as a whole driver file whose tag fits that table's protocol.
 */
#include "config/plcmap/driver_commit.h"

#include "config/plcmap/driver_file.h"
#include "model/protocols/plc_master_files.h"
#include "model/project/staged_commit.h"
#include "platform/files/stored_path.h"

#include <filesystem>

namespace qv::plcmap {

namespace {

constexpr std::string_view kDriverFolder = "NandFlash";

bool holdsDriverName(std::string_view leaf) { return DriverTableNamed(leaf).has_value(); }

// A staged file is put in place only as a whole driver file its table's protocol reads.
bool isWholeDriverFile(std::string_view leaf, std::string_view bytes)
{
    const auto table = DriverTableNamed(leaf);
    const Result<MappingTable> decoded = DecodeDriverFile(bytes);
    return table && decoded && protocol::TagFitsProtocol(table->protocol, decoded->tag);
}

} // namespace

std::optional<DriverTableId> DriverTableNamed(std::string_view leaf)
{
    for (const protocol::PlcMaster& p : protocol::PlcMasters())
        for (int port : {1, 2}) {
            const std::string stored = protocol::DriverFileName(p.protocol, port);
            // With no backslash, find_last_of gives npos and npos + 1 wraps to 0, so the whole
            // stored name is compared.
            const std::size_t slash = stored.find_last_of('\\');
            if (!stored.empty() && utf8EqualsNoCaseAscii(std::string_view(stored).substr(slash + 1), leaf))
                return DriverTableId{p.protocol, port};
        }
    return std::nullopt;
}

void AddDriverFilesToCommits()
{
    AddStagedFileKind({kDriverFolder, &holdsDriverName, &isWholeDriverFile, kMaxDriverFileSize});
}

} // namespace qv::plcmap
