/*
 * Binds the download command. DownloadCommands, a child of the frame, is both the application's
 * download runner and the host that device::runDownloadCommand calls back into. It asks for
 * options with the download dialog, whose rescan lists the EZ-USB panels; it prepares by bringing
 * the project forward and stopping the emulator; and it fills the job on the GUI thread before the
 * worker takes it. The worker shares the application's compiling, downloading, abort and progress
 * values and its device list.
 */
#include "app/bindings/download/download_commands_binding.h"

#include "app/mainframe/main_frame.h"
#include "device/download/download_command.h"
#include "device/download/download_texts.h"
#include "device/list/device_scan.h"
#include "device/list/ezusb_ids.h"
#include "device/list/program_host.h"
#include "device/ui/download_option_dlg.h"
#include "model/app/download_project.h"
#include "model/app/editor_app.h"
#include "model/app/emulator_flags.h"
#include "model/document/draw_doc.h"
#include "model/project/project_title.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"
#include "sim/sound_service/sound_service.h"

#include <QObject>

namespace qv {
namespace {

class DownloadCommands final : public QObject, public DownloadCommandRunner, public device::DownloadCommandHost {
public:
    DownloadCommands(CMainFrame& frame, CEditorApp& app)
        : QObject(&frame), frame_(frame), app_(app),
          worker_({app.m_bCompiling, app.m_bDownloading, app.m_bAbort, app.m_nProgressTotal, app.m_nProgressDone},
                  &app.m_saDevices)
    {
        services_.host = &device::ProgramUsbHost();
        services_.list = &app.m_saDevices;
        services_.reports = &app.m_reports;
        services_.messageBox = [&app](const std::string& text) {
            // Only the code-done text is shown as information; every other text is a warning.
            const bool good = text == device::text::kCodeDone;
            app.Prompt().ShowMessage(text, good ? UiPrompts::Icon::Information : UiPrompts::Icon::Warning);
        };
        SetDownloadCommandRunner(app_, this);
    }
    ~DownloadCommands() override { SetDownloadCommandRunner(app_, nullptr); }

    void RunDownloadCommand(CEditorApp& app, bool quick) override
    {
        // The command is dropped without a word for another application or while a compile or
        // download runs.
        if (&app != &app_ || app_.m_bCompiling.load() != 0 || app_.m_bDownloading.load() != 0)
            return;
        device::runDownloadCommand(*this, worker_, services_, quick);
        frame_.RefreshCommands();
    }

    std::optional<device::DownloadOptionValues> askOptions(const device::DownloadOptionValues& preset) override
    {
        // The code file is resolved each time the dialog opens, so it follows the current project
        // folder.
        const QString codeFile = UserCodeFileShown(app_.m_strProjectDir);
        CDlgDownloadOption dialog(
            preset, app_.m_saDevices,
            [this] {
                Result<std::vector<usb::UsbId>> ids = device::EzUsbPanelIds();
                // When the panel IDs cannot be had, the reason goes to the output and the scan
                // still runs with an empty ID list; the scan's own result is discarded.
                if (!ids)
                    app_.AppendOutput(ids.Message() + "\r\n");
                (void)device::EnumDevices(*services_.host, app_.m_saDevices, std::move(ids).ValueOr({}));
            },
            codeFile,
            &frame_);
        // Cancel answers nullopt; OK answers the dialog's values.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.values();
    }

    void prepare() override
    {
        // Activation and the title run only with a project open; the emulator is stopped in every
        // case.
        if (app_.ProjectDoc() != nullptr) {
            if (CSplitFrame* f = frame_.ProjectDocumentWindow())
                frame_.ActivateDocumentWindow(f);
            ShowProjectFileTitle(app_);
        }
        MC8051StopRequest = 1;
        sim::CloseSound();
    }

    void fillJob(device::DownloadJob& job) override
    {
        job.projectDir = app_.m_strProjectDir;
        // Taken on the GUI thread: a worker reading the list and the protocol block while the GUI changes them would race.
        app_.ListFDiskFiles();
        // The list is copied into the job, so the worker reads its own copy while the GUI may
        // change m_FDiskFiles.
        job.fdiskFiles = app_.m_FDiskFiles;
        app_.LoadProtocolDrivers();
        job.plcBlock = app_.ProtocolBlockImage();
    }

    void storeDeviceInfo(const device::DeviceInfo& info) override { app_.m_deviceInfo = info.raw; }

private:
    CMainFrame& frame_;
    CEditorApp& app_;
    device::DeviceCommandServices services_;
    device::DownloadWorker worker_;
};

} // namespace

void installDownloadCommands(CMainFrame& frame, CEditorApp& app)
{
    // No pointer is kept: the frame owns the object, and its constructor has already registered it
    // as the runner.
    new DownloadCommands(frame, app);
    frame.commands().bind(cmd::DownloadProject, [&app] { app.OnDownloadProject(); });
    frame.RefreshCommands();
}

QString UserCodeFileShown(const std::filesystem::path& projectDir)
{
    // The file as the download finds it on disk: a fixed "MC8051.HEX" would name another file
    // where names keep their case.
    const std::filesystem::path file =
        resolveStoredPath(projectDir, "\\MC8051\\MC8051.hex").value_or(projectDir / "MC8051" / "MC8051.hex");
    return QString::fromStdString(file.generic_string());
}

} // namespace qv
