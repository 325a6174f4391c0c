/*
 * Connects the editor application's device commands to the panel exchanges. The constructor points
 * the services at the app's device list, and at its reports when none were given, then registers
 * itself with the app; the destructor unregisters and waits for the worker. Clock sync and FLASH
 * clear refuse while a command runs, then scan and choose on the calling thread and hand the
 * selected device and a copy of the services to the worker. The buzzer trial skips the scan, and
 * the FLASH test runs on its caller.
 */
#include "device/tasks/app_device_commands.h"

#include "device/list/device_scan.h"
#include "device/list/ezusb_ids.h"
#include "device/tasks/panel_exchanges.h"
#include "device/tasks/device_texts.h"
#include "model/app/editor_app.h"

namespace qv::device {

AppDeviceCommands::AppDeviceCommands(CEditorApp& app, DeviceCommandServices services,
                                     std::function<void(UsbDeviceList&)> choose)
    : app_(app), services_(std::move(services)), choose_(std::move(choose))
{
    // The list is always the app's own, whatever was passed in, so the exchanges can refuse a
    // panel that a download or upgrade holds.
    services_.list = &app_.m_saDevices;
    if (services_.reports == nullptr)
        services_.reports = &app_.m_reports;
    app_.SetDeviceCommands(this);
}

AppDeviceCommands::~AppDeviceCommands()
{
    // Only clears the registration if it is still this object, so a newer registration is left
    // alone.
    if (app_.GetDeviceCommands() == this)
        app_.SetDeviceCommands(nullptr);
    // Waits for an exchange still running; one that never returns keeps this destructor waiting.
    worker_.join();
}

void AppDeviceCommands::EnumDevicesAndSelect()
{
    // An unreadable id list is reported as a line and the scan goes on with an empty list
    // (ValueOr({})).
    Result<std::vector<usb::UsbId>> ids = EzUsbPanelIds();
    if (!ids)
        services_.output(ids.Message() + "\r\n");
    const ScanNotes notes =
        device::EnumDevicesAndSelect(*services_.host, app_.m_saDevices, std::move(ids).ValueOr({}), choose_);
    for (const std::string& line : notes.lines)
        services_.output(line);
}

void AppDeviceCommands::startExchange(std::function<void(const Device&, const DeviceCommandServices&)> exchange)
{
    // Off the GUI thread: a panel that stops answering would freeze the editor, and with it unsaved work.
    const Device device = app_.m_saDevices.Selected();
    // The device and the services are captured by value: the exchange uses the selection as it was
    // at start, and later choices in the GUI do not reach it.
    if (Result<void> started = worker_.start([device, exchange = std::move(exchange), s = services_] { exchange(device, s); });
        !started)
        services_.output(started.Message());
}

void AppDeviceCommands::scanThenExchange(std::function<void(const Device&, const DeviceCommandServices&)> exchange)
{
    // Refused before the scan, so a second command neither rescans nor opens the chooser while the
    // first still talks to its panel.
    if (worker_.running()) {
        services_.output(text::kCommandRunning);
        return;
    }
    EnumDevicesAndSelect();
    startExchange(std::move(exchange));
}

void AppDeviceCommands::OnSyncClock()
{
    scanThenExchange(SyncPanelClockWith);
}

int AppDeviceCommands::TestFlash()
{
    // Runs synchronously on the caller, not on the worker; true maps to 1 and false to 0.
    return TestFlashWith(app_.m_saDevices.Selected(), services_) ? 1 : 0;
}

void AppDeviceCommands::OnClearFlash()
{
    scanThenExchange(ClearFlashProjectWith);
}

void AppDeviceCommands::Beep(std::uint32_t coefficient)
{
    // No scan here: the trial uses the current selection, and a busy worker makes start's failure
    // line go to the output.
    startExchange([coefficient](const Device& d, const DeviceCommandServices& s) { BeepWith(d, coefficient, s); });
}

} // namespace qv::device
