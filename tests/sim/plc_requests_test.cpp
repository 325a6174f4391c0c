// Read requests of PLC-linked references: per kind and option, per protocol and element type,
// duplicates folded, links to ports without a master protocol and a full table.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "model/params/block_bytes.h"
#include "sim/plc/request_registration.h"

namespace qv::sim::plc {
namespace {

using Block = std::array<std::uint8_t, 1024>;

// A PLC reference as a test places it in a block: the port it goes to (0 being the HMI variable
// itself), the element type, the element's number and the station.
struct Link {
    std::int32_t target, type, element;
    std::uint8_t station = 3;
};

// Lays a link out as the block holds it: target at +0, type at +4, the station as one byte at +8
// and the element at +12; bytes +9 to +11 are left as they were.
void putLink(Block& b, int at, const Link& l)
{
    blockWriteI32(b, at, l.target);
    blockWriteI32(b, at + 4, l.type);
    b[static_cast<std::size_t>(at + 8)] = l.station;
    blockWriteI32(b, at + 12, l.element);
}

// Two ports and one request table for each, so a test can see which table a link lands in and that
// the other stays empty.
struct Fixture {
    std::array<PlcRequestTable, 2> tables;
    RegistrationContext ctx;
    explicit Fixture(int protocol1, int protocol2 = 0)
    {
        ctx.ports = {PortLink{protocol1, 4, 6, 100}, PortLink{protocol2, 2, 6, 200}};
        ctx.tables = &tables;
        // Rows below 100 map to two-byte places from 1000, so row 5 gives 1010; any higher row has
        // no address.
        ctx.addressOf = [](std::int32_t row) { return row < 100 ? 1000 + 2 * row : -1; };
    }
};

TEST(PlcRequests, ShapePerProtocolAndElementType)
{
    struct Case {
        const char* what;
        bool bit;
        int protocol;
        std::int32_t type, address;
        bool write;
        std::uint8_t function;
        std::int32_t element;
        std::uint16_t count;
    };
    // Bit groups round the address down: by 8 for byte groups (13 to 8, 27 to 24) and by 10 for
    // decade groups (27 to 20), counting 8. Single bits and words keep the address and count 1,
    // and some ppi groups round yet keep count 1.
    const Case cases[] = {
        {"modbus word", false, 3, 3, 40, false, 6, 40, 1},
        {"fx word", false, 5, 4, 40, false, 8, 40, 1},
        {"omron word", false, 10, 3, 40, false, 4, 40, 1},
        {"modbus coil byte group", true, 3, 0, 13, false, 1, 8, 8},
        {"modbus register bit single", true, 3, 2, 13, false, 3, 13, 1},
        {"modbus write coil", true, 3, 0, 13, true, 1, 8, 8},
        {"modbus write other", true, 3, 3, 13, true, 3, 13, 1},
        {"fx X decade group", true, 5, 1, 27, false, 2, 20, 8},
        {"fx M byte group", true, 5, 2, 27, false, 3, 24, 8},
        {"fx D single", true, 5, 3, 27, false, 4, 27, 1},
        {"ppi type 3 code 5", true, 6, 3, 27, false, 5, 27, 1},
        {"ppi group keeps count 1", true, 6, 2, 27, false, 3, 24, 1},
        {"delta write single", true, 7, 2, 27, true, 4, 27, 1},
        {"delta write byte", true, 7, 1, 27, true, 3, 24, 8},
        {"delta write decade", true, 7, 0, 27, true, 2, 20, 8},
        {"ppi write type 2 code 5", true, 6, 2, 27, true, 5, 27, 1},
        {"fatek byte group", true, 9, 1, 27, false, 2, 24, 8},
        {"fatek write single", true, 9, 2, 27, true, 4, 27, 1},
        {"omron bit single", true, 10, 2, 27, false, 3, 27, 1},
        {"omron write W bit", true, 10, 1, 27, true, 2, 27, 1},
        {"ppi I decade group, count 1", true, 6, 0, 27, false, 1, 20, 1},
        {"modbus discrete input byte group", true, 3, 1, 13, false, 2, 8, 8},
        {"modbus input register bit single", true, 3, 3, 13, false, 4, 13, 1},
        {"fx write Y decade group", true, 5, 0, 27, true, 2, 20, 8},
        {"fatek X byte group", true, 9, 0, 27, false, 1, 24, 8},
        {"fatek write Y byte group", true, 9, 0, 27, true, 2, 24, 8},
        {"modbus input register word", false, 3, 1, 40, false, 4, 40, 1},
        {"ppi word VW", false, 6, 1, 40, false, 5, 40, 1},
        {"ppi word T", false, 6, 4, 40, false, 8, 40, 1},
        {"delta word C", false, 7, 1, 40, false, 5, 40, 1},
        {"fatek word T", false, 9, 2, 40, false, 6, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Word shapes are asked for with a count of 1, matching the count every word case expects.
        const std::optional<RequestShape> s = c.bit ? bitRequestShape(c.protocol, c.type, c.address, c.write)
                                     : wordRequestShape(c.protocol, c.type, c.address, 1);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->function, c.function);
        EXPECT_EQ(s->element, c.element);
        EXPECT_EQ(s->count, c.count);
    }
}

// A block may hold a place past its family's list (the sheet never stores one; it shows the
// first entry): the request counts the type on from the list's first and groups as it always did.
TEST(PlcRequests, PlacePastTheListKeepsItsShape)
{
    struct Case {
        const char* what;
        bool bit;
        int protocol;
        std::int32_t type;
        bool write;
        std::uint8_t function;
        std::int32_t element;
        std::uint16_t count;
    };
    // The type is added to the list's first function, so modbus reads give 1 + 4 = 5 and 1 - 1 =
    // 0. Only the low byte is kept: fx bit 1 + 260 = 261 gives 5, and fx word 4 + 300 = 304 gives
    // 48.
    const Case cases[] = {
        {"modbus bit read past the end", true, 3, 4, false, 5, 27, 8},
        {"modbus bit read before the start", true, 3, -1, false, 0, 27, 8},
        {"modbus bit write before the start", true, 3, -1, true, 3, 27, 1},
        {"fx bit read past the end", true, 5, 4, false, 5, 27, 8},
        {"fx bit write past the end", true, 5, 3, true, 5, 20, 8},
        {"ppi bit read past the end", true, 6, 4, false, 5, 27, 1},
        {"ppi bit write past the end", true, 6, 3, true, 5, 20, 1},
        {"delta bit read before the start", true, 7, -1, false, 0, 27, 8},
        {"fatek bit read past the end", true, 9, 4, false, 5, 24, 8},
        {"fatek bit write past the end", true, 9, 3, true, 5, 24, 8},
        {"omron bit read past the end", true, 10, 3, false, 4, 27, 1},
        {"omron bit write before the start", true, 10, -1, true, 0, 27, 1},
        {"fx bit read far past, low byte", true, 5, 260, false, 5, 27, 8},
        {"modbus word before the start", false, 3, -1, false, 2, 27, 1},
        {"ppi word past the end", false, 6, 5, false, 9, 27, 1},
        {"delta word past the end", false, 7, 3, false, 7, 27, 1},
        {"fatek word before the start", false, 9, -1, false, 3, 27, 1},
        {"omron word past the end", false, 10, 5, false, 6, 27, 1},
        {"fx word far past, low byte", false, 5, 300, false, 48, 27, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses address 27, so a changed element shows where a place past the list still
        // rounds (fx write to 20, fatek to 24).
        const std::optional<RequestShape> s = c.bit ? bitRequestShape(c.protocol, c.type, 27, c.write)
                                     : wordRequestShape(c.protocol, c.type, 27, 1);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->function, c.function);
        EXPECT_EQ(s->element, c.element);
        EXPECT_EQ(s->count, c.count);
    }
}

// Only a master protocol has element lists: any other number, in the list or past it, makes no
// request rather than borrowing another protocol's rule.
TEST(PlcRequests, NoShapeForProtocolsThatPollNoPlc)
{
    // Numbers in and around the range, negatives and 200 included, with reads and writes both
    // checked.
    for (const int protocol : {-1, 0, 1, 2, 4, 8, 11, 14, 15, 200}) {
        SCOPED_TRACE(protocol);
        for (const bool write : {false, true})
            EXPECT_FALSE(bitRequestShape(protocol, 0, 27, write).has_value());
        EXPECT_FALSE(wordRequestShape(protocol, 0, 27, 1).has_value());
    }
}

TEST(PlcRequests, ReferencesPerKindAndOption)
{
    struct Case {
        const char* what;
        ShapeKind kind;
        int varIndex, link;
        // When set, the option byte is first left at 0 to show that nothing registers, then set to
        // 1.
        int option;            // -1: none needed
        // The byte at this offset picks the record's count: 1 gives 4, 2 gives 2, and any other
        // value gives 1.
        int selector = -1;     // move count selector
        std::uint8_t selectorValue = 0;
        std::uint16_t count = 1;
    };
    const Case cases[] = {
        {"button value", ShapeKind::Button, 128, 228, -1},
        {"button hide", ShapeKind::Button, 172, 248, 126},
        {"dynamic picture move, selector 1", ShapeKind::DynamicPicture, 80, 120, 76, 140, 1, 4},
        {"number move, selector 2", ShapeKind::RealTimeNumber, 108, 312, 106, 332, 2, 2},
        {"number move, other selector", ShapeKind::RealTimeNumber, 108, 312, 106, 332, 9, 1},
        {"number font colour", ShapeKind::RealTimeNumber, 148, 264, 144},
        {"curve hide", ShapeKind::Curve, 860, 892, 853},
        {"radio value", ShapeKind::RadioButton, 0, 80, -1},
        {"progress bar value", ShapeKind::ProgressBar, 28, 76, -1},
        {"character write enable", ShapeKind::Character, 192, 328, 188},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh zeroed block per case: every option byte is off and no other reference is
        // present.
        Block b{};
        blockWriteI32(b, c.varIndex, 5);
        // Port 1, type 3, element 40 and the default station 3, which the record must carry over.
        putLink(b, c.link, {1, 3, 40});
        if (c.selector >= 0)
            b[static_cast<std::size_t>(c.selector)] = c.selectorValue;
        Fixture f(3);
        if (c.option >= 0) {
            // Registering with the option off must add nothing, so the second call below is the
            // one that counts.
            RegisterPlcRequests(c.kind, b, f.ctx);
            EXPECT_EQ(f.tables[0].count(), 0) << "registered with the option off";
            b[static_cast<std::size_t>(c.option)] = 1;
        }
        RegisterPlcRequests(c.kind, b, f.ctx);
        ASSERT_EQ(f.tables[0].count(), 1);
        // Every field but count is the same in each case: the address from row 5, screen 255, and
        // the delay and timeout taken from port 1's entry in the fixture.
        const PlcMapRecord r = f.tables[0].record(0);
        EXPECT_EQ(r.hmiAddress, 1010);
        EXPECT_EQ(r.port, 1);
        EXPECT_EQ(r.screen, 255);
        EXPECT_EQ(r.station, 3);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.commDelay5, 4);
        EXPECT_EQ(r.timeout5, 100);
        EXPECT_EQ(r.flags, 4); // row 5 with bit 0 cleared
        // A link to port 1 must never touch port 2's table.
        EXPECT_EQ(f.tables[1].count(), 0);
    }
}

TEST(PlcRequests, LinksThatRegisterNothingOrOnce)
{
    Block b{};
    // Offset 84 holds the real-time number's variable row and 208 its link, here to port 2.
    blockWriteI32(b, 84, 7); // real-time number value
    putLink(b, 208, {2, 3, 40});

    // Protocol 1 has no element lists, so a link to its port registers nothing in either table.
    Fixture noMaster(3, 1); // port 2 speaks the panel's own protocol
    RegisterPlcRequests(ShapeKind::RealTimeNumber, b, noMaster.ctx);
    EXPECT_EQ(noMaster.tables[0].count() + noMaster.tables[1].count(), 0);

    Fixture fx(0, 5);
    RegisterPlcRequests(ShapeKind::RealTimeNumber, b, fx.ctx);
    // Registering the same element twice leaves one record: duplicates fold rather than add a
    // second poll.
    RegisterPlcRequests(ShapeKind::RealTimeNumber, b, fx.ctx); // a second control reading the same element
    ASSERT_EQ(fx.tables[1].count(), 1);
    EXPECT_EQ(fx.tables[1].record(0).station, 0); // no station with the FX protocol

    // Target 0 points back at the HMI variable, so nothing is polled even though both ports speak
    // a master protocol.
    putLink(b, 208, {0, 3, 40}); // the HMI variable itself
    Fixture none(3, 3);
    RegisterPlcRequests(ShapeKind::RealTimeNumber, b, none.ctx);
    EXPECT_EQ(none.tables[0].count() + none.tables[1].count(), 0);
}

TEST(PlcRequests, FullTableRefusesWithOneLine)
{
    Fixture f(3);
    Block b{};
    blockWriteI32(b, 84, 1);
    // Each pass links a new element, so no fold can hide a refusal, and two registrations go past
    // the limit.
    for (int i = 0; i < kMaxRecords + 2; ++i) {
        putLink(b, 208, {1, 3, i});
        RegisterPlcRequests(ShapeKind::RealTimeNumber, b, f.ctx);
    }
    EXPECT_EQ(f.tables[0].count(), kMaxRecords);
    // Both refusals report through ctx.lines, yet only one line is written for the full table.
    ASSERT_EQ(f.ctx.lines.size(), 1u);
}

} // namespace
} // namespace qv::sim::plc
