/*
 * Shows the project tree model as a one-column Qt tree and routes clicks on it to the tree
 * commands. The model reports changes and selection through callbacks: Apply patches a single
 * folder when the widget still matches the model, and otherwise Rebuild redraws everything from
 * the model's ordered items. Each widget item carries its kind and index in data roles, so refOf
 * recovers the model reference and itemFor finds an item by position and then checks it. The
 * rebuilding_ flag marks item changes the widget makes itself, so they do not travel back into the
 * model's selection.
 */
#include "app/projecttree/project_tree.h"

#include "model/app/editor_app.h"
#include "model/tree/tree_menus.h"
#include "platform/qt/qtext.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

#include <map>

namespace qv {

namespace {

// Every item stores its TreeItemKind as an int under this role and its index within its folder
// under the next; refOf reads both back and itemFor compares them to confirm a lookup.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;
const QColor kSystemColour(255, 0, 0);

// Screen and sub-window items, like any kind not listed, get the plain file icon.
QStyle::StandardPixmap pixmapOf(TreeItemKind kind)
{
    switch (kind) {
    case TreeItemKind::Root: return QStyle::SP_DirHomeIcon;
    case TreeItemKind::ScreensFolder:
    case TreeItemKind::SubWindowsFolder: return QStyle::SP_DirIcon;
    case TreeItemKind::Simulator: return QStyle::SP_ComputerIcon;
    default: return QStyle::SP_FileIcon;
    }
}

// The style decodes its standard icons anew on every request: each is made once per process.
QIcon iconOf(TreeItemKind kind, const QStyle& style)
{
    // Keyed by pixmap, so kinds sharing a pixmap share one icon; the style passed on the first
    // request for a pixmap supplies that icon for the rest of the process.
    static std::map<QStyle::StandardPixmap, QIcon> icons;
    const QStyle::StandardPixmap pixmap = pixmapOf(kind);
    auto it = icons.find(pixmap);
    if (it == icons.end())
        it = icons.emplace(pixmap, style.standardIcon(pixmap)).first;
    return it->second;
}

} // namespace

// commands_ takes references to *dialogs_ and *host_, so it relies on host_ and dialogs_ being
// declared, and therefore built, before it.
CProjectTree::CProjectTree(CEditorApp& app, std::unique_ptr<ProjectTreeHost> host, std::unique_ptr<WindowDialogs> dialogs,
                           QWidget* parent)
    : QTreeWidget(parent), app_(app), host_(std::move(host)), dialogs_(std::move(dialogs)), model_(&app),
      commands_(app, model_, *dialogs_, *host_)
{
    setObjectName(QStringLiteral("projectTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::NoContextMenu);
    model_.onChanged = [this](const TreeChange& change) { Apply(change); };
    model_.onSelectionChanged = [this] { ShowSelection(); };
    // Keyboard moves keep the model's selection, which the commands act on.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Changes made while rebuilding_ is set come from this class's own clear() and
        // setCurrentItem calls; passing them on would hand the model back a selection that came
        // from it.
        if (item && !rebuilding_)
            model_.Select(refOf(item));
    });
    Rebuild();
}

CProjectTree::~CProjectTree()
{
    // The model is a member and is destroyed after this body; clearing the callbacks keeps it from
    // calling into a widget that is being torn down.
    model_.onChanged = nullptr;
    model_.onSelectionChanged = nullptr;
}

void CProjectTree::SetDialogs(std::unique_ptr<WindowDialogs> dialogs)
{
    // The commands are pointed at the new dialogs before the move releases the old ones, so they
    // never refer to deleted dialogs.
    commands_.SetDialogs(*dialogs);
    dialogs_ = std::move(dialogs);
}

QTreeWidgetItem* CProjectTree::itemFor(const TreeItemRef& ref) const
{
    // The items stand where the model's order puts them: root, then the folders (or the
    // simulator) below it, each window at its position in its folder.
    QTreeWidgetItem* item = nullptr;
    // Example: {Screen, 2} resolves to the third child of the screens folder; the final check
    // returns nullptr if that child stores another kind or index.
    QTreeWidgetItem* root = topLevelItem(0);
    switch (ref.kind) {
    case TreeItemKind::Root: item = root; break;
    case TreeItemKind::ScreensFolder: item = FolderItem(WindowKind::Screen); break;
    case TreeItemKind::SubWindowsFolder: item = FolderItem(WindowKind::SubWindow); break;
    // The simulator is taken to be the root's last child.
    case TreeItemKind::Simulator: item = root ? root->child(root->childCount() - 1) : nullptr; break;
    case TreeItemKind::Screen:
    case TreeItemKind::SubWindow:
        if (QTreeWidgetItem* folder = FolderItem(WindowKindOf(ref.kind)))
            item = folder->child(ref.index);
        break;
    }
    return item && refOf(item) == ref ? item : nullptr;
}

TreeItemRef CProjectTree::refOf(const QTreeWidgetItem* item) const
{
    // A null item maps to a default-constructed reference.
    if (!item)
        return {};
    return {static_cast<TreeItemKind>(item->data(0, kKindRole).toInt()), item->data(0, kIndexRole).toInt()};
}

void CProjectTree::ShowItem(QTreeWidgetItem* item, const TreeItemRef& ref)
{
    item->setText(0, toQString(model_.ItemText(ref)));
    item->setIcon(0, iconOf(ref.kind, *style()));
    item->setData(0, kKindRole, static_cast<int>(ref.kind));
    item->setData(0, kIndexRole, ref.index);
    // The foreground is reset for other items because Apply re-shows existing items under new
    // indices, and such an item may have been red before.
    if (model_.IsSystemItem(ref))
        item->setForeground(0, kSystemColour);
    else
        item->setData(0, Qt::ForegroundRole, QVariant());
}

void CProjectTree::Rebuild()
{
    // Set before clear(), which changes the current item and would otherwise push a selection to
    // the model.
    rebuilding_ = true;
    clear();
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* folder = nullptr;
    // Items() comes in tree order: each folder or simulator item hangs under the last root made,
    // and each window under the last folder or simulator item made before it.
    for (const TreeItemRef& ref : model_.Items()) {
        QTreeWidgetItem* item = nullptr;
        switch (ref.kind) {
        case TreeItemKind::Root: item = root = new QTreeWidgetItem(this); break;
        case TreeItemKind::ScreensFolder:
        case TreeItemKind::SubWindowsFolder:
        case TreeItemKind::Simulator: item = folder = new QTreeWidgetItem(root); break;
        case TreeItemKind::Screen:
        case TreeItemKind::SubWindow: item = new QTreeWidgetItem(folder); break;
        }
        ShowItem(item, ref);
    }
    // The flag is cleared before ShowSelection, which sets it again itself; the model's selection
    // is put back once the new items exist.
    expandAll();
    rebuilding_ = false;
    ShowSelection();
}

QTreeWidgetItem* CProjectTree::FolderItem(WindowKind kind) const
{
    const TreeItemKind folderKind = kind == WindowKind::Screen ? TreeItemKind::ScreensFolder : TreeItemKind::SubWindowsFolder;
    QTreeWidgetItem* root = topLevelItem(0);
    // The screens folder is expected as the root's first child and the sub-windows folder as its
    // second; the kind check rejects a tree laid out otherwise.
    QTreeWidgetItem* folder = root ? root->child(kind == WindowKind::Screen ? 0 : 1) : nullptr;
    return folder && refOf(folder).kind == folderKind ? folder : nullptr;
}

void CProjectTree::Apply(const TreeChange& change)
{
    // One window's change touches its folder's items only (the numbers after a removal);
    // anything else, or a tree that does not match the model, is drawn anew.
    QTreeWidgetItem* folder = change.what == TreeChange::What::Everything ? nullptr : FolderItem(change.kind);
    const int count = folder ? folder->childCount() : -1;
    const int expected = folder ? static_cast<int>(model_.Windows(change.kind).size()) : -2;
    // Example: with 3 items in the folder, an addition fits only if the model now lists 4 windows
    // and the index is 3 (an append); a removal fits if it lists 2 and the index is 0 to 2; any
    // other change needs 3 listed and an index of 0 to 2.
    const bool fits = folder && change.index >= 0 &&
                      (change.what == TreeChange::What::WindowAdded     ? count + 1 == expected && change.index == count
                       : change.what == TreeChange::What::WindowRemoved ? count - 1 == expected && change.index < count
                                                                        : count == expected && change.index < count);
    if (!fits) {
        Rebuild();
        return;
    }
    const TreeItemKind itemKind = change.kind == WindowKind::Screen ? TreeItemKind::Screen : TreeItemKind::SubWindow;
    rebuilding_ = true;
    switch (change.what) {
    case TreeChange::What::WindowAdded: ShowItem(new QTreeWidgetItem(folder), {itemKind, change.index}); break;
    case TreeChange::What::WindowRemoved:
        // Example: removing index 1 of 4 deletes that item, then re-shows the old items 2 and 3 as
        // indices 1 and 2, so their stored index and text follow the model.
        delete folder->takeChild(change.index);
        for (int i = change.index; i < folder->childCount(); ++i)
            ShowItem(folder->child(i), {itemKind, i});
        break;
    default: ShowItem(folder->child(change.index), {itemKind, change.index}); break;
    }
    // As a full redraw would, the change leaves its folder open.
    folder->parent()->setExpanded(true);
    folder->setExpanded(true);
    rebuilding_ = false;
    ShowSelection();
}

void CProjectTree::ShowSelection()
{
    QTreeWidgetItem* selected = itemFor(model_.Selected());
    // Nothing to do when the model's selection has no matching item or is already current;
    // skipping also avoids a needless currentItemChanged.
    if (!selected || selected == currentItem())
        return;
    rebuilding_ = true;
    setCurrentItem(selected);
    rebuilding_ = false;
}

QRect CProjectTree::labelRect(const QTreeWidgetItem* item) const
{
    const QRect row = visualItemRect(item);
    const int icon = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int text = fontMetrics().horizontalAdvance(item->text(0));
    // Example: a 16 px icon and 40 px of text give a 68 px box (icon plus text plus 12), never
    // wider than the row.
    return {row.left(), row.top(), std::min(row.width(), icon + text + 12), row.height()};
}

QTreeWidgetItem* CProjectTree::LabelItemAt(const QPoint& pos) const
{
    QTreeWidgetItem* item = itemAt(pos);
    // A click on the empty part of a row, past the label, finds no item.
    return item && labelRect(item).contains(pos) ? item : nullptr;
}

void CProjectTree::mousePressEvent(QMouseEvent* event)
{
    // The base class runs first, so Qt's own selection handling still happens even while
    // compiling.
    QTreeWidget::mousePressEvent(event);
    if (app_.m_bCompiling.load() != 0)
        return;
    QTreeWidgetItem* item = LabelItemAt(event->position().toPoint());
    if (!item)
        return;
    const TreeItemRef ref = refOf(item);
    // The model is told first, so the command or menu acts on the clicked item.
    model_.Select(ref);
    if (event->button() == Qt::LeftButton)
        commands_.Open(ref); // the window brought to the front takes the focus
    else if (event->button() == Qt::RightButton)
        ShowContextMenu(ref, event->globalPosition().toPoint());
}

void CProjectTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click opens as a single one does (no expanding or collapsing).
    if (event->button() != Qt::LeftButton || app_.m_bCompiling.load() != 0)
        return;
    // The base handler is not called, so a double click never expands or collapses a folder.
    if (QTreeWidgetItem* item = LabelItemAt(event->position().toPoint()))
        commands_.Open(refOf(item));
}

