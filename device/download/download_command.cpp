/*
 * Runs the download command on the GUI thread: it asks for the options, checks the machine name
 * and claims the busy flags, then opens the selected panel, polls it while busy and asks for its
 * device information. That information goes to the host and the output bar. The filled job goes to
 * the worker after this connection is closed. The returned DownloadStart says where it stopped.
 */
#include "device/download/download_command.h"

#include "compiler/compile/compile_command.h"
#include "device/panel_commands/panel_commands.h"
#include "device/download/download_texts.h"
#include "platform/text/format_gbk.h"
#include "device/link/panel_connection.h"
#include "device/tasks/device_texts.h"

namespace qv::device {
namespace {

constexpr int kBusyQueries = 3;
constexpr std::chrono::milliseconds kBusyWait{1000};

std::uint32_t secondOfDay(std::int64_t localSeconds)
{
    // The double modulo keeps negative input in 0..86399, e.g. -1 gives ((-1 % 86400) + 86400) %
    // 86400 = 86399.
    return static_cast<std::uint32_t>(((localSeconds % 86400) + 86400) % 86400);
}

} // namespace

std::string deviceInfoLine(const DeviceInfo& info)
{
    // Codes 0 to 3 map to these bit depths; a code outside the table shows as "?".
    static constexpr int kColourBits[] = {8, 16, 18, 24};
    const std::string colour = info.colourDepthCode < std::size(kColourBits)
                                   ? std::to_string(kColourBits[info.colourDepthCode])
                                   : "?";
    // nandCapacity >> 20 gives MiB, e.g. 134217728 bytes shows as 128; the SDRAM figure is always
    // 4096.
    return formatGbk(text::kDeviceInfo,
                     info.hardwareMajor, info.hardwareMinor, info.nandCapacity >> 20, info.sramBytes, 4096,
                     colour.c_str());
}

DownloadStart runDownloadCommand(DownloadCommandHost& host, DownloadWorker& worker, const DeviceCommandServices& s,
                                 bool quick)
{
    DownloadOptionValues preset;
    preset.resetAfter = true;
    preset.selfConfirm = quick;
    preset.resolutionMustMatch = true;
    const auto options = host.askOptions(preset);
    if (!options)
        return DownloadStart::Cancelled;
    switch (checkMachineName(options->machineName)) {
    case MachineNameProblem::TooLong: s.message(text::kNameTooLong); return DownloadStart::Refused;
    case MachineNameProblem::NotAscii: s.message(text::kNameNotAscii); return DownloadStart::Refused;
    case MachineNameProblem::None: break;
    }
    // Taken only after the options and name pass, so a cancelled or refused command never touches
    // the busy flags; an empty claim means a compile or download already holds them.
    BusyClaim claim = worker.claim(s.reports);
    if (!claim)
        return DownloadStart::Busy;

    DownloadJob job;
    job.options = encodeDownloadOptions(*options);
    job.resetAfter = options->resetAfter;
    job.resolutionMustMatch = options->resolutionMustMatch;
    job.reports = s.reports;
    job.messageBox = s.messageBox;
    job.wait = s.wait;
    job.host = s.host;
    if (s.reports)
        s.reports->post(ReportClearOutput{});
    job.startSecondOfDay = secondOfDay(s.wall->localSeconds());
    job.started = job.now();
    host.prepare();
    s.output(compile::compileBanner());

    const auto device = s.list ? s.list->Selected() : std::nullopt;
    const GbkSink output = [&s](const std::string& gbk) { s.output(gbk); };
    std::unique_ptr<PanelConnection> connection =
        OpenOrSayWhy(s.host, device ? &*device : nullptr, output, output);
    if (!connection)
        return DownloadStart::NoDevice;
    // Every query in the selected device's own form, the quick download's too: in the vendor
    // driver's form a HID or disk panel never answers, and the download would then check the
    // image against the device information of an earlier query. A panel that does not answer
    // ends the command.
    for (int i = 0; i < kBusyQueries; ++i) {
        // At most three queries, a second apart; any reply other than 1 ends the wait early, and a
        // missing reply ends the command.
        const auto busy = QueryBusy(connection->framing());
        if (!busy) {
            s.output(text::kUsbErrorLine);
            return DownloadStart::NoReply;
        }
        s.wait->sleepFor(kBusyWait);
        if (*busy != 1)
            break;
    }
    const auto info = QueryDeviceInfo(connection->framing());
    if (!info) {
        s.output(text::kUsbErrorLine);
        return DownloadStart::NoReply;
    }
    host.storeDeviceInfo(*info);
    s.output(deviceInfoLine(*info));
    // The panel is let go here; the worker opens the job's device again itself.
    connection.reset();

    job.device = *device;
    job.info = *info;
    host.fillJob(job);
    // Option choice 1 selects the code-only download; every other value selects the full project.
    const DownloadKind kind = options->choice == 1 ? DownloadKind::Code : DownloadKind::Project;
    return worker.start(std::move(claim), kind, std::move(job)) ? DownloadStart::Started : DownloadStart::NoThread;
}

} // namespace qv::device
