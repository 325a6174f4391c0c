// The device commands on the real main window against simulated panels (QV_SIM_PANELS):
// the device choice, the clock and the buzzer trial, with real clicks.
#include "device/list/program_host.h"
#include "device/virtual_panel/sim_usb_host.h"
#include "device/tasks/device_texts.h"
#include "device/ui/buzzer_test_dlg.h"
#include "device/ui/device_select_dlg.h"
#include "app/mainframe/docking_bars.h"
#include "compiler/ui/compile_confirm_dialog.h"
#include "tests/app/modal_driver.h"
#include "tests/app/editor_window_fixture.h"
#include "tests/app/small_project.h"

#include <QComboBox>
#include <QSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

namespace qv::test {
namespace {

using cmd::Owner;

// Fixture that points the program's USB host at simulated panels before the main window is built,
// then drives device commands from the real window.
class DeviceCommandsOnTheWindow : public EditorWindowFixture<> {
protected:
    // The window is closed before the variable is cleared and the host reset, so the next case
    // builds its host from its own panel list.
    ~DeviceCommandsOnTheWindow() override
    {
        closeMainWindow();
        ::unsetenv(device::virtual_panel::kSimPanelsEnv);
        device::ResetProgramUsbHost();
    }
    // The program reads the panels of this case before its window is built.
    void start(const char* panels)
    {
        ::setenv(device::virtual_panel::kSimPanelsEnv, panels, 1);
        // Resetting drops any host made earlier, so ProgramUsbHost() builds a fresh one from the
        // variable just set.
        device::ResetProgramUsbHost();
        showMainWindow(640, 480);
        // The cast gives null when the host is not simulated; the assertion then stops the case,
        // so callers wrap start() in ASSERT_NO_FATAL_FAILURE.
        host = dynamic_cast<device::virtual_panel::SimUsbHost*>(&device::ProgramUsbHost());
        ASSERT_NE(host, nullptr);
    }
    // Returns the first panel whose settings name matches, or nullptr; callers dereference the
    // result directly.
    std::shared_ptr<device::virtual_panel::SimPanel> panel(const std::string& name)
    {
        for (auto& p : host->panels())
            if (p->settings().name == name)
                return p;
        return nullptr;
    }
    template <class Dialog>
    void whenShown(std::function<void(Dialog&)> act)
    {
        whenModal<Dialog>(act);
    }
    // Polls until any prompt message equals the text exactly, byte for byte.
    bool said(const char* gbk)
    {
        return waitFor([&] {
            for (const std::string& m : prompts.messages)
                if (m == gbk)
                    return true;
            return false;
        });
    }
    device::virtual_panel::SimUsbHost* host = nullptr;
};

TEST_F(DeviceCommandsOnTheWindow, ClockGoesToThePanelChosenInTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(start("hid,name=a;hid,name=b"));
    QStringList entries;
    // The handler is registered before the command runs, because the command opens the dialog
    // modally and blocks until it closes.
    whenShown<CDlgDeviceSelect>([&](CDlgDeviceSelect& d) {
        for (int i = 0; i < d.deviceCombo()->count(); ++i)
            entries << d.deviceCombo()->itemText(i);
        // With panels "a;b", index 1 is the second entry, which the checks below expect to be
        // panel b.
        d.deviceCombo()->setCurrentIndex(1);
        d.accept();
    });
    ASSERT_TRUE(frame->commands().trigger(cmd::SyncClock));
    EXPECT_EQ(entries.size(), 2);
    ASSERT_TRUE(said(device::text::kClockSynced));
    EXPECT_TRUE(panel("b")->events().clock.has_value());
    EXPECT_FALSE(panel("a")->events().clock.has_value());
}

TEST_F(DeviceCommandsOnTheWindow, BuzzerTrialSendsTheTypedCoefficient)
{
    ASSERT_NO_FATAL_FAILURE(start("hid,name=only"));
    whenShown<CDlgBuzzerTest>([](CDlgBuzzerTest& d) {
        // Selecting all first makes the typed digits replace the default text instead of being
        // appended to it.
        d.coefficientEdit()->selectAll();
        QTest::keyClicks(d.coefficientEdit(), QStringLiteral("5000"));
        QTest::mouseClick(d.beepButton(), Qt::LeftButton);
        // The beep is sent by the button click, so rejecting the dialog afterwards still leaves
        // the trial on the panel.
        d.reject();
    });
    ASSERT_TRUE(frame->commands().trigger(cmd::BuzzerTest));
    ASSERT_TRUE(waitFor([&] { return panel("only")->events().buzzer.has_value(); }));
    EXPECT_EQ(panel("only")->events().buzzer, 5000u) << "past the label's 1000, sent as typed";
}

TEST_F(DeviceCommandsOnTheWindow, NoPanelSaysUsbNotConnected)
{
    // An empty list leaves the host with no panels at all.
    ASSERT_NO_FATAL_FAILURE(start(""));
    ASSERT_TRUE(frame->commands().trigger(cmd::ClearFlash));
    ASSERT_TRUE(waitFor([&] { return frame->outputBar()->text().contains(QString::fromUtf8(u8"USB未连接")); }));
}

TEST_F(DeviceCommandsOnTheWindow, CompileOptionsTakeTheLastBuzzerTrial)
{
    ASSERT_NO_FATAL_FAILURE(start("hid,name=only"));
    const std::filesystem::path hmi = writeSmallProject(dir.path());
    // writeSmallProject reports its own failures through gtest, so the case stops here instead of
    // opening a half-written project.
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(app->OpenProjectFile(hmi));
    int offered = 0;
    whenShown<CDlgCompileConfirm>([&](CDlgCompileConfirm& confirm) {
        EXPECT_TRUE(confirm.buzzerTestButton()->isEnabled());
        // This inner handler waits for the buzzer dialog that the confirm dialog's button opens,
        // and runs while the outer handler is still active.
        whenShown<CDlgBuzzerTest>([](CDlgBuzzerTest& d) {
            d.coefficientEdit()->selectAll();
            QTest::keyClicks(d.coefficientEdit(), QStringLiteral("321"));
            QTest::mouseClick(d.beepButton(), Qt::LeftButton);
            d.reject();
        });
        QTest::mouseClick(confirm.buzzerTestButton(), Qt::LeftButton); // "测试获取"
        // The value is read after the buzzer dialog has closed, so it holds the coefficient of the
        // last trial, 321.
        offered = confirm.buzzerEdit()->text().toInt();
        confirm.reject();
    });
    // Commands are refreshed after the project opens so that compiling is enabled before it is
    // triggered.
    frame->RefreshCommands();
    ASSERT_TRUE(frame->commands().trigger(cmd::CompileProject));
    EXPECT_EQ(offered, 321);
    ASSERT_TRUE(waitFor([&] { return panel("only")->events().buzzer.has_value(); }));
    EXPECT_EQ(panel("only")->events().buzzer, 321u);
}

} // namespace
} // namespace qv::test
