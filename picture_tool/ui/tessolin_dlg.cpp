/*
 * Runs the main picture download dialog. A folder scan fills the picture list, the user builds a
 * download list from it, and the current item of either list is previewed in a scroll pane.
 * Picture, font and packed downloads, and packing, run on one worker thread. startWorker locks the
 * controls and hands the body a QueuedReport, which posts status, progress and messages back by
 * queued calls; the last queued call, finishWorker, joins the thread and unlocks. busy_ keeps a
 * second run and any closing out. abort_ is shared with the worker through TransferContext and is
 * set by the stop button or the destructor.
 */
#include "picture_tool/ui/tessolin_dlg.h"

#include "platform/picture/picture.h"
#include "platform/picture/surface_image.h"
#include "platform/qt/file_filters.h"
#include "platform/qt/qtext.h"
#include "picture_tool/picture_download/picture_download.h"
#include "picture_tool/flash/flash_geometry.h"
#include "picture_tool/transport/usb_tool_link.h"
#include "picture_tool/packed/packed_file.h"
#include "picture_tool/records/folder_scan.h"
#include "picture_tool/records/picture_record.h"
#include "picture_tool/runs/no_memory.h"
#include "picture_tool/runs/pack_run.h"
#include "picture_tool/runs/usb_runs.h"
#include "picture_tool/ui/tessolin_about_dlg.h"
#include "picture_tool/ui/font_choice_dlg.h"
#include "picture_tool/ui/instr_sim_dlg.h"
#include "picture_tool/ui/tessolin_texts.h"

#include <system_error>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSpinBox>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include "platform/widgets/file_dialogs.h"

