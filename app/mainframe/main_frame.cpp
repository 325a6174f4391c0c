/*
 * The main window: a multiple-document area holding one maximised CSplitFrame per document, the
 * docked toolbars, a palette shown only in full screen, the status bar and the project and output
 * bars. Command states are recomputed from CurrentState after each command, on activation changes
 * and on a timer. Worker threads reach the output and status widgets through the ReportQueue,
 * which CReportPump drains back to the widgets. Document windows may be registered as pending and
 * made later: settle makes the newest, and DocumentWindowOf, FindDocumentWindow and
 * ProjectDocumentWindow make a matching pending window on demand.
 */
#include "app/mainframe/main_frame.h"

#include "app/app_texts.h"
#include "app/mainframe/docking_bars.h"
#include "app/mainframe/edge_drag_cancel.h"
#include "app/mainframe/palette_bar.h"
#include "app/mainframe/prog_status_bar.h"
#include "app/mainframe/toolbar_layout.h"
#include "app/shell/report_pump.h"
#include "compiler/compile/compile_command.h"
#include "platform/qt/qtext.h"
#include "platform/report/report_queue.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <utility>

namespace qv {
namespace {

using cmd::Bar;
using cmd::CommandKey;

constexpr int kRefreshMs = 250;      // toolbar states follow the workers' flags this often
constexpr int kPaletteOffset = 100;  // the palette's place relative to the frame

// Which toolbar resource each View-menu toggle shows or hides.
struct BarToggle {
    CommandKey key;
    Bar bar;
};
constexpr BarToggle kBarToggles[] = {
    {cmd::ViewStandardBar, Bar::Standard}, {cmd::ViewStatusBar, Bar::Status},
    {cmd::ViewDrawingBar, Bar::Drawing},   {cmd::ViewProjectBar, Bar::Project},
    {cmd::ViewOutputBar, Bar::Output},     {cmd::ViewControlsBar, Bar::Controls},
    {cmd::ViewLayoutBar, Bar::Layout},
};

} // namespace

// A null host or report queue is replaced by one the frame owns, so host_ and reports_ are set
// from here on. Order matters: commands_ must exist before createToolbars asks it for actions, and
// the bars before the pump callback and the banner line use outputBar_ and status_.
CMainFrame::CMainFrame(CMainFrameHost* host, ReportQueue* reports, QWidget* parent)
    : QMainWindow(parent), host_(host)
{
    if (host_ == nullptr) {
        ownHost_ = std::make_unique<CMainFrameHost>();
        host_ = ownHost_.get();
    }
    if (reports == nullptr) {
        ownReports_ = std::make_unique<ReportQueue>();
        reports = ownReports_.get();
    }
    reports_ = reports;

    setWindowTitle(QStringLiteral("Quorvane"));
    setObjectName(QStringLiteral("mainFrame"));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);

    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::SubWindowView);
    mdi_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { RefreshCommands(); });

    commands_ = new cmd::CommandActions(this);
    commands_->setAfterCommand([this] { RefreshCommands(); });

    createToolbars();
    createBars();
    bindFrameCommands();
    updateMenuBar();

    pump_ = std::make_unique<CReportPump>(*reports_, [this](Report& r) {
        std::visit(
            [this](auto& report) {
                using T = std::decay_t<decltype(report)>;
                // Each report kind goes to the widget the frame itself calls on the GUI thread;
                // any other kind runs its run function when it has one.
                if constexpr (std::is_same_v<T, ReportText>)
                    outputBar_->AppendText(std::string_view(report.gbk));
                else if constexpr (std::is_same_v<T, ReportClearOutput>)
                    outputBar_->ClearText();
                else if constexpr (std::is_same_v<T, ReportProgress>)
                    status_->OnSetProgress(report.percent);
                else if constexpr (std::is_same_v<T, ReportCloseBox>)
                    (void)EnableCloseBox(report.enabled); // always true
                else if constexpr (std::is_same_v<T, ReportStatus>)
                    status_->SetPaneText(report.pane, toQString(report.gbk));
                else if (report.run)
                    report.run();
            },
            r);
    });

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(kRefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, [this] { RefreshCommands(); });
    refreshTimer_->start();

    outputBar_->AppendText(BannerLine());
    RefreshCommands();
}

