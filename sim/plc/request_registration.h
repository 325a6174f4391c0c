#pragma once
// Every PLC-linked variable reference of a control becomes a read request in the request table
// of its serial port, which the communication tick polls. Which references a kind has, where
// their link settings lie and how a bit reference groups its elements are tables.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/shape/shape_kind.h"
#include "sim/plc/plc_block.h"

namespace qv::sim::plc {

// The PLC link settings of one serial port as the project holds them.
struct PortLink {
    int protocol = 0;
    std::uint8_t commDelay5 = 2;   // 5 ms units
    std::uint8_t ackDelay5 = 6;
    std::uint16_t timeout5 = 200;
};

struct RegistrationContext {
    std::array<PortLink, 2> ports;
    std::array<PlcRequestTable, 2>* tables = nullptr;
    // The address of a variable-table row, -1 for none.
    std::function<std::int32_t(std::int32_t row)> addressOf;
    // A table that fills up is named once (GBK, no line end).
    std::vector<std::string> lines;
    std::array<bool, 2> fullReported{false, false};
    // The stations are looked up in the variables (the dynamic slave address): a stored 0 is
    // no broadcast then.
    bool dynamicStation = false;
    // Per port: a Modbus read addressed to station 0, the broadcast that no slave answers,
    // was registered.
    std::array<bool, 2> broadcastReads{false, false};
};

// True when either port polls a PLC as master: without one, no object registers anything.
bool pollsAnyPlc(const std::array<PortLink, 2>& ports);

// The requests of one object (its kind and parameter block).
void RegisterPlcRequests(ShapeKind kind, std::span<const std::uint8_t> block, RegistrationContext& ctx);

// The mapping type, element address and count of a request of `protocol` for the link's
// element at `place` in its family's list (model/protocols/link_families.h) and `address`;
// a bit request reads the group its element's numbering forms. None for a protocol that does
// not poll a PLC as master. Exposed for the tests.
struct RequestShape {
    std::uint8_t function = 0;
    std::int32_t element = 0;
    std::uint16_t count = 1;
};
std::optional<RequestShape> wordRequestShape(int protocol, std::int32_t place, std::int32_t address,
                                             std::uint16_t count);
std::optional<RequestShape> bitRequestShape(int protocol, std::int32_t place, std::int32_t address, bool writeFlag);

} // namespace qv::sim::plc
