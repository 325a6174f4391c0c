// "升级固件" on the offscreen platform: the list, the worker's messages, and what acts while
// the worker runs.
#include "device/fpga/fpga_data_file.h"
#include "device/ui/fpga_update_dlg.h"
#include "tests/app/qt_app.h"
#include "tests/device/fpga_fixture.h"
#include "tests/fixtures/planted_files.h"
#include "tests/fixtures/temp_dir.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <system_error>

namespace qv::device::test {
namespace {

// An upper bound only: QSignalSpy::wait returns false after this many milliseconds, so a worker
// that never finishes fails the assertion instead of hanging the test run.
constexpr int kFailSafeMs = 120000; // the waits below end on the worker's signal

// Creates any missing parent folders first, so a test can plant files straight into the fpga
// folder of a fresh temporary base; the unnamed stream is flushed and closed at the end of the
// full expression.
void writeFile(const std::filesystem::path& p, const Bytes& bytes)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// Holds the erase poll's first wait until the test opens it.
struct GateClock final : WaitClock {
    // Every call marks entered and then blocks the calling worker thread until release; once open
    // is true the predicate holds at once, so later sleeps return without waiting at all.
    void sleepFor(std::chrono::milliseconds) override
    {
        std::unique_lock lock(mutex);
        entered = true;
        // Wakes a test thread parked in waitEntered before this thread blocks; wait gives up the
        // mutex while blocked, so release can take it.
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    // Called from the test thread; returns once the worker has reached sleepFor at least once,
    // which pins the worker inside the erase poll while the dialog's state is checked.
    void waitEntered()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    // Sets open under the lock and notifies after dropping it; because wait checks its predicate
    // first, a worker that has not blocked yet still sees open and goes straight on.
    void release()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
};

// Owns what the dialog only points to (host, device list, base folder) and records the boxes and
// result dialogs it raises, so a bench must be declared before, and outlive, the dialog built from
// services().
struct DialogBench {
    // Adds one simulated panel and puts exactly that panel into the device list: the first list
    // passed to Rebuild takes it for EzUsb, the second for Hid, and for any other kind both stay
    // empty.
    explicit DialogBench(usb::UsbKind kind = usb::UsbKind::EzUsb, virtual_panel::SimFpgaSettings fpga = {})
    {
        qv::test::qtApp();
        auto s = settingsOfKind(kind);
        s.fpga = std::move(fpga);
        panel = host.add(s);
        list.Rebuild(kind == usb::UsbKind::EzUsb ? std::vector{candidateOf(host, kind)} : std::vector<usb::UsbCandidate>{},
                     kind == usb::UsbKind::Hid ? std::vector{candidateOf(host, kind)} : std::vector<usb::UsbCandidate>{},
                     {});
    }
    // The clock is kept as a pointer, so it must outlive the dialog; the two callbacks stand in
    // for the dialog's message box and result dialog and append to boxes and results for the
    // checks.
    FpgaUpdateServices services(WaitClock& clock)
    {
        FpgaUpdateServices s;
        s.host = &host;
        s.list = &list;
        s.baseDir = base.path();
        s.clock = &clock;
        s.messageBox = [this](const std::string& text) { boxes.push_back(text); };
        s.resultDialog = [this](bool ok) { results.push_back(ok); };
        return s;
    }
    // The folder the dialog lists, under the temporary base passed as baseDir.
    std::filesystem::path fpgaDir() const { return base.path() / "images" / "hex" / "fpga"; }

