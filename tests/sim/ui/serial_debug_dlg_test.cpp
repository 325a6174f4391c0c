// The serial debugging dialog against a pseudo-terminal pair standing in for the target.
#include "sim/ui/serial_debug_dlg.h"
#include "tests/app/qt_app.h"
#include "tests/model/project_fixture.h"
#include "tests/platform/serial_pty_fixture.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes(); // the sanitizer's runtime
#else
#include <malloc.h>
#endif

namespace qv::test {
namespace {

// Heap bytes in use: what the program holds, without the freed memory the address
// sanitizer keeps resident in its quarantine.
std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The far end writing bytes i % 251 as fast as the terminal takes them, until told to stop,
// `limit` bytes are out or the fail-safe deadline has passed.
class Flood {
public:
    Flood(int fd, std::chrono::seconds failSafe, std::uint64_t limit)
        : thread_([this, fd, failSafe, limit] {
              const auto end = std::chrono::steady_clock::now() + failSafe;
              std::vector<unsigned char> chunk(4096);
              std::uint64_t out = 0;
              while (!stop_ && std::chrono::steady_clock::now() < end && out < limit) {
                  for (std::size_t i = 0; i < chunk.size(); ++i)
                      chunk[i] = static_cast<unsigned char>((out + i) % 251);
                  const ssize_t n = ::write(fd, chunk.data(), chunk.size());
                  if (n > 0) {
                      out += static_cast<std::uint64_t>(n);
                      sent_ = out;
                  } else {
                      pollfd p{fd, POLLOUT, 0};
                      ::poll(&p, 1, 20);
                  }
              }
              done_ = true;
          })
    {
    }
    ~Flood()
    {
        stop();
        thread_.join();
    }
    void stop() { stop_ = true; }
    bool done() const { return done_; }
    std::uint64_t sent() const { return sent_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::atomic<std::uint64_t> sent_{0};
    std::thread thread_;
};

constexpr int kTargetCom = 7;
constexpr int kMissingCom = 8;

class SerialDebugDlgTest : public ProjectTest {
protected:
    SerialDebugDlgTest()
    {
        qtApp();
        newProject("debug");
        auto& project = *app->ProjectDoc();
        project.m_varTable.AppendRow("16", "unsigned short", "speed", "0", "");
        project.m_serial.com1 = kTargetCom;
        project.m_serial.station1 = 2;
        // COM10 is a plain file here, watched for any open.
        writeText(com10(), "");
        watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(watch_, com10().c_str(), IN_OPEN);
        mapComPorts({{kTargetCom, peer.path()}, {kMissingCom, (base() / "no-such-tty").string()}, {10, com10().string()}});
    }
    ~SerialDebugDlgTest() override
    {
        ::close(watch_);
        qv::test::mapNoComPorts();
    }

    fs::path com10() const { return base() / "com10"; }
    bool Com10WasOpened() const
    {
        char buffer[4096];
        return ::read(watch_, buffer, sizeof buffer) > 0;
    }

    PtyPeer peer;
    int watch_ = -1;
};

TEST_F(SerialDebugDlgTest, SendsFramesAndShowsWhatComesBack)
{
    CSerialDebugDlg dlg(*app);
    std::vector<QString> messages;
    dlg.showMessage = [&](const QString& m) { messages.push_back(m); };
    EXPECT_EQ(dlg.variableCombo()->currentText(), QStringLiteral("speed"));
    EXPECT_EQ(dlg.portCombo()->currentText(), QStringLiteral("COM7"));
    EXPECT_FALSE(dlg.sendButton()->isEnabled());
    dlg.valueEdit()->setText(QStringLiteral("300"));
    EXPECT_EQ(dlg.frameEdit()->text(), QStringLiteral("81 00 02 10 00 00 00 02 00 2C 01 C2 00 "));

    QTest::mouseClick(dlg.connectButton(), Qt::LeftButton);
    ASSERT_TRUE(dlg.IsConnected()) << (messages.empty() ? std::string() : messages.back().toStdString());
    EXPECT_EQ(dlg.connectButton()->text(), QString::fromUtf8(u8"断开"));
    EXPECT_FALSE(dlg.baudEdit()->isEnabled());
    QTest::mouseClick(dlg.sendButton(), Qt::LeftButton);
    EXPECT_EQ(peer.receive(13, std::chrono::seconds(5)),
              (std::vector<unsigned char>{0x81, 0x00, 0x02, 0x10, 0, 0, 0, 0x02, 0x00, 0x2C, 0x01, 0xC2, 0x00}));

    dlg.commandCombo()->setCurrentIndex(1);
    EXPECT_TRUE(dlg.valueEdit()->isHidden());
    QTest::mouseClick(dlg.sendButton(), Qt::LeftButton);
    EXPECT_EQ(peer.receive(11, std::chrono::seconds(5)),
              (std::vector<unsigned char>{0x81, 0x01, 0x02, 0x10, 0, 0, 0, 0x02, 0x00, 0x96, 0x00}));

    peer.send({0x01, 0xAB, 0x7F});
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.receivedEdit()->toPlainText() == QStringLiteral("01 AB 7F "); }, 5000))
        << dlg.receivedEdit()->toPlainText().toStdString();
    QTest::mouseClick(dlg.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg.receivedEdit()->toPlainText().isEmpty());
    EXPECT_TRUE(messages.empty());
}