CMainFrame::~CMainFrame()
{
    // The children go after this body: nothing they signal while dying may reach the frame.
    destroying_ = true;
    refreshTimer_->stop();
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    pump_.reset(); // detach from the queue before the widgets go
}

// The same line the compile command writes, with the image's version.
QString CMainFrame::BannerLine() { return toQString(compile::compileBanner()); }

void CMainFrame::createToolbars()
{
    // Each toolbar keeps its resource number as a property, which toolbar() searches; an entry id
    // of 0 is a separator and a button whose action does not exist is left out.
    for (const ToolbarDef& def : dockedToolbars()) {
        if (def.breakBefore)
            addToolBarBreak(Qt::TopToolBarArea);
        auto* bar = new QToolBar(QString::fromUtf8(def.title), this);
        bar->setObjectName(QString::fromLatin1(def.objectName));
        bar->setProperty("resource", def.resource);
        bar->setIconSize(QSize(16, 16));
        if (!def.flat)
            bar->setStyleSheet(QStringLiteral("QToolButton { border: 1px outset gray; }"));
        for (const cmd::MenuEntry& e : def.buttons) {
            if (e.id == 0)
                bar->addSeparator();
            else if (QAction* act = commands_->action({e.owner, e.id}))
                bar->addAction(act);
        }
        addToolBar(Qt::TopToolBarArea, bar);
        toolbars_.push_back(bar);
    }

    // The palette shows the palette toolbar's actions in six columns; it stays hidden until
    // enterFullScreen shows it.
    palette_ = new CPaletteBar(this);
    QList<QAction*> paletteActions;
    for (const cmd::MenuEntry& e : paletteToolbar().buttons)
        if (QAction* act = commands_->action({e.owner, e.id}))
            paletteActions.append(act);
    palette_->SetActions(paletteActions);
    palette_->SetPaletteColumns(6);
    palette_->move(kPaletteOffset, kPaletteOffset);
    palette_->hide();
}

void CMainFrame::createBars()
{
    status_ = new CProgStatusBar(this);
    setStatusBar(status_);

    projectBar_ = new CProjectBar(this);
    addDockWidget(Qt::LeftDockWidgetArea, projectBar_);
    outputBar_ = new COutputBar(this);
    addDockWidget(Qt::BottomDockWidgetArea, outputBar_);
    // resizeDocks acts on docks already in the window, so the default sizes come after
    // addDockWidget.
    resizeDocks({projectBar_}, {projectBar_->defaultSize().width()}, Qt::Horizontal);
    resizeDocks({outputBar_}, {outputBar_->defaultSize().height()}, Qt::Vertical);
    // Parented to the frame, which owns and deletes it.
    new CEdgeDragCancel(*this);
    // Closing a bar through its own button must refresh the View menu's check marks.
    for (QDockWidget* dock : {static_cast<QDockWidget*>(projectBar_), static_cast<QDockWidget*>(outputBar_)})
        connect(dock, &QDockWidget::visibilityChanged, this, [this] { RefreshCommands(); });
}

void CMainFrame::bindFrameCommands()
{
    for (const BarToggle& t : kBarToggles) {
        const Bar bar = t.bar;
        // bar is copied into each lambda, so every toggle keeps its own value after the loop moves
        // on.
        commands_->bind(t.key, [this, bar] { toggleBar(bar); });
    }
    commands_->bind(cmd::FullScreen, [this] { OnFullScreen(); });
    commands_->bind(cmd::FullScreenToggle, [this] { OnFullScreenToggle(); });
    commands_->bind(cmd::NextFile, [this] { OnNextFile(); });
    commands_->bind(cmd::PrevFile, [this] { OnPrevFile(); });
    commands_->bind(cmd::LeaveFullScreen, [this] { LeaveFullScreen(); });
    // The framework's exit: closing the main window (refused while a worker runs).
    commands_->bind(cmd::Exit, [this] { close(); });
}

void CMainFrame::updateMenuBar()
{
    // Pending windows count too, so the menu bar changes as soon as a window is registered; it is
    // rebuilt only when the wanted id differs from the one shown.
    const int wanted = DocumentWindowCount() == 0 ? 128 : 129;
    if (wanted == menuBarId_)
        return;
    menuBarId_ = wanted;
    commands_->fillMenuBar(menuBar(), cmd::menuBar(static_cast<cmd::MenuBarId>(wanted)),
                           [this] { RefreshCommands(); });
}

