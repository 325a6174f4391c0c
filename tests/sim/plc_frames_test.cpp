// Request frames of the PLC master protocols against frames written out here from the protocol
// tables, with the checks computed by this test's own small encoder.
#include <gtest/gtest.h>

#include <string>

#include "sim/plc/modbus_crc.h"
#include "sim/plc/plc_frames.h"
#include "sim/plc/drivers/master_protocol.h"
#include "tests/sim/plc_peer_bytes.h"
#include "config/plcmap/mapping_rules.h"
#include "model/protocols/serial_protocols.h"

namespace qv::sim::plc {
namespace {

using namespace peer;

// ---- the test's encoder ----
const std::string kOmronHead = "FA0800002000000000" "0FC00";

// 0x4B37 is the standard CRC-16/MODBUS check value of the nine digits; with no input the register
// keeps its starting value 0xFFFF.
TEST(PlcFrames, Crc16OfTheCheckString)
{
    const Bytes check = text("123456789");
    EXPECT_EQ(ModbusCrc16(check), 0x4B37);
    EXPECT_EQ(ModbusCrc16({}), 0xFFFF);
}

// Element numbers are written in octal digits: 17 is 1*8+7 = 15 bits, 267 is 2*64+6*8+7 = 183, and
// 10 bits come back as 12.
TEST(PlcFrames, OctalElementNumbers)
{
    EXPECT_EQ(OctalToBits(17), 15);
    EXPECT_EQ(OctalToBits(100), 64);
    EXPECT_EQ(OctalToBits(267), 183);
    EXPECT_EQ(BitsToOctal(OctalToBits(267)), 267);
    EXPECT_EQ(BitsToOctal(10), 12);
}

// FX byte addresses go out as four hex digits, Delta device addresses as 16 bits: the mapping
// dialog takes exactly the rows whose every element the frames can address, and nothing past
// 0xFFFF goes out wrapped.
TEST(PlcFrames, ElementsPastTheSixteenBitAddressAreRefusedNotWrapped)
{
    const Bytes crlf{0x0D, 0x0A};
    // Delta frames are ASCII between ':' and CR LF, the body ending in its two-digit check: for
    // 0103FFFF0001 the sum 01+03+FF+FF+00+01 = 0x203 has low byte 0x03, whose negation is the 0xFD
    // that follows.
    const auto ascii = [&](std::string body) {
        Bytes f = text(":" + body);
        f.insert(f.end(), crlf.begin(), crlf.end());
        return f;
    };
    const struct {
        const char* what;
        int protocol;
        std::uint8_t type;
        std::uint16_t number;
        std::uint16_t count;
        bool forced; // a single bit forced on, not read
        Bytes frame; // empty: refused
    } cases[] = {
        {"last FX D", protocol::MitsubishiFx, 4, 30719, 1, false, fx("0" "FFFE" "02")},
        {"first FX D past", protocol::MitsubishiFx, 4, 30720, 1, false, {}},
        {"two FX D ending on the last", protocol::MitsubishiFx, 4, 30718, 2, false, fx("0" "FFFC" "04")},
        {"two FX D, the second past", protocol::MitsubishiFx, 4, 30719, 2, false, {}},
        {"last FX C", protocol::MitsubishiFx, 5, 31487, 1, false, fx("0" "FFFE" "02")},
        {"first FX C past", protocol::MitsubishiFx, 5, 31488, 1, false, {}},
        {"last FX T", protocol::MitsubishiFx, 6, 31743, 1, false, fx("0" "FFFE" "02")},
        {"first FX T past", protocol::MitsubishiFx, 6, 31744, 1, false, {}},
        {"last FX M forced", protocol::MitsubishiFx, 3, 63487, 1, true, fx("7" "FFFF")},
        {"first FX M past forcing", protocol::MitsubishiFx, 3, 63488, 1, true, {}},
        {"last Delta D", protocol::DeltaDvp, 4, 32767, 1, false, ascii("0103FFFF0001FD")},
        {"first Delta D past", protocol::DeltaDvp, 4, 32768, 1, false, {}},
        {"two Delta D ending on the last", protocol::DeltaDvp, 4, 32766, 2, false, ascii("0103FFFE0002FD")},
        {"two Delta D, the second past", protocol::DeltaDvp, 4, 32767, 2, false, {}},
        {"last Delta M", protocol::DeltaDvp, 3, 22015, 1, false, ascii("0102FFFF0001FE")},
        {"first Delta M past", protocol::DeltaDvp, 3, 22016, 1, false, {}},
        {"last Delta C", protocol::DeltaDvp, 5, 61951, 1, false, ascii("0103FFFF0001FD")},
        {"first Delta C past", protocol::DeltaDvp, 5, 61952, 1, false, {}},
        {"last Delta T", protocol::DeltaDvp, 6, 63999, 1, false, ascii("0103FFFF0001FD")},
        {"first Delta T past", protocol::DeltaDvp, 6, 64000, 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Element types up to 3 are bit elements; the mapping edit below treats them by bytes.
        const bool bits = c.type <= 3;
        // The sixth field is 0 for the forced bit and -1 otherwise; a forced row is built as a
        // write, every other row as a read.
        const PlcRequest r{1, c.type, c.number, c.count, 0, c.forced ? 0 : -1};
        // All-ones data, so the forced bit goes out as on.
        const Bytes data(WriteDataLength(c.protocol, r), 0xFF);
        EXPECT_EQ(c.forced ? BuildWrite(c.protocol, r, data).ValueOr({}) : BuildRead(c.protocol, r), c.frame);
        // For D the write must be refused exactly when the read is, so no write reaches an element
        // the read could not address.
        if (c.type == 4) { // C and T have no write
            EXPECT_EQ(BuildWrite(c.protocol, r, data).ValueOr({}).empty(), c.frame.empty());
        }
        plcmap::MappingEdit edit;
        edit.elementType = c.type;
        // The mapping dialog takes bit rows from a byte boundary: M63487 with count 1 becomes
        // start 63480 and count 7 + 1 = 8, so its check ends on the same last element the frame
        // addresses.
        edit.elementNumber = bits ? c.number / 8 * 8 : c.number;
        edit.count = bits ? c.number % 8 + c.count : c.count;
        const Result<void> checked = plcmap::CheckEdit(c.protocol, edit);
        // The dialog must refuse exactly the rows whose frame is refused, and its message is
        // printed when they disagree.
        EXPECT_EQ(!checked.Ok(), c.frame.empty()) << checked.Message();
    }
    // The refusal of the first D past the limit carries this exact message, with the default count
    // of the edit.
    EXPECT_EQ(plcmap::CheckEdit(protocol::MitsubishiFx, [] {
                  plcmap::MappingEdit e;
                  e.elementType = 4;
                  e.elementNumber = 30720;
                  return e;
              }()).Message(),
              "PLC三菱FX系列D（寄存器）类型元件编号加映射数量不得大于30720");
}

// One frame to build: data are the bytes to write, low byte first for words, and expected is the
// whole frame with its check.
struct FrameCase {
    const char* what;
    int protocol;
    bool write;
    PlcRequest request;
    Bytes data;
    Bytes expected;
};

// Delta addresses jump past M1535 and D4095: M1536 goes out as 0xB000 and D4096 as 0x9000, not
// continuing from 0x0DFF and 0x1FFF.
TEST(PlcFrames, GoldenFrames)
{
    using namespace qv::protocol;
    // Word data are given low byte first and go out high byte first, so 0x34, 0x12 is register
    // 0x1234; for a single bit the request's sixth field picks the bit of the data byte, so coil
    // 111 with field 3 over 0x08 is on (FF 00) and FX Y17 with field 7 over 0x00 is off.
    const FrameCase cases[] = {
        {"modbus read holding", ModbusMaster, false, {1, 3, 0, 4}, {}, withCrc({1, 3, 0, 0, 0, 4})},
        {"modbus read coils", ModbusMaster, false, {7, 1, 100, 16}, {}, withCrc({7, 1, 0, 100, 0, 16})},
        {"modbus write one register", ModbusMaster, true, {1, 3, 5, 1, 6}, {0x34, 0x12}, withCrc({1, 6, 0, 5, 0x12, 0x34})},
        {"modbus write coil 111", ModbusMaster, true, {1, 1, 111, 1, 5, 3}, {0x08}, withCrc({1, 5, 0, 111, 0xFF, 0})},
        {"modbus write two registers", ModbusMaster, true, {1, 3, 2, 2, 16}, {1, 2, 3, 4},
         withCrc({1, 16, 0, 2, 0, 2, 4, 2, 1, 4, 3})},
        {"modbus write ten coils", ModbusMaster, true, {1, 1, 0, 10, 15}, {0xFF, 0xFF},
         withCrc({1, 15, 0, 0, 0, 10, 2, 0xFF, 0x03})},
        {"modbus write 300 coils: the count in 16 bits", ModbusMaster, true, {1, 1, 0, 300, 15}, Bytes(38, 0xFF),
         [] {
             // 300 coils take ceil(300 / 8) = 38 bytes, the count 300 going out as 0x01 0x2C; 37
             // full bytes cover 296 coils and the last byte 0x0F holds the remaining 4.
             Bytes f{1, 15, 0, 0, 0x01, 0x2C, 38};
             f.insert(f.end(), 37, 0xFF);
             f.push_back(0x0F);
             return withCrc(f);
         }()},
        {"fx read Y17 three bits", MitsubishiFx, false, {0, 2, 17, 3}, {}, fx("000A101")},
        {"fx read Y267", MitsubishiFx, false, {0, 2, 267, 8}, {}, fx("000B601")},
        {"fx read D10 two words", MitsubishiFx, false, {0, 4, 10, 2}, {}, fx("0101404")},
        {"fx force Y100 on", MitsubishiFx, true, {0, 2, 100, 1, 0, 2}, {0x04}, fx("74005")},
        {"fx force Y17 off", MitsubishiFx, true, {0, 2, 17, 1, 0, 7}, {0x00}, fx("80F05")},
        {"fx write D3", MitsubishiFx, true, {0, 4, 3, 1}, {0x34, 0x12}, fx("11006023412")},
        {"ppi read VW100 two words", SiemensPpi, false, {2, 5, 100, 2}, {},
         ppi({0x68, 0x1B, 0x1B, 0x68, 2, 0, 0x6C, 0x32, 1, 0, 0, 0, 0, 0, 0x0E, 0, 0, 4, 1, 0x12, 0x0A, 0x10, 2, 0, 4, 0, 1,
              0x84, 0x00, 0x03, 0x20})},
        {"ppi write VW100", SiemensPpi, true, {2, 5, 100, 1}, {0x34, 0x12},
         ppi({0x68, 0x21, 0x21, 0x68, 2, 0, 0x7C, 0x32, 1, 0, 0, 0, 0, 0, 0x0E, 0, 6, 5, 1, 0x12, 0x0A, 0x10, 4, 0, 1, 0, 1,
              0x84, 0x00, 0x03, 0x20, 0, 4, 0, 0x10, 0x12, 0x34})},
        {"delta read D5000", DeltaDvp, false, {1, 4, 5000, 1}, {}, delta({1, 3, 0x93, 0x88, 0, 1})},
        {"delta read M1535, the last below the jump", DeltaDvp, false, {1, 3, 1535, 1}, {}, delta({1, 2, 0x0D, 0xFF, 0, 1})},
        {"delta read M1536, the first above it", DeltaDvp, false, {1, 3, 1536, 1}, {}, delta({1, 2, 0xB0, 0x00, 0, 1})},
        {"delta read D4095, the last below the jump", DeltaDvp, false, {1, 4, 4095, 1}, {}, delta({1, 3, 0x1F, 0xFF, 0, 1})},
        {"delta read D4096, the first above it", DeltaDvp, false, {1, 4, 4096, 1}, {}, delta({1, 3, 0x90, 0x00, 0, 1})},
        {"delta read Y100 by its octal group", DeltaDvp, false, {1, 2, 100, 8}, {}, delta({1, 2, 0x05, 0x40, 0, 8})},
        {"delta write Y10", DeltaDvp, true, {1, 2, 10, 1, 0, 0}, {0x01}, delta({1, 5, 0x05, 0x08, 0xFF, 0x00})},
        {"delta write D2", DeltaDvp, true, {1, 4, 2, 1}, {0x34, 0x12}, delta({1, 16, 0x10, 0x02, 0, 1, 2, 0x12, 0x34})},
        {"fatek read D10", FatekFb, false, {1, 4, 10, 2}, {}, fatek("014602D00010")},
        {"fatek read X8", FatekFb, false, {1, 1, 8, 16}, {}, fatek("014410X0008")},
        {"fatek write Y5", FatekFb, true, {1, 2, 5, 1, 0, 5}, {0x20}, fatek("014501Y00051")},
        {"fatek write D7", FatekFb, true, {1, 4, 7, 1}, {0x34, 0x12}, fatek("014701D000071234")},
        {"omron read D100", OmronCj, false, {1, 3, 100, 2}, {}, omron("@01" + kOmronHead + "0101" "82" "0064" "00" "0002")},
        {"omron read E5", OmronCj, false, {1, 4, 5, 1}, {}, omron("@01" + kOmronHead + "0101" "89" "8005" "00" "0001")},
        {"omron write W3", OmronCj, true, {101, 2, 3, 1}, {0x34, 0x12},
         omron("@01" + kOmronHead + "0102" "B1" "0003" "00" "0001" "1234")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every golden case must build and leave no refusal message.
        const Result<Frame> f = c.write ? BuildWrite(c.protocol, c.request, c.data) : BuildRead(c.protocol, c.request);
        EXPECT_EQ(f.ValueOr({}), c.expected);
        EXPECT_TRUE(f.Message().empty());
    }
}

// A Modbus read goes out only by a reading function: one that writes would change the PLC.
TEST(PlcFrames, ModbusReadsByAWritingFunctionAreNotBuilt)
{
    // Functions 5, 6, 15 and 16 are Modbus writes; a read request naming any of them builds no
    // frame, while function 4, a read of input registers, does.
    for (const std::uint8_t function : {5, 6, 15, 16}) {
        SCOPED_TRACE(int{function});
        EXPECT_TRUE(BuildRead(protocol::ModbusMaster, {1, function, 0, 1}).empty());
    }
    EXPECT_FALSE(BuildRead(protocol::ModbusMaster, {1, 4, 0, 1}).empty());
}

TEST(PlcFrames, WritesWithoutAFormAreRefusedWithAReason)
{
    using namespace qv::protocol;
    const struct {
        int protocol;
        PlcRequest request;
    } cases[] = {{SiemensPpi, {2, 7, 1, 1}}, {SiemensPpi, {2, 8, 1, 1}}, {DeltaDvp, {1, 5, 1, 1}}, {DeltaDvp, {1, 6, 1, 1}},
                 {MitsubishiFx, {0, 5, 1, 1}}};
    for (const auto& c : cases) {
        // Each refusal gives an empty frame together with a non-empty reason.
        const Bytes data(8, 0);
        const Result<Frame> refused = BuildWrite(c.protocol, c.request, data);
        EXPECT_TRUE(refused.ValueOr({}).empty());
        EXPECT_FALSE(refused.Message().empty());
    }
}

// The settings page's master flag and the driver table must agree: a master without a driver
// would never poll, a driver under another number would answer for the wrong port.
TEST(PlcFrames, EveryMasterProtocolHasItsOwnDriver)
{
    // A driver is found exactly for the protocols the table marks as PLC masters, and the driver
    // found carries that protocol's own number.
    for (const protocol::ProtocolInfo& p : protocol::AllProtocols()) {
        SCOPED_TRACE(p.number);
        const MasterProtocol* master = FindMasterProtocol(p.number);
        ASSERT_EQ(master != nullptr, protocol::IsPlcMaster(p.number));
        if (master) {
            EXPECT_EQ(master->number, p.number);
        }
    }
}

} // namespace
} // namespace qv::sim::plc
