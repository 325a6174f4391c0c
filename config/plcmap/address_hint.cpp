#include "config/plcmap/address_hint.h"

namespace qv::plcmap {
namespace {

constexpr std::string_view kInVariable = "该地址属于变量 ";
constexpr std::string_view kStartsAt = "（起始地址 ";
constexpr std::string_view kOffset = "，偏移 ";
constexpr std::string_view kBytes = " 字节）";
constexpr std::string_view kInNone = "该地址不属于任何HMI变量";

} // namespace

std::string AddressHintText(const VarByteMap& bytes, const HmiVarTable& table, int address)
{
    const auto owner = bytes.OwnerOf(address);
    if (!owner || owner->row >= static_cast<int>(table.size()))
        return std::string(kInNone);
    return std::string(kInVariable) + table.name[static_cast<std::size_t>(owner->row)] + std::string(kStartsAt) +
           std::to_string(owner->start) + std::string(kOffset) + std::to_string(owner->offset) + std::string(kBytes);
}

} // namespace qv::plcmap
