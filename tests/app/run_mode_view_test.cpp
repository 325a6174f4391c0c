// The simulator's run-mode view with real mouse events: controls of the shown screen react,
// the port writer hears each change before the bank holds it, the key click plays once per
// press, a touch controller's pen packets press the view at the panel point and drag while
// held, and timer 0 follows the period the user code asks for.
#include "model/params/block_bytes.h"
#include "model/params/blocks/area_block.h"
#include "model/document/touch_block.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"
#include "sim/runtime/var_write.h"
#include "app/view/run_view_link.h"
#include "tests/app/run_view_fixture.h"
#include "tests/platform/serial_pty_fixture.h"
#include "tests/sim/plc_peer_bytes.h"
#include "model/protocols/serial_protocols.h"
#include "tests/fixtures/result_check.h"

#include <cstring>
#include <thread>

namespace qv::test {
namespace {

class Recorder : public sim::PortWriter {
public:
    explicit Recorder(const VarBank& bank) : bank_(bank) {}
    void OnVarWrite(std::int64_t address, std::uint32_t length, std::span<const std::uint8_t>) override
    {
        seen.push_back({address, length, bank_.readByte(address).value_or(0)});
    }
    struct Seen {
        std::int64_t address;
        std::uint32_t length;
        std::uint8_t before;
    };
    std::vector<Seen> seen;

private:
    const VarBank& bank_;
};

class RunModeView : public RunViewFixture {
protected:
    void SetUp() override
    {
        RunViewFixture::SetUp();
        ASSERT_FALSE(HasFailure());
        recorder = std::make_unique<Recorder>(app->m_VarMemRun);
        runtime->SetPortWriter(recorder.get());
        runtime->keyClick = [this] { ++clicks; };
        ASSERT_NO_FATAL_FAILURE(showSimulator());
    }
    // A bit switch on the screen setting bit 0 of byte 900 (panel rectangle 100..200 x 100..150).
    CDrawObj& bitSwitch()
    {
        auto obj = std::make_unique<CDrawRect>(Rect{138, 138, 238, 188});
        obj->SetKind(ShapeKind::BitSwitch);
        blockWriteI32(obj->m_Params, 20, 900);
        return *doc->AddObject(std::move(obj));
    }
    void clickSim(Point p) { QTest::mouseClick(simView->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y)); }