// Linear search by the property set in createToolbars; nullptr when no toolbar has that resource.
QToolBar* CMainFrame::toolbar(int resource) const
{
    for (QToolBar* bar : toolbars_)
        if (bar->property("resource").toInt() == resource)
            return bar;
    return nullptr;
}

QWidget* CMainFrame::barWidget(Bar bar) const
{
    switch (bar) {
    case Bar::Standard: return toolbar(128);
    case Bar::Drawing: return toolbar(130);
    case Bar::Controls: return toolbar(144);
    case Bar::Layout: return toolbar(143);
    case Bar::Project: return projectBar_;
    case Bar::Output: return outputBar_;
    case Bar::Status: return status_;
    case Bar::Count: break;
    }
    return nullptr;
}

void CMainFrame::toggleBar(Bar bar)
{
    // isHidden reads the widget's own flag, so a bar toggles correctly even while an ancestor is
    // hidden, where isVisible would report false.
    if (QWidget* w = barWidget(bar))
        w->setVisible(w->isHidden());
}

// ---- state and commands ----------------------------------------------------------------

cmd::ShellState CMainFrame::CurrentState()
{
    cmd::ShellState s;
    host_->FillAppState(s);
    s.fullScreen = fullScreen_;
    // Index i is read as Bar value i, so the enumeration and the array have to keep the same
    // order; a bar with no widget counts as hidden.
    for (std::size_t i = 0; i < s.barVisible.size(); ++i) {
        const QWidget* w = barWidget(static_cast<Bar>(i));
        s.barVisible[i] = w != nullptr && !w->isHidden();
    }
    // ActiveDocumentWindow settles first, so the newest registered window is the one described.
    if (const CSplitFrame* active = ActiveDocumentWindow()) {
        s.hasActiveDocument = true;
        s.activeIsProject = active->info().isProject;
        s.activeIsRunMode = active->info().runMode;
    }
    return s;
}

void CMainFrame::syncWindowInfo()
{
    for (CSplitFrame* f : madeWindows()) {
        DocumentWindowInfo info = f->info();
        // The frame is updated only when RefreshWindowInfo returns true.
        if (host_->RefreshWindowInfo(info))
            f->UpdateInfo(std::move(info));
    }
}

void CMainFrame::RefreshCommands()
{
    // Still reached from timers and signals during teardown; once destroying_ is set nothing is
    // recomputed.
    if (destroying_)
        return;
    // Window info is brought up to date first, since CurrentState reads the active window's
    // project and run-mode flags.
    syncWindowInfo();
    const cmd::ShellState state = CurrentState();
    commands_->refresh(state);
}

// ---- services for the workers ----------------------------------------------------------

bool CMainFrame::onGuiThread() const { return QThread::currentThread() == thread(); }

int CMainFrame::SetProgress(int percent, int)
{
    // Off the GUI thread the value is posted and reaches the status bar when the pump drains the
    // queue; the second argument is ignored and 0 is returned either way.
    if (!onGuiThread()) {
        reports_->setProgress(percent);
        return 0;
    }
    status_->OnSetProgress(percent);
    return 0;
}

bool CMainFrame::EnableCloseBox(bool enable)
{
    if (!onGuiThread()) {
        reports_->enableCloseBox(enable);
        return true;
    }
    // closeEvent refuses to close while this is false; the result is true on both paths.
    closeBoxEnabled_ = enable;
    RefreshCommands();
    return true;
}

void CMainFrame::AppendText(std::string_view gbk)
{
    if (!onGuiThread()) {
        // The text is copied into a std::string for the queue, since the view passed in need not
        // outlive the call.
        reports_->appendText(std::string(gbk));
        return;
    }
    outputBar_->AppendText(gbk);
}

void CMainFrame::ClearText()
{
    if (!onGuiThread()) {
        reports_->post(ReportClearOutput{});
        return;
    }
    outputBar_->ClearText();
}

void CMainFrame::AdoptHost(std::unique_ptr<CMainFrameHost> host)
{
    // host_ is set before the move; replacing ownHost_ destroys any host the frame owned until
    // now, so nothing may keep a pointer to it.
    host_ = host.get();
    ownHost_ = std::move(host);
    RefreshCommands();
}

