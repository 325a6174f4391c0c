/*
 * Answers per-protocol questions from the protocol list: element type names, whether a tag suits a
 * protocol, a row's span in bytes, and a port's driver file name.
 */
#include "config/plcmap/plc_protocols.h"

#include <algorithm>

namespace qv::plcmap {

std::vector<std::string_view> ElementTypesOf(int protocol)
{
    const PlcProtocolInfo* p = FindPlcProtocol(protocol);
    if (!p)
        return {protocol::table::kNone.name};
    std::vector<std::string_view> names;
    for (const protocol::ElementType& t : p->elementTypes)
        names.push_back(t.name);
    return names;
}

bool TagFitsProtocol(int protocol, std::string_view tag)
{
    const PlcProtocolInfo* own = FindPlcProtocol(protocol);
    if (!own)
        return false;
    for (const auto& p : PlcProtocols())
        if (p.tag == tag)
            return own->usesStation == p.usesStation;
    return false;
}

int RowByteSpan(int protocol, int elementType, int count)
{
    const protocol::ElementType* t = protocol::FindElementType(protocol, elementType);
    if (!t || count < 1)
        return 1;
    const int bits = t->width == 0 ? 1 : 8 * t->width; // bit elements are packed eight to a byte
    // 10 bit elements span (10+7)/8 = 2 bytes; 3 elements of width 2 span (48+7)/8 = 6 bytes.
    return std::max(1, (count * bits + 7) / 8);
}

std::string DriverFileName(int protocol, int port)
{
    const PlcProtocolInfo* p = FindPlcProtocol(protocol);
    if (!p)
        return {};
    std::string name(p->fileFormat);
    // The format holds ASCII only, so the placeholder can be replaced by plain search.
    name.replace(name.find("%d"), 2, std::to_string(port));
    return name;
}

} // namespace qv::plcmap
