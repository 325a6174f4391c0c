#include "config/settings/project_properties.h"

#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/project/file_copies.h"
#include "model/vars/hmi_vars.h"
#include "platform/serial/serial_framing.h"

namespace qv::settings_page {

bool LoadFromProject(const CEditorApp& app, ComSetPage& page)
{
    const CDrawDoc* doc = app.ProjectDoc();
    if (!doc)
        return false;
    // The folder is a host path (UTF-8), the name stored text (GBK): both shown as GBK,
    // joined as the host joins them.
    page = LoadPage(*doc, pathForMessage(app.m_strProjectDir) + "/" + app.m_strProjectName);
    return true;
}

int FirstFreeVarByte(const CEditorApp& app) { return static_cast<int>(GetVariableMemorySize(app) / 2); }

Result<CommitNotes> ApplyToProject(CEditorApp& app, const ComSetPage& page,
                                   const std::function<void(const std::string&)>& tell, CDrawDoc* active)
{
    CDrawDoc* doc = app.ProjectDoc();
    if (!doc)
        return CommitNotes{};
    const int oldWidth = doc->m_nWindowWidth;
    const int oldHeight = doc->m_nWindowHeight;
    Result<CommitNotes> result = CommitPage(page, *doc);
    if (!result)
        return result;
    if (result->touchNote && tell)
        tell(*result->touchNote);
    if (result->resolutionChanged) {
        // A window that could not be rescaled was named in a message.
        (void)app.RescaleWindowsToResolution(oldWidth, oldHeight, page.width, page.height);
        doc->m_nWindowWidth = page.width;
        doc->m_nWindowHeight = page.height;
        app.m_nResWidth = page.width;
        app.m_nResHeight = page.height;
    }
    (void)doc->DoFileSave(); // a failure has been shown; the edit stays in memory
    if (active)
        active->UpdateAllViews(nullptr);
    return result;
}

// No run-mode view is needed: the simulator's view is made only when first shown, and a
// connect waiting for it would do nothing, unsaid, in an ordinary session.
Result<void> ConnectPagePort(CDrawDoc& doc, const ComSetPage& page, int index)
{
    const PortFields& p = page.ports[static_cast<std::size_t>(index)];
    (index == 0 ? doc.m_serial.com1 : doc.m_serial.com2) = p.com;
    (index == 0 ? doc.m_serial.baud1 : doc.m_serial.baud2) = p.baud;
    return doc.ConnectSerialPort(index, p.com, p.baud, SerialFraming(p.dataBits, p.parity, p.stopBits));
}

} // namespace qv::settings_page
