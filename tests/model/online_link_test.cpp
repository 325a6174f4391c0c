#include "model/document/draw_doc.h"
#include "model/document/online_link.h"
#include "platform/files/atomic_file.h"
#include "tests/fixtures/temp_dir.h"
#include "platform/serial/com_port.h"
#include "tests/platform/serial_pty_fixture.h"

#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <termios.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

constexpr int kLinkCom = 3;
constexpr int kOtherCom = 10; // where the old close went

// A document whose own settings hold the link (no project is open), with port 1 on a
// pseudo-terminal and COM10 on a second one that must never be touched.
class OnlineLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::mapComPorts({{kLinkCom, link.path()}, {kOtherCom, other.path()}});
        doc = std::make_unique<CDrawDoc>();
        doc->m_serial.com1 = kLinkCom;
        doc->m_serial.baud1 = 9600;
        doc->SetSetting(settings::kPorts[0].dataBits, 1); // 7
        doc->SetSetting(settings::kPorts[0].parity, 2);   // E
        doc->SetSetting(settings::kPorts[0].stopBits, 1); // 2
        drain();
        SerialLinkReports().setWakeup([this] {
            std::lock_guard lock(postedMutex);
            posted = true;
            postedCv.notify_all();
        });
    }
    // The document's port threads may still be reporting a hang-up (a peer closed at the end
    // of a test): they are joined before the wakeup they call goes away.
    void TearDown() override
    {
        doc.reset();
        SerialLinkReports().setWakeup(nullptr);
        drain();
    }

    // Runs the queued GUI-thread work, and what that work queues, as the GUI thread would;
    // returns the status texts of pane 1 in order.
    std::vector<std::string> drain()
    {
        std::vector<std::string> texts;
        while (SerialLinkReports().drain([&](Report& r) {
            if (auto* s = std::get_if<ReportStatus>(&r)) {
                EXPECT_EQ(s->pane, pane);
                texts.push_back(s->gbk);
            } else if (auto* t = std::get_if<ReportText>(&r)) {
                lines.push_back(t->gbk);
            } else if (auto* c = std::get_if<ReportCall>(&r)) {
                c->run();
            }
        }) > 0) {
        }
        return texts;
    }

    // Waits until the monitor's port-lost call is in the queue (the queue wakes its consumer
    // on every post to an empty queue, as it wakes the GUI thread).
    bool waitForLostCall()
    {
        std::unique_lock lock(postedMutex);
        return postedCv.wait_for(lock, 60s, [&] { return posted; });
    }

    // Connects, then the far end hangs up and the monitor reports it.
    void connectAndLoseTheLine()
    {
        doc->ConnectSerialPort1();
        drain();
        {
            std::lock_guard lock(postedMutex);
            posted = false;
        }
        link.hangUp();
        ASSERT_TRUE(waitForLostCall());
    }

    static bool isFree(int com)
    {
        CComPort probe;
        return probe.InitPort(nullptr, com, 9600, 'N', 8, 1, 0, 16);
    }

    test::PtyPeer link, other;
    std::unique_ptr<CDrawDoc> doc;
    int pane = kLinkStatusPane; // where drain() expects the texts
    std::vector<std::string> lines; // the output bar's lines drain() saw
    std::mutex postedMutex;
    std::condition_variable postedCv;
    bool posted = false;
};

