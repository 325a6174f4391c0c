#include "device/tasks/panel_exchanges.h"

#include "device/panel_commands/panel_commands.h"
#include "device/link/panel_connection.h"
#include "device/tasks/device_texts.h"

#include <memory>

namespace qv::device {
namespace {

enum class OpenFail { Line, Message };

// Opens the command's device, or reports why not: a device held by an operation is
// refused; one that does not open is "USB未连接" as a line or a message box.
std::unique_ptr<PanelConnection> openFor(const Device& device, const DeviceCommandServices& s, OpenFail how)
{
    if (device && s.list != nullptr && s.list->IsHeld(*device)) {
        s.output(text::kDeviceHeld);
        return nullptr;
    }
    const GbkSink output = [&s](const std::string& gbk) { s.output(gbk); };
    const GbkSink message = [&s](const std::string& gbk) { s.message(gbk); };
    return OpenOrSayWhy(s.host, device ? &*device : nullptr, how == OpenFail::Line ? output : message, output);
}

} // namespace

void SyncPanelClockWith(const Device& device, const DeviceCommandServices& s)
{
    // The panel never gets a second above 58: from :58 on, sleep into the next minute.
    std::int64_t now = s.wall->localSeconds();
    for (PanelTime t = panelTimeFromSeconds(now); t.second > 57; t = panelTimeFromSeconds(now)) {
        s.wait->sleepFor(std::chrono::seconds(60 - t.second));
        now = s.wall->localSeconds();
    }
    auto c = openFor(device, s, OpenFail::Line);
    if (!c)
        return;
    const bool sent = SendPanelClock(c->framing(), panelTimeFromSeconds(now));
    c.reset();
    s.message(sent ? text::kClockSynced : text::kUsbError);
}

bool TestFlashOn(PanelFraming& link, const DeviceCommandServices& s)
{
    if (RunFlashTest(link, *s.wait) == 1) {
        s.output(text::kFlashOkLine);
        return true;
    }
    s.message(text::kFlashFailed);
    return false;
}

bool TestFlashWith(const Device& device, const DeviceCommandServices& s)
{
    auto c = openFor(device, s, OpenFail::Line);
    return c && TestFlashOn(c->framing(), s);
}

void ClearFlashProjectWith(const Device& device, const DeviceCommandServices& s)
{
    if (TestFlashWith(device, s))
        s.message(text::kFlashOk);
}

void BeepWith(const Device& device, std::uint32_t coefficient, const DeviceCommandServices& s)
{
    auto c = openFor(device, s, OpenFail::Message);
    // A failed transfer says why the panel stayed silent, as a port or device that fails must.
    if (c && !SendBuzzerCoefficient(c->framing(), coefficient))
        s.message(text::kUsbError);
}

} // namespace qv::device