    std::unique_ptr<Recorder> recorder;
    int clicks = 0;
};

TEST_F(RunModeView, RealClicksReachTheShownScreen)
{
    bitSwitch();
    ASSERT_EQ(app->m_strSimScreen, "win0.drw");
    clickSim({150, 150});
    EXPECT_EQ(app->m_VarMemRun.readByte(900), 1);
    ASSERT_EQ(recorder->seen.size(), 1u);
    EXPECT_EQ(recorder->seen[0].length, sim::kBitChange | 0u);
    EXPECT_EQ(recorder->seen[0].before, 0); // announced before the store
    const auto keySound = SystemVarAddress(*app, SystemVar::KeySound, 1);
    EXPECT_EQ(clicks, keySound && app->m_VarMem.readByte(*keySound).value_or(0) != 0 ? 1 : 0);

    clickSim({600, 400}); // outside: nothing changes
    EXPECT_EQ(recorder->seen.size(), 1u);
}

// A left click operates nothing while another view is active, and the release of a press made
// then does not reach the controls either; a compile running does not hold it back.
TEST_F(RunModeView, LeftClicksWaitForTheActiveViewNotForACompile)
{
    bitSwitch();
    simView->SetActive(false);
    clickSim({150, 150});
    QTest::mouseDClick(simView->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    EXPECT_EQ(app->m_VarMemRun.readByte(900), 0);
    EXPECT_TRUE(recorder->seen.empty());
    // Pressed while inactive, released once active: the controls hear neither.
    QTest::mousePress(simView->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    simView->SetActive(true);
    QTest::mouseRelease(simView->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    EXPECT_TRUE(recorder->seen.empty());

    app->m_bCompiling = 1;
    clickSim({150, 150});
    app->m_bCompiling = 0;
    EXPECT_EQ(app->m_VarMemRun.readByte(900), 1) << "active, while compiling";
}

constexpr std::uint8_t kPenDown = 0x81, kPenUp = 0x80;

// Calibrated so that raw = panel point (scale 1, offset 0).
void calibrateOneToOne(TouchCalibration& block)
{
    block[touch::kMarker] = 0x88;
    const float one = 1.0f;
    std::memcpy(&block[touch::kScaleX], &one, 4);
    std::memcpy(&block[touch::kScaleY], &one, 4);
}

// One pen packet at a panel point.
std::vector<std::uint8_t> penPacket(std::uint8_t head, Point p)
{
    return {head, std::uint8_t(p.y >> 7), std::uint8_t(p.y & 0x7F), std::uint8_t(p.x >> 7), std::uint8_t(p.x & 0x7F)};
}

// Calibrated one to one; then pen down and pen up at a panel point inside the bit switch.
std::vector<std::uint8_t> calibratedPenPackets(TouchCalibration& block)
{
    calibrateOneToOne(block);
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t head : {kPenDown, kPenUp})
        for (std::uint8_t b : penPacket(head, {120, 110}))
            bytes.push_back(b);
    return bytes;
}

TEST_F(RunModeView, PenPacketsPressTheViewAtThePanelPoint)
{
    bitSwitch();
    for (std::uint8_t b : calibratedPenPackets(app->ProjectDoc()->m_TouchCalibration))
        simView->OnTouchScreenByte(b);
    EXPECT_EQ(app->m_VarMemRun.readByte(900), 1);
}

// A held pen drags: each packet moves the pointer before it presses, so an area control that
// drags its sub-window takes the window along.
TEST_F(RunModeView, AHeldPenDragsAWindowByItsAreaControl)
{
    const int m = app->m_nMarginX;
    CDrawDoc* pop = app->m_pWindowTemplate->OpenNewDocument("pop.dlg");
    ASSERT_NE(pop, nullptr);
    pop->m_ptWindowOrigin = {100, 100};
    pop->m_nWindowWidth = 200;
    pop->m_nWindowHeight = 100;
    auto area = std::make_unique<CDrawRect>(Rect{m + 110, m + 110, m + 210, m + 160});
    area->SetKind(ShapeKind::AreaControl);
    area->SetParam(blocks::area::kBehaviour, blocks::area::kDragsWindow);
    pop->AddObject(std::move(area));
    app->m_strSimSubWindow = "pop.dlg";

    calibrateOneToOne(app->ProjectDoc()->m_TouchCalibration);
    const std::pair<std::uint8_t, Point> pen[] = {
        {kPenDown, {120, 120}}, {kPenDown, {135, 130}}, {kPenDown, {150, 140}}, {kPenUp, {150, 140}}};
    for (const auto& [head, at] : pen)
        for (std::uint8_t b : penPacket(head, at))
            simView->OnTouchScreenByte(b);
    EXPECT_EQ(pop->m_ptWindowOrigin, (Point{130, 120}));
    app->m_strSimSubWindow.clear();
}

// The bytes come from the project's serial port 1 set to the touch protocol: the port's
// monitor thread hands them on, the view gets them on the GUI thread.
TEST_F(RunModeView, PenPacketsFromTheProjectsSerialPortPressTheView)
{
    bitSwitch();
    CDrawDoc* project = app->ProjectDoc();
    const auto bytes = calibratedPenPackets(project->m_TouchCalibration);
    RunViewLink link(*app);
    link.Attach(*simView);
    runtime->SetTouchSink(&link);
    project->SetSetting(settings::kPorts[0].protocol, protocol::ResistiveTouch);
    // No COM port was listed when the project opened: port 1 is down until it is mapped.
    ASSERT_FALSE(project->IsSerialPortConnected(0));
    PtyPeer peer;
    mapComPorts({{project->m_serial.com1, peer.path()}});
    project->ConnectSerialPort1();
    ASSERT_TRUE(project->IsSerialPortConnected(0));
    runtime->PollPlcPorts(); // the links take the connected port

    peer.send({bytes.begin(), bytes.end()});
    EXPECT_TRUE(waitFor([&] { return app->m_VarMemRun.readByte(900).value_or(0) == 1; }, 20000));

    project->DisconnectSerialPort1(); // joins the monitor thread
    qv::test::mapNoComPorts();
    runtime->SetTouchSink(nullptr);
    link.Detach(*simView);
}

TEST_F(RunModeView, TimerZeroTakesTheCodesPeriod)
{
    app->m_nTimer0Request = 0; // a 0 ms period runs at the fastest allowed instead
    EXPECT_TRUE(waitFor([&] { return driver->Timer0()->interval() == sim::RunTimers::kTimer0FastestMs; }));
    app->m_nTimer0Request = 30;
    EXPECT_TRUE(waitFor([&] { return driver->Timer0()->interval() == 30; }));
}

TEST_F(RunModeView, PanelWriteOfTheScreenNumberSwitchesOnTheGuiThread)
{
    CDrawDoc* project = app->ProjectDoc();
    {
        CDrawDoc second;
        second.m_nWindowWidth = 800;
        second.m_nWindowHeight = 480;
        ASSERT_TRUE(Succeeded(second.OnSaveDocument(dir.path() / "demo" / "window" / "win1.drw")));
    }
    (void)project->AddScreenName("win1.drw"); // the list in memory is what the screen variable picks from
    const auto address = SystemVarAddress(*app, SystemVar::HuaMian, 1);
    ASSERT_TRUE(address);
    struct Case {
        int port;
        std::uint8_t screen;
        const char* shown;
    };
    // Port 2 also shows what it writes; the switch must still happen.
    for (const Case c : {Case{1, 1, "win1.drw"}, Case{2, 0, "win0.drw"}}) {
        SCOPED_TRACE(c.port);
        const std::string before = app->m_strSimScreen;
        project->SetSetting(c.port == 1 ? settings::kPorts[0].protocol : settings::kPorts[1].protocol, protocol::PanelBinary);
        (c.port == 1 ? project->m_serial.station1 : project->m_serial.station2) = 5;
        (c.port == 1 ? project->m_bPort1Connected : project->m_bPort2Connected) = 1;
        app->PollPlcPorts();
        const int com = c.port == 1 ? project->m_serial.com1 : project->m_serial.com2;
        // The port's monitor thread: the bytes, then nothing of the GUI's before the join.
        std::thread monitor([&] {
            for (std::uint8_t b : sim::plc::peer::panel(0, 5, static_cast<std::uint32_t>(*address), {c.screen}, 1))
                app->OnSerialByte(b, com);
        });
        monitor.join();
        EXPECT_EQ(app->m_VarMemRun.readByte(*address), c.screen);
        EXPECT_EQ(app->m_strSimScreen, before); // not switched on the monitor thread
        EXPECT_TRUE(waitFor([&] { return app->m_strSimScreen == c.shown; }));
    }
}

} // namespace
} // namespace qv::test