// A value goes out as the frame shows it: cut to the variable's bytes, a non-number as 0;
// nothing is refused and no message comes.
TEST_F(SerialDebugDlgTest, AValueIsSentCutToTheVariablesBytes)
{
    auto& table = app->ProjectDoc()->m_varTable;
    table.AppendRow("40", "unsigned char", "u8", "0", "");
    table.AppendRow("41", "signed char", "s8", "0", "");
    table.AppendRow("44", "signed int", "s32", "0", "");
    CSerialDebugDlg dlg(*app);
    std::vector<QString> messages;
    dlg.showMessage = [&](const QString& m) { messages.push_back(m); };
    QTest::mouseClick(dlg.connectButton(), Qt::LeftButton);
    ASSERT_TRUE(dlg.IsConnected());
    struct Case {
        const char* variable;
        const char* value;
        std::vector<unsigned char> valueBytes; // at offset 9
    };
    const Case cases[] = {
        {"u8", "300", {0x2C}},
        {"u8", "-1", {0xFF}},
        {"u8", "", {0x00}},
        {"u8", "abc", {0x00}},
        {"u8", "255", {0xFF}},
        {"s8", "-129", {0x7F}},
        {"speed", "65536", {0x00, 0x00}},
        {"speed", "65535", {0xFF, 0xFF}},
        {"s32", "2147483648", {0x00, 0x00, 0x00, 0x80}},
        {"s32", "-2", {0xFE, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " " + c.value);
        dlg.variableCombo()->setCurrentText(QString::fromLatin1(c.variable));
        ASSERT_EQ(dlg.variableCombo()->currentText(), QString::fromLatin1(c.variable));
        dlg.valueEdit()->setText(QString::fromLatin1(c.value));
        const std::vector<std::uint8_t> frame = dlg.Frame();
        ASSERT_EQ(frame.size(), c.valueBytes.size() + 11);
        EXPECT_EQ(std::vector<unsigned char>(frame.begin() + 9, frame.begin() + 9 + c.valueBytes.size()), c.valueBytes);
        QTest::mouseClick(dlg.sendButton(), Qt::LeftButton);
        EXPECT_EQ(peer.receive(frame.size(), std::chrono::seconds(5)), std::vector<unsigned char>(frame.begin(), frame.end()));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SerialDebugDlgTest, ColourPickGivesTheRgb565Value)
{
    CSerialDebugDlg dlg(*app);
    dlg.pickColour = [] { return std::optional<QColor>(QColor(0x12, 0x34, 0x56)); };
    QTest::mouseClick(dlg.colourButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.valueEdit()->text(), QStringLiteral("4522"));
    EXPECT_EQ(dlg.frameEdit()->text(), QStringLiteral("81 00 02 10 00 00 00 02 00 AA 11 50 01 "));
    dlg.pickColour = [] { return std::optional<QColor>(); }; // cancelled: nothing changes
    QTest::mouseClick(dlg.colourButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.valueEdit()->text(), QStringLiteral("4522"));
}

TEST_F(SerialDebugDlgTest, AMissingPortSaysWhy)
{
    app->ProjectDoc()->m_serial.com1 = kMissingCom;
    CSerialDebugDlg dlg(*app);
    std::vector<QString> messages;
    dlg.showMessage = [&](const QString& m) { messages.push_back(m); };
    QTest::mouseClick(dlg.connectButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.IsConnected());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(u8"未发现串口!!!\n"))) << messages[0].toStdString();
    EXPECT_GT(messages[0].size(), 9);
    EXPECT_EQ(dlg.connectButton()->text(), QString::fromUtf8(u8"连接"));
    EXPECT_FALSE(dlg.sendButton()->isEnabled());
}

TEST_F(SerialDebugDlgTest, ClosingWhileConnectedFreesThePort)
{
    {
        CSerialDebugDlg dlg(*app);
        QTest::mouseClick(dlg.connectButton(), Qt::LeftButton);
        ASSERT_TRUE(dlg.IsConnected());
        QTest::mouseClick(dlg.connectButton(), Qt::LeftButton); // disconnect ...
        EXPECT_FALSE(app->ProjectDoc()->m_ComPort1.IsOpen());
        QTest::mouseClick(dlg.connectButton(), Qt::LeftButton); // ... and again
        ASSERT_TRUE(dlg.IsConnected());
        dlg.reject();
    }
    EXPECT_EQ(app->ProjectDoc()->m_bPort1Connected, 0);
    EXPECT_FALSE(app->ProjectDoc()->m_ComPort1.IsOpen());
    CComPort other;
    EXPECT_TRUE(other.InitPort(nullptr, kTargetCom, 9600, 'N', 8, 1, CommEvent::RxChar, 64)) << other.LastErrorText();
    other.ClosePort();
    EXPECT_FALSE(Com10WasOpened());
}