    qv::test::TempDir base;
    virtual_panel::SimUsbHost host;
    std::shared_ptr<virtual_panel::SimPanel> panel;
    UsbDeviceList list;
    std::vector<std::string> boxes;
    std::vector<bool> results;
};

// Sorted, so the check does not depend on the order in which the dialog filled the combo box.
QStringList listed(const CDlgFpgaUpdate& d)
{
    QStringList names;
    for (int i = 0; i < d.fileCombo()->count(); ++i)
        names << d.fileCombo()->itemText(i);
    names.sort();
    return names;
}

// Chooses a listed file as the user does, through the list.
void choose(CDlgFpgaUpdate& d, const char* name)
{
    // findText gives -1 for a name that is not listed; ASSERT_GE then returns only from this
    // helper, so the calling test goes on with nothing chosen.
    const int index = d.fileCombo()->findText(QString::fromLatin1(name));
    ASSERT_GE(index, 0) << name;
    d.fileCombo()->setCurrentIndex(index);
}

// The state whenever no worker runs: Start and the file list usable, Abort disabled and the
// progress bar back at zero.
void expectIdle(const CDlgFpgaUpdate& d)
{
    EXPECT_FALSE(d.running());
    EXPECT_TRUE(d.startButton()->isEnabled());
    EXPECT_TRUE(d.fileCombo()->isEnabled());
    EXPECT_FALSE(d.abortButton()->isEnabled());
    EXPECT_EQ(d.progressBar()->value(), 0);
}

// Only lower-case .dat and .vga names that are regular files are listed: C.DAT falls out by its
// upper-case extension, notes.txt by its extension and d.dat because it is a folder.
TEST(CDlgFpgaUpdate, ListsLowerCaseDatAndVgaFilesOnly)
{
    DialogBench bench;
    for (const char* name : {"a.dat", "b.vga", "C.DAT", "notes.txt"})
        writeFile(bench.fpgaDir() / name, {1});
    std::filesystem::create_directories(bench.fpgaDir() / "d.dat");
    SteadyWaitClock clock;
    CDlgFpgaUpdate dialog(bench.services(clock));
    EXPECT_EQ(listed(dialog), (QStringList{QStringLiteral("a.dat"), QStringLiteral("b.vga")}));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(u8"升级固件"));
}

// The list opens with no file chosen; the path follows the user's choice only, and a start
// before any choice finds no file and leaves the panel alone.
TEST(CDlgFpgaUpdate, NoFileIsChosenUntilTheUserChoosesOne)
{
    DialogBench bench;
    // Both files hold a valid encoded image, so the not-found message can only come from nothing
    // being chosen.
    for (const char* name : {"a.dat", "b.vga"})
        writeFile(bench.fpgaDir() / name, fpga::EncodeDataFile(buildImage({}).bytes));
    SteadyWaitClock clock;
    CDlgFpgaUpdate dialog(bench.services(clock));
    dialog.show();
    EXPECT_EQ(dialog.fileCombo()->currentIndex(), -1);
    EXPECT_TRUE(dialog.selectedPath().empty());

    // The spy is attached before the click so that a workerFinished sent as soon as the worker
    // ends cannot be missed.
    QSignalSpy finished(&dialog, &CDlgFpgaUpdate::workerFinished);
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(kFailSafeMs));
    EXPECT_EQ(bench.boxes, std::vector<std::string>{"找不到文件"});
    EXPECT_EQ(bench.panel->events().upgrades, 0);
    expectIdle(dialog);

