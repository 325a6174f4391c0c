// A write the PLC refuses (an error code, an exception reply, a NAK) is no acknowledgement: the
// write stays pending and goes out again. Each family's accepting reply, differing from the
// refusal only where the PLC says so, frees it.
#include <gtest/gtest.h>

#include "model/protocols/serial_protocols.h"
#include "tests/sim/plc_fixture.h"
#include "tests/sim/plc_peer_bytes.h"

namespace qv::test {
namespace {

using namespace qv::sim::plc;
using namespace qv::sim::plc::peer;
namespace proto = qv::protocol;

// The record is polled only after its long poll delay: the frames that follow a reply are
// the write's alone.
PlcMapRecord quiet(PlcMapRecord r)
{
    r.commDelay5 = 255;
    return r;
}

TEST(PlcWrites, ARefusedWriteStaysPendingAndIsSentAgain)
{
    constexpr std::uint32_t kBit = 0x80000000u; // bit 0 of the record's first byte
    const struct {
        const char* what;
        int protocol;
        PlcMapRecord record;
        std::uint32_t length;        // of the change: bytes, or the bit flag and the bit's index
        std::vector<Bytes> accepted; // in order, a tick between them
        Bytes refused;
    } cases[] = {
        {"fatek register write, error code 2", proto::FatekFb, quiet(plcRecord(4, 0, 1, 100, 2)), 2,
         {fatek("01470")}, fatek("01472")},
        {"fatek bit write, error code 4", proto::FatekFb, quiet(plcRecord(3, 8, 1, 100, 2)), kBit, {fatek("01450")}, fatek("01454")},
        {"delta register write, exception", proto::DeltaDvp, quiet(plcRecord(4, 0, 1, 100, 2)), 2,
         {delta({1, 0x10, 0x10, 0x00, 0x00, 0x01})}, delta({1, 0x90, 0x02})},
        {"delta coil write, exception", proto::DeltaDvp, quiet(plcRecord(3, 8, 1, 100, 2)), kBit,
         {delta({1, 0x05, 0x08, 0x08, 0xFF, 0x00})}, delta({1, 0x85, 0x02})},
        {"modbus register write, exception", proto::ModbusMaster, quiet(plcRecord(3, 0, 1, 100, 2)), 2,
         {withCrc({1, 0x06, 0x00, 0x00, 0x00, 0x01})}, withCrc({1, 0x86, 0x02})},
        {"fx register write, NAK", proto::MitsubishiFx, quiet(plcRecord(4, 0, 1, 100, 2)), 2, {{0x06}}, {0x15}},
        {"ppi word write, no short acknowledge", proto::SiemensPpi, quiet(plcRecord(5, 0, 1, 100, 2)), 2, {{0xE5}, {0x16}},
         {0x68}},
    };
    constexpr int kTicks = 40; // a refused write goes again well within these, before any poll
    for (const auto& c : cases) {
        for (const bool refuse : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (refuse ? ", refused" : ", accepted"));
            PlcRig rig(c.protocol);
            rig.load({c.record});
            ASSERT_TRUE(rig.live->writeByte(c.record.hmiAddress, 0x01));
            rig.links.onVarWrite(c.record.hmiAddress, c.length, Bytes{0x01}, 0);
            rig.tick();
            ASSERT_TRUE(rig.links.isSlotBusy(1));
            const Bytes write = rig.io.last();
            ASSERT_FALSE(write.empty());
            if (refuse) {
                rig.feed(c.refused);
            } else {
                for (std::size_t i = 0; i < c.accepted.size(); ++i) {
                    if (i > 0)
                        rig.tick();
                    rig.feed(c.accepted[i]);
                }
            }
            EXPECT_EQ(rig.links.isSlotBusy(1), refuse);
            // The next frame on the line is the write again, and nothing else comes first.
            const std::size_t mark = rig.io.sentCount();
            for (int i = 0; i < kTicks && rig.io.sentCount() == mark; ++i)
                rig.tick();
            const bool sentAgain = rig.io.sentCount() > mark;
            if (sentAgain) {
                std::lock_guard g(rig.io.m);
                EXPECT_EQ(rig.io.sent[mark].bytes, write);
            }
            EXPECT_EQ(sentAgain, refuse);
        }
    }
}

} // namespace
} // namespace qv::test
