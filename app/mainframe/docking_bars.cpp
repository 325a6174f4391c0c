#include "app/mainframe/docking_bars.h"

#include "app/mainframe/bar_gripper.h"

#include "platform/qt/qtext.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QKeySequence>
#include <QScrollBar>
#include <QTextCursor>
#include <QTreeWidget>

namespace qv {

namespace {

constexpr QDockWidget::DockWidgetFeatures kBarFeatures =
    QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;

} // namespace

CSizingBar::CSizingBar(const QString& title, const QString& objectName, QSize defaultSize, QWidget* parent)
    : QDockWidget(title, parent), defaultSize_(defaultSize)
{
    setObjectName(objectName);
    setFeatures(kBarFeatures);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setMinimumSize(kMinimumSize, kMinimumSize);
    setTitleBarWidget(new CBarGripper(*this));
    // The title sits where the gripper does: at the left of a bar docked along the top or the
    // bottom, on top of one docked at a side or floating.
    connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea) { placeTitle(); });
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool) { placeTitle(); });
}

void CSizingBar::placeTitle()
{
    const auto* frame = qobject_cast<const QMainWindow*>(parentWidget());
    const Qt::DockWidgetArea area = frame ? frame->dockWidgetArea(this) : Qt::NoDockWidgetArea;
    const bool alongTopOrBottom = !isFloating() && (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea);
    setFeatures(alongTopOrBottom ? kBarFeatures | QDockWidget::DockWidgetVerticalTitleBar : kBarFeatures);
}

void CSizingBar::setContent(QWidget* content)
{
    // The main window sizes a docked bar by its content and its gripper: the content's minimum
    // is the bar's (the gripper may be shorter than its title), so the edge stops there and
    // not at the content's own preferred minimum.
    content->setMinimumSize(kMinimumSize, kMinimumSize);
    setWidget(content);
}

void CSizingBar::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    // The close button of a docked bar also toggles docking: it comes back floating. A
    // floating bar's window only hides.
    if (event->isAccepted() && !isFloating())
        setFloating(true);
}

CProjectBar::CProjectBar(QWidget* parent)
    : CSizingBar(QString::fromUtf8(u8"工程管理栏"), QStringLiteral("projectBar"), QSize(260, 260), parent)
{
    auto* tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(u8"工程")}));
    setContent(tree);
}

void CProjectBar::SetTreeWidget(QWidget* tree)
{
    QWidget* old = widget();
    setContent(tree);
    if (old != nullptr && old != tree)
        old->deleteLater();
}

COutputEdit::COutputEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setContextMenuPolicy(Qt::NoContextMenu);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
}

void COutputEdit::keyPressEvent(QKeyEvent* event)
{
    // The log answers no key: it is not typed into, and selecting and scrolling are the mouse's.
    event->accept();
}

void COutputEdit::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

void COutputEdit::inputMethodEvent(QInputMethodEvent* event) { event->accept(); }

COutputBar::COutputBar(QWidget* parent)
    : CSizingBar(QString::fromUtf8(u8"输出"), QStringLiteral("outputBar"), QSize(130, 130), parent),
      edit_(new COutputEdit(this))
{
    // Unbounded memory: a peer that keeps refusing writes the user code keeps asking for
    // gives a line each, for as long as the simulation runs.
    edit_->setMaximumBlockCount(kMaxLines);
    setContent(edit_);
}

void COutputBar::AppendText(std::string_view gbk) { AppendText(toQString(gbk)); }

void COutputBar::AppendText(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(plain);
    edit_->verticalScrollBar()->setValue(edit_->verticalScrollBar()->maximum());
}

void COutputBar::ClearText() { edit_->clear(); }

QString COutputBar::text() const { return edit_->toPlainText(); }

} // namespace qv