void CMainFrame::DrainReports() { pump_->Drain(); }

void CMainFrame::SetStatusMessage(const QString& text) { status_->SetPaneText(CProgStatusBar::Message, text); }

void CMainFrame::closeEvent(QCloseEvent* event)
{
    const cmd::ShellState state = CurrentState();
    if (state.busy() || !closeBoxEnabled_) {
        // Most window managers cannot grey the close box: refuse and say why.
        event->ignore();
        SetStatusMessage(toQString(app::text::kBusyCannotQuit));
        return;
    }
    // Unsaved edits are asked about before anything closes.
    if (!host_->QueryClose()) {
        event->ignore();
        return;
    }
    // Both checks passed: the base handler takes the event.
    QMainWindow::closeEvent(event);
}

// ---- document windows ------------------------------------------------------------------

CSplitFrame* CMainFrame::makeFrame(DocumentWindowInfo info, QWidget* view, bool activate)
{
    // The active window is remembered because adding and maximising a sub-window can make it
    // active; when activate is false the old one is put back.
    QMdiSubWindow* previous = mdi_->activeSubWindow();
    auto* frame = new CSplitFrame(std::move(info), view);
    // The editing shortcuts are added to each frame so they are available inside it.
    frame->addActions(commands_->editingShortcuts());
    mdi_->addSubWindow(frame);
    frame->showMaximized();
    // A window made during full screen hides its caption like the others.
    if (fullScreen_)
        frame->SetCaptionVisible(false);
    if (activate)
        mdi_->setActiveSubWindow(frame);
    else if (previous != nullptr && mdi_->activeSubWindow() != previous)
        mdi_->setActiveSubWindow(previous);
    connect(frame, &QObject::destroyed, this, [this] {
        // The list no longer holds the frame once it is destroyed: re-evaluate the menu.
        QTimer::singleShot(0, this, [this] {
            keepWindowsMaximised();
            updateMenuBar();
            RefreshCommands();
        });
    });
    return frame;
}

CSplitFrame* CMainFrame::AddDocumentWindow(DocumentWindowInfo info, QWidget* view)
{
    CSplitFrame* frame = makeFrame(std::move(info), view, true);
    updateMenuBar();
    RefreshCommands();
    return frame;
}

void CMainFrame::AddDocumentWindowLater(DocumentWindowInfo info, ViewMaker makeView)
{
    // Only the newest document is remembered: settle makes its frame and leaves earlier pending
    // windows until a lookup asks for them.
    newestDue_ = info.document;
    pending_.push_back({std::move(info), std::move(makeView)});
    updateMenuBar();
    // settleQueued_ lets many registrations in one event-loop turn share a single settle call.
    if (!settleQueued_) {
        settleQueued_ = true;
        QTimer::singleShot(0, this, [this] { settle(); });
    }
}