TEST_F(OnlineLink, ConnectOpensTheProjectPortWithItsFramingAndSaysSo)
{
    doc->ConnectSerialPort1();
    EXPECT_EQ(doc->m_bPort1Connected, 1);
    EXPECT_TRUE(doc->m_ComPort1.IsMonitoring());
    EXPECT_EQ(drain(), std::vector<std::string>{"9600波特率，串口1COM3已连接"});

    termios tio{};
    ASSERT_EQ(::tcgetattr(link.terminal(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);

    // Bytes flow both ways; a second connect changes nothing.
    const unsigned char hello[] = {'h', 'i'};
    ASSERT_EQ(doc->m_ComPort1.WriteToPort(hello, 2), WriteResult::Queued);
    EXPECT_EQ(link.receive(2, 5s), (std::vector<unsigned char>{'h', 'i'}));
    doc->ConnectSerialPort1();
    EXPECT_TRUE(drain().empty());
}

TEST_F(OnlineLink, PortThatCannotOpenSaysWhyInTheOutputBarOnce)
{
    // A second port object holds the terminal: the link's open finds it busy.
    CComPort holder;
    test::PtyPeer held;
    const std::string missing = testing::TempDir() + "no-such-adapter";
    test::TempDir dir;
    const std::string plain = (dir.path() / "not-a-port").string();
    ASSERT_TRUE(writeFileAtomically(plain, "x"));
    test::mapComPorts({{kLinkCom, link.path()}, {5, missing}, {6, held.path()}, {8, plain}});
    ASSERT_TRUE(holder.InitPort(nullptr, 6, 9600, 'N', 8, 1, 0, 16));
    // One form: one kind of brackets, the system's reason once and in Chinese, the port's own
    // reason only where it says more than the kind's.
    struct Case {
        int com;
        PortError error;
        std::string line;
    } const cases[] = {
        {7, PortError::NotMapped, "串口1未连接：COM7：没有对应的设备（COM7 不在 QV_COM_MAP 中）"},
        {5, PortError::Missing, "串口1未连接：COM5（" + missing + "）：设备不存在或没有硬件（文件不存在）"},
        {6, PortError::Busy, "串口1未连接：COM6（" + held.path() + "）：设备正被其他程序使用"},
        {8, PortError::NotSerial, "串口1未连接：COM8（" + plain + "）：不是串口设备"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.com);
        lines.clear();
        doc->m_serial.com1 = c.com;
        doc->ConnectSerialPort1();
        EXPECT_EQ(doc->m_bPort1Connected, 0);
        EXPECT_FALSE(doc->m_ComPort1.IsOpen());
        EXPECT_EQ(doc->m_ComPort1.LastError(), c.error);
        EXPECT_TRUE(drain().empty()); // the status bar keeps its text
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front(), c.line + "\r\n");

        // The same failure again is not repeated.
        doc->ConnectSerialPort1();
        drain();
        EXPECT_EQ(lines.size(), 1u);
    }

    // Once the port opens, a later failure is named again.
    lines.clear();
    doc->m_serial.com1 = kLinkCom;
    doc->ConnectSerialPort1();
    EXPECT_EQ(doc->m_bPort1Connected, 1);
    drain();
    EXPECT_TRUE(lines.empty());
}

TEST_F(OnlineLink, DisconnectReleasesThePortAndOpensNoOther)
{
    doc->ConnectSerialPort1();
    ASSERT_EQ(doc->m_bPort1Connected, 1);
    EXPECT_FALSE(isFree(kLinkCom));
    drain();

    doc->DisconnectSerialPort1();
    EXPECT_EQ(doc->m_bPort1Connected, 0);
    EXPECT_FALSE(doc->m_ComPort1.IsOpen());
    EXPECT_EQ(drain(), std::vector<std::string>{"9600波特率，串口1COM3未连接"});
    EXPECT_TRUE(isFree(kLinkCom));
    EXPECT_TRUE(isFree(kOtherCom));

    // Disconnecting a link that is down only says so.
    doc->DisconnectSerialPort1();
    EXPECT_EQ(drain(), std::vector<std::string>{"9600波特率，串口1COM3未连接"});
}

TEST_F(OnlineLink, LostPortTakesItsLinkDownOnTheGuiThread)
{
    connectAndLoseTheLine();
    EXPECT_EQ(doc->m_bPort1Connected, 1); // nothing changes until the GUI thread drains
    lines.clear();
    EXPECT_EQ(drain(), std::vector<std::string>{"9600波特率，串口1COM3未连接"});
    ASSERT_EQ(lines.size(), 1u); // and the output bar says why, in the form of a port that did not open
    EXPECT_EQ(lines.front(), "串口1未连接：COM3（" + link.path() + "）：设备已断开\r\n");
    EXPECT_EQ(doc->m_bPort1Connected, 0);
    EXPECT_FALSE(doc->m_ComPort1.IsOpen());
}

TEST_F(OnlineLink, LateLossOfAnEarlierConnectionIsIgnored)
{
    connectAndLoseTheLine();

    // Before the GUI thread drains, the user reconnects to a working port.
    test::PtyPeer fresh;
    test::mapComPorts({{kLinkCom, fresh.path()}});
    doc->DisconnectSerialPort1();
    doc->ConnectSerialPort1();
    drain();
    EXPECT_EQ(doc->m_bPort1Connected, 1);
    EXPECT_TRUE(doc->m_ComPort1.IsMonitoring());
}

TEST_F(OnlineLink, PortTwoLinksOnItsOwnLineAndPaneAndGoesDownWhenLost)
{
    pane = kLinkStatusPane + 1;
    doc->m_serial.com2 = kOtherCom;
    doc->m_serial.baud2 = 4800;
    const Result<void> connected = doc->ConnectSerialPort(1, kOtherCom, 4800, SerialFraming(0, 0, 0));
    ASSERT_TRUE(connected) << connected.Message();
    EXPECT_TRUE(doc->IsSerialPortConnected(1));
    EXPECT_FALSE(doc->IsSerialPortConnected(0));
    EXPECT_TRUE(doc->m_ComPort2.IsMonitoring());
    EXPECT_EQ(drain(), std::vector<std::string>{"4800波特率，串口2COM10已连接"});
    {
        std::lock_guard lock(postedMutex);
        posted = false;
    }
    other.hangUp();
    ASSERT_TRUE(waitForLostCall());
    EXPECT_EQ(drain(), std::vector<std::string>{"4800波特率，串口2COM10未连接"});
    EXPECT_FALSE(doc->IsSerialPortConnected(1));
    EXPECT_FALSE(doc->m_ComPort2.IsOpen());

    // A port that cannot be opened says why and stays down.
    lines.clear();
    const Result<void> refused = doc->ConnectSerialPort(1, 7, 4800, SerialFraming(0, 0, 0));
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.Message().empty());
    EXPECT_FALSE(doc->IsSerialPortConnected(1));
    EXPECT_TRUE(drain().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().rfind("串口2未连接：COM7", 0), 0u) << lines.front();
}

TEST_F(OnlineLink, LossReportedAfterTheDocumentIsGoneDoesNothing)
{
    connectAndLoseTheLine(); // the loss is queued for the GUI thread
    doc.reset();
    // The queued call finds no document: no status text, and COM10 is not opened to close
    // the line the old way.
    EXPECT_TRUE(drain().empty());
    EXPECT_TRUE(isFree(kOtherCom));
    // A document made afterwards is not touched by it either.
    doc = std::make_unique<CDrawDoc>();
    doc->m_serial.com1 = kLinkCom;
    doc->m_serial.baud1 = 9600;
    test::PtyPeer fresh;
    test::mapComPorts({{kLinkCom, fresh.path()}, {kOtherCom, other.path()}});
    doc->ConnectSerialPort1();
    EXPECT_EQ(drain(), std::vector<std::string>{"9600波特率，串口1COM3已连接"});
    EXPECT_EQ(doc->m_bPort1Connected, 1);
    doc.reset();
}

} // namespace
} // namespace qv