namespace qv::picture_tool {
namespace {

// Turns the GBK texts of this file and of text:: into a QString through toQString.
QString q(const std::string& gbk)
{
    return toQString(gbk);
}

// Passes a worker's reports to the dialog by queued calls.
class QueuedReport final : public DownloadReport {
public:
    // Holds only pointers to the dialog's widgets and copies of the kind and folder. The worker
    // that owns the report is joined before the dialog is destroyed (see the destructor), so these
    // pointers outlive it.
    QueuedReport(CTessolinDlg* dlg, QLabel* status, QProgressBar* bar, QListWidget* list, QComboBox* flash,
                 QComboBox* baud, DownloadKind kind, std::filesystem::path folder)
        : dlg_(dlg), status_(status), bar_(bar), list_(list), flash_(flash), baud_(baud), kind_(kind),
          folder_(std::move(folder))
    {
    }
    // position is the index of the item in flight. -1, as the pack run sends at its end, or any
    // index out of range makes statusText return an empty string, which blanks the label.
    void status(int position) override
    {
        // The report lives on the worker's stack: the call takes copies.
        QMetaObject::invokeMethod(dlg_, [s = status_, l = list_, k = kind_, f = folder_, position] {
            s->setText(statusText(l, k, f, position));
        }, Qt::QueuedConnection);
    }
    // bar_ is the context object, so setValue runs on the interface thread, not on the worker.
    void progress(int percent) override
    {
        QMetaObject::invokeMethod(bar_, [b = bar_, percent] { b->setValue(percent); }, Qt::QueuedConnection);
    }
    // The GBK text is converted on the worker thread. messageShown is then emitted on the
    // interface thread, where the constructor's handler shows a box or writes to stderr.
    void message(const std::string& gbk) override
    {
        QMetaObject::invokeMethod(dlg_, [d = dlg_, t = q(gbk)] { emit d->messageShown(t); }, Qt::QueuedConnection);
    }
    // The constructor's fileOpened handler opens the file with the desktop unless
    // QV_NONINTERACTIVE is set.
    void openFile(const std::filesystem::path& file) override
    {
        QMetaObject::invokeMethod(dlg_, [d = dlg_, file] { emit d->fileOpened(file); }, Qt::QueuedConnection);
    }
    // type is used directly as the index of the capacity choice. The user cannot change that
    // choice because it is disabled, so reports like this one are what set it.
    void flashType(int type) override
    {
        QMetaObject::invokeMethod(flash_, [f = flash_, type] { f->setCurrentIndex(type); }, Qt::QueuedConnection);
    }
    void baudChoice(int choice) override
    {
        // A byte the choice does not hold leaves it as it is.
        QMetaObject::invokeMethod(baud_, [b = baud_, choice] {
            // With the three baud entries, a choice of 3 or more fails this test and the current
            // entry stays.
            if (choice < b->count())
                b->setCurrentIndex(choice);
        }, Qt::QueuedConnection);
    }

private:
    // On the interface thread: the list is read there only.
    static QString statusText(const QListWidget* list, DownloadKind kind, const std::filesystem::path& folder,
                              int position)
    {
        // The font file in flight where it is read from ("zk" of the folder): the folder alone
        // would name a file that is not there.
        if (kind == DownloadKind::Fonts)
            return position >= 0 && position < kFontSlots
                       ? q(text::kDownloadingFont) + QString::fromStdString(fontPath(folder, position).string())
                       : QString();
        // For pictures the status names the download list's row: position 2 shows the third listed
        // path.
        const bool listed = position >= 0 && position < list->count();
        return listed ? q(text::kDownloadingPicture) + list->item(position)->text() : QString();
    }
    // These are the targets of the queued calls. kind_ decides whether statusText reads the font
    // slots under folder_ or the rows of list_.
    CTessolinDlg* dlg_;
    QLabel* status_;
    QProgressBar* bar_;
    QListWidget* list_;
    QComboBox* flash_;
    QComboBox* baud_;
    DownloadKind kind_;
    std::filesystem::path folder_;
};

// The preview caption per extension, blanks included (%1 width, %2 height).
const char* kPreviewFormats[][2] = {
    {"bmp", "        图片预览效果---------BMP位图格式图片   width(宽度)=%1象素   higth(高度)=%2象素               "},
    {"jpg", "        图片预览效果---------JPEG格式图片   width(宽度)=%1象素   higth(高度)=%2象素                "},
    {"gif", "        图片预览效果---------GIF格式图片   width(宽度)=%1象素   higth(高度)=%2象素                "},
    {"jpeg", "        图片预览效果---------JPEP格式图片   width(宽度)=%1象素   higth(高度)=%2象素                "}};

} // namespace

// The preview pane: a line step of 1 pixel, a page step of 6, 6 pixels a wheel message (down
// for a negative or zero delta). Qt sets its own steps where the pane or its picture changes
// size, and on a layout request or a style change: they are set again after each of those.
class PreviewPane final : public QScrollArea {
public:
    explicit PreviewPane(QWidget* parent) : QScrollArea(parent) {}
    // Only the sign of the delta counts, not its size. One notch down (delta -120) or a zero delta
    // moves 6 pixels down, and any positive delta moves 6 up. QScrollBar clamps the value to its
    // range.
    void wheelStep(int delta)
    {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + (delta <= 0 ? kWheelStep : -kWheelStep));
    }

protected:
    // Accepting the event stops it from reaching the dialog's own wheelEvent, which would
    // otherwise scroll the pane a second time.
    void wheelEvent(QWheelEvent* e) override
    {
        wheelStep(e->angleDelta().y());
        e->accept();
    }
    // The base class recomputes its steps while it handles the resize, so they are set again only
    // after it returns.
    void resizeEvent(QResizeEvent* e) override
    {
        QScrollArea::resizeEvent(e);
        setSteps();
    }
    bool event(QEvent* e) override
    {
        const bool r = QScrollArea::event(e);
        if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::StyleChange)
            setSteps();
        return r;
    }
    // QScrollArea filters its widget's events. A resize of the picture label changes the ranges,
    // and Qt resets the steps with them.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const bool r = QScrollArea::eventFilter(o, e);
        if (o == widget() && e->type() == QEvent::Resize)
            setSteps();
        return r;
    }

private:
    static constexpr int kWheelStep = 6;
    // Both bars get the same steps, horizontal and vertical.
    void setSteps()
    {
        for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
            bar->setSingleStep(1);
            bar->setPageStep(6);
        }
    }
};

