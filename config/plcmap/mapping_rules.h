#pragma once
// What a mapping row must satisfy before it is added or changed: the protocol's element
// number and address alignment rules, the field ranges and the 60-element limit.
#include <string>

#include "config/plcmap/driver_file.h"

namespace qv::plcmap {

// A row as the edit dialog shows it: times in milliseconds.
struct MappingEdit {
    int station = 2;
    int elementType = 1;  // 1-based
    int elementNumber = 0;
    int count = 1;
    int hmiAddress = 64;
    int screen = 255;
    int commDelayMs = 10;
    int timeoutMs = 1000;
    int ackDelayMs = 0;
    bool writeOnly = false;
};

constexpr int kMaxCount = 60;

// What the edit dialog lets a field take, the same for every protocol (the station too: the
// protocol's own device-address range is the panel's address as a slave, not the PLC's).
struct FieldRange {
    int low, high;
};
FieldRange RangeOf(int MappingEdit::*field);

// The values a new row starts with (the ACK delay only where the protocol uses one).
MappingEdit DefaultEdit(int protocol);

// Done when `edit` is acceptable under `protocol`, else the first refusal (GBK).
Result<void> CheckEdit(int protocol, const MappingEdit& edit);

// The stored record of an accepted edit (times cut down to units of 5 ms).
MappingRecord ToRecord(int protocol, int port, const MappingEdit& edit);
MappingEdit ToEdit(const MappingRecord& record);

} // namespace qv::plcmap
