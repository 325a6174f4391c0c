#include "sim/plc/drivers/master_protocol.h"

namespace qv::sim::plc {
namespace {

using namespace qv::protocol;

// The driver of each protocol that polls a PLC as master, found by its protocol.
struct DriverRow {
    Number protocol;
    const MasterProtocol* driver;
};

constexpr DriverRow kMasters[] = {
    {ModbusMaster, &kModbusRtuMaster}, {MitsubishiFx, &kMitsubishiFxMaster}, {SiemensPpi, &kSiemensPpiMaster},
    {DeltaDvp, &kDeltaDvpMaster},      {FatekFb, &kFatekFbMaster},           {OmronCj, &kOmronFinsMaster},
};
static_assert(NamesEachProtocolOnce(kMasters, [](const DriverRow& r) { return static_cast<int>(r.protocol); }, true),
              "each PLC master protocol has one driver, and only they have one");

} // namespace

const MasterProtocol* FindMasterProtocol(int number)
{
    for (const DriverRow& row : kMasters)
        if (row.protocol == number)
            return row.driver;
    return nullptr;
}

} // namespace qv::sim::plc
