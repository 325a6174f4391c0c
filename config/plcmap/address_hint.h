#pragma once
// What the row editor says under its HMI address: the variable whose bytes hold the address
// (and how far into it), or that no variable holds it.
#include <string>

#include "config/adjust/var_bytes.h"

namespace qv::plcmap {

// GBK text for `address` against the variables' bytes and names.
std::string AddressHintText(const VarByteMap& bytes, const HmiVarTable& table, int address);

} // namespace qv::plcmap
