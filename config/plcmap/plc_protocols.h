#pragma once
// The PLC master protocols as the mapping tables see them: their driver file, the tag the file
// starts with and the element types the table may name (index 0 is "无"), all read from the
// protocol rows (model/protocols/serial_protocols.h).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/protocols/serial_protocols.h"

namespace qv::plcmap {

using PlcProtocolInfo = protocol::PlcMaster;

// Every protocol with a mapping table.
constexpr std::span<const PlcProtocolInfo> PlcProtocols() { return protocol::PlcMasters(); }

// nullptr for a protocol without a mapping table.
constexpr const PlcProtocolInfo* FindPlcProtocol(int protocol) { return protocol::PlcMasterOf(protocol); }

// Element type names of a protocol, "无" first; "无" alone for any other protocol.
std::vector<std::string_view> ElementTypesOf(int protocol);

// Whether a table of `protocol` reads a file that starts with `tag`: a table whose rows carry
// a station takes the tag of any protocol whose rows do too (they share one row layout), the
// FX table, whose rows carry none, only its own.
bool TagFitsProtocol(int protocol, std::string_view tag);

// The bytes of the variable memory a row's elements fill, from its HMI address on (at least 1).
int RowByteSpan(int protocol, int elementType, int count);

// Stored file name of a port's table ("\NandFlash\...Com1.mod"); empty without a table.
std::string DriverFileName(int protocol, int port);

} // namespace qv::plcmap
