#pragma once
// What a PLC master protocol's row says about its mapping table's file and list: the stored
// driver file name, which files' tags it reads and the names of its element types.
#include <string>
#include <string_view>
#include <vector>

#include "model/protocols/serial_protocols.h"

namespace qv::protocol {

// Element type names of a protocol, "无" first; "无" alone for any other protocol.
std::vector<std::string_view> ElementTypesOf(int protocol);

// Whether a table of `protocol` reads a file that starts with `tag`: a table whose rows carry
// a station takes the tag of any protocol whose rows do too (they share one row layout), a
// table whose rows carry none only its own.
bool TagFitsProtocol(int protocol, std::string_view tag);

// Stored file name of a port's table ("\NandFlash\...Com1.mod"); empty without a table.
std::string DriverFileName(int protocol, int port);

} // namespace qv::protocol