    choose(dialog, "b.vga");
    EXPECT_EQ(dialog.selectedPath().filename(), "b.vga");
    dialog.ListFpgaFiles(); // a refill chooses nothing and keeps the path
    EXPECT_EQ(dialog.fileCombo()->currentIndex(), -1);
    EXPECT_EQ(dialog.selectedPath().filename(), "b.vga");
}

// Each case plants a.dat, chooses it while it exists and then breaks it before Start; every case
// must give exactly one box with its expected start, no result dialog, an idle dialog and a panel
// neither claimed nor put in upgrade mode.
TEST(CDlgFpgaUpdate, FileProblemsStopTheWorkerWithTheDialogAsItWas)
{
    struct Case {
        const char* name;
        std::optional<Bytes> file;
        std::string box; // how the box starts
        bool pipe = false;
    };
    // Long enough that, unlike the 100-byte case, it does not fail as short, so it reaches the
    // second file error.
    Bytes noMagic(2048, 0);
    const Case cases[] = {
        {"short", Bytes(100, 0), "文件错误1!"},
        {"no magic", noMagic, "文件错误2!!"},
        {"gone", std::nullopt, "找不到文件"},
        {"a named pipe", std::nullopt, "找不到文件", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogBench bench;
        // value_or gives the two missing-file cases a one-byte file, so there is something to list
        // and choose before it is removed or replaced.
        writeFile(bench.fpgaDir() / "a.dat", c.file.value_or(Bytes{1}));
        SteadyWaitClock clock;
        CDlgFpgaUpdate dialog(bench.services(clock));
        dialog.show();
        choose(dialog, "a.dat");
        if (!c.file)
            std::filesystem::remove(bench.fpgaDir() / "a.dat");
        if (c.pipe)
            qv::test::plantPipe(bench.fpgaDir() / "a.dat");
        QSignalSpy finished(&dialog, &CDlgFpgaUpdate::workerFinished);
        QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
        ASSERT_TRUE(finished.wait(kFailSafeMs));
        ASSERT_EQ(bench.boxes.size(), 1u);
        // rfind from position 0 can only match at the start, so this checks that the box begins
        // with the case's text; whatever follows may vary.
        EXPECT_EQ(bench.boxes[0].rfind(c.box, 0), 0u) << bench.boxes[0];
        EXPECT_TRUE(bench.results.empty());
        expectIdle(dialog);
        EXPECT_FALSE(bench.panel->claimed()) << "the connection is closed";
        EXPECT_EQ(bench.panel->events().upgrades, 0);
    }
}

// No thread for the worker: the message, the controls as they were, the panel let go and
// left out of upgrade mode.
TEST(CDlgFpgaUpdate, AWorkerThatCannotStartLeavesTheDialogAsItWas)
{
    DialogBench bench;
    writeFile(bench.fpgaDir() / "a.dat", fpga::EncodeDataFile(buildImage({}).bytes));
    SteadyWaitClock clock;
    auto services = bench.services(clock);
    // The starter throws the same error std::thread raises when no thread can be created, so the
    // dialog's start path sees a failed thread start.
    services.startWorker = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    CDlgFpgaUpdate dialog(std::move(services));
    dialog.show();
    // The box is already recorded when the click returns, so this failure is handled before any
    // worker exists and no spy is needed.
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    EXPECT_EQ(bench.boxes, std::vector<std::string>{"计算机内存不足!!!"});
    expectIdle(dialog);
    EXPECT_FALSE(bench.panel->claimed()) << "the connection is closed";
    EXPECT_EQ(bench.panel->events().upgrades, 0);
    // close() is accepted again once the dialog is idle, unlike while a worker runs.
    EXPECT_TRUE(dialog.close());
}

// Check data in the folder that cannot be used (here a named pipe, which is not waited on)
// stops the upgrade before the panel is touched, and says why.
TEST(CDlgFpgaUpdate, CheckDataThatCannotBeReadStopsTheStart)
{
    DialogBench bench;
    writeFile(bench.fpgaDir() / "a.dat", fpga::EncodeDataFile(buildImage({}).bytes));
    // The check data file is replaced by a named pipe; the expected text below names it by its
    // file name and its kind.
    qv::test::plantPipe(bench.fpgaDir() / fpga::kCheckDataFile);
    SteadyWaitClock clock;
    CDlgFpgaUpdate dialog(bench.services(clock));
    dialog.show();
    // As with the failed thread start, the result is there when the click returns: one box, an
    // idle dialog and no upgrade.
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    ASSERT_EQ(bench.boxes.size(), 1u);
    // The message must begin with the fixed prefix and also contain the file's own reason; both
    // checks are loose because the full text may hold more.
    EXPECT_EQ(bench.boxes[0].rfind("固件校验数据不能使用，未开始升级：", 0), 0u) << bench.boxes[0];
    EXPECT_NE(bench.boxes[0].find("fpga_checks.txt: 不是普通文件，而是命名管道"), std::string::npos) << bench.boxes[0];
    expectIdle(dialog);
    EXPECT_FALSE(bench.panel->claimed());
    EXPECT_EQ(bench.panel->events().upgrades, 0);
    EXPECT_TRUE(dialog.close());
}

TEST(CDlgFpgaUpdate, WhileTheWorkerRunsOnlyAbortActs)
{
    virtual_panel::SimFpgaSettings fpga;
    // The simulated panel stays busy for 1000 erase polls, so the worker is still polling when
    // GateClock holds it at its first sleep.
    fpga.eraseBusyPolls = 1000;
    DialogBench bench(usb::UsbKind::Hid, fpga);
    writeFile(bench.fpgaDir() / "a.dat", fpga::EncodeDataFile(buildImage({}).bytes));
    // Without check data the run would stop before the erase.
    std::ofstream(bench.fpgaDir() / "fpga_checks.txt") << "conflicts none\n";
    GateClock clock;
    CDlgFpgaUpdate dialog(bench.services(clock));
    dialog.show();
    choose(dialog, "a.dat");
    QSignalSpy finished(&dialog, &CDlgFpgaUpdate::workerFinished);
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    clock.waitEntered(); // the worker sits in the erase poll

    EXPECT_TRUE(dialog.running());
    EXPECT_FALSE(dialog.startButton()->isEnabled());
    EXPECT_FALSE(dialog.fileCombo()->isEnabled());
    EXPECT_TRUE(dialog.abortButton()->isEnabled());
    // Keys that can close or trigger a dialog must leave it open while the worker runs, and
    // close() returning false shows a close is refused.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());

    // Abort is pressed while the worker is held and only then is the gate opened, so the worker
    // meets the abort when it resumes and ends with the failure dialog and the failure message.
    QTest::mouseClick(dialog.abortButton(), Qt::LeftButton);
    clock.release();
    ASSERT_TRUE(finished.wait(kFailSafeMs));
    EXPECT_EQ(bench.results, std::vector<bool>{false});
    EXPECT_EQ(bench.boxes, std::vector<std::string>{"编程失败。退出161"});
    expectIdle(dialog);
    EXPECT_TRUE(dialog.close());
}

TEST(CDlgFpgaUpdate, AGoodRunEndsWithTheSuccessDialogAndMessage)
{
    DialogBench bench(usb::UsbKind::EzUsb);
    writeFile(bench.fpgaDir() / "b.vga", fpga::EncodeDataFile(buildImage({}).bytes));
    std::ofstream(bench.fpgaDir() / "fpga_checks.txt") << "conflicts none\n";
    SteadyWaitClock clock; // the erase poll waits 500 ms twice
    CDlgFpgaUpdate dialog(bench.services(clock));
    dialog.show();
    choose(dialog, "b.vga");
    QSignalSpy finished(&dialog, &CDlgFpgaUpdate::workerFinished);
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(kFailSafeMs));
    // A good run raises exactly one result dialog, with true, and exactly one message box.
    EXPECT_EQ(bench.results, std::vector<bool>{true});
    EXPECT_EQ(bench.boxes, std::vector<std::string>{"编程成功!!!!"});
    EXPECT_EQ(bench.panel->jtagTarget()->rows().size(), 2u);
    expectIdle(dialog);
}

} // namespace
} // namespace qv::device::test
