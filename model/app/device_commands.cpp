/*
 * Forwards the device commands to the installed DeviceCommands, if any.
 */
#include "model/app/device_commands.h"

#include "model/app/editor_app.h"

namespace qv {

void CEditorApp::OnSyncClock()
{
    if (m_deviceCommands != nullptr)
        m_deviceCommands->OnSyncClock();
}

int CEditorApp::TestFlash()
{
    // 0 is the failed result when no implementation is installed.
    return m_deviceCommands != nullptr ? m_deviceCommands->TestFlash() : 0;
}

void CEditorApp::OnClearFlash()
{
    if (m_deviceCommands != nullptr)
        m_deviceCommands->OnClearFlash();
}

} // namespace qv
