// The communication tick, the reply parsers with scripted peers, the write queue, the panel's
// own protocol and the receive gate, over recording ports and a fake clock.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "sim/plc/mc8051_plc_requests.h"
#include "sim/plc/serial_dispatch.h"
#include "sim/runtime/var_write.h"
#include "tests/sim/panel_services_fixture.h"
#include "tests/sim/plc_fixture.h"
#include "tests/sim/plc_peer_bytes.h"
#include "model/protocols/serial_protocols.h"

namespace qv::test {
namespace {

using namespace qv::sim::plc;
using namespace qv::sim::plc::peer;
namespace proto = qv::protocol;

// Every tick is 3 units of 5 ms, whatever time passed: a record's time-out and poll delay are
// counted in ticks.
TEST(PlcTick, TimeOutAndPollDelayCountThreeUnitsATick)
{
    const struct {
        std::uint16_t units;
        int ticks;
    } cases[] = {{1, 1}, {3, 1}, {4, 2}, {200, 67}, {255, 85}, {0xFFFF, 21845}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        PlcRig rig(proto::ModbusMaster);
        rig.load({plcRecord(3, 0, 1, 100, c.units)});
        rig.tick();
        ASSERT_EQ(rig.links.pollState(1), Sent);
        EXPECT_EQ(rig.ticksIn(Sent, 30000), c.ticks);
        if (c.units > 255)
            continue;
        // The poll delay counter starts again at the next record's choice.
        PlcRig delayed(proto::ModbusMaster);
        auto r = plcRecord(3, 0, 1, 100);
        r.commDelay5 = static_cast<std::uint8_t>(c.units);
        delayed.load({r});
        EXPECT_EQ(delayed.ticksIn(Idle, 300), c.ticks);
        EXPECT_EQ(delayed.links.pollState(1), Sent);
    }
}

// Every good poll asks to close the link's window (the application closes it when it is the
// one shown), also after the drivers were loaded again while the window stayed open.
TEST(PlcTick, ThreeSilentPollsOpenTheWindowAndAnAnswerClosesIt)
{
    for (const bool reloaded : {false, true}) {
        SCOPED_TRACE(reloaded);
        PlcRig rig(proto::ModbusMaster);
        rig.load({plcRecord(3, 0, 1, 100, 2)});
        for (int poll = 0; poll < 3; ++poll) {
            rig.tick(); // read
            rig.tick(); // times out
        }
        EXPECT_EQ(rig.io.windows, (std::vector<int>{1}));
        if (reloaded)
            rig.load({plcRecord(3, 0, 1, 100, 2)});
        rig.tick();
        rig.feed(withCrc({1, 3, 2, 0x12, 0x34}));
        EXPECT_EQ(rig.links.pollState(1), PollState::Done);
        EXPECT_EQ(rig.io.stored, (std::vector<int>{1})); // the view repaints
        rig.tick();
        EXPECT_EQ(rig.io.windows, (std::vector<int>{1, -1}));
        EXPECT_EQ(rig.live->read(100, 2), 0x1234u);
    }
}

// A station that stops answering is named once with what was asked of it, and once when it
// answers again, however many polls pass between; the others keep the link's window shut. A
// reply that names another station (a late one on a shared line) is not the silent one's.
TEST(PlcTick, ASilentStationIsNamedOnceAndAgainWhenItAnswers)
{
    const struct {
        int protocol;
        std::uint8_t type;
        const char* element;
        std::function<std::uint8_t(const Bytes& request)> stationAsked;
        std::function<Bytes(std::uint8_t station, std::uint8_t value)> reply;
    } cases[] = {
        {proto::ModbusMaster, 3, "保持寄存器", [](const Bytes& q) { return q[0]; },
         [](std::uint8_t st, std::uint8_t v) { return withCrc({st, 3, 2, 0, v}); }},
        {proto::DeltaDvp, 4, "D", [](const Bytes& q) { return static_cast<std::uint8_t>(std::stoi(std::string(q.begin() + 1, q.begin() + 3), nullptr, 16)); },
         [](std::uint8_t st, std::uint8_t v) { return delta({st, 3, 2, 0, v}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        PlcRig rig(c.protocol);
        rig.load({plcRecord(c.type, 0, 1, 100, 4, 1), plcRecord(c.type, 7, 1, 102, 4, 2)});
        const std::string silent = fmt::format("串口1: PLC站号2无响应, {}7, 变量地址102", c.element);
        const std::string answers = "串口1: PLC站号2恢复响应";
        // One poll of each record; station 2's poll is answered by the station `twoAnswersAs`
        // names, or not at all.
        auto cycle = [&](std::optional<std::uint8_t> twoAnswersAs) {
            for (int record = 0; record < 2; ++record) {
                rig.tick();
                ASSERT_EQ(rig.links.pollState(1), Sent);
                const std::uint8_t station = c.stationAsked(rig.io.last());
                if (station == 1)
                    rig.feed(c.reply(station, station));
                else if (twoAnswersAs)
                    rig.feed(c.reply(*twoAnswersAs, station));
                rig.ticksIn(Sent, 10);
                rig.tick(); // done, or idle after the time-out
            }
        };
        constexpr std::optional<std::uint8_t> kNoAnswer, kTwo = 2, kOne = 1;
        for (int i = 0; i < 2; ++i)
            cycle(kNoAnswer);
        EXPECT_TRUE(rig.io.lines.empty());
        cycle(kNoAnswer);
        EXPECT_EQ(rig.io.lines, std::vector<std::string>{silent});
        for (int i = 0; i < 20; ++i)
            cycle(kNoAnswer);
        EXPECT_EQ(rig.io.lines, std::vector<std::string>{silent});
        EXPECT_EQ(std::count(rig.io.windows.begin(), rig.io.windows.end(), 1), 0);
        EXPECT_EQ(rig.live->readByte(100), 1);

        cycle(kOne);
        EXPECT_EQ(rig.io.lines, std::vector<std::string>{silent});
        cycle(kTwo);
        EXPECT_EQ(rig.io.lines, (std::vector<std::string>{silent, answers}));
        EXPECT_EQ(rig.live->readByte(102), 2);
        for (int i = 0; i < 5; ++i)
            cycle(kTwo);
        for (int i = 0; i < 3; ++i)
            cycle(kNoAnswer);
        EXPECT_EQ(rig.io.lines, (std::vector<std::string>{silent, answers, silent}));
    }
}

// Polls that time out on a closed port, or on the broadcast station 0 (named when its reads
// are registered), name no station; the link's window still opens.
TEST(PlcTick, ClosedPortsAndTheBroadcastStationAreNotNamedSilent)
{
    const struct {
        const char* what;
        bool connected;
        std::uint8_t station;
    } cases[] = {{"closed port", false, 2}, {"broadcast", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlcRig rig(proto::ModbusMaster);
        rig.settings.connected = {c.connected, c.connected};
        rig.apply();
        rig.load({plcRecord(3, 0, 1, 100, 4, c.station)});
        for (int i = 0; i < 60; ++i)
            rig.tick();
        EXPECT_TRUE(rig.io.lines.empty());
        EXPECT_GE(std::count(rig.io.windows.begin(), rig.io.windows.end(), 1), 2);
    }
}

TEST(PlcTick, RecordsOfOtherScreensAreSkippedWithoutFailure)
{
    PlcRig rig(proto::ModbusMaster);
    auto other = plcRecord(3, 0, 1, 100);
    other.screen = 4;
    rig.load({other, plcRecord(3, 7, 1, 102)});
    rig.tick();
    rig.tick();
    ASSERT_EQ(rig.links.pollState(1), Sent);
    EXPECT_EQ(rig.io.last(), withCrc({1, 3, 0, 7, 0, 1}));
    EXPECT_TRUE(rig.io.windows.empty());
}

TEST(PlcTick, DynamicStationZeroSkipsTheRecordWithoutSending)
{
    PlcRig rig(proto::ModbusMaster);
    rig.settings.dynamicStation = true;
    rig.settings.silentAtZero = true;
    rig.settings.stationOffset = 500;
    rig.apply();
    rig.load({plcRecord(3, 0, 1, 100, 200, 1), plcRecord(3, 0, 1, 100, 200, 2)});
    EXPECT_TRUE(rig.live->writeByte(502, 9));
    rig.tick();
    EXPECT_EQ(rig.links.pollState(1), PollState::Done);
    EXPECT_EQ(rig.io.sentCount(), 0u);
    rig.tick();
    rig.tick();
    EXPECT_EQ(rig.io.last(), withCrc({9, 3, 0, 0, 0, 1}));
    EXPECT_EQ(std::count(rig.io.windows.begin(), rig.io.windows.end(), 1), 0);
}

TEST(PlcTick, PortWithoutRecordsServesWritesAndTimesOutByTheSlot)
{
    PlcRig rig(proto::ModbusMaster);
    rig.load({});
    EXPECT_TRUE(rig.links.queueRegisterWrite(1, 3, 1, 40, 10));
    EXPECT_TRUE(rig.links.isSlotBusy(1));
    EXPECT_TRUE(rig.live->write(10, 2, 0xBEEF));
    rig.tick();
    EXPECT_EQ(rig.io.last(), withCrc({3, 6, 0, 40, 0xBE, 0xEF}));
    EXPECT_EQ(rig.ticksIn(Sent, 250), 67); // 200 units of 5 ms, 3 a tick: sent again after that
    EXPECT_EQ(rig.io.sentCount(), 1u);
    for (int i = 0; i < 250; ++i)
        rig.tick();
    EXPECT_EQ(rig.links.currentRecord(1), kNoRecord);
    EXPECT_TRUE(rig.links.isSlotBusy(1)); // kept for another try
    EXPECT_EQ(rig.io.lines, std::vector<std::string>{"串口1: PLC站号3无响应, 保持寄存器40, 变量地址10"});
}

// A Modbus write (state 1) and an S7-200 write's data request (state 8) wait by the current
// record's time-out, not the slot's; the Modbus one then moves on to the next record.
TEST(PlcTick, WritesAwaitingStatesOneAndEightTimeOutByTheCurrentRecord)
{
    const struct {
        const char* what;
        int protocol;
        std::uint8_t type;
        Bytes acknowledge; // fed after the write, then a tick
        std::uint8_t waiting;
        std::uint16_t currentAfter;
    } cases[] = {
        {"modbus", proto::ModbusMaster, 3, {}, Sent, 1},
        {"ppi data request", proto::SiemensPpi, 5, {0xE5}, WriteDataAsked, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlcRig rig(c.protocol);
        rig.load({plcRecord(c.type, 0, 1, 100, 30), plcRecord(c.type, 10, 1, 200, 4)});
        rig.links.onVarWrite(200, 2, Bytes{1, 0}, 0); // the slot takes the second record's 4
        rig.tick();
        if (!c.acknowledge.empty()) {
            rig.feed(c.acknowledge);
            rig.tick();
        }
        ASSERT_EQ(rig.links.pollState(1), c.waiting);
        EXPECT_EQ(rig.ticksIn(c.waiting, 100), 10); // 30 units
        EXPECT_EQ(rig.links.currentRecord(1), c.currentAfter);
        EXPECT_TRUE(rig.links.isSlotBusy(1)); // sent again
    }
}

TEST(PlcWrites, UserCodeRequestsTakeTheSlotOfAModbusMasterOnly)
{
    PlcRig rig(proto::ModbusMaster, proto::MitsubishiFx);
    rig.load({});
    const auto requests = MakePlcRequests(rig.links);
    EXPECT_FALSE(requests->QueueSerialWrite(2, 1, 1, 0, 0)); // not Modbus
    EXPECT_FALSE(requests->QueueSerialWrite(3, 1, 1, 0, 0));
    EXPECT_FALSE(requests->QueueSerialWrite(1, 1, 0, 7, 20)); // no register: the PLC refuses it
    EXPECT_FALSE(requests->IsSerialRequestBusy(1));
    EXPECT_TRUE(requests->QueueSerialWrite(1, 1, 2, 7, 20));
    EXPECT_TRUE(requests->IsSerialRequestBusy(1));
    EXPECT_FALSE(requests->QueueSerialWrite(1, 1, 1, 9, 30)); // busy
    EXPECT_TRUE(rig.live->write(20, 4, 0x44332211));
    rig.tick();
    EXPECT_EQ(rig.io.last(), withCrc({1, 16, 0, 7, 0, 2, 4, 0x22, 0x11, 0x44, 0x33}));
    rig.feed(withCrc({1, 16, 0, 7, 0, 2}));
    EXPECT_FALSE(requests->IsSerialRequestBusy(1));
    // No other protocol takes them, the other PLC masters included.
    for (const proto::ProtocolInfo& p : proto::AllProtocols()) {
        if (p.number == proto::ModbusMaster)
            continue;
        PlcRig other(p.number);
        other.load({});
        EXPECT_FALSE(other.links.queueRegisterWrite(1, 1, 1, 0, 0)) << p.number;
    }
}

// One register goes out with function 6 while the option word's bit 0 is set (every rebuild
// sets it), so a peer that writes single registers with function 6 only is still written.
TEST(PlcWrites, UserCodeRegisterWritesChooseTheFunctionByCountAndOption)
{
    struct Case {
        std::uint8_t count;
        bool function6;
        Bytes frame; // what the next tick sends
        Bytes echo;  // the peer's answer that frees the slot
    };
    const Case cases[] = {
        {1, true, withCrc({4, 6, 0x01, 0x2C, 0x22, 0x11}), withCrc({4, 6, 0x01, 0x2C, 0x22, 0x11})},
        {1, false, withCrc({4, 16, 0x01, 0x2C, 0, 1, 2, 0x22, 0x11}), withCrc({4, 16, 0x01, 0x2C, 0, 1})},
        {2, true, withCrc({4, 16, 0x01, 0x2C, 0, 2, 4, 0x22, 0x11, 0x44, 0x33}), withCrc({4, 16, 0x01, 0x2C, 0, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << int(c.count) << ", option " << c.function6);
        PlcRig rig(proto::ModbusMaster);
        rig.settings.singleRegisterFunction6 = c.function6;
        rig.apply();
        rig.load({});
        EXPECT_TRUE(rig.live->write(20, 4, 0x44332211));
        const auto requests = MakePlcRequests(rig.links);
        ASSERT_TRUE(requests->QueueSerialWrite(1, 4, c.count, 300, 20));
        rig.tick();
        EXPECT_EQ(rig.io.last(), c.frame);
        rig.feed(c.echo);
        EXPECT_FALSE(requests->IsSerialRequestBusy(1));
    }
}

// The program's write request names its port by value: 1 is link 1, any other value link 2,
// whose frame goes out on port 2.
TEST(PlcWrites, UserProgramPortValuesOtherThanOneWriteThroughLinkTwo)
{
    for (const int port : {0, 2, 3}) {
        SCOPED_TRACE(port);
        PlcRig rig(proto::ModbusMaster, proto::ModbusMaster);
        rig.load({});
        const auto requests = MakePlcRequests(rig.links);
        sim::test::PanelFixture f(rig.live.get());
        f.services.state().context.plc = requests.get();
        ASSERT_NO_FATAL_FAILURE(f.load(fmt::format(R"(
void main(void)
{{
    M16(0x0100) = 0xBEEF;
    CmdAdr1 = {}; CmdAdr2 = 5; CmdAdr3 = 1; P2(40); P3(0x0100); CALL(80);
    M8(0x2000) = CmdAdr1;
    CmdAdr1 = {}; CALL(81); M8(0x2001) = CmdAdr1;
    DONE();
}}
)", port, port)));
        ASSERT_TRUE(f.runUntilDone());
        EXPECT_EQ(rig.live->byteAt(0x2000), 1);
        EXPECT_EQ(rig.live->byteAt(0x2001), 1); // busy until the echo
        EXPECT_FALSE(rig.links.isSlotBusy(1));
        EXPECT_TRUE(rig.links.isSlotBusy(2));
        rig.tick();
        ASSERT_EQ(rig.io.sentCount(), 1u);
        EXPECT_EQ(rig.io.sent.back().port, 2);
        EXPECT_EQ(rig.io.last(), withCrc({5, 6, 0, 40, 0xBE, 0xEF}));
        rig.feed(withCrc({5, 6, 0, 40, 0xBE, 0xEF}), 2);
        EXPECT_FALSE(rig.links.isSlotBusy(2));
    }
}

TEST(PlcWrites, ChangesMapToElements)
{
    struct Case {
        const char* what;
        int protocol;
        PlcMapRecord record;
        std::int64_t address;
        std::uint32_t length;
        Bytes expected; // the frame the next tick sends
    };
    const std::uint32_t bit = 0x80000000u;
    const Case cases[] = {
        {"one byte of a register pair", proto::ModbusMaster, plcRecord(3, 10, 2, 100), 101, 1,
         withCrc({1, 6, 0, 10, 0x22, 0x11})},
        {"two bytes over two registers", proto::ModbusMaster, plcRecord(3, 10, 2, 100), 101, 2,
         withCrc({1, 16, 0, 10, 0, 2, 4, 0x22, 0x11, 0x44, 0x33})},
        {"bit 3 at s+1 of coils from 100", proto::ModbusMaster, plcRecord(1, 100, 16, 100), 101, bit | 3,
         withCrc({1, 5, 0, 111, 0x00, 0x00})},
        {"bit 2 at s+1 of Y0 is Y12", proto::MitsubishiFx, plcRecord(2, 0, 16, 100), 101, bit | 2,
         fx("8" "0A05")},
        {"bit 0 of Y100's byte", proto::MitsubishiFx, plcRecord(2, 100, 8, 100), 100, bit | 0, fx("7" "4005")},
        {"bit 2 at s+1 of FATEK Y0 is Y10, as the read packs it", proto::FatekFb, plcRecord(2, 0, 16, 100), 101, bit | 2,
         fatek("01" "45" "01" "Y0010" "0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlcRig rig(c.protocol);
        rig.load({c.record});
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(rig.live->writeByte(100 + i, static_cast<std::uint8_t>(0x11 * (i + 1))));
        const Bytes data{0};
        rig.links.onVarWrite(c.address, c.length, data, 0);
        rig.tick();
        EXPECT_EQ(rig.io.last(), c.expected);
    }
}

// A record holds the bytes its elements fill: 9 coils take 2 bytes (bits rounded up to whole
// bytes), 8 coils one, 2 registers 4. A change in the last of them is written; one byte
// further it belongs to no record and is not sent.
TEST(PlcWrites, ARecordHoldsChangesUpToItsLastByte)
{
    struct Case {
        const char* what;
        PlcMapRecord record;
        std::int64_t address;
        std::uint32_t length;
        Bytes expected; // the write the next tick sends; empty: nothing is queued
    };
    const std::uint32_t bit = 0x80000000u;
    const Case cases[] = {
        {"bit 1 in the second byte of 9 coils", plcRecord(1, 100, 9, 100), 101, bit | 1, withCrc({1, 5, 0, 109, 0xFF, 0})},
        {"the third byte of 9 coils", plcRecord(1, 100, 9, 100), 102, bit | 1, {}},
        {"the second byte of 8 coils", plcRecord(1, 100, 8, 100), 101, bit | 1, {}},
        {"the last byte of 2 registers", plcRecord(3, 10, 2, 100), 103, 1, withCrc({1, 6, 0, 11, 0x44, 0x33})},
        {"the byte after 2 registers", plcRecord(3, 10, 2, 100), 104, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlcRig rig(proto::ModbusMaster);
        rig.load({c.record});
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(rig.live->writeByte(100 + i, static_cast<std::uint8_t>(0x11 * (i + 1))));
        rig.links.onVarWrite(c.address, c.length, Bytes{0}, 0);
        EXPECT_EQ(rig.links.isSlotBusy(1), !c.expected.empty());
        if (c.expected.empty())
            continue;
        rig.tick();
        EXPECT_EQ(rig.io.last(), c.expected);
    }
}

// S7-200 and Delta counters and timers are read only: the walk passes their records, so a
// change they hold goes to the writable record behind them at the same HMI address, or nowhere
// and without a word.
TEST(PlcWrites, CountersAndTimersAreNotWrittenBack)
{
    const struct {
        int protocol;
        std::uint8_t type, behind; // the read-only type, a writable one of two bytes
    } cases[] = {{proto::SiemensPpi, 7, 5}, {proto::SiemensPpi, 8, 5}, {proto::DeltaDvp, 5, 4}, {proto::DeltaDvp, 6, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << " type " << int{c.type});
        PlcRig alone(c.protocol);
        alone.load({plcRecord(c.type, 10, 1, 100)});
        alone.links.onVarWrite(100, 2, Bytes{1, 0}, 0);
        EXPECT_FALSE(alone.links.isSlotBusy(1));
        alone.tick();
        EXPECT_TRUE(alone.io.lines.empty());

        PlcRig rig(c.protocol);
        rig.load({plcRecord(c.type, 10, 1, 100), plcRecord(c.behind, 20, 1, 100)});
        rig.links.onVarWrite(100, 2, Bytes{1, 0}, 0);
        ASSERT_TRUE(rig.links.isSlotBusy(1));
        rig.tick();
        ASSERT_EQ(rig.links.pollState(1), WriteSent);
        const Bytes& frame = rig.io.last();
        if (c.protocol == proto::SiemensPpi)
            EXPECT_EQ(frame.at(30), 20 * 8 % 256) << "VW20";
        else
            EXPECT_EQ(std::string(frame.begin() + 5, frame.begin() + 9), "1014") << "D20";
        EXPECT_TRUE(rig.io.lines.empty());
    }
}

// The S7-200 numbers V words and double words by their first byte: the k-th element of a
// record from e is e + k x width, the address its read took it from.
TEST(PlcWrites, PpiWordsAreWrittenAtTheByteTheirReadStarts)
{
    const struct {
        const char* what;
        PlcMapRecord record;
        std::int64_t address;
        std::uint32_t length;
        unsigned element; // the byte the write's address names
        Bytes data;       // most significant first
    } cases[] = {
        {"the second word of VW100", plcRecord(5, 100, 2, 100), 102, 2, 102, {0x44, 0x33}},
        {"the first word of VW100", plcRecord(5, 100, 2, 100), 100, 2, 100, {0x22, 0x11}},
        {"the second double word of VD200", plcRecord(6, 200, 2, 100), 104, 4, 204, {0x88, 0x77, 0x66, 0x55}},
        {"the third byte of VB10", plcRecord(4, 10, 4, 100), 102, 1, 12, {0x33}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlcRig rig(proto::SiemensPpi);
        rig.load({c.record});
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(rig.live->writeByte(100 + i, static_cast<std::uint8_t>(0x11 * (i + 1))));
        rig.links.onVarWrite(c.address, c.length, Bytes(c.length, 0), 0);
        rig.tick();
        ASSERT_EQ(rig.links.pollState(1), WriteSent);
        const Bytes& f = rig.io.last();
        ASSERT_GE(f.size(), 35 + c.data.size());
        const unsigned bitAddress = unsigned{f[28]} << 16 | unsigned{f[29]} << 8 | f[30];
        EXPECT_EQ(bitAddress, c.element * 8);
        EXPECT_EQ(Bytes(f.begin() + 35, f.begin() + 35 + static_cast<std::ptrdiff_t>(c.data.size())), c.data);
    }
}

TEST(PlcWrites, EachFailedWriteNamesItsPortAndElementInTheOutputBar)
{
    struct Case {
        const char* what;
        int protocol;
        std::function<void(PlcRig&)> run;
        std::string line;
    };
    const Case cases[] = {
        {"the PLC refuses the write", proto::MitsubishiFx,
         [](PlcRig& r) {
             r.load({plcRecord(4, 7, 1, 100, 10, 3)});
             r.links.onVarWrite(100, 2, Bytes{1, 0}, 0);
             r.tick();
             r.feed({0x15});
         },
         "串口1: PLC站号3, 地址类型4, 地址7 写入失败"},
        {"the element has no device address", proto::DeltaDvp,
         [](PlcRig& r) {
             r.load({plcRecord(4, 40000, 1, 100)}); // 0x8000 + n passes 0xFFFF
             r.links.onVarWrite(100, 2, Bytes{1, 0}, 0);
         },
         "串口1: PLC站号1, 地址类型4, 地址40000 不能写入"},
        {"the variables leave the bank", proto::ModbusMaster,
         [](PlcRig& r) { EXPECT_TRUE(r.links.queueRegisterWrite(1, 3, 2, 40, 0xFFFF)); }, // refused when served
         "串口1: PLC写入超出HMI变量区, 变量地址65535"},
        {"the queue is full", proto::ModbusMaster,
         [](PlcRig& r) {
             r.load({plcRecord(3, 0, 40, 100)});
             for (int i = 0; i < 2 + static_cast<int>(kWriteQueueSize); ++i)
                 r.links.onVarWrite(100 + 2 * i, 2, Bytes{1, 0}, 0);
         },
         "串口1: PLC写入队列已满，修改未发送"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlcRig rig(c.protocol);
        c.run(rig);
        rig.tick();
        EXPECT_EQ(rig.io.lines, std::vector<std::string>{c.line});
    }
}

TEST(PlcWrites, TwoChangesInOneTickBothGoOutInOrder)
{
    PlcRig rig(proto::ModbusMaster);
    rig.load({plcRecord(3, 0, 4, 100)});
    EXPECT_TRUE(rig.live->write(100, 2, 7));
    EXPECT_TRUE(rig.live->write(104, 2, 9));
    rig.links.onVarWrite(100, 2, Bytes{7, 0}, 0);
    rig.links.onVarWrite(104, 2, Bytes{9, 0}, 0);
    rig.tick();
    EXPECT_EQ(rig.io.last(), withCrc({1, 6, 0, 0, 0, 7}));
    rig.feed(rig.io.last());
    rig.tick();
    EXPECT_EQ(rig.io.last(), withCrc({1, 6, 0, 2, 0, 9}));
}

// A change of an element whose write is on the line goes out after it: the frame sent holds
// the old value, so the change is not taken as already served. Before it is sent, a newer
// value of the same element still replaces the waiting one.
TEST(PlcWrites, AChangeDuringTheWriteOfItsElementGoesOutAfterIt)
{
    PlcRig rig(proto::ModbusMaster);
    rig.load({plcRecord(3, 0, 4, 100)});
    EXPECT_TRUE(rig.live->write(100, 2, 7));
    rig.links.onVarWrite(100, 2, Bytes{7, 0}, 0);
    rig.tick();
    ASSERT_EQ(rig.io.last(), withCrc({1, 6, 0, 0, 0, 7}));
    const Bytes echo = rig.io.last();
    EXPECT_TRUE(rig.live->write(100, 2, 8));
    rig.links.onVarWrite(100, 2, Bytes{8, 0}, 0);
    EXPECT_TRUE(rig.live->write(100, 2, 9));
    rig.links.onVarWrite(100, 2, Bytes{9, 0}, 0);
    rig.feed(echo);
    rig.tick();
    EXPECT_EQ(rig.io.last(), withCrc({1, 6, 0, 0, 0, 9}));
    rig.feed(rig.io.last());
    rig.tick();
    EXPECT_FALSE(rig.links.isSlotBusy(1));
}

// The S7-200 writes one element per job: a change over two elements of a byte record goes out
// as two writes, each with its own element and byte, instead of being dropped.
TEST(PlcWrites, PpiChangeOverTwoElementsIsWrittenElementByElement)
{
    PlcRig rig(proto::SiemensPpi);
    rig.load({plcRecord(2, 10, 4, 100)});
    EXPECT_TRUE(rig.live->writeByte(101, 0x5A));
    EXPECT_TRUE(rig.live->writeByte(102, 0xA5));
    rig.links.onVarWrite(101, 2, Bytes{0x5A, 0xA5}, 0);
    std::vector<Bytes> writes;
    for (int round = 0; round < 2; ++round) {
        rig.tick();
        ASSERT_EQ(rig.links.pollState(1), WriteSent);
        writes.push_back(rig.io.last());
        rig.feed({0xE5}); // acknowledged
        rig.tick();      // the data request after the acknowledge delay
        rig.feed({0x16}); // the write's result
    }
    ASSERT_EQ(writes.size(), 2u);
    const std::size_t addressAt = 29, dataAt = 35; // the bit address (element x 8) low bytes, the value
    for (std::size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(writes[i].size(), dataAt);
        const unsigned address = writes[i][addressAt] << 8 | writes[i][addressAt + 1];
        EXPECT_EQ(address, (11u + i) * 8);
        EXPECT_EQ(writes[i][dataAt], i == 0 ? 0x5A : 0xA5);
    }
    EXPECT_TRUE(rig.io.lines.empty());
}

TEST(PlcWrites, ARefusedWriteTakesTurnsWithThePolls)
{
    PlcRig rig(proto::MitsubishiFx);
    rig.load({plcRecord(4, 0, 1, 100, 10), plcRecord(4, 5, 1, 200, 10)});
    rig.links.onVarWrite(100, 2, Bytes{1, 0}, 0);
    rig.tick(); // the write
    ASSERT_EQ(rig.links.pollState(1), WriteSent);
    rig.feed({0x15}); // NAK
    rig.tick();      // a poll, not the write again
    EXPECT_EQ(rig.links.pollState(1), Sent);
    EXPECT_EQ(rig.io.last()[1], '0');
    rig.feed({0x15}); // the read refused: skipped
    rig.tick();
    rig.tick(); // the write's turn
    EXPECT_EQ(rig.links.pollState(1), WriteSent);
    EXPECT_EQ(rig.io.last()[1], '1');
    EXPECT_EQ(rig.io.lines.size(), 1u);
}

// A scripted peer's reply to the read in flight, and where its data must land.
struct PeerCase {
    const char* what;
    int protocol;
    PlcMapRecord record;
    std::vector<Bytes> replies; // in order; bytes between states go after a tick
    Bytes stored;               // expected at the record's HMI address (empty: nothing stored)
};

Bytes omronReply(const std::string& data, bool write = false, const std::string& endCode = "0000")
{
    return omron("@01FA00" + std::string(20, '0') + (write ? "0102" : "0101") + endCode + data);
}

// An OMRON write is done whatever its end code says.
TEST(PlcWrites, OmronWriteEndCodeIsNotExamined)
{
    for (const char* endCode : {"0000", "2108", "1103"}) {
        SCOPED_TRACE(endCode);
        PlcRig rig(proto::OmronCj);
        rig.load({plcRecord(3, 100, 1, 100)});
        rig.links.onVarWrite(100, 2, Bytes{1, 0}, 0);
        rig.tick();
        ASSERT_EQ(rig.links.pollState(1), WriteSent);
        rig.feed(omronReply("", true, endCode));
        EXPECT_EQ(rig.links.pollState(1), Idle);
        EXPECT_FALSE(rig.links.isSlotBusy(1));
        EXPECT_TRUE(rig.io.lines.empty());
    }
}

TEST(PlcPeers, RepliesStoreOnlyWhatWasAsked)
{
    Bytes badSum = fx("3412");
    badSum[badSum.size() - 1] ^= 1;
    Bytes ppiBad = ppiReply(6, {1, 2, 3, 4});
    ppiBad[ppiBad.size() - 2] ^= 1;
    const PeerCase cases[] = {
        {"fx D word", proto::MitsubishiFx, plcRecord(4, 0, 1, 100), {fx("3412")}, {0x34, 0x12}},
        {"fx nine M in two bytes", proto::MitsubishiFx, plcRecord(3, 0, 9, 100), {fx("FF01")}, {0xFF, 0x01}},
        {"fx nine M in one byte", proto::MitsubishiFx, plcRecord(3, 0, 9, 100), {fx("FF")}, {}},
        {"fx wrong sum", proto::MitsubishiFx, plcRecord(4, 0, 1, 100), {badSum}, {}},
        {"fx too long", proto::MitsubishiFx, plcRecord(4, 0, 1, 100), {fx("34127856")}, {}},
        {"ppi double word", proto::SiemensPpi, plcRecord(6, 0, 1, 100), {{0xE5}, ppiReply(6, {1, 2, 3, 4})}, {4, 3, 2, 1}},
        {"ppi one word short", proto::SiemensPpi, plcRecord(5, 0, 2, 100), {{0xE5}, ppiReply(5, {1, 2})}, {}},
        {"ppi wrong fcs", proto::SiemensPpi, plcRecord(6, 0, 1, 100), {{0xE5}, ppiBad}, {}},
        // The data start at 25, at 26 for counters and at 28 for timers, and so end the frame.
        {"ppi counters", proto::SiemensPpi, plcRecord(7, 0, 2, 100), {{0xE5}, ppiReply(7, {1, 2, 3, 4})}, {2, 1, 4, 3}},
        {"ppi timers", proto::SiemensPpi, plcRecord(8, 0, 2, 100), {{0xE5}, ppiReply(8, {1, 2, 3, 4})}, {2, 1, 4, 3}},
        {"ppi input bytes", proto::SiemensPpi, plcRecord(1, 0, 2, 100), {{0xE5}, ppiReply(1, {1, 2})}, {1, 2}},
        {"ppi words", proto::SiemensPpi, plcRecord(5, 0, 2, 100), {{0xE5}, ppiReply(5, {1, 2, 3, 4})}, {2, 1, 4, 3}},
        {"ppi counters framed as words", proto::SiemensPpi, plcRecord(7, 0, 2, 100), {{0xE5}, ppiReply(5, {1, 2, 3, 4})},
         {}},
        {"ppi timers framed as counters", proto::SiemensPpi, plcRecord(8, 0, 2, 100), {{0xE5}, ppiReply(7, {1, 2, 3, 4})},
         {}},
        {"delta C235 double words", proto::DeltaDvp, plcRecord(5, 235, 1, 100), {delta({1, 3, 4, 1, 2, 3, 4})},
         {4, 3, 2, 1}},
        {"delta C199, the last word counter", proto::DeltaDvp, plcRecord(5, 199, 1, 100), {delta({1, 3, 2, 1, 2})}, {2, 1}},
        {"delta C200, the first double word", proto::DeltaDvp, plcRecord(5, 200, 1, 100), {delta({1, 3, 4, 1, 2, 3, 4})},
         {4, 3, 2, 1}},
        {"delta C100 words", proto::DeltaDvp, plcRecord(5, 100, 1, 100), {delta({1, 3, 2, 1, 2})}, {2, 1}},
        {"delta nine M in two bytes", proto::DeltaDvp, plcRecord(3, 0, 9, 100), {delta({1, 2, 2, 0xFF, 0x01})}, {0xFF, 0x01}},
        {"delta nine M in one byte", proto::DeltaDvp, plcRecord(3, 0, 9, 100), {delta({1, 2, 1, 0xFF})}, {}},
        {"delta wrong length", proto::DeltaDvp, plcRecord(5, 100, 1, 100), {delta({1, 3, 4, 1, 2, 3, 4})}, {}},
        {"fatek registers", proto::FatekFb, plcRecord(4, 10, 2, 100), {fatek("01460" "12345678")},
         {0x34, 0x12, 0x78, 0x56}},
        {"fatek registers one short", proto::FatekFb, plcRecord(4, 10, 2, 100), {fatek("01460" "1234")}, {}},
        {"fatek bits", proto::FatekFb, plcRecord(1, 0, 3, 100), {fatek("01440" "101")}, {0x05}},
        {"fatek other station", proto::FatekFb, plcRecord(4, 10, 1, 100), {fatek("02460" "1234")}, {}},
        {"fatek registers with an error code", proto::FatekFb, plcRecord(4, 10, 1, 100), {fatek("01462" "1234")}, {}},
        {"fatek bits with an error code", proto::FatekFb, plcRecord(1, 0, 3, 100), {fatek("01444" "101")}, {}},
        {"omron words", proto::OmronCj, plcRecord(3, 100, 2, 100), {omronReply("12345678")}, {0x34, 0x12, 0x78, 0x56}},
        {"omron short data", proto::OmronCj, plcRecord(3, 100, 2, 100), {omronReply("1234")}, {}},
        {"omron words beside a CPU error flag", proto::OmronCj, plcRecord(3, 100, 1, 100),
         {omronReply("1234", false, "0040")}, {0x34, 0x12}},
        {"omron end code not examined", proto::OmronCj, plcRecord(3, 100, 1, 100), {omronReply("1234", false, "1103")},
         {0x34, 0x12}},
        {"modbus coils as they come", proto::ModbusMaster, plcRecord(1, 0, 16, 100), {withCrc({1, 1, 2, 0x01, 0x80})},
         {0x01, 0x80}},
        {"modbus nine coils in two bytes", proto::ModbusMaster, plcRecord(1, 0, 9, 100), {withCrc({1, 1, 2, 0xFF, 0x01})},
         {0xFF, 0x01}},
        {"modbus nine coils in one byte", proto::ModbusMaster, plcRecord(1, 0, 9, 100), {withCrc({1, 1, 1, 0xFF})}, {}},
        {"modbus discrete inputs as they come", proto::ModbusMaster, plcRecord(2, 0, 16, 100),
         {withCrc({1, 2, 2, 0x01, 0x80})}, {0x01, 0x80}},
        {"modbus holding registers high byte first", proto::ModbusMaster, plcRecord(3, 0, 1, 100),
         {withCrc({1, 3, 2, 0x12, 0x34})}, {0x34, 0x12}},
        {"modbus input registers high byte first", proto::ModbusMaster, plcRecord(4, 0, 2, 100),
         {withCrc({1, 4, 4, 0x12, 0x34, 0x56, 0x78})}, {0x34, 0x12, 0x78, 0x56}},
        {"modbus byte count not the record's", proto::ModbusMaster, plcRecord(3, 0, 2, 100), {withCrc({1, 3, 2, 1, 2})},
         {}},
        {"record ending at the bank's end", proto::ModbusMaster, plcRecord(3, 0, 2, 0xFFFE),
         {withCrc({1, 3, 4, 1, 2, 3, 4})}, {}},
        {"modbus station byte not compared", proto::ModbusMaster, plcRecord(3, 0, 1, 100), {withCrc({7, 3, 2, 1, 2})},
         {2, 1}},
        {"delta station byte not compared", proto::DeltaDvp, plcRecord(5, 100, 1, 100), {delta({7, 3, 2, 1, 2})}, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlcRig rig(c.protocol);
        rig.load({c.record});
        const auto before = rig.live->snapshot();
        rig.tick();
        for (const auto& reply : c.replies) {
            rig.feed(reply);
            rig.tick();
        }
        auto after = rig.live->snapshot();
        if (!c.stored.empty()) {
            EXPECT_TRUE(std::equal(c.stored.begin(), c.stored.end(), after.begin() + c.record.hmiAddress));
            std::copy(before.begin() + c.record.hmiAddress, before.begin() + c.record.hmiAddress + c.stored.size(),
                      after.begin() + c.record.hmiAddress);
        }
        EXPECT_TRUE(before == after); // nothing else changed
    }
}

// A Delta read stores as many bytes as its row spans, the long counters from C200 on at four
// bytes each and a row starting below them at two throughout; the next row's bytes stay.
TEST(PlcPeers, DeltaReadStoresItsRowsSpanAndNoMore)
{
    const struct {
        const char* what;
        std::uint8_t type;
        std::uint16_t number, count;
        std::size_t span; // bytes of the row in the bank
        std::size_t width;
    } cases[] = {
        {"C0, three words", 5, 0, 3, 6, 2},
        {"C197 to C199, the last word counters", 5, 197, 3, 6, 2},
        {"C199 to C201, started below the long counters", 5, 199, 3, 6, 2},
        {"C200, three double words", 5, 200, 3, 12, 4},
        {"C255, five double words", 5, 255, 5, 20, 4},
        {"D300 is no counter", 4, 300, 3, 6, 2},
        {"T200 is no counter", 6, 200, 2, 4, 2},
    };
    constexpr std::uint16_t kAt = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlcRequest request{1, c.type, c.number, c.count};
        EXPECT_EQ(ReadDataLength(proto::DeltaDvp, request), c.span);

        PlcRig rig(proto::DeltaDvp);
        const Bytes untouched(64, 0xEE);
        ASSERT_TRUE(rig.live->writeBytes(kAt, untouched));
        // The next row starts where the simulator says this one's span ends.
        const auto next = static_cast<std::ptrdiff_t>(kAt + ReadDataLength(proto::DeltaDvp, request));
        rig.load({plcRecord(c.type, c.number, c.count, kAt), plcRecord(4, 0, 1, static_cast<std::uint16_t>(next))});
        Bytes reply{1, 3, static_cast<std::uint8_t>(c.span)}, stored;
        for (std::size_t i = 0; i < c.span; ++i)
            reply.push_back(static_cast<std::uint8_t>(i + 1));
        for (std::size_t v = 0; v < c.span; v += c.width) // each value high byte first on the wire
            for (std::size_t i = c.width; i-- > 0;)
                stored.push_back(static_cast<std::uint8_t>(v + i + 1));
        rig.tick();
        rig.feed(delta(reply));
        rig.tick();
        const auto after = rig.live->snapshot();
        EXPECT_EQ(Bytes(after.begin() + kAt, after.begin() + next), stored);
        EXPECT_EQ(Bytes(after.begin() + next, after.begin() + kAt + 64),
                  Bytes(static_cast<std::size_t>(kAt + 64 - next), 0xEE));
    }
}

TEST(PlcPeers, FuzzedBytesWriteOnlyInsideTheAskedRange)
{
    struct Case {
        int protocol;
        // Where the bytes may land: the two records of a master; the slave's registers from
        // its HMI base; anywhere a panel frame names (its sums must still hold).
        std::function<bool(std::size_t)> mayChange;
    };
    const auto records = [](std::size_t a) { return (a >= 1000 && a < 1000 + 12) || a >= 0xFFF0; };
    const Case cases[] = {
        {proto::ModbusMaster, records}, {proto::MitsubishiFx, records}, {proto::SiemensPpi, records},
        {proto::DeltaDvp, records},     {proto::FatekFb, records},      {proto::OmronCj, records},
        {proto::ModbusSlave, [](std::size_t a) { return a >= 0xF000; }},
        {proto::PanelBinary, [](std::size_t) { return true; }},
    };
    std::mt19937 random(1234);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        PlcRig rig(c.protocol);
        rig.settings.slaveHmiBase = 0xF000;
        rig.apply();
        rig.load({plcRecord(4, 200, 3, 1000, 4), plcRecord(3, 5, 40, 0xFFF0, 4)});
        const auto before = rig.live->snapshot();
        for (int round = 0; round < 400; ++round) {
            rig.tick();
            for (int i = 0; i < 64; ++i) {
                // Bias towards the protocols' frame characters.
                const std::uint8_t pick = static_cast<std::uint8_t>(random());
                static const Bytes special{0x02, 0x03, 0x06, 0x15, 0x68, 0x16, 0xE5, ':', '\r', '\n', '@', '*', '0', '1', 0x81};
                rig.links.onByte(1, pick < 64 ? special[pick % special.size()] : static_cast<std::uint8_t>(random()));
            }
        }
        const auto after = rig.live->snapshot();
        for (std::size_t a = 0; a < after.size(); ++a) {
            if (!c.mayChange(a)) {
                ASSERT_EQ(before[a], after[a]) << a;
            }
        }
        for (const auto& frame : rig.io.sent)
            ASSERT_LE(frame.bytes.size(), 256u); // no answer passes the port's maximum length
    }
}

TEST(PanelProtocol, FramesAndAnswers)
{
    PlcRig rig(proto::PanelBinary, proto::PanelBinary);
    rig.settings.ports[0].deviceAddress = 5;
    rig.settings.ports[1].deviceAddress = 5;
    rig.settings.ports[0].maxLength = 256;
    rig.apply();
    const auto frame = panel;
    // A write of 4 bytes at 0xFFFC is taken; at 0xFFFD it is dropped.
    rig.feed(frame(0, 5, 0xFFFC, {1, 2, 3, 4}, 4));
    EXPECT_EQ(rig.live->read(0xFFFC, 4), 0x04030201u);
    rig.feed(frame(0, 5, 0xFFFD, {9, 9, 9, 9}, 4));
    EXPECT_EQ(rig.live->readByte(0xFFFD), 2);
    // Length 0 is accepted and changes nothing.
    rig.feed(frame(0, 5, 0x10, {}, 0));
    EXPECT_EQ(rig.io.sentCount(), 0u);
    // A read of 10 bytes is answered by a 21-byte write frame.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(rig.live->writeByte(0x100 + i, static_cast<std::uint8_t>(i + 1)));
    rig.feed(frame(1, 5, 0x100, {}, 10));
    ASSERT_EQ(rig.io.sentCount(), 1u);
    EXPECT_EQ(rig.io.last(), frame(0, 5, 0x100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10));
    // A wrong checksum is answered with command 2.
    auto bad = frame(0, 5, 0x20, {1}, 1);
    bad.back() ^= 1;
    rig.feed(bad);
    EXPECT_EQ(rig.io.last(), (Bytes{0x81, 2, 5, 0x88, 0}));
    // Device address 0 only on port 2.
    rig.feed(frame(0, 0, 0x30, {7}, 1), 1);
    EXPECT_EQ(rig.live->readByte(0x30), 0);
    rig.feed(frame(0, 0, 0x30, {7}, 1), 2);
    EXPECT_EQ(rig.live->readByte(0x30), 7);
    EXPECT_EQ(rig.shown->readByte(0x30), 7); // port 2 shows what it writes
    ASSERT_FALSE(rig.io.panelWrites.empty());
    EXPECT_EQ(rig.io.panelWrites.back(), (std::pair<std::uint32_t, std::uint32_t>{0x30, 1}));
    // ... but the screen number byte: the GUI thread's switch copies it.
    rig.settings.switchAddresses = {0x33, -1};
    rig.apply();
    rig.feed(frame(0, 0, 0x32, {1, 2}, 2), 2);
    EXPECT_EQ(rig.live->read(0x32, 2), 0x0201u);
    EXPECT_EQ(rig.shown->read(0x32, 2), 0x0001u);
    // Longer than the maximum length: dropped.
    rig.settings.ports[0].maxLength = 12;
    rig.apply();
    rig.feed(frame(0, 5, 0x40, {1, 2}, 2));
    EXPECT_EQ(rig.live->readByte(0x40), 0);
}

// The port's maximum length counts the whole frame, its 11 bytes of head and sum included: a
// frame of exactly that length is taken, one byte longer is dropped. The same holds for the
// answer a read asks for.
TEST(PanelProtocol, MaximumLengthHoldsTheWholeFrame)
{
    PlcRig rig(proto::PanelBinary);
    rig.settings.ports[0].deviceAddress = 5;
    rig.settings.ports[0].maxLength = 13;
    rig.apply();
    rig.feed(panel(0, 5, 0x40, {1, 2}, 2));
    EXPECT_EQ(rig.live->read(0x40, 2), 0x0201u) << "13 bytes on a port of 13";
    rig.feed(panel(0, 5, 0x50, {1, 2, 3}, 3));
    EXPECT_EQ(rig.live->read(0x50, 2), 0u) << "14 bytes on a port of 13";
    rig.feed(panel(1, 5, 0x40, {}, 2));
    ASSERT_EQ(rig.io.sentCount(), 1u);
    EXPECT_EQ(rig.io.last(), panel(0, 5, 0x40, {1, 2}, 2));
    rig.feed(panel(1, 5, 0x40, {}, 3));
    EXPECT_EQ(rig.io.sentCount(), 1u) << "a 14-byte answer is not asked for";

    // A length above any frame lets through the longest write, its head and sum beside.
    rig.settings.ports[0].maxLength = 100000;
    rig.apply();
    rig.feed(panel(0, 5, 0, Bytes(0xFFFF, 7), 0xFFFF));
    EXPECT_EQ(rig.live->readByte(0), 7);
    EXPECT_EQ(rig.live->readByte(0xFFFE), 7);
}

TEST(PanelProtocol, WriteFrameOfABitChangeCarriesItsByte)
{
    PlcRig rig(proto::PanelBinary);
    rig.settings.uploadOnChange = true;
    rig.settings.ports[0].deviceAddress = 3;
    rig.apply();
    rig.links.onVarWrite(0x200, 0x80000000u | 5, Bytes{0x20}, 0);
    EXPECT_EQ(rig.io.last(), (Bytes{0x81, 0, 3, 0, 2, 0, 0, 1, 0, 0x20, 0xA7, 0}));
}

// A bit change at index n covers the bytes from the address up to the one holding the bit:
// n / 8 + 1 of them, so the frame grows at 8 and 16, not after 7 and 15. Both ports send it,
// each with its own device byte; the sums carry into their high byte.
TEST(PanelProtocol, BitChangeFramesGrowAtEachByteBoundaryOnBothPorts)
{
    PlcRig rig(proto::PanelBinary, proto::PanelBinary);
    rig.settings.uploadOnChange = true;
    rig.settings.ports[0].deviceAddress = 3;
    rig.settings.ports[1].deviceAddress = 9;
    rig.apply();
    const Bytes data{0xA0, 0xB1, 0xC2, 0xD3};
    struct Case {
        std::uint32_t bit;
        Bytes port1, port2;
    };
    const Bytes one1{0x81, 0, 3, 0x34, 0x12, 0, 0, 1, 0, 0xA0, 0x6B, 0x01};
    const Bytes one2{0x81, 0, 9, 0x34, 0x12, 0, 0, 1, 0, 0xA0, 0x71, 0x01};
    const Bytes two1{0x81, 0, 3, 0x34, 0x12, 0, 0, 2, 0, 0xA0, 0xB1, 0x1D, 0x02};
    const Bytes two2{0x81, 0, 9, 0x34, 0x12, 0, 0, 2, 0, 0xA0, 0xB1, 0x23, 0x02};
    const std::vector<Case> cases{
        {0, one1, one2},
        {7, one1, one2},
        {8, two1, two2},
        {15, two1, two2},
        {16, {0x81, 0, 3, 0x34, 0x12, 0, 0, 3, 0, 0xA0, 0xB1, 0xC2, 0xE0, 0x02},
         {0x81, 0, 9, 0x34, 0x12, 0, 0, 3, 0, 0xA0, 0xB1, 0xC2, 0xE6, 0x02}},
    };
    for (const Case& c : cases) {
        rig.io.sent.clear();
        // The run-time change and each port's own form give the same frames.
        rig.links.onVarWrite(0x1234, sim::kBitChange | c.bit, data, 0);
        rig.links.SendPanelWriteFrame(1, 0x1234, sim::kBitChange | c.bit, data);
        rig.links.SendPanelWriteFrame(2, 0x1234, sim::kBitChange | c.bit, data);
        ASSERT_EQ(rig.io.sent.size(), 4u) << "bit " << c.bit;
        for (std::size_t i = 0; i < 4; ++i) {
            const int port = i == 0 || i == 2 ? 1 : 2;
            EXPECT_EQ(rig.io.sent[i].port, port) << "bit " << c.bit << ", frame " << i;
            EXPECT_EQ(rig.io.sent[i].bytes, port == 1 ? c.port1 : c.port2) << "bit " << c.bit << ", frame " << i;
        }
    }
}

// The tick on one thread, the two ports' monitor threads, run-time changes from a third and the
// program's ring taken on the test's own: every link value is guarded (ThreadSanitizer run).
TEST(PlcThreads, TickMonitorsAndChangesRunTogether)
{
    PlcRig rig(proto::ModbusMaster, proto::PanelBinary);
    rig.settings.ports[1].deviceAddress = 5;
    rig.settings.uploadOnChange = true;
    rig.apply();
    rig.load({plcRecord(3, 0, 4, 100, 2), plcRecord(1, 0, 16, 120, 2)});
    auto ring = std::make_unique<sim::SerialRxRing>();
    constexpr int kRounds = 600;
    const Bytes reply = withCrc({1, 3, 8, 1, 2, 3, 4, 5, 6, 7, 8});
    std::atomic<int> producing{3};
    std::atomic<long> pushed{0};
    const auto dispatch = [&](const Bytes& bytes, int com) {
        for (auto b : bytes)
            DispatchSerialByte(rig.links, ring.get(), b, com);
        pushed += static_cast<long>(bytes.size());
    };
    std::thread ticker([&] {
        for (int i = 0; i < 4 * kRounds; ++i)
            rig.tick();
    });
    std::thread port1([&] {
        for (int i = 0; i < kRounds; ++i)
            dispatch(reply, 1);
        --producing;
    });
    std::thread port2([&] {
        for (int i = 0; i < kRounds; ++i)
            dispatch(panel(0, 5, 0x200 + (i % 16), {static_cast<std::uint8_t>(i)}, 1), 2);
        --producing;
    });
    std::thread changes([&] {
        for (int i = 0; i < kRounds; ++i) {
            const Bytes value{static_cast<std::uint8_t>(i), 0};
            rig.links.onVarWrite(100 + 2 * (i % 4), 2, value, 0);
            rig.links.onVarWrite(121, 0x80000000u | (i % 8), Bytes{1}, 0);
        }
        --producing;
    });
    long taken = 0;
    while (producing.load() > 0 || ring->pending().load() > 0)
        taken += ring->take() ? 1 : 0;
    ticker.join();
    port1.join();
    port2.join();
    changes.join();
    EXPECT_LE(taken, pushed.load());
    EXPECT_GE(taken, std::min<long>(pushed.load(), 1)); // the program heard the ports
    // Each of the sixteen panel addresses holds the last byte written to it.
    for (int a = 0; a < 16; ++a)
        EXPECT_EQ(rig.live->readByte(0x200 + a), static_cast<std::uint8_t>((kRounds - 1 - a) / 16 * 16 + a)) << a;
    EXPECT_GT(rig.io.sentCount(), 0u);
}

// A port answers a request only where its protocol makes the panel a slave: the panel's own
// protocol and the Modbus RTU slave each answer theirs; every other protocol, a PLC master
// waiting for nothing and the touch controllers included, sends nothing.
TEST(PlcReceive, OnlyTheSlaveProtocolsAnswerRequests)
{
    const Bytes panelRead = panel(1, 2, 0x100, {}, 2);
    const Bytes modbusRead = withCrc({2, 3, 0, 0, 0, 1});
    for (const proto::ProtocolInfo& p : proto::AllProtocols()) {
        SCOPED_TRACE(p.number);
        PlcRig rig(p.number);
        rig.feed(panelRead);
        EXPECT_EQ(rig.io.sentCount(), p.number == proto::PanelBinary ? 1u : 0u);
        rig.io.sent.clear();
        rig.feed(modbusRead);
        EXPECT_EQ(rig.io.sentCount(), p.number == proto::ModbusSlave ? 1u : 0u);
    }
}

TEST(ModbusSlave, AnswersInsideTheBankOnly)
{
    PlcRig rig(proto::ModbusSlave);
    rig.settings.ports[0].deviceAddress = 1;
    rig.settings.slaveRegisterBase = 100;
    rig.settings.slaveHmiBase = 200;
    rig.apply();
    EXPECT_TRUE(rig.live->write(204, 2, 0x1234));
    rig.feed(withCrc({1, 3, 0, 102, 0, 1}));
    EXPECT_EQ(rig.io.last(), withCrc({1, 3, 2, 0x12, 0x34}));
    rig.feed(withCrc({1, 6, 0, 101, 0xAB, 0xCD}));
    EXPECT_EQ(rig.live->read(202, 2), 0xABCDu);
    EXPECT_EQ(rig.io.last(), withCrc({1, 6, 0, 101, 0xAB, 0xCD}));
    const auto count = rig.io.sentCount();
    rig.feed(withCrc({1, 3, 0, 99, 0, 1}));                              // below the base
    rig.feed(withCrc({1, 16, 0x7F, 0xFF, 0, 2, 4, 1, 2, 3, 4}));         // leaves the bank
    EXPECT_EQ(rig.io.sentCount(), count);
    rig.feed(withCrc({1, 16, 0, 100, 0, 2, 4, 1, 2, 3, 4}));
    EXPECT_EQ(rig.live->read(200, 4), 0x03040102u);
    EXPECT_EQ(rig.io.last(), withCrc({1, 16, 0, 100, 0, 2}));
    rig.feed(withCrc({2, 3, 0, 102, 0, 1})); // another station
    EXPECT_EQ(rig.io.sentCount(), count + 1);
}

// The register quantity and the byte count come from the wire: a request whose quantity is
// none, past what one byte count can carry, or not the one its byte count says stores nothing
// and is answered with exception 03 (illegal data value), whatever room the port's length leaves.
TEST(ModbusSlave, QuantitiesAndByteCountsFromTheWireAreChecked)
{
    const auto registers = [](int quantity) {
        Bytes data{1, 16, 0, 0, static_cast<std::uint8_t>(quantity >> 8), static_cast<std::uint8_t>(quantity),
                   static_cast<std::uint8_t>(2 * quantity)};
        data.resize(data.size() + static_cast<std::size_t>(2 * quantity), 0x5A);
        return withCrc(data);
    };
    constexpr std::size_t kRefused = 0;
    const struct {
        const char* what;
        Bytes request;
        std::size_t answerSize; // kRefused: the exception
    } cases[] = {
        {"read of one", withCrc({1, 3, 0, 0, 0, 1}), 7},
        {"read of 125, the most", withCrc({1, 3, 0, 0, 0, 125}), 255},
        {"read of none", withCrc({1, 3, 0, 0, 0, 0}), kRefused},
        {"read of 126", withCrc({1, 3, 0, 0, 0, 126}), kRefused},
        {"read of 257, one in the low byte", withCrc({1, 3, 0, 0, 1, 1}), kRefused},
        {"write of two", withCrc({1, 16, 0, 0, 0, 2, 4, 1, 2, 3, 4}), 8},
        {"write of 123, the most", registers(123), 8},
        {"write of 124", registers(124), kRefused},
        {"write of one with four bytes", withCrc({1, 16, 0, 0, 0, 1, 4, 1, 2, 3, 4}), kRefused},
        {"write of two with three bytes", withCrc({1, 16, 0, 0, 0, 2, 3, 1, 2, 3}), kRefused},
        {"write of none", withCrc({1, 16, 0, 0, 0, 0, 0}), kRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlcRig rig(proto::ModbusSlave);
        rig.settings.ports[0].deviceAddress = 1;
        rig.settings.ports[0].maxLength = 1024;
        rig.settings.slaveHmiBase = 0x100;
        rig.apply();
        const auto before = rig.live->snapshot();
        rig.feed(c.request);
        ASSERT_EQ(rig.io.sentCount(), 1u);
        if (c.answerSize == kRefused) {
            EXPECT_EQ(rig.io.last(), withCrc({1, static_cast<std::uint8_t>(c.request[1] | 0x80), 0x03}));
            EXPECT_TRUE(before == rig.live->snapshot());
            continue;
        }
        EXPECT_EQ(rig.io.last().size(), c.answerSize);
    }
}

TEST(SerialDispatch, BytesOfAnUnknownComNumberAreDropped)
{
    PlcRig rig(proto::ModbusMaster, proto::ModbusMaster);
    rig.settings.com = {4, 6};
    rig.settings.connected = {true, false};
    rig.apply();
    rig.load({plcRecord(3, 0, 1, 100)});
    rig.tick();
    ASSERT_EQ(rig.links.pollState(1), Sent);
    auto ring = std::make_unique<sim::SerialRxRing>();
    // COM 5 is no port's; COM 6 is port 2's, which is not connected.
    for (const int com : {5, 6})
        for (auto b : withCrc({1, 3, 2, 0, 7}))
            DispatchSerialByte(rig.links, ring.get(), b, com);
    EXPECT_EQ(ring->pending().load(), 0);
    EXPECT_EQ(rig.links.pollState(1), Sent);
    EXPECT_EQ(rig.live->read(100, 2), 0u);
}

} // namespace
} // namespace qv::test