CTessolinDlg::CTessolinDlg(TessolinServices services, QWidget* parent) : QDialog(parent), services_(std::move(services))
{
    setWindowTitle(QStringLiteral("Tessolin"));
    auto* grid = new QGridLayout(this);
    auto* listBox = new QGroupBox(q("图片选择"), this);
    auto* lists = new QGridLayout(listBox);
    pictures_ = new QListWidget(listBox);
    downloads_ = new QListWidget(listBox);
    lists->addWidget(pictures_, 0, 0, 5, 1);
    lists->addWidget(downloads_, 0, 2, 5, 1);
    // Stores each button in buttons_ under its numeric id, which button(), lockControls and
    // unlockControls go by. A hidden button is marked as explicitly hidden, so that showing the
    // dialog does not show it.
    const auto addButton = [&](int id, const char* text, QGridLayout* into, int row, int col, bool visible = true) {
        auto* b = new QPushButton(q(text), this);
        buttons_[id] = b;
        into->addWidget(b, row, col);
        b->setVisible(visible);
        if (!visible)
            b->setAttribute(Qt::WA_WState_ExplicitShowHide);
        return b;
    };
    addButton(1021, "添加图片", lists, 0, 1);
    addButton(1022, "添加全部", lists, 1, 1);
    addButton(1023, "删除指定", lists, 2, 1);
    addButton(1024, "删除全部", lists, 3, 1);
    addButton(1086, "查找图片...", lists, 4, 1);
    grid->addWidget(listBox, 0, 0, 1, 3);

    previewBox_ = new QGroupBox(this);
    auto* pv = new QGridLayout(previewBox_);
    pane_ = new PreviewPane(previewBox_);
    preview_ = new QLabel(pane_);
    pane_->setWidget(preview_);
    pv->addWidget(pane_);
    grid->addWidget(previewBox_, 1, 0, 1, 3);

    auto* row = new QGridLayout;
    transport_ = new QComboBox(this);
    transport_->addItems({q("通过USB下载"), q("通过以太网络下载")});
    // Index 1, Ethernet, is the default. onDownloadPictures takes index 1 as the network path and
    // any other index as USB.
    transport_->setCurrentIndex(1);
    flash_ = new QComboBox(this);
    for (const auto& t : flashCapacityTexts())
        flash_->addItem(q(t));
    // Only a report's flashType moves this choice. onPack and onDownloadPacked read its index
    // through flashGeometry.
    flash_->setEnabled(false);
    baud_ = new QComboBox(this);
    baud_->addItems({q("波特率:19200（默认）"), q("波特率:9600"), q("波特率:115200")});
    // Although hidden, this choice still counts: its index is stamped into a pack, set from a
    // packed file's stamp, and handed to the instruction dialog.
    baud_->setVisible(false);
    row->addWidget(transport_, 0, 0);
    row->addWidget(flash_, 0, 1, 1, 3);
    row->addWidget(new QLabel(q("工控机IP:"), this), 1, 0);
    const int defaults[4] = {192, 168, 1, 18};
    for (int i = 0; i < 4; ++i) {
        ip_[static_cast<std::size_t>(i)] = new QSpinBox(this);
        ip_[static_cast<std::size_t>(i)]->setRange(0, 255);
        ip_[static_cast<std::size_t>(i)]->setValue(defaults[i]);
        row->addWidget(ip_[static_cast<std::size_t>(i)], 1, 1 + i);
    }
    panelPort_ = new QSpinBox(this);
    pcPort_ = new QSpinBox(this);
    // These ranges hold only for the user. setPanelAddress widens both to 0..65535 before it sets
    // values.
    for (QSpinBox* s : {panelPort_, pcPort_})
        s->setRange(8000, 20000);
    panelPort_->setValue(8088);
    pcPort_->setValue(8080);
    row->addWidget(new QLabel(q("工控机端口:"), this), 2, 0);
    row->addWidget(panelPort_, 2, 1);
    row->addWidget(new QLabel(q("电脑端口:"), this), 2, 2);
    row->addWidget(pcPort_, 2, 3);
    grid->addLayout(row, 2, 0, 1, 3);

    auto* buttons = new QGridLayout;
    addButton(1025, "连接设备", buttons, 0, 0);
    addButton(1027, "下载图片", buttons, 0, 1);
    addButton(1137, "终止下载", buttons, 0, 2);
    addButton(1026, "下载字库", buttons, 1, 0, false);
    addButton(1041, "指令纺真", buttons, 1, 1, false);
    addButton(1135, "压缩图片和字库", buttons, 1, 2, false);
    addButton(1136, "下载压缩文件", buttons, 1, 3, false);
    addButton(1139, "设置触摸屏上电校准测试", buttons, 1, 4, false);
    addButton(1143, "下载FPGA程序", buttons, 1, 5, false);
    grid->addLayout(buttons, 3, 0, 1, 3);

    auto* progressBox = new QGroupBox(q("进度"), this);
    auto* pg = new QGridLayout(progressBox);
    progress_ = new QProgressBar(progressBox);
    progress_->setRange(0, 100);
    // The bar stays full until a run starts; startWorker then sets it to 0.
    progress_->setValue(100);
    status_ = new QLabel(q("文件"), progressBox);
    pg->addWidget(progress_, 0, 0);
    pg->addWidget(status_, 1, 0);
    grid->addWidget(progressBox, 4, 0, 1, 3);
    // The desktop owns the title bar's window menu: the dialog says where its own is.
    auto* menuHint = new QLabel(q("提示：在对话框上单击鼠标右键，可打开窗口菜单（关于 Tessolin）"), this);
    menuHint->setObjectName(QStringLiteral("menuHint"));
    grid->addWidget(menuHint, 5, 0, 1, 3);

    // Nothing checks for duplicates, so the same path can be listed several times and is
    // downloaded once per listing.
    connect(button(1021), &QPushButton::clicked, this, [this] {
        if (auto* item = pictures_->currentItem())
            downloads_->addItem(item->text());
        refreshRemoveButtons();
    });
    // Double clicks are ignored while a run is busy. The removal buttons are refreshed either way.
    connect(pictures_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (!busy_)
            downloads_->addItem(item->text());
        refreshRemoveButtons();
    });
    connect(button(1022), &QPushButton::clicked, this, [this] {
        for (int i = 0; i < pictures_->count(); ++i)
            downloads_->addItem(pictures_->item(i)->text());
        refreshRemoveButtons();
    });
    connect(button(1023), &QPushButton::clicked, this, [this] {
        const int row = downloads_->currentRow();
        if (row < 0)
            return;
        delete downloads_->takeItem(row);
        // The row above becomes current: after removing row 3, row 2 is selected, and after
        // removing row 0 the new row 0 is selected if any rows remain.
        if (downloads_->count() > 0)
            downloads_->setCurrentRow(std::max(0, row - 1));
        refreshRemoveButtons();
    });
    connect(button(1024), &QPushButton::clicked, this, [this] {
        downloads_->clear();
        refreshRemoveButtons();
    });
    // Only the folder of the chosen file is used. That whole folder is rescanned into the picture
    // list, which replaces the old list.
    connect(button(1086), &QPushButton::clicked, this, [this] {
        const QString file = GetOpenFileName(this, QString(), file_filter::Text(file_filter::kToolPicture));
        if (!file.isEmpty()) {
            const std::filesystem::path chosen(file.toStdString());
            scanFolder(chosen.parent_path());
        }
    });
    // This only sets the flag that the worker's TransferContext points to; the run decides when to
    // stop.
    connect(button(1137), &QPushButton::clicked, this, [this] { abort_ = true; });
    connect(button(1027), &QPushButton::clicked, this, [this] { onDownloadPictures(); });
    // Created hidden: nothing shows these, but what is behind them works.
    connect(button(1026), &QPushButton::clicked, this, [this] { onDownloadFonts(); });
    connect(button(1041), &QPushButton::clicked, this, [this] { onInstructions(); });
    connect(button(1135), &QPushButton::clicked, this, [this] { onPack(); });
    connect(button(1136), &QPushButton::clicked, this, [this] { onDownloadPacked(); });
    connect(button(1025), &QPushButton::clicked, this, [this] {
        // The open is only tested for success, not kept. Each download opens the panel again for
        // itself.
        const bool ok = services_.usbHost && UsbToolLink::openFirst(*services_.usbHost);
        message(ok ? text::kUsbConnected : text::kCheckUsb);
    });
    for (int id : {1139, 1143})
        connect(button(id), &QPushButton::clicked, this, [this] { message(text::kNotSupported); });
    connect(pictures_, &QListWidget::currentRowChanged, this, [this] { showPreview(pictures_); });
    connect(downloads_, &QListWidget::currentRowChanged, this, [this] { showPreview(downloads_); });
    connect(this, &CTessolinDlg::messageShown, this, [this](const QString& t) {
        // When QV_NONINTERACTIVE holds any non-empty value, the message goes to stderr instead of
        // a modal box, so runs without a user do not block.
        if (qEnvironmentVariableIsEmpty("QV_NONINTERACTIVE"))
            QMessageBox::information(this, QStringLiteral("Tessolin"), t);
        else
            std::fprintf(stderr, "Tessolin: %s\n", t.toUtf8().constData());
    });
    connect(this, &CTessolinDlg::fileOpened, this, [](const std::filesystem::path& file) {
        if (qEnvironmentVariableIsEmpty("QV_NONINTERACTIVE"))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    });
    // The desktop owns the title bar's window menu, so the about entry sits in the dialog's
    // own context menu.
    systemMenu_ = new QMenu(this);
    QAction* about = systemMenu_->addAction(QString::fromUtf8(u8"关于 Tessolin(&A)..."));
    about->setData(kAboutCommand);
    connect(about, &QAction::triggered, this, [this] {
        CTessolinAboutDlg dlg(this);
        dlg.exec();
    });
    // The removal buttons start disabled because the download list is empty. The picture list is
    // filled from the Pic subfolder, and its first row becomes current, which triggers its
    // preview.
    refreshRemoveButtons();
    scanFolder(services_.folder / "Pic");
}

