/*
 * Carries out the view's layout commands: stacking order, alignment, placing objects into table
 * cells, arrow-key moves, and saving the selection as a bitmap. Each edit goes through
 * editableDoc, writes new rectangles clipped by KeepRectInWindow, and then finishes with one undo
 * step and a redraw of the whole view. The bitmap save paints the selected objects onto fresh
 * offscreen surfaces and writes the region they cover. BindLayoutCommands binds the commands
 * through a helper that finds the active view when each command fires, and it also binds the tool
 * commands that the services provide.
 */
#include "app/layout/layout_commands.h"

#include "app/app_texts.h"
#include "app/commands/command_actions.h"
#include "app/edit/edit_commands.h"
#include "app/view/draw_view.h"
#include "app/view/view_geometry.h"
#include "app/view/view_painter.h"
#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/params/blocks/table_block.h"
#include "model/project/file_copies.h"
#include "model/shape/shape_kind.h"
#include "platform/picture/picture.h"
#include "platform/qt/file_filters.h"
#include "platform/surface/bmp_file.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include "platform/widgets/file_dialogs.h"

namespace qv::layout {
namespace {

// Calculators looked for on the desktop, first found is started.
constexpr const char* kCalculators[] = {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};

// Yields nullptr whenever ViewTakesEdits refuses.
CDrawDoc* editableDoc(const CDrawView& view) { return edit::ViewTakesEdits(view) ? view.GetDocument() : nullptr; }

// Every edit of the family ends the same way: one undo step, modified, the whole view redrawn.
void finishEdit(CDrawDoc& doc)
{
    // The snapshot comes first, so the redraw shows the state that undo would return to.
    doc.SnapshotAndSetModified();
    doc.UpdateAllViews(nullptr, 0);
}

// Writes the new rectangles of the selection; true when any changed.
template <class NewRect> bool moveSelection(CDrawView& view, NewRect newRect)
{
    bool changed = false;
    for (CDrawObj* obj : view.m_selList) {
        const Rect before = obj->m_rcPosition;
        // The callback gets the normalized rectangle, so the rules it applies need not handle a
        // swapped left and right.
        const Rect target = newRect(before.normalized());
        const Rect kept = view.KeepRectInWindow(target, target);
        // The kept rectangle is compared with the stored one, so a rectangle already at the window
        // edge counts as unchanged.
        if (kept != before) {
            obj->m_rcPosition = kept;
            changed = true;
        }
    }
    return changed;
}

std::optional<std::filesystem::path> askForBitmapFile(QWidget* parent)
{
    // The default suffix makes the overwrite question name the file that is written.
    QFileDialog dialog(parent, QString(), QString(), file_filter::Text(file_filter::kBitmap));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    // The dialog is built by hand, not through a static helper, because it needs the save mode and
    // the default suffix.
    UseChineseFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

Size desktopSize(const CDrawView& view)
{
    // Falls back to the primary screen when the view is not shown on one yet; with no screen at
    // all the size is empty.
    QScreen* screen = view.screen() != nullptr ? view.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const double dpr = screen->devicePixelRatio();
    // The result is in physical pixels. Example: a 1920×1080 screen at ratio 1.5 gives 2880×1620.
    return {static_cast<int>(screen->size().width() * dpr), static_cast<int>(screen->size().height() * dpr)};
}

void startCalculator(CDrawView* view)
{
    for (const char* name : kCalculators) {
        const QString program = QStandardPaths::findExecutable(QString::fromUtf8(name));
        // Stops at the first one that is found and starts; a program that is found but fails to
        // start passes on to the next name.
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return;
    }
    // The warning needs a view to reach the prompt, so without one a missing calculator goes
    // unreported.
    if (view != nullptr)
        view->App().Prompt().ShowMessage(app::text::kNoCalculator, UiPrompts::Icon::Warning);
}

} // namespace

bool StackSelection(CDrawView& view, StackMove move)
{
    CDrawDoc* doc = editableDoc(view);
    // Stacking acts on exactly one selected object.
    if (doc == nullptr || view.m_selList.size() != 1)
        return false;
    CDrawObj* ref = view.m_selList.front();
    auto& list = doc->m_objects;
    const auto it = std::find_if(list.begin(), list.end(), [ref](const auto& o) { return o.get() == ref; });
    if (it == list.end())
        return false;
    const auto at = static_cast<std::size_t>(it - list.begin());
    std::size_t to = at;
    switch (move) {
    // Example in a list of 5 with the object at 2: Backward gives 1, Forward 3, ToBack 0, ToFront
    // 4. At index 4, Forward gives min(5,4)=4, no move, and false.
    case StackMove::Backward: to = at == 0 ? 0 : at - 1; break;
    case StackMove::Forward: to = std::min(at + 1, list.size() - 1); break;
    case StackMove::ToBack: to = 0; break;
    case StackMove::ToFront: to = list.size() - 1; break;
    }
    if (to == at)
        return false;
    auto taken = std::move(list[at]);
    // The object is erased before it is inserted, so `to` indexes the shortened list; moving from
    // 2 to 3 in a list of 5 leaves it at index 3.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(taken));
    // The order is saved with the window, so it is a change like any other: without the
    // modified flag closing would drop it silently.
    doc->SnapshotAndSetModified();
    // Only the moved object's area is redrawn; the other objects keep their places.
    view.InvalidateObject(ref);
    return true;
}

bool AlignSelection(CDrawView& view, AlignMode mode)
{
    CDrawDoc* doc = editableDoc(view);
    if (doc == nullptr || view.m_selList.empty())
        return false;
    // The first selected object is the reference the others are aligned to, and it comes through
    // as well.
    const Rect ref = view.m_selList.front()->m_rcPosition.normalized();
    const Rect window = view.WindowAreaRect();
    moveSelection(view, [&](const Rect& r) { return alignedRect(mode, r, ref, window); });
    finishEdit(*doc);
    return true;
}

bool PlaceInTableCells(CDrawView& view, CellMode mode)
{
    CDrawDoc* doc = editableDoc(view);
    // The single selected object must be a table.
    if (doc == nullptr || view.m_selList.size() != 1 || view.m_selList.front()->Kind() != ShapeKind::Table)
        return false;
    const CDrawObj& table = *view.m_selList.front();
    const auto grid = tableGrid(table.m_rcPosition.normalized(), table.Param(blocks::table::kLineWidth),
                                table.Param(blocks::table::kRows), table.Param(blocks::table::kColumns));
    if (!grid)
        return false; // no rows, no columns or no room: there are no cells to place into
    // Every object in the document is checked, not only the selection: any whose rectangle a cell
    // holds is placed in that cell.
    for (auto& obj : doc->m_objects) {
        const Rect r = obj->m_rcPosition.normalized();
        if (const auto cell = grid->cellHolding(r))
            obj->m_rcPosition = placedInCell(mode, r, *cell);
    }
    finishEdit(*doc);
    return true;
}

bool MoveSelectionByArrow(CDrawView& view, Arrow arrow, bool grow)
{
    CDrawDoc* doc = editableDoc(view);
    if (doc == nullptr)
        return false;
    // A key that moves nothing (nothing selected, everything at the edge) is no step to undo.
    if (!moveSelection(view, [&](const Rect& r) { return arrowStep(arrow, grow, r); }))
        return false;
    finishEdit(*doc);
    return true;
}

Result<void> SaveSelectionAsBitmap(CDrawView& view, const std::filesystem::path& file)
{
    // There is no editableDoc check here; the command binding checks ViewTakesEdits before calling
    // in.
    CDrawDoc* doc = view.GetDocument();
    if (doc == nullptr || view.m_selList.empty())
        return Failure{};
    CEditorApp& app = view.App();
    const Point margins = view.PageMargins();
    (void)RebaseObjects(*doc, margins); // moved or already in place

    // The surfaces are sized from the device resolution, the margins and the desktop, just like
    // the view's own painting.
    const Size resolution{app.m_nResWidth, app.m_nResHeight};
    ViewSurfaces surfaces;
    surfaces.EnsureSize(PaintBufferSize(resolution, margins, desktopSize(view)));
    const Rect device = DeviceRect(margins, resolution);
    surfaces.paint.fillRect(device, doc->m_paperColor);
    surfaces.work1.fillRect(device, doc->m_paperColor);

    // The union of the objects themselves, wherever they lie.
    Rect box = view.m_selList.front()->m_rcPosition.normalized();
    for (const CDrawObj* obj : view.m_selList) {
        const Rect r = obj->m_rcPosition.normalized();
        // Example: (0,0,10,10) and (5,-5,20,8) give (0,-5,20,10).
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
    }

    PaintContext ctx;
    ctx.varMem = &app.m_VarMem;
    ctx.projectDir = app.m_strProjectDir;
    ctx.margins = margins;
    // A picture that fails to load becomes nullptr for the painter, not an error for the save.
    ctx.loadPicture = [](const std::filesystem::path& picture) { return loadPictureFile(picture).ValueOr(nullptr); };
    const PaintSurfaces dcs = surfaces.surfaces();
    // Two passes, each over every selected object, in selection order.
    for (int pass : {0, 1})
        for (CDrawObj* obj : view.m_selList)
            PaintObject(*obj, dcs, pass, ctx);
    // Only the box around the selection is cut from the paint surface and written.
    return SaveBitmapFile(surfaces.paint, box, file);
}

void SaveSelectionAsBitmapCommand(CDrawView& view, const LayoutServices& services)
{
    if (view.GetDocument() == nullptr || view.m_selList.empty())
        return;
    // The injected chooser is used when one is set, otherwise a save dialog over dialogParent.
    auto file = services.chooseBitmapFile ? services.chooseBitmapFile() : askForBitmapFile(services.dialogParent);
    if (!file)
        return;
    // A name typed without an extension still makes a bitmap a viewer recognises.
    if (!file->has_extension())
        *file += ".bmp";
    const Result<void> saved = SaveSelectionAsBitmap(view, *file);
    if (saved)
        return;
    // A bitmap that was not written is said: a silent end would pass for a saved file.
    const std::string error = saved.Message();

    std::string message = app::text::kBitmapNotSaved;
    message += pathForMessage(*file);
    // The reason goes on its own line only when the failure carries one; the empty Failure from a
    // missing selection shows only the file name.
    if (!error.empty()) {
        message += "\r\n";
        message += error;
    }
    view.App().Prompt().ShowMessage(message, UiPrompts::Icon::Error);
}

void BindLayoutCommands(cmd::CommandActions& actions, std::function<CDrawView*()> activeView, LayoutServices services)
{
    using cmd::CommandKey;
    using cmd::Owner;
    // The helper captures actions by reference and is used only while this function runs; the
    // closures it binds keep copies of activeView and run.
    const auto onView = [&actions, activeView](int id, std::function<void(CDrawView&)> run) {
        actions.bind(CommandKey{Owner::View, id}, [activeView, run = std::move(run)] {
            if (CDrawView* view = activeView ? activeView() : nullptr)
                run(*view);
        });
    };
    // A layout command that moves nothing says nothing: nothing depends on whether it moved.
    for (StackMove move : {StackMove::Backward, StackMove::Forward, StackMove::ToBack, StackMove::ToFront})
        onView(static_cast<int>(move), [move](CDrawView& v) { (void)StackSelection(v, move); });
    for (const AlignCommandDef& def : alignCommands())
        onView(def.commandId, [mode = def.mode](CDrawView& v) { (void)AlignSelection(v, mode); });
    for (const CellCommandDef& def : cellCommands())
        onView(def.commandId, [mode = def.mode](CDrawView& v) { (void)PlaceInTableCells(v, mode); });
    onView(cmd::SaveAsBitmap.key.id, [services](CDrawView& v) {
        // The save checks ViewTakesEdits here, because SaveSelectionAsBitmap itself does not.
        if (edit::ViewTakesEdits(v))
            SaveSelectionAsBitmapCommand(v, services);
    });
    // Voice assistant and recipe manager are bound only when the services supply them, so
    // otherwise these commands have no action here.
    if (services.voiceAssistant)
        actions.bind(cmd::VoiceAssistant, services.voiceAssistant);
    if (services.recipeManager)
        actions.bind(cmd::RecipeManager, services.recipeManager);
    // The calculator needs no view: it is always offered.
    actions.bind(cmd::Calculator, [activeView, calculator = services.calculator] {
        if (calculator)
            calculator();
        else
            startCalculator(activeView ? activeView() : nullptr);
    });
}

} // namespace qv::layout
