/*
 * Builds the hint from the byte map's owner of the address: the variable's name, its start and the
 * offset into it. An owner row beyond the table gives the no-variable text, as no owner does.
 */
#include "config/plcmap/address_hint.h"

#include "config/plcmap/plcmap_texts.h"


namespace qv::plcmap {

std::string AddressHintText(const VarByteMap& bytes, const HmiVarTable& table, int address)
{
    const auto owner = bytes.OwnerOf(address);
    if (!owner || owner->row >= static_cast<int>(table.size()))
        return std::string(text::kHintInNone);
    return std::string(text::kHintInVariable) + table.name[static_cast<std::size_t>(owner->row)] + text::kHintStartsAt +
           std::to_string(owner->start) + text::kHintOffset + std::to_string(owner->offset) + text::kHintBytes;
}

} // namespace qv::plcmap