void CTessolinDlg::wheelEvent(QWheelEvent* e)
{
    pane_->wheelStep(e->angleDelta().y()); // the wheel over the dialog scrolls the preview
    e->accept();
}

QScrollArea* CTessolinDlg::previewPane() const
{
    return pane_;
}

void CTessolinDlg::contextMenuEvent(QContextMenuEvent* e)
{
    systemMenu_->popup(e->globalPos());
}

// Asks a running worker to stop and waits for it. This way the thread does not outlive the widgets
// its report points to.
CTessolinDlg::~CTessolinDlg()
{
    abort_ = true;
    if (worker_.joinable())
        worker_.join();
}

QPushButton* CTessolinDlg::button(int id) const
{
    const auto it = buttons_.find(id);
    // Returns null for an id that addButton never created.
    return it == buttons_.end() ? nullptr : it->second;
}

void CTessolinDlg::setPanelAddress(const UdpAddress& panel, std::uint16_t localPort)
{
    for (std::size_t i = 0; i < 4; ++i)
        ip_[i]->setValue(panel.ip[i]);
    // The ranges are widened first. Otherwise a value such as 80 would be clamped to 8000 by the
    // spin box's range of 8000..20000.
    panelPort_->setRange(0, 65535);
    pcPort_->setRange(0, 65535);
    panelPort_->setValue(panel.port);
    pcPort_->setValue(localPort);
}

