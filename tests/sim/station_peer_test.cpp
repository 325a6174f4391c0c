// Indicators on coils of a libmodbus slave: one left at station 0, the broadcast no slave
// answers, is named once in the output bar; one at the station its port's settings hold is
// read and its stored reply repaints the view; a station that never answers is named once,
// with what was asked of it; an indicator and a bit switch on the same coil make one read.
#include "model/params/blocks/state_picture_block.h"
#include "model/params/kind_defaults.h"
#include "model/vars/hmi_vars.h"
#include "tests/sim/modbus_project_fixture.h"

namespace qv::sim {
namespace {

namespace lamp = blocks::lamp;

constexpr int kCoil = 5;

class StationPeer : public ModbusProjectFixture {
protected:
    void SetUp() override
    {
        ModbusProjectFixture::SetUp();
        screen = addWindow("s0.drw");
        server.mapping->tab_bits[kCoil] = 1;
    }
    // A control placed from the palette whose bit the sheet links to coil `coil` of
    // `station` through "功能码:0x1(读线圈)" (the hidden variable names the coil's byte).
    CDrawObj* place(ShapeKind kind, std::uint8_t station, int coil)
    {
        auto made = std::make_unique<CDrawRect>(Rect{10, 10, 60, 60});
        made->SetKind(kind);
        CDrawObj* obj = screen->AddObject(std::move(made));
        EXPECT_TRUE(SetKindDefaults(*obj, *app).refused.empty());
        const std::string name = "m_PlcCom1SlaveAdr" + std::to_string(station) + "MB" + std::to_string(coil >> 3);
        const int row = FindOrAddHmiVar(*app, "unsigned char", name, "1", "PLC专用HMI变量");
        EXPECT_GE(row, 0);
        const lamp::Link link = kind == ShapeKind::Indicator ? blocks::indicator::kBitLink : blocks::bit_switch::kBitLink;
        obj->SetParam(lamp::kBitIndex, row);
        obj->SetParam(lamp::kBitNumber, static_cast<std::uint8_t>(coil & 7));
        obj->SetParam(link.target(), 1);
        obj->SetParam(link.elementType(), 0);
        obj->SetParam(link.station(), station);
        obj->SetParam(link.elementNumber(), coil);
        return obj;
    }
    void start()
    {
        app->m_bLoadSavedVars = 1;
        app->RebuildSimulation();
        app->PollPlcPorts();
    }
    CDrawDoc* screen = nullptr;
};

TEST_F(StationPeer, BroadcastReadIsNamedOnceAndThePortsStationIsAnswered)
{
    CDrawObj* broadcast = place(ShapeKind::Indicator, 0, 3);
    CDrawObj* answered = place(ShapeKind::Indicator, 1, kCoil);
    start();
    const std::string named = qv::test::gbkText(
        u8"串口1：站号0是广播地址，读取不会得到回应（有控件的PLC站号是0，请改为PLC的站号）\r\n");
    EXPECT_EQ(drainOutput(), named);

    const std::int32_t address = answered->Param(lamp::kBitAddress);
    ASSERT_GE(address, 0);
    EXPECT_TRUE(pollUntil([&] { return (app->m_VarMemRun.read(address, 1).value_or(0) >> kCoil & 1) != 0; }));

    // Rebuilt after an edit, the same poll is not named again; mended and broken again, it is.
    app->RebuildSimulation();
    EXPECT_EQ(drainOutput(), "");
    broadcast->SetParam(blocks::indicator::kBitLink.station(), 1);
    app->RebuildSimulation();
    EXPECT_EQ(drainOutput(), "");
    broadcast->SetParam(blocks::indicator::kBitLink.station(), 0);
    app->RebuildSimulation();
    EXPECT_EQ(drainOutput(), named);

    // With the dynamic slave address a stored 0 is a look-up, not the broadcast.
    project->SetSetting(settings::kDynamicSlaveAddress, 1);
    start();
    EXPECT_EQ(drainOutput(), "");
}

TEST_F(StationPeer, AStoredReplyRepaintsTheView)
{
    CDrawObj* answered = place(ShapeKind::Indicator, 1, kCoil);
    start();
    app->m_bSimRepaint = 0;
    const std::int32_t address = answered->Param(lamp::kBitAddress);
    ASSERT_GE(address, 0);
    ASSERT_TRUE(pollUntil([&] { return app->m_bSimRepaint.load() != 0; }));
    EXPECT_NE(app->m_VarMemRun.read(address, 1).value_or(0) >> kCoil & 1, 0u);
}

// The slave answers station 1 only (libmodbus takes the requests that follow one for another
// station as its answer, so station 2 stands alone here).
TEST_F(StationPeer, AStationThatNeverAnswersIsNamedOnce)
{
    project->SetSetting(settings::kPorts[0].link.timeout, 10); // four ticks
    place(ShapeKind::Indicator, 2, kCoil);
    start();
    EXPECT_EQ(drainOutput(), "");
    const std::string silent = qv::test::gbkText(u8"串口1: PLC站号2无响应, 线圈0, 变量地址");
    std::string output;
    ASSERT_TRUE(pollUntil([&] {
        output += drainOutput();
        return output.find(silent) != std::string::npos;
    }));
    const int seen = server.received;
    ASSERT_TRUE(pollUntil([&] { return server.received >= seen + 10; }));
    output += drainOutput();
    EXPECT_EQ(output.find(silent), output.rfind(silent));
    EXPECT_EQ(output.substr(output.size() - 2), "\r\n");
}

TEST_F(StationPeer, AnIndicatorAndABitSwitchOnOneCoilMakeOneRead)
{
    place(ShapeKind::Indicator, 1, kCoil);
    place(ShapeKind::BitSwitch, 1, kCoil);
    start();
    EXPECT_EQ(drainOutput(), "");
    // One request record, the only one the link polls.
    EXPECT_EQ(runtime->RequestTables()[0].count(), 1);
    EXPECT_EQ(runtime->Block().count(), 1);
    ASSERT_TRUE(pollUntil([&] { return server.received >= 3; }));
}

} // namespace
} // namespace qv::sim
