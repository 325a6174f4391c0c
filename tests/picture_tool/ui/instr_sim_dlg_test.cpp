// The display-instruction dialog offscreen: the hex text of every entry's defaults, numbers
// in two bytes, a pty peer on a mapped COM port that receives the bytes and answers with
// touch reports and sound codes, the panel's USB link, and no port at all.
#include "device/virtual_panel/sim_usb_host.h"
#include "platform/qt/qtext.h"
#include "platform/text/system_error.h" // utf8Chars
#include "tests/fixtures/temp_dir.h"
#include "tests/platform/serial_pty_fixture.h"
#include "picture_tool/ui/instr_sim_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/app/qt_app.h"

namespace qv::picture_tool {
namespace {

QApplication& app()
{
    return test::qtApp();
}

// Runs the event loop until `done` holds or a generous limit passes.
bool waitFor(const std::function<bool()>& done)
{
    // 2000 rounds of 5 ms give about ten seconds; the last done() reports the state even if the
    // loop ran out, so the caller's ASSERT fails instead of hanging.
    for (int i = 0; i < 2000 && !done(); ++i)
        QTest::qWait(5);
    return done();
}

// Each test gets its own folder for the wave files, and the dialog's hooks record its messages,
// error boxes and played sounds here instead of showing or playing them.
struct InstrFixture : ::testing::Test {
    test::TempDir folder;
    std::vector<QString> messages;
    std::vector<std::pair<QString, QString>> errors; // title, text
    std::vector<std::filesystem::path> waves;
    void SetUp() override
    {
        app();
        ::setenv("QV_NONINTERACTIVE", "1", 1);
        ::setenv("QV_EZUSB_IDS", "5345:1256", 1); // the simulated panels' ids
        // Each test starts with no COM port mapped; TearDown clears the mapping so that a later
        // test inherits no peer.
        test::mapComPorts({});
    }
    void TearDown() override { qv::test::mapNoComPorts(); }
    std::unique_ptr<CInstrSimDlg> open(usb::UsbHost* host = nullptr, int baudIndex = 0)
    {
        // The baud index comes first (0 by default, 2 gives 115200 below); a null host means no
        // USB panel is offered.
        auto dlg = std::make_unique<CInstrSimDlg>(baudIndex, host, folder.path());
        dlg->showMessage = [this](const QString& t) { messages.push_back(t); };
        dlg->showError = [this](const QString& title, const QString& t) { errors.emplace_back(title, t); };
        dlg->playSound = [this](const std::filesystem::path& p) { waves.push_back(p); };
        return dlg;
    }
};

TEST_F(InstrFixture, EveryEntrysDefaultsGiveTheExactHexText)
{
    // Each text is 0x81 and the entry's code written together with the next byte, then
    // space-separated bytes, ending in 0x84; entry 6, for example, is 812000 00 00 00 00 00 84.
    const std::vector<std::pair<int, std::string>> cases{
        {0, "8100FF FF FF 00 00 00 00 00 00 00 48 65 6C 6C 6F 20 31 32 33 84"},
        {1, "8101FF FF FF 00 00 00 00 00 00 00 48 65 6C 6C 6F 20 31 32 33 84"},
        {2, "8102FF FF FF 00 00 00 00 00 00 00 48 65 6C 6C 6F 20 31 32 33 84"},
        {3, "8110FF FF FF 00 00 00 00 00 00 00 00 00 84"},
        {4, "8111FF FF FF 00 00 00 00 00 00 00 00 00 84"},
        {5, "8112FF FF FF 00 00 00 00 00 00 00 00 00 84"},
        {6, "812000 00 00 00 00 00 84"},
        {7, "812100 00 00 00 00 00 00 01 05 84"},
        {8, "812200 00 00 00 00 00 00 01 05 84"},
        {9, "8130FF FF FF 00 00 00 00 02 00 02 00 02 84"},
        {10, "8131FF FF FF 00 05 00 05 01 00 01 00 84"},
        {11, "8132FF FF FF 01 00 01 00 02 00 02 00 84"},
        {12, "813300 FF 00 01 00 01 00 01 00 01 00 84"},
        {13, "8134FF FF FF 02 00 02 00 01 00 01 00 84"},
        {14, "8135FF 00 00 84"},
    };
    auto dlg = open();
    EXPECT_EQ(dlg->instructionCombo()->count(), 15);
    // Because the combo opens on entry 6, the loop's first setCurrentIndex(0) is a real change
    // that rebuilds the text.
    EXPECT_EQ(dlg->instructionCombo()->currentIndex(), 6); // the entry shown first
    for (const auto& [entry, hex] : cases) {
        dlg->instructionCombo()->setCurrentIndex(entry);
        EXPECT_EQ(dlg->codeEdit()->text().toStdString(), hex) << entry;
    }
    // Entry 14 hides value field 0, while entry 7 shows field 4 with its label.
    dlg->instructionCombo()->setCurrentIndex(14);
    EXPECT_TRUE(dlg->valueEdit(0)->isHidden());
    dlg->instructionCombo()->setCurrentIndex(7);
    EXPECT_FALSE(dlg->valueEdit(4)->isHidden());
    EXPECT_EQ(dlg->valueLabel(4)->text(), toQString("时间间隔"));
}

TEST_F(InstrFixture, EditsRebuildTheTextAndRefuseWhatTheWireCannotCarry)
{
    auto dlg = open();
    // Field 2 set to 300 turns the fifth and sixth bytes after the lead into 03 00; the pty test
    // expects the same nine bytes on the wire.
    dlg->valueEdit(2)->setText(QStringLiteral("300"));
    EXPECT_EQ(dlg->codeEdit()->text(), QStringLiteral("812000 00 00 00 03 00 84"));
    dlg->valueEdit(0)->setText(QStringLiteral("25600"));
    // Only the loss of the 81 lead is checked here, not what replaces it.
    EXPECT_FALSE(dlg->codeEdit()->text().startsWith(QStringLiteral("81")));
    dlg->valueEdit(0)->setText(QStringLiteral("0"));
    dlg->instructionCombo()->setCurrentIndex(14);
    // A colour above 255 is refused with a single message and the field is emptied; the empty
    // field then counts as 00, so the default 8135FF 00 00 84 becomes 813500 00 00 84.
    dlg->colourEdit(5)->setText(QStringLiteral("256"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], toQString("输入的颜色值不能超过255!!"));
    EXPECT_TRUE(dlg->colourEdit(5)->text().isEmpty());
    EXPECT_EQ(dlg->codeEdit()->text(), QStringLiteral("813500 00 00 84"));
    // pickColour stands in for the colour dialog; QColor(1, 2, 3) comes out as 03 02 01, blue
    // first.
    dlg->pickColour = [] { return std::optional(QColor(1, 2, 3)); };
    dlg->pickButton(1)->click();
    EXPECT_EQ(dlg->codeEdit()->text(), QStringLiteral("813503 02 01 84"));
}

TEST_F(InstrFixture, WithoutPortOrUsbConnectSaysSo)
{
    auto dlg = open();
    // With no mapped port and no host the list is empty and send is disabled; connect only reports
    // and stays disconnected.
    EXPECT_EQ(dlg->portCombo()->count(), 0);
    EXPECT_FALSE(dlg->sendButton()->isEnabled());
    dlg->connectButton()->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], toQString("电脑无串口或USB没连接！！"));
    EXPECT_FALSE(dlg->connected());
}

