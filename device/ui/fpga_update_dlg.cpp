/*
 * Upgrades a panel's FPGA from a .dat or .vga file listed in the resolved folder. Start loads the
 * check data, opens a connection to the selected panel and moves both into a job that runs on a
 * worker thread. The job's callbacks post closures to reports_, whose wakeup queues drain() on the
 * GUI thread. The worker's last post calls finishRun, which joins the thread and restores the
 * buttons. While a run is on, closing, Esc and Enter are ignored, and Abort only raises the flag
 * handed to the job.
 */
#include "device/ui/fpga_update_dlg.h"

#include "device/fpga/fpga_checks.h"
#include "device/fpga/fpga_texts.h"
#include "device/fpga/fpga_update.h"
#include "device/link/panel_connection.h"
#include "device/ui/result_sound_dlg.h"
#include "platform/files/stored_path.h"
#include "platform/qt/qtext.h"
#include "platform/text/gbk.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>
#include <system_error>

namespace qv {

namespace {

QString fromGbk(const std::string& gbk)
{
    return qv::toQString(gbk);
}

bool listedName(const std::string& name)
{
    // Matches the last three characters, case-sensitive and without a dot: "a.dat" and "xvga"
    // pass, "A.DAT" and "da" do not.
    return name.size() >= 3 && (name.compare(name.size() - 3, 3, "dat") == 0 || name.compare(name.size() - 3, 3, "vga") == 0);
}

} // namespace

CDlgFpgaUpdate::CDlgFpgaUpdate(FpgaUpdateServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services))
{
    setWindowTitle(QString::fromUtf8(u8"升级固件"));
    // Falls back to the base directory itself when the stored path does not resolve.
    folder_ = qv::resolveStoredPath(services_.baseDir, "images\\hex\\fpga\\").value_or(services_.baseDir);
    auto* layout = new QVBoxLayout(this);

    auto* driverGroup = new QGroupBox(QString::fromUtf8(u8"VGA驱动"));
    auto* driverRow = new QHBoxLayout(driverGroup);
    driver_ = new QComboBox;
    build_ = new QPushButton(QString::fromUtf8(u8"生成固件"));
    driverRow->addWidget(driver_, 1);
    driverRow->addWidget(build_);
    layout->addWidget(driverGroup);

    auto* fileGroup = new QGroupBox(QString::fromUtf8(u8"选择驱动"));
    auto* fileRow = new QHBoxLayout(fileGroup);
    files_ = new QComboBox;
    fileRow->addWidget(files_);
    layout->addWidget(fileGroup);

    step_ = new QGroupBox(QString::fromUtf8(u8"进度"));
    auto* stepRow = new QVBoxLayout(step_);
    progress_ = new QProgressBar;
    progress_->setRange(0, 100);
    progress_->setValue(0);
    stepRow->addWidget(progress_);
    layout->addWidget(step_);

    auto* note = new QLabel(QString::fromUtf8(u8"注意：升级过程中不要移动鼠标做其他工作，请耐心等到15分钟至升级完毕！"));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(QString::fromUtf8(u8"开始升级"));
    abort_ = new QPushButton(QString::fromUtf8(u8"中止编程"));
    // Auto-default is off so Enter in the dialog presses none of these buttons.
    for (QPushButton* b : {start_, abort_, build_})
        b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(abort_);
    layout->addLayout(buttons);

    connect(start_, &QPushButton::clicked, this, &CDlgFpgaUpdate::StartFpgaUpdate);
    connect(abort_, &QPushButton::clicked, this, &CDlgFpgaUpdate::OnAbort);
    connect(files_, &QComboBox::currentIndexChanged, this, &CDlgFpgaUpdate::OnFileSelected);
    // The wakeup may fire on the worker thread; the queued invoke makes drain run on this dialog's
    // thread.
    reports_.setWakeup([this] { QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection); });
    setRunning(false);
    ListFpgaFiles();
}

CDlgFpgaUpdate::~CDlgFpgaUpdate()
{
    // Raises the abort flag before joining, so the job is told to stop rather than being waited
    // out to the end.
    abortFlag_ = true;
    if (worker_.joinable())
        worker_.join();
}

void CDlgFpgaUpdate::ListFpgaFiles()
{
    // Filled with no entry chosen: the path is set only when the user changes the choice.
    const QSignalBlocker quiet(files_);
    files_->clear();
    std::error_code ec;
    // The error_code overloads never throw: an unreadable folder gives an empty list, and the
    // first error ends the walk.
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec))
            continue;
        const std::string name = it->path().filename().string();
        if (listedName(name))
            files_->addItem(QString::fromStdString(name));
    }
    // Index -1 shows no choice, and the blocker keeps OnFileSelected from running for the refill.
    files_->setCurrentIndex(-1);
}

void CDlgFpgaUpdate::OnFileSelected(int index)
{
    // A cleared combo (index -1) leaves the previous path as it was.
    if (index >= 0)
        selectedPath_ = folder_ / files_->itemText(index).toStdString();
}

void CDlgFpgaUpdate::setRunning(bool on)
{
    start_->setEnabled(!on);
    files_->setEnabled(!on);
    abort_->setEnabled(on);
}

