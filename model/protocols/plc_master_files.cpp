/*
 * Answers lookups for a protocol number through PlcMasterOf: its element type names, whether a
 * tag's protocol agrees with it on station use, and a port's driver file name. An unknown protocol
 * number gives a list holding only the none type's name, false, or an empty string.
 */
#include "model/protocols/plc_master_files.h"

namespace qv::protocol {

std::vector<std::string_view> ElementTypesOf(int protocol)
{
    const PlcMaster* p = PlcMasterOf(protocol);
    if (!p)
        return {table::kNone.name};
    std::vector<std::string_view> names;
    for (const ElementType& t : p->elementTypes)
        names.push_back(t.name);
    return names;
}

bool TagFitsProtocol(int protocol, std::string_view tag)
{
    const PlcMaster* own = PlcMasterOf(protocol);
    if (!own)
        return false;
    // The first master carrying the tag decides, and a tag no master carries gives false.
    for (const PlcMaster& p : PlcMasters())
        if (p.tag == tag)
            return own->usesStation == p.usesStation;
    return false;
}

std::string DriverFileName(int protocol, int port)
{
    const PlcMaster* p = PlcMasterOf(protocol);
    if (!p)
        return {};
    std::string name(p->fileFormat);
    // The format holds ASCII only, so the placeholder can be replaced by plain search.
    name.replace(name.find("%d"), 2, std::to_string(port));
    return name;
}

} // namespace qv::protocol