TEST_F(InstrFixture, PtyPeerGetsTheBytesAndItsRepliesPlayAndShowTouches)
{
    test::PtyPeer peer;
    // The pty is mapped as COM3, which is the name the port combo shows.
    test::mapComPorts({{3, peer.path()}});
    auto dlg = open(nullptr, 2);
    EXPECT_EQ(dlg->baud(), 115200);
    ASSERT_EQ(dlg->portCombo()->count(), 1);
    EXPECT_EQ(dlg->portCombo()->currentText(), QStringLiteral("COM3"));
    dlg->connectButton()->click();
    ASSERT_TRUE(dlg->connected()) << (messages.empty() ? "" : messages.back().toStdString());
    EXPECT_EQ(dlg->connectButton()->text(), toQString("断开连接"));
    EXPECT_FALSE(dlg->portCombo()->isEnabled());
    dlg->valueEdit(2)->setText(QStringLiteral("300"));
    dlg->sendButton()->click();
    // receive waits up to ten seconds for exactly nine bytes, the ones the edit test builds as
    // text.
    EXPECT_EQ(peer.receive(9, std::chrono::seconds(10)),
              (std::vector<unsigned char>{0x81, 0x20, 0, 0, 0, 0, 3, 0, 0x84}));

    // Four bytes without the lead byte change nothing; a sound code plays inside a report.
    peer.send({1, 2, 3, 4, 0xF4, 1, 0xB3, 2, 40});
    // The wait ends when the Y label leaves its blank text; the four bytes sent before 0xF4 must
    // not have changed it.
    ASSERT_TRUE(waitFor([&] { return dlg->yLabel()->text() != toQString("Y：    "); }));
    // The expected X, 100 + 0xB3 = 279, and Y, 240, come from the bytes after 0xF4; the 0xB3 among
    // them also plays 4.wav.
    EXPECT_EQ(dlg->xLabel()->text(), toQString("X：") + QString::number(100 + 0xB3));
    EXPECT_EQ(dlg->yLabel()->text(), toQString("Y：240"));
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0], folder / "4.wav");

    // The table is not in code order: 0xB2 plays 3.wav and 0xB4 plays 2.wav. Each code goes in its
    // own send, and the waves must come back in the same order.
    const std::vector<std::pair<std::uint8_t, std::string>> sounds{
        {0xB0, "0.wav"}, {0xB1, "1.wav"}, {0xB2, "3.wav"}, {0xB3, "4.wav"}, {0xB4, "2.wav"},
        {0xB5, "GameOver.wav"}, {0xB6, "GameStart.wav"}, {0xBA, reinterpret_cast<const char*>(u8"碰撞.wav")}};
    waves.clear();
    for (const auto& [code, file] : sounds)
        peer.send({code});
    ASSERT_TRUE(waitFor([&] { return waves.size() == sounds.size(); }));
    for (std::size_t i = 0; i < sounds.size(); ++i)
        EXPECT_EQ(waves[i], folder / sounds[i].second) << i;

    // A second click on the connect button disconnects and restores its caption.
    dlg->connectButton()->click();
    EXPECT_FALSE(dlg->connected());
    EXPECT_EQ(dlg->connectButton()->text(), toQString("连接设备"));
}

