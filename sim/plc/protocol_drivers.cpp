/*
 * Fills the PLC protocol block from each serial port's driver file and the controls' request
 * tables, and returns one output-bar line for each file or table refused for lack of room.
 * LoadProtocolDrivers resets the block, then loads port 1's file, both request tables, and port
 * 2's file, so port 1's records start at index 0. Each step marks its link's first record through
 * setCurrent. Files failing the size, read or tag checks are skipped without a line.
 */
#include "sim/plc/protocol_drivers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files/atomic_file.h"
#include "platform/files/confined_folder.h"
#include "platform/files/stored_path.h"
#include "model/protocols/plc_master_files.h"
#include "model/protocols/serial_protocols.h"
#include "sim/plc/plc_texts.h"

namespace qv::sim::plc {
namespace {

constexpr std::size_t kTagSize = 6;

bool knownTag(std::string_view tag)
{
    for (const protocol::PlcMaster& m : protocol::PlcMasters())
        if (m.tag == tag)
            return true;
    return false;
}

std::string roomLine(std::string_view what)
{
    return std::string(what).append(text::kPastDriverRoom);
}

// The rows of a port's driver file, or nothing; `lines` gets the refusal of an oversized one.
void loadPortFile(const DriverSources& s, int port, PlcProtocolBlock& block, std::vector<std::string>& lines)
{
    const int protocol = s.protocols[static_cast<std::size_t>(port - 1)];
    if (!protocol::IsPlcMaster(protocol))
        return;
    const std::string stored = protocol::DriverFileName(protocol, port);
    const auto path = resolveStoredPath(s.projectDir, stored);
    if (!path)
        return;
    // The block goes into the image: never read through a link or from a pipe (a refusal is
    // named in the output by the process-wide reporter).
    const UniqueFd fd = ConfinedFolder(s.projectDir).openFile(*path, O_RDONLY);
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0)
        return;
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    // With the 12-byte head and 16-byte records the header names, a 60-byte file gives (60 - 12) /
    // 16 = 3 rows, while a 12-byte or 61-byte file is skipped.
    if (size <= plcmap::kHeadSize || size % kRecordSize != plcmap::kHeadSize)
        return;
    const std::uintmax_t rows = (size - plcmap::kHeadSize) / kRecordSize;
    // Room is checked before reading, so an oversized file adds no rows and is named by its stored
    // name.
    if (!block.hasRoomFor(static_cast<std::size_t>(rows))) {
        lines.push_back(roomLine(stored));
        return;
    }
    std::string bytes;
    // The read must yield exactly the size fstat reported, and the head must start with a known
    // master's tag.
    if (!readWholeDescriptor(fd.get(), *path, bytes, size) || bytes.size() != size ||
        !knownTag(std::string_view(bytes).substr(0, kTagSize)))
        return;
    const int before = block.count();
    if (!block.appendRows(std::string_view(bytes).substr(plcmap::kHeadSize), port))
        return;
    // A port-2 file marks its first row only when no link-2 request table already marked one.
    if (port == 1)
        block.setCurrent(1, 0);
    else if (block.current(2) == kNoRecord)
        block.setCurrent(2, static_cast<std::uint16_t>(before));
}

} // namespace

void AppendRequestTables(const std::array<PlcRequestTable, 2>& tables, PlcProtocolBlock& block,
                         std::vector<std::string>& lines)
{
    for (int link = 1; link <= 2; ++link) {
        const PlcRequestTable& table = tables[static_cast<std::size_t>(link - 1)];
        if (table.count() <= 0)
            continue;
        const int before = block.count();
        if (!block.appendRows(table.rows(), link)) {
            lines.push_back(roomLine(text::kPort + std::to_string(link) + text::kRequestTable));
            continue;
        }
        // Link 1 keeps record 0, which is port 1's file when one loaded, while link 2 points at
        // its table's first row.
        block.setCurrent(link, static_cast<std::uint16_t>(link == 1 ? 0 : before));
    }
}

std::vector<std::string> LoadProtocolDrivers(const DriverSources& s, PlcProtocolBlock& block)
{
    std::vector<std::string> lines;
    block.reset();
    loadPortFile(s, 1, block, lines);
    if (s.tables)
        AppendRequestTables(*s.tables, block, lines);
    loadPortFile(s, 2, block, lines);
    return lines;
}

} // namespace qv::sim::plc