void CTessolinDlg::setTransport(int index)
{
    transport_->setCurrentIndex(index);
}

// The picture list is replaced even when the scan finds nothing. The download list is left as it
// is.
void CTessolinDlg::scanFolder(const std::filesystem::path& folder)
{
    const FolderScan scan = scanPictureFolder(folder);
    pictures_->clear();
    for (const auto& p : scan.listed)
        pictures_->addItem(QString::fromStdString(p.string()));
    if (pictures_->count() > 0)
        pictures_->setCurrentRow(0);
}

void CTessolinDlg::refreshRemoveButtons()
{
    // The removal pair is off while busy or while the download list is empty.
    const bool any = downloads_->count() > 0 && !busy_;
    button(1023)->setEnabled(any);
    button(1024)->setEnabled(any);
}

void CTessolinDlg::showPreview(QListWidget* list)
{
    auto* item = list->currentItem();
    if (!item)
        return;
    const std::string path = item->text().toStdString();
    const Result<PicturePtr> loaded = loadPictureFile(path);
    // On a decode failure, the picture is cleared and the group title carries the reason.
    if (!loaded) {
        preview_->clear();
        previewBox_->setTitle(q(text::kCannotDecode) + q(loaded.Message()));
        return;
    }
    const PicturePtr& pic = loaded.Value();
    preview_->setPixmap(QPixmap::fromImage(wrapSurface(pic->pixels).copy()));
    preview_->resize(pic->width(), pic->height());
    // Takes the text after the last dot. With no dot, find_last_of gives npos, and npos + 1 wraps
    // to 0, so the whole path is compared. Matches are either exactly lower case or wholly upper
    // case: "bmp" and "BMP" match, "Bmp" does not. An unmatched extension keeps the previous
    // title.
    const std::string ext = path.substr(path.find_last_of('.') + 1);
    for (const auto& f : kPreviewFormats)
        if (ext == f[0] || QString::fromStdString(ext) == QString::fromLatin1(f[0]).toUpper())
            previewBox_->setTitle(q(f[1]).arg(pic->width()).arg(pic->height()));
}