void CDlgFpgaUpdate::showMessage(const std::string& gbk)
{
    // A messageBox service replaces the box, e.g. to capture text instead of showing it.
    if (services_.messageBox)
        services_.messageBox(gbk);
    else
        QMessageBox::information(this, windowTitle(), fromGbk(gbk));
}

void CDlgFpgaUpdate::StartFpgaUpdate()
{
    // A second start while a job runs does nothing.
    if (running())
        return;
    abortFlag_ = false;
    // Check data that is there but cannot be used stops the upgrade before the panel is
    // touched; an absent file checks nothing.
    auto checks = qv::device::fpga::LoadCheckData(folder_ / qv::device::fpga::kCheckDataFile);
    // Unusable check data stops the upgrade before any connection is opened.
    if (!checks) {
        showMessage(qv::device::fpga::text::kCannotUseCheckData + checks.Message());
        return;
    }
    // No list, no selection or no host all lead to the same USB message below.
    const auto selected = services_.list ? services_.list->Selected() : std::nullopt;
    std::unique_ptr<qv::device::PanelConnection> connection;
    if (selected && services_.host)
        connection = qv::device::PanelConnection::open(*services_.host, *selected).ValueOr(nullptr);
    if (!connection) {
        showMessage(qv::device::fpga::text::kCheckUsbDialog);
        return;
    }
    qv::device::fpga::FpgaUpdateJob job;
    job.dataFile = selectedPath();
    job.connection = std::move(connection);
    job.checks = std::move(checks).Value();
    job.abort = &abortFlag_;
    job.clock = services_.clock;
    // The worker calls these; each posts its work to the GUI thread, and the GBK text is converted
    // before posting.
    job.ui.stepText = [this](const std::string& gbk) {
        post([this, text = fromGbk(gbk)] { step_->setTitle(text); });
    };
    job.ui.progress = [this](int percent) { post([this, percent] { progress_->setValue(percent); }); };
    job.ui.messageBox = [this](const std::string& gbk) { post([this, gbk] { showMessage(gbk); }); };
    job.ui.resultDialog = [this](bool success) {
        post([this, success] {
            if (services_.resultDialog) {
                services_.resultDialog(success);
                return;
            }
            CDlgResultSound dialog(*services_.sound, services_.baseDir, nullptr, this);
            dialog.m_result = success ? 1 : 0;
            dialog.exec();
        });
    };
    // Not posted: the wave is played from the worker thread directly.
    job.ui.playWave = [this](const std::string& stored) {
        if (const auto file = qv::resolveStoredPath(services_.baseDir, stored))
            services_.sound->PlayWave(*file);
    };
    setRunning(true);
    progress_->setValue(0);
    // Held by shared_ptr so the lambda stays copyable for std::function, since the job owns a
    // unique_ptr connection.
    auto body = [this, job = std::make_shared<qv::device::fpga::FpgaUpdateJob>(std::move(job))] {
        qv::device::fpga::RunFpgaUpdate(std::move(*job));
        // Posted as the body's last act, so the GUI thread's join in finishRun waits only for the
        // thread to return.
        post([this] { finishRun(); });
    };
    try {
        worker_ = services_.startWorker ? services_.startWorker(std::move(body)) : std::thread(std::move(body));
    } catch (const std::system_error&) {
        // The job goes with the body that never ran: its connection is closed.
        setRunning(false);
        showMessage(qv::device::fpga::text::kNoMemory);
    }
}

void CDlgFpgaUpdate::OnAbort()
{
    // Only raises the flag; buttons and progress are restored by finishRun when the worker ends.
    abortFlag_ = true;
}

void CDlgFpgaUpdate::post(std::function<void()> call)
{
    reports_.post(qv::ReportCall{std::move(call)});
}

void CDlgFpgaUpdate::drain()
{
    // A message box's own event loop may wake the queue again: the outer drain goes on in
    // order instead of showing boxes inside boxes.
    if (draining_)
        return;
    draining_ = true;
    // Repeats until a pass drains nothing, running the ReportCall entries in queue order.
    while (reports_.drain([](qv::Report& r) {
        if (auto* call = std::get_if<qv::ReportCall>(&r))
            call->run();
    }) != 0) {
    }
    draining_ = false;
}

void CDlgFpgaUpdate::finishRun()
{
    // The thread has already posted its last call, so this join returns once its body ends.
    if (worker_.joinable())
        worker_.join();
    setRunning(false);
    progress_->setValue(0);
    // Cleared so an abort pressed late in this run does not carry into the next.
    abortFlag_ = false;
    emit workerFinished();
}

void CDlgFpgaUpdate::reject()
{
    // Esc and programmatic rejects are ignored while the worker runs, since the dialog owns the
    // thread.
    if (!running())
        QDialog::reject();
}

void CDlgFpgaUpdate::closeEvent(QCloseEvent* event)
{
    if (running())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void CDlgFpgaUpdate::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Enter and Return are swallowed along with Esc while running, so no default-button handling
    // acts mid-upgrade.
    if (running() && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qv