void CProjectTree::ShowContextMenu(const TreeItemRef& ref, const QPoint& globalPos)
{
    // menu_ is a QPointer: it is already null if the previous menu deleted itself on close.
    if (menu_) {
        menu_->close();
        menu_->deleteLater();
        menu_ = nullptr;
    }
    const tree_cmd::TreeMenu* def = tree_cmd::MenuForItem(ref.kind);
    if (!def)
        return;
    menu_ = new QMenu(this);
    // The menu deletes itself when closed, which also clears menu_.
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    const bool compiling = app_.m_bCompiling.load() != 0;
    const bool runMode = host_->FocusViewIsRunMode();
    for (const tree_cmd::MenuEntry& entry : def->entries) {
        QAction* action = menu_->addAction(toQString(entry.text));
        action->setData(entry.command);
        // Entries stay listed but are greyed when IsEntryEnabled refuses them for this kind,
        // during a compile, or while the focus view runs.
        action->setEnabled(tree_cmd::IsEntryEnabled(entry, ref.kind, compiling, runMode));
        const int command = entry.command;
        // Queued, so the menu has closed before a dialog opens or the tree is rebuilt.
        connect(action, &QAction::triggered, this, [this, command] { commands_.Run(command); }, Qt::QueuedConnection);
    }
    menu_->popup(globalPos);
}

} // namespace qv