CSplitFrame* CMainFrame::makePending(std::size_t index)
{
    // Moved out before erasing, so entry stays usable after the vector shrinks; index must be
    // valid, and a missing view maker gives a frame with a null view.
    PendingWindow entry = std::move(pending_[index]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
    // A closed document's pending window went with it, so the document is here; were it not,
    // the info as registered is still right.
    (void)host_->RefreshWindowInfo(entry.info);
    return makeFrame(std::move(entry.info), entry.makeView ? entry.makeView() : nullptr, false);
}

// The window registered last goes on top, as it would have had every frame been made at once.
void CMainFrame::settle()
{
    settleQueued_ = false;
    if (newestDue_ == nullptr || destroying_)
        return;
    // Cleared before any frame is made, so a nested settle reached through activation and
    // RefreshCommands returns at once.
    const void* document = std::exchange(newestDue_, nullptr);
    CSplitFrame* frame = MadeDocumentWindowOf(document);
    // Either already made by a lookup since it was registered, or made now from the pending list.
    for (std::size_t i = 0; frame == nullptr && i < pending_.size(); ++i)
        if (pending_[i].info.document == document)
            frame = makePending(i);
    if (frame != nullptr)
        mdi_->setActiveSubWindow(frame);
    updateMenuBar();
    RefreshCommands();
}

void CMainFrame::RemoveDocumentWindow(const void* document)
{
    if (newestDue_ == document)
        newestDue_ = nullptr;
    // Both the pending entry and any made frame go; the frame leaves the area before
    // CloseByProgram, so the area no longer lists it.
    std::erase_if(pending_, [document](const PendingWindow& p) { return p.info.document == document; });
    for (CSplitFrame* frame : madeWindows())
        if (frame->info().document == document) {
            mdi_->removeSubWindow(frame);
            frame->CloseByProgram();
        }
    keepWindowsMaximised();
    updateMenuBar();
    RefreshCommands();
}

// The area restores its other children when a maximised one goes; document windows are
// always maximised, the active one on top (the area then maximises whichever comes next).
void CMainFrame::keepWindowsMaximised()
{
    if (destroying_)
        return;
    // The active window is set again after the loop so it ends on top of the windows just
    // maximised.
    QMdiSubWindow* active = mdi_->activeSubWindow();
    for (CSplitFrame* f : madeWindows())
        if (!f->isMaximized())
            f->showMaximized();
    if (active != nullptr)
        mdi_->setActiveSubWindow(active);
}

std::vector<CSplitFrame*> CMainFrame::madeWindows() const
{
    std::vector<CSplitFrame*> out;
    // Creation order, and only sub-windows that are CSplitFrame; pending windows are not listed.
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto* f = dynamic_cast<CSplitFrame*>(w))
            out.push_back(f);
    return out;
}

std::vector<CSplitFrame*> CMainFrame::DocumentWindows()
{
    // The newest pending window is made; earlier pending ones are not in the result.
    settle();
    return madeWindows();
}

std::size_t CMainFrame::DocumentWindowCount() const
{
    // Counts every sub-window of the area plus the pending entries, unlike madeWindows, which
    // keeps only CSplitFrame.
    return static_cast<std::size_t>(mdi_->subWindowList().size()) + pending_.size();
}

CSplitFrame* CMainFrame::FindDocumentWindow(const std::string& title)
{
    settle();
    for (CSplitFrame* f : madeWindows())
        if (f->info().title == title)
            return f;
    // A pending window's title is the one its document has now (a rename changes it).
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (host_->RefreshWindowInfo(pending_[i].info) && pending_[i].info.title == title)
            return makePending(i);
    return nullptr;
}

CSplitFrame* CMainFrame::DocumentWindowOf(const void* document)
{
    settle();
    if (CSplitFrame* f = MadeDocumentWindowOf(document))
        return f;
    // A pending window for the document is made now, without being activated.
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].info.document == document)
            return makePending(i);
    return nullptr;
}

CSplitFrame* CMainFrame::MadeDocumentWindowOf(const void* document) const
{
    for (CSplitFrame* f : madeWindows())
        if (f->info().document == document)
            return f;
    return nullptr;
}

CSplitFrame* CMainFrame::ActiveDocumentWindow()
{
    settle();
    // nullptr when no sub-window is active or the active one is not a CSplitFrame.
    return dynamic_cast<CSplitFrame*>(mdi_->activeSubWindow());
}

CSplitFrame* CMainFrame::ProjectDocumentWindow()
{
    settle();
    for (CSplitFrame* f : madeWindows())
        if (f->info().isProject)
            return f;
    // Made windows are searched before pending ones; the first pending project entry is made on
    // demand.
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].info.isProject)
            return makePending(i);
    return nullptr;
}

void CMainFrame::ActivateDocumentWindow(CSplitFrame* frame)
{
    // A null frame is ignored; the frame is maximised before activation so it matches the others.
    if (frame == nullptr)
        return;
    frame->showMaximized();
    mdi_->setActiveSubWindow(frame);
}

// ---- full screen -----------------------------------------------------------------------

void CMainFrame::OnFullScreen()
{
    // Both commands leave full screen the same way; entering from this one also sets the palette
    // from host_->ShowBars, while OnFullScreenToggle leaves the palette as it was.
    if (fullScreen_)
        LeaveFullScreen();
    else
        enterFullScreen(true);
}

void CMainFrame::OnFullScreenToggle()
{
    if (fullScreen_)
        LeaveFullScreen();
    else
        enterFullScreen(false);
}