void CTessolinDlg::message(const std::string& gbk)
{
    emit messageShown(q(gbk));
}

void CTessolinDlg::lockControls()
{
    // abort_ is cleared so that a stop pressed before this run does not end it. The loop leaves
    // only the stop button (1137) enabled.
    abort_ = false;
    busy_ = true;
    for (auto& [id, b] : buttons_)
        b->setEnabled(id == 1137);
    for (QWidget* w : std::initializer_list<QWidget*>{pictures_, downloads_, transport_})
        w->setEnabled(false);
}

void CTessolinDlg::unlockControls()
{
    // Every button is enabled, including those created hidden, which stay hidden. busy_ is cleared
    // before refreshRemoveButtons because that call reads it.
    for (auto& [id, b] : buttons_)
        b->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{pictures_, downloads_, transport_})
        w->setEnabled(true);
    busy_ = false;
    abort_ = false;
    refreshRemoveButtons();
}

// Runs on the interface thread as the worker's last queued call, after its body has returned.
// downloadEnded is emitted here, and also on a failed start or an empty picture list.
void CTessolinDlg::finishWorker()
{
    if (worker_.joinable())
        worker_.join();
    unlockControls();
    emit downloadEnded();
}

std::vector<std::string> CTessolinDlg::listedPaths() const
{
    std::vector<std::string> paths;
    for (int i = 0; i < downloads_->count(); ++i)
        paths.push_back(downloads_->item(i)->text().toStdString());
    return paths;
}

// Runs body on a new std::thread, or on the thread that services_.startWorker makes. The body gets
// a report that posts to the widgets and a context that shares abort_. runTellingNoMemory reports
// running out of memory inside the body.
void CTessolinDlg::startWorker(DownloadKind kind, std::function<void(DownloadReport&, TransferContext&)> body)
{
    lockControls();
    progress_->setValue(0);
    try {
        auto run = [this, kind, body = std::move(body)] {
            QueuedReport report(this, status_, progress_, downloads_, flash_, baud_, kind, services_.folder);
            // The context's progress calls go straight through the report to the bar by queued
            // calls.
            TransferContext context{&abort_, {}};
            context.progress.show = [&report](int p) { report.progress(p); };
            runTellingNoMemory(report, [&] { body(report, context); });
            QMetaObject::invokeMethod(this, [this] { finishWorker(); }, Qt::QueuedConnection);
        };
        // worker_ has been joined before this point. A new start needs busy_ to be false, and only
        // finishWorker (after its join), an early return in onPack or a failed start clears it.
        worker_ = services_.startWorker ? services_.startWorker(std::move(run)) : std::thread(std::move(run));
    } catch (const std::system_error&) {
        // A thread that does not start ends the command with its message, not the program.
        message(text::kNoMemory);
        unlockControls();
        emit downloadEnded();
    }
}