// The far end hangs up: the dialog says which call failed and why, closes the port and offers
// the connection again, which a new line then takes.
TEST_F(InstrFixture, ALostLineIsReportedOnceAndTheDialogCanConnectAgain)
{
    // The peer is held by pointer so that it can be dropped and replaced by a new line later.
    auto peer = std::make_unique<test::PtyPeer>();
    test::mapComPorts({{3, peer->path()}});
    auto dlg = open();
    ASSERT_EQ(dlg->portCombo()->count(), 1);
    dlg->connectButton()->click();
    ASSERT_TRUE(dlg->connected());
    peer->hangUp();
    // The loss comes only through showError; the messages list must stay empty.
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].first, QStringLiteral("Application Error"));
    // The text names the failed call, gives the system's reason for the loss and the port number,
    // each on a line ending in a newline.
    const std::string expected =
        std::string("WARNING:  WaitCommEvent() Failed with the following error: \n") + utf8Chars(u8"设备已断开") + "\nPort: 3\n";
    EXPECT_EQ(errors[0].second.toStdString(), expected);
    EXPECT_FALSE(dlg->connected());
    EXPECT_EQ(dlg->connectButton()->text(), toQString("连接设备"));
    EXPECT_TRUE(dlg->portCombo()->isEnabled());
    EXPECT_FALSE(dlg->sendButton()->isEnabled());
    EXPECT_TRUE(messages.empty());

    // Connecting again opens the port anew; the old line's loss is not told twice.
    peer = std::make_unique<test::PtyPeer>();
    // COM3 is remapped to the new pty before the reconnect, so the dialog opens the port anew.
    test::mapComPorts({{3, peer->path()}});
    dlg->connectButton()->click();
    ASSERT_TRUE(dlg->connected()) << (messages.empty() ? "" : messages.back().toStdString());
    dlg->instructionCombo()->setCurrentIndex(14);
    dlg->sendButton()->click();
    // These are entry 14's defaults, 81 35 FF 00 00 84, sent over the new line.
    EXPECT_EQ(peer->receive(6, std::chrono::seconds(10)), (std::vector<unsigned char>{0x81, 0x35, 0xFF, 0, 0, 0x84}));
    // Still one error: the old line's loss is not reported a second time.
    EXPECT_EQ(errors.size(), 1u);
}

