// The bytes a read of PLC elements brings, by the protocol rows alone: bits packed eight to a
// byte, words and double words at their type's width, and the counters a row keeps wider from
// one number on at their own width.
#include <gtest/gtest.h>

#include <string_view>

#include "model/protocols/serial_protocols.h"

namespace qv::protocol {
namespace {

int typeNamed(int protocol, std::string_view name)
{
    const PlcMaster* m = PlcMasterOf(protocol);
    for (std::size_t i = 1; m && i < m->elementTypes.size(); ++i)
        if (m->elementTypes[i].name == name)
            return static_cast<int>(i);
    return 0;
}

TEST(ProtocolReadBytes, FollowTheElementWidthAndTheLongCounters)
{
    const struct {
        const char* what;
        int protocol;
        std::string_view type;
        std::uint32_t number;
        int count;
        std::size_t width, bytes;
    } cases[] = {
        {"coils, nine bits in two bytes", ModbusMaster, "线圈", 0, 9, 0, 2},
        {"coils, eight bits in one", ModbusMaster, "线圈", 0, 8, 0, 1},
        {"holding registers", ModbusMaster, "保持寄存器", 0, 3, 2, 6},
        {"S7 bytes", SiemensPpi, "IB", 0, 3, 1, 3},
        {"S7 double words", SiemensPpi, "VD", 0, 2, 4, 8},
        {"Delta C199, the last word counter", DeltaDvp, "C", 199, 1, 2, 2},
        {"Delta C200, the first double word", DeltaDvp, "C", 200, 1, 4, 4},
        {"Delta C255, sixty double words", DeltaDvp, "C", 255, 60, 4, 240},
        {"Delta C199 to C201: read as words from the first", DeltaDvp, "C", 199, 3, 2, 6},
        {"Delta D200 stays a word", DeltaDvp, "D", 200, 1, 2, 2},
        {"FX C200 stays a word", MitsubishiFx, "C", 200, 1, 2, 2},
        {"FATEK C200 stays a word", FatekFb, "C", 200, 2, 2, 4},
        {"no elements", OmronCj, "D", 0, 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int type = typeNamed(c.protocol, c.type);
        ASSERT_NE(type, 0);
        EXPECT_EQ(ElementWidthAt(c.protocol, type, c.number), c.width);
        EXPECT_EQ(ReplyBytes(c.protocol, type, c.number, c.count), c.bytes);
    }
    EXPECT_EQ(ReplyBytes(DeltaDvp, 0, 200, 1), 0u); // "无"
    EXPECT_EQ(ReplyBytes(PanelBinary, 1, 0, 1), 0u); // not a PLC master
}

} // namespace
} // namespace qv::protocol