// The font and packed downloads always go over the panel's USB pipes, start to end.
void CTessolinDlg::overUsb(DownloadReport& report, TransferContext& context, const std::function<void(UsbToolLink&)>& run,
                           const std::string& noPipes)
{
    // The first USB panel is opened inside the worker. When none opens, noPipes is told and
    // neither run nor the release takes place.
    auto pipes = services_.usbHost ? UsbToolLink::openFirst(*services_.usbHost).ValueOr(nullptr) : nullptr;
    if (!pipes) {
        report.message(noPipes);
        return;
    }
    UsbToolLink link(std::move(pipes), context);
    run(link);
    (void)link.command(code::Release); // the run has told its outcome; nothing follows the release
}

void CTessolinDlg::onDownloadPictures()
{
    if (busy_)
        return;
    // The list and address widgets are read here on the interface thread. The worker gets copies
    // and does not read the widgets.
    const std::vector<std::string> paths = listedPaths();
    // An empty list ends the command at once: a message, downloadEnded, and no worker.
    if (paths.empty()) {
        message(text::kNoFiles);
        emit downloadEnded();
        return;
    }
    const bool network = transport_->currentIndex() == 1;
    UdpAddress panel;
    for (std::size_t i = 0; i < 4; ++i)
        panel.ip[i] = static_cast<std::uint8_t>(ip_[i]->value());
    panel.port = static_cast<std::uint16_t>(panelPort_->value());
    const auto localPort = static_cast<std::uint16_t>(pcPort_->value());
    startWorker(DownloadKind::Pictures, [this, paths, network, panel, localPort](DownloadReport& report,
                                                                                 TransferContext& context) {
        // Every listed picture is decoded before the panel hears anything.
        const auto pictures = decodePictures(paths, report);
        if (!pictures)
            return;
        if (network) {
            // open returns a Result holding a pointer, hence the double dereference.
            auto link = UdpToolLink::open(panel, localPort, context, services_.udp);
            if (!link) {
                report.message(link.Message());
                return;
            }
            // Each failure was told on the output as it happened.
            if (const auto start = startPicturesUdp(**link, paths.size(), report))
                (void)writePictures(paths, *pictures, *start, **link, context, services_.folder, report);
            (*link)->release();
            return;
        }
        // This is the same opening as in overUsb, but with the general check-USB message.
        auto pipes = services_.usbHost ? UsbToolLink::openFirst(*services_.usbHost).ValueOr(nullptr) : nullptr;
        if (!pipes) {
            report.message(text::kCheckUsb);
            return;
        }
        UsbToolLink link(std::move(pipes), context);
        // Each failure was told on the output as it happened; nothing follows the release.
        if (const auto start = startPicturesUsb(link, paths.size(), report))
            (void)writePictures(paths, *pictures, *start, link, context, services_.folder, report);
        (void)link.command(code::Release);
    });
}

std::optional<std::set<int>> CTessolinDlg::askFonts(bool massProduction)
{
    // A set chooseFontBoxes hook answers in place of the dialog. fonts_ passes the previous choice
    // as the starting state.
    if (chooseFontBoxes)
        return chooseFontBoxes(fonts_, massProduction);
    CFontChoiceDlg dlg(fonts_, massProduction, services_.folder, this);
    // A cancelled dialog gives nullopt, which both callers take as choosing no fonts.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.ticked();
}

void CTessolinDlg::onDownloadFonts()
{
    if (busy_)
        return;
    const auto ticked = askFonts(false);
    if (!ticked)
        return;
    // fonts_ keeps this choice, whether confirmed or not, and it seeds the next askFonts.
    fonts_ = chooseFonts(*ticked);
    if (!fonts_.confirmed)
        return;
    // The selection is copied into the body, so the worker does not read fonts_.
    startWorker(DownloadKind::Fonts, [this, selection = fonts_](DownloadReport& report, TransferContext& context) {
        overUsb(report, context, [&](UsbToolLink& link) {
            (void)runFontDownload(link, selection, services_.folder, context, report); // told its failures
        });
    });
}

