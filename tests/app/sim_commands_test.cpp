// The simulator's tools reached through the real main window.
#include "app/mainframe/main_frame.h"
#include "app/shell/main_frame_setup.h"
#include "sim/ui/serial_debug_dlg.h"
#include "tests/app/modal_driver.h"
#include "tests/app/qt_app.h"
#include "tests/model/project_fixture.h"
#include "tests/platform/serial_pty_fixture.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace qv::test {
namespace {

class SimCommandsTest : public ProjectTest {
protected:
    // The Qt application exists before the main frame is created. The scripted dialogs replace the
    // ones the frame installs, so they are set after `createMainFrame`.
    SimCommandsTest()
    {
        qtApp();
        frame = createMainFrame(*app);
        app->SetProjectDialogs(&dialogs); // in place of the Qt dialogs the frame installed
    }
    ~SimCommandsTest() override
    {
        // The frame is destroyed before the COM mapping is removed.
        frame.reset();
        qv::test::mapNoComPorts();
    }
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(SimCommandsTest, SerialDebuggingOpensOnPortOneAndReleasesIt)
{
    newProject("sim");
    PtyPeer peer;
    // Maps COM 3 to the pseudo-terminal and makes it port 1's port, so the dialog's connect has a
    // real device to open.
    mapComPorts({{3, peer.path()}});
    app->ProjectDoc()->m_serial.com1 = 3;
    frame->RefreshCommands();
    QAction* action = frame->commands().action(cmd::SerialDebug);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    bool connected = false;
    // The handler is registered before the trigger because the dialog runs modally and the trigger
    // returns only after `reject`.
    whenModal<CSerialDebugDlg>([&](CSerialDebugDlg& shown) {
        CSerialDebugDlg* dlg = &shown;
        dlg->connectButton()->click();
        connected = dlg->IsConnected();
        dlg->reject();
    });
    action->trigger();
    EXPECT_TRUE(connected);
    // After the dialog closes, port 1 is neither open nor marked connected.
    EXPECT_FALSE(app->ProjectDoc()->m_ComPort1.IsOpen());
    EXPECT_EQ(app->ProjectDoc()->m_bPort1Connected, 0);
    EXPECT_TRUE(frame->commands().isBound(cmd::VoiceAssistant));
}

} // namespace
} // namespace qv::test