void CMainFrame::enterFullScreen(bool touchPalette)
{
    CSplitFrame* active = ActiveDocumentWindow();
    // The host fits the active window's views to the desktop before any bar is hidden.
    if (active != nullptr)
        host_->FitViewsToDesktop(active->info().title);

    for (std::size_t i = 0; i < static_cast<std::size_t>(Bar::Count); ++i)
        if (QWidget* w = barWidget(static_cast<Bar>(i)))
            w->hide();
    // Only the menu bar's visibility is saved; the bars are all shown again on leaving.
    savedMenuBar_ = !menuBar()->isHidden();
    menuBar()->hide();
    if (touchPalette)
        palette_->setVisible(host_->ShowBars());

    if (active != nullptr) {
        active->SetCaptionVisible(false);
        active->showMaximized();
    }
    // Geometry and the maximised flag are saved before showFullScreen changes them, for
    // LeaveFullScreen to restore.
    savedGeometry_ = saveGeometry();
    savedMaximized_ = isMaximized();
    fullScreen_ = true;
    // A full-screen window of the desktop's size; the display mode is never changed.
    showFullScreen();
    // Raised after the switch so the palette sits above the frame's other children.
    palette_->raise();
    RefreshCommands();
}

void CMainFrame::LeaveFullScreen()
{
    if (!fullScreen_)
        return;
    fullScreen_ = false;
    // Every window the walk passed lost its caption: the active one alone would leave the
    // others captionless.
    for (CSplitFrame* f : madeWindows())
        f->SetCaptionVisible(true);
    // Every bar comes back, also one the user had hidden before.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Bar::Count); ++i)
        if (QWidget* w = barWidget(static_cast<Bar>(i)))
            w->show();
    menuBar()->setVisible(savedMenuBar_);
    palette_->hide();
    // The window state is set first and the saved geometry applied after it, so the normal size
    // and place come back from the saved bytes.
    if (savedMaximized_)
        showMaximized();
    else
        showNormal();
    restoreGeometry(savedGeometry_);
    if (CSplitFrame* active = ActiveDocumentWindow())
        host_->RestoreViewMargins(active->info().title);
    RefreshCommands();
}

void CMainFrame::applyFullScreen(CSplitFrame* previous, CSplitFrame* target)
{
    host_->FitViewsToDesktop(target->info().title);
    // The simulator command shows its window this way outside full screen too: a window
    // shown there keeps its caption.
    if (fullScreen_) {
        target->SetCaptionVisible(false);
        target->showMaximized();
    }
    if (previous != nullptr)
        host_->UpdateViewExtents(previous->info().title);
}

void CMainFrame::switchTo(CSplitFrame* previous, CSplitFrame* target)
{
    ActivateDocumentWindow(target);
    applyFullScreen(previous, target);
    RefreshCommands();
}

void CMainFrame::ShowDocumentWindow(CSplitFrame* target)
{
    if (target == nullptr)
        return;
    CSplitFrame* previous = ActiveDocumentWindow();
    // Showing the window that is already active passes no previous, so its extents are not updated
    // as if it were being left.
    switchTo(previous == target ? nullptr : previous, target);
}

void CMainFrame::OnNextFile()
{
    CSplitFrame* active = ActiveDocumentWindow();
    if (active == nullptr)
        return;
    // The host is told before the title is looked up, even when no window follows.
    host_->BeforeWindowSwitch();
    const auto title = nextFileTitle(active->info().isProject, active->info().title, host_->WindowLists());
    if (!title)
        return; // the simulator ends the walk
    // A title with no window leaves the active window as it is.
    if (CSplitFrame* target = FindDocumentWindow(*title))
        switchTo(active, target);
}

void CMainFrame::OnPrevFile()
{
    CSplitFrame* active = ActiveDocumentWindow();
    if (active == nullptr)
        return;
    host_->BeforeWindowSwitch();
    // From the project window there is no previous file.
    if (active->info().isProject)
        return;
    const auto title = prevFileTitle(active->info().title, host_->WindowLists());
    CSplitFrame* target = title ? FindDocumentWindow(*title) : nullptr;
    // No previous title, or no window for it, falls back to the project window.
    if (target == nullptr)
        target = ProjectDocumentWindow();
    if (target != nullptr)
        switchTo(active, target);
}

} // namespace qv