void CTessolinDlg::onPack()
{
    if (busy_)
        return;
    const auto g = flashGeometry(flash_->currentIndex());
    if (!g) {
        message(text::kNoGeometry);
        return;
    }
    // The controls are locked while the font dialog is open, so the list cannot change under it.
    // Each early return below unlocks them.
    lockControls();
    const std::vector<std::string> paths = listedPaths();
    // With more listed paths than the geometry holds, the pack is refused before any font is asked
    // for.
    if (paths.size() > static_cast<std::size_t>(g->maxPictures())) {
        message(withNumber(text::kTooMany, g->maxPictures()));
        unlockControls();
        return;
    }
    status_->setText(q(text::kPacking));
    const auto ticked = askFonts(true);
    FontSelection selection;
    // Only an answered dialog changes fonts_. On cancel, selection stays default-constructed and
    // is taken as unconfirmed.
    if (ticked)
        fonts_ = selection = chooseFonts(*ticked);
    // Packing goes ahead with fonts only, pictures only, or both; with neither there is nothing to
    // pack.
    if (!selection.confirmed && paths.empty()) {
        status_->clear();
        unlockControls();
        return;
    }
    // The hidden baud choice's index is stored as a byte in the pack.
    const auto baud = static_cast<std::uint8_t>(baud_->currentIndex());
    startWorker(DownloadKind::Pictures, [this, paths, selection, g, baud](DownloadReport& report, TransferContext&) {
        // Each refusal was told on the output (nothing chosen needs no word). What the file will
        // hold is told before the pictures are converted.
        if (auto fonts = readPackFonts(paths.size(), selection, *g, services_.folder, report))
            (void)packToFolder({paths, selection, *g, baud, std::move(*fonts)}, services_.folder, report);
        // -1 clears the status label that was set to the packing text before the run.
        report.status(-1);
    });
}

void CTessolinDlg::onDownloadPacked()
{
    if (busy_)
        return;
    // With no geometry for the current index, choice is empty and the size check below is skipped.
    const auto choice = flashGeometry(flash_->currentIndex());
    startWorker(DownloadKind::Pictures, [this, choice](DownloadReport& report, TransferContext& context) {
        // No file, nothing to ask the panel.
        const auto file = services_.folder / "PicZiku.zip";
        if (!std::filesystem::is_regular_file(file)) {
            report.message(text::kNoPacked);
            return;
        }
        const auto stamp = readPackedStamp(file);
        // A stamp found in the file moves the hidden baud choice to the stamped entry, if the
        // choice holds that entry.
        if (stamp)
            report.baudChoice(stamp->baud);
        // Nor for a file the flash of the capacity choice cannot hold.
        std::error_code ec;
        // size >= capacity also refuses a file that exactly fills the flash. A failed size read
        // skips the check.
        if (const auto size = std::filesystem::file_size(file, ec); choice && !ec && size >= choice->capacity) {
            report.message(text::kPackedOverNand);
            return;
        }
        // The run tells its own failures.
        overUsb(report, context,
                [&](UsbToolLink& link) { (void)runPackedDownload(link, services_.folder, stamp, context, report); },
                text::kCheckUsbPacked);
    });
}

void CTessolinDlg::onInstructions()
{
    // The modal simulation dialog gets the current baud index, the USB host and the folder. A set
    // runInstructions hook drives it instead of exec.
    CInstrSimDlg dlg(baud_->currentIndex(), services_.usbHost, services_.folder, this);
    if (services_.playSound)
        dlg.playSound = services_.playSound;
    if (runInstructions)
        runInstructions(dlg);
    else
        dlg.exec();
}

void CTessolinDlg::closeEvent(QCloseEvent* e)
{
    // While a run is busy, the window cannot be closed by a close event, by reject (Escape) or by
    // done. This keeps alive the widgets the worker reports to.
    if (busy_)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void CTessolinDlg::reject()
{
    if (!busy_)
        QDialog::reject();
}

void CTessolinDlg::done(int r)
{
    if (!busy_)
        QDialog::done(r);
}

} // namespace qv::picture_tool