// A target that never stops talking: the dialog keeps a bounded tail of whole lines, says how
// many older bytes it dropped, and its event loop goes on answering while the bytes pour in.
// The flood only stops once the dialog has answered a run of posted probes after the view
// overflowed; a dialog that answers only when the line falls quiet never gets there, and the
// fail-safe deadline (far beyond any busy machine) ends the flood and the test.
TEST_F(SerialDebugDlgTest, AFloodingPeerCostsBoundedMemoryAndTheDialogKeepsAnswering)
{
    CSerialDebugDlg dlg(*app);
    dlg.show();
    QTest::mouseClick(dlg.connectButton(), Qt::LeftButton);
    ASSERT_TRUE(dlg.IsConnected());
    const std::size_t heapBefore = heapInUse();
    std::size_t heapPeak = heapBefore;

    constexpr int kProbes = 20;
    constexpr std::uint64_t kOverflowing = 4 * sim::ReceivedTail::kMaxPending;
    // More than the memory bound below could hold as shown text.
    constexpr std::uint64_t kFloodBytes = std::uint64_t{8} << 20;
    QEventLoop loop;
    int answeredWhileFlooding = 0;
    bool accounted = false;
    // Far beyond a sanitizer build on a busy machine, and short of the run's own time-out, so
    // a hang is reported here.
    constexpr std::chrono::seconds kFailSafe(50);
    const auto failSafe = std::chrono::steady_clock::now() + kFailSafe;
    Flood flood(peer.peer(), kFailSafe, 1u << 30);
    // Each probe is posted behind whatever the port has queued so far, and posts the next.
    std::function<void()> probe = [&] {
        heapPeak = std::max(heapPeak, heapInUse());
        if (!flood.done() && flood.sent() > kOverflowing)
            ++answeredWhileFlooding;
        if (answeredWhileFlooding >= kProbes && flood.sent() >= kFloodBytes)
            flood.stop();
        const sim::ReceivedTail& tail = dlg.receivedTail();
        accounted = flood.done() && tail.ShownBytes() + tail.DroppedBytes() == flood.sent();
        if (accounted || std::chrono::steady_clock::now() > failSafe)
            loop.quit();
        else
            QMetaObject::invokeMethod(&dlg, probe, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&dlg, probe, Qt::QueuedConnection);
    loop.exec();

    const std::uint64_t sent = flood.sent();
    EXPECT_GE(answeredWhileFlooding, kProbes) << "the dialog stopped answering while the bytes poured in";
    ASSERT_TRUE(accounted) << "sent " << sent << ", shown " << dlg.receivedTail().ShownBytes() << ", dropped "
                           << dlg.receivedTail().DroppedBytes();
    ASSERT_GE(sent, kFloodBytes) << "the flood must be more than the memory bound could hold";
    const double heapPerByte = static_cast<double>(heapPeak - heapBefore) / static_cast<double>(sent);
    std::printf("flood: %llu bytes, heap growth %zu bytes (%.4f per byte)\n", static_cast<unsigned long long>(sent),
                heapPeak - heapBefore, heapPerByte);
    EXPECT_LT(heapPeak - heapBefore, std::size_t{16} << 20);

    // The newest bytes are shown in whole lines, the rest counted.
    const QString text = dlg.receivedEdit()->toPlainText();
    EXPECT_LE(dlg.receivedEdit()->blockCount(), static_cast<int>(sim::ReceivedTail::kMaxLines) + 1);
    const std::uint64_t shown = dlg.receivedTail().ShownBytes();
    EXPECT_EQ(static_cast<std::uint64_t>(text.size()), shown * 3 + shown / sim::ReceivedTail::kBytesPerLine);
    const auto last = static_cast<unsigned>((sent - 1) % 251);
    const QString lastHex = QStringLiteral("%1 ").arg(last, 2, 16, QLatin1Char('0')).toUpper();
    const bool lineClosed = shown % sim::ReceivedTail::kBytesPerLine == 0;
    EXPECT_TRUE(text.endsWith(lastHex + (lineClosed ? QStringLiteral("\n") : QString()))) << text.right(60).toStdString();
    EXPECT_TRUE(dlg.droppedNote()->isVisible());
    EXPECT_TRUE(dlg.droppedNote()->text().contains(QString::number(sent - shown))) << dlg.droppedNote()->text().toStdString();

    QTest::mouseClick(dlg.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg.receivedEdit()->toPlainText().isEmpty());
    EXPECT_FALSE(dlg.droppedNote()->isVisible());
}

} // namespace
} // namespace qv::test