// The probe opens each port on the dialog's one port, each open (or failed open) ending the
// one before: COM9, probed last, stays with the dialog when it opened, until a connection.
TEST_F(InstrFixture, TheLastProbedPortStaysOpenUntilAConnection)
{
    // Two peers are mapped, and the dialog probes both while it builds its port list.
    test::PtyPeer first, last;
    test::mapComPorts({{3, first.path()}, {9, last.path()}});
    auto dlg = open();
    ASSERT_EQ(dlg->portCombo()->count(), 2);
    CComPort other;
    // COM3 opens because the next probe let it go; COM9 fails because the dialog still holds it.
    EXPECT_TRUE(other.InitPort(nullptr, 3, 9600, 'N', 8, 1, CommEvent::RxChar, 16)) << "let go by the next probe";
    EXPECT_FALSE(other.InitPort(nullptr, 9, 9600, 'N', 8, 1, CommEvent::RxChar, 16)) << "the dialog holds COM9";
    // other must close COM3 so that the dialog's connection can take it.
    other.ClosePort();
    dlg->portCombo()->setCurrentIndex(0);
    dlg->connectButton()->click(); // COM3 now, and COM9 let go
    ASSERT_TRUE(dlg->connected()) << (messages.empty() ? "" : messages.back().toStdString());
    // Connecting to COM3 made the dialog release COM9, so another port object can now open it.
    EXPECT_TRUE(other.InitPort(nullptr, 9, 9600, 'N', 8, 1, CommEvent::RxChar, 16));
}

// A port another program holds is taken, as before; only refused settings name their call.
TEST_F(InstrFixture, APortHeldElsewhereIsTaken)
{
    test::PtyPeer peer;
    test::mapComPorts({{3, peer.path()}});
    auto dlg = open();
    ASSERT_EQ(dlg->portCombo()->count(), 1);
    CComPort holder;
    // The holder takes COM3 first, so connect fails with the busy message and no error box.
    ASSERT_TRUE(holder.InitPort(nullptr, 3, 9600, 'N', 8, 1, CommEvent::RxChar, 16));
    dlg->connectButton()->click();
    EXPECT_FALSE(dlg->connected());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], toQString("串口被占用"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(InstrFixture, PanelUsbLinkTakesTheBytesAsRawData)
{
    // One EzUsb panel whose ids match QV_EZUSB_IDS from SetUp; the combo lists it as EZUSB-0.
    device::virtual_panel::SimUsbHost host;
    device::virtual_panel::SimPanelSettings s;
    s.kind = usb::UsbKind::EzUsb;
    auto panel = host.add(s);
    auto dlg = open(&host);
    ASSERT_EQ(dlg->portCombo()->count(), 1);
    EXPECT_EQ(dlg->portCombo()->currentText(), QStringLiteral("EZUSB-0"));
    dlg->connectButton()->click();
    dlg->instructionCombo()->setCurrentIndex(14);
    dlg->sendButton()->click();
    EXPECT_TRUE(messages.empty());
    // events().raw collects the bytes the panel took as raw data, here exactly entry 14's six
    // bytes.
    EXPECT_EQ(panel->events().raw, (std::vector<std::uint8_t>{0x81, 0x35, 0xFF, 0, 0, 0x84}));
}

// A send that does not reach the panel, unplugged or with its transfer failing, says so.
TEST_F(InstrFixture, AUsbSendThatFailsAsksToCheckTheLink)
{
    // Two spoilers: unplugging the panel, or stalls injected on the next eight transfers counted
    // from the current transferCount().
    const std::pair<const char*, std::function<void(device::virtual_panel::SimPanel&)>> cases[] = {
        {"unplugged", [](device::virtual_panel::SimPanel& p) { p.unplug(); }},
        {"transfer fails",
         [](device::virtual_panel::SimPanel& p) {
             for (std::size_t i = 0; i < 8; ++i)
                 p.injectFault(p.transferCount() + i, device::virtual_panel::SimFault::Stall);
         }},
    };
    // Each case builds its own host, panel and dialog, and clears messages so that its
    // expectations stand alone.
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        messages.clear();
        device::virtual_panel::SimUsbHost host;
        device::virtual_panel::SimPanelSettings s;
        s.kind = usb::UsbKind::EzUsb;
        auto panel = host.add(s);
        auto dlg = open(&host);
        dlg->connectButton()->click();
        ASSERT_TRUE(dlg->connected());
        spoil(*panel);
        dlg->sendButton()->click();
        EXPECT_EQ(messages, std::vector<QString>{toQString("请检查USB是否连接!!!")});
        // In neither case do any raw bytes reach the panel.
        EXPECT_TRUE(panel->events().raw.empty());
    }
}

} // namespace
} // namespace qv::picture_tool
