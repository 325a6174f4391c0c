// The layout commands on a real view: align and same size against the first selected
// object, the push back into the window, stacking order, placing in table cells, the arrow
// keys through real key events, and the selection saved as a 24-bit bitmap.
#include "app/commands/command_table.h"
#include "app/commands/menu_layout.h"
#include "app/layout/layout_commands.h"
#include "model/params/block_bytes.h"
#include "platform/files/atomic_file.h"
#include "tests/app/view_fixture.h"

namespace qv::test {
namespace {

using LayoutCommands = ViewFixture;
using layout::AlignMode;

TEST_F(LayoutCommands, AlignAndSameSizeFollowTheFirstSelected)
{
    const Rect refAt{200, 100, 260, 140};
    const Rect bAt{300, 150, 340, 230};
    const Rect cAt{120, 300, 220, 310};
    // Worked for Left: ref's left edge is 200, so b (300..340) goes to 200..240 and c (120..220)
    // to 200..300, sizes kept; the other rows follow from ref's right 260, top 100, bottom 140,
    // centre (230, 120) and size 60 x 40.
    const struct {
        AlignMode mode;
        Rect b, c;
    } cases[] = {
        {AlignMode::Left, {200, 150, 240, 230}, {200, 300, 300, 310}},
        {AlignMode::Right, {220, 150, 260, 230}, {160, 300, 260, 310}},
        {AlignMode::Top, {300, 100, 340, 180}, {120, 100, 220, 110}},
        {AlignMode::Bottom, {300, 60, 340, 140}, {120, 130, 220, 140}},
        {AlignMode::CentreOnVerticalLine, {210, 150, 250, 230}, {180, 300, 280, 310}},
        {AlignMode::CentreOnHorizontalLine, {300, 80, 340, 160}, {120, 115, 220, 125}},
        {AlignMode::SameWidth, {300, 150, 360, 230}, {120, 300, 180, 310}},
        {AlignMode::SameHeight, {300, 150, 340, 190}, {120, 300, 220, 340}},
        {AlignMode::SameSize, {300, 150, 360, 190}, {120, 300, 180, 340}},
    };
    for (const auto& c : cases) {
        view->SelectShape(nullptr);
        // The selection is emptied before the list, so it keeps no pointer to a cleared object.
        doc->m_objects.clear();
        CDrawObj* b = addObject(bAt);
        CDrawObj* cObj = addObject(cAt);
        CDrawObj* ref = addObject(refAt);   // last in the list, first in the selection
        // ref is selected alone, then b and c are added with the second argument true, which keeps
        // ref the first selected.
        view->SelectShape(ref);
        view->SelectShape(b, true);
        view->SelectShape(cObj, true);
        // Cleared so the check below proves the align itself marks the document modified.
        doc->SetModifiedFlag(false);
        ASSERT_TRUE(layout::AlignSelection(*view, c.mode));
        EXPECT_EQ(ref->m_rcPosition, refAt) << static_cast<int>(c.mode);
        EXPECT_EQ(b->m_rcPosition, c.b) << static_cast<int>(c.mode);
        EXPECT_EQ(cObj->m_rcPosition, c.c) << static_cast<int>(c.mode);
        EXPECT_TRUE(doc->IsModified());
    }
}

TEST_F(LayoutCommands, AlignedObjectsStayInsideTheWindow)
{
    CDrawObj* ref = addObject({800, 100, 830, 120});   // right edge near the window's (838)
    CDrawObj* wide = addObject({100, 200, 300, 220});
    view->SelectShape(ref);
    view->SelectShape(wide, true);
    // Left alignment puts wide at 800..1000, past 838, so it is moved back by 162 to end at 838,
    // still 200 wide.
    ASSERT_TRUE(layout::AlignSelection(*view, AlignMode::Left));
    EXPECT_EQ(wide->m_rcPosition, (Rect{638, 200, 838, 220})) << "pushed back, size kept";
}

TEST_F(LayoutCommands, StackingMovesTheOneSelectedObject)
{
    // order lists the objects by their index in objs from the start of m_objects to its end;
    // ToFront moves an object to the end, so the end is the front.
    const struct {
        layout::StackMove move;
        int selected;
        std::vector<int> order;
    } cases[] = {
        {layout::StackMove::Forward, 1, {0, 2, 1, 3}},
        {layout::StackMove::Backward, 1, {1, 0, 2, 3}},
        {layout::StackMove::ToFront, 0, {1, 2, 3, 0}},
        {layout::StackMove::ToBack, 3, {3, 0, 1, 2}},
        {layout::StackMove::Forward, 3, {0, 1, 2, 3}},   // already on top
        {layout::StackMove::Backward, 0, {0, 1, 2, 3}},  // already at the bottom
    };
    for (const auto& c : cases) {
        view->SelectShape(nullptr);
        doc->m_objects.clear();
        std::vector<CDrawObj*> objs;
        for (int i = 0; i < 4; ++i)
            objs.push_back(addObject({100 + 10 * i, 100, 150 + 10 * i, 150}));
        view->SelectShape(objs[static_cast<std::size_t>(c.selected)]);
        // Cleared so the check below tells whether this one move set the flag.
        doc->SetModifiedFlag(false);
        const bool moved = layout::StackSelection(*view, c.move);
        std::vector<int> order;
        for (const auto& obj : doc->m_objects)
            order.push_back(static_cast<int>(std::find(objs.begin(), objs.end(), obj.get()) - objs.begin()));
        EXPECT_EQ(order, c.order) << static_cast<int>(c.move) << " on " << c.selected;
        // The new order is saved with the window: it must not be lost on closing.
        EXPECT_EQ(doc->IsModified(), moved);
    }
    // The last case left objs[0] selected; adding the object at index 1 makes two, and ToFront
    // then reports false.
    view->SelectShape(doc->m_objects[1].get(), true);
    EXPECT_FALSE(layout::StackSelection(*view, layout::StackMove::ToFront)) << "two selected";
}

TEST_F(LayoutCommands, InCellPlacementMovesOnlyObjectsInsideACell)
{
    // A 101 x 51 table, set below to one row of three columns.
    CDrawObj* table = addObject({100, 100, 201, 151}, ShapeKind::Table);
    blockWriteI32(table->m_Params, 4, 1);    // line width
    blockWriteI32(table->m_Params, 16, 1);   // rows
    blockWriteI32(table->m_Params, 20, 3);   // columns
    CDrawObj* inSecond = addObject({140, 110, 150, 120});
    CDrawObj* across = addObject({130, 110, 140, 120});
    view->SelectShape(table);
    // inSecond (140..150) lies inside the second of the three cells and moves left to 135, size
    // kept; across (130..140) reaches over the line between the first two cells and stays.
    ASSERT_TRUE(layout::PlaceInTableCells(*view, layout::CellMode::Left));
    EXPECT_EQ(inSecond->m_rcPosition, (Rect{135, 110, 145, 120}));
    EXPECT_EQ(across->m_rcPosition, (Rect{130, 110, 140, 120}));
    EXPECT_EQ(table->m_rcPosition, (Rect{100, 100, 201, 151}));

    // With zero columns the call reports false and the flag cleared below stays cleared.
    blockWriteI32(table->m_Params, 20, 0);
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(layout::PlaceInTableCells(*view, layout::CellMode::Right)) << "no columns: no cells";
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(LayoutCommands, ArrowKeysMoveAndCtrlGrows)
{
    // Plain and Shift arrows move the whole rectangle by 1; Ctrl moves only the edge on that side,
    // so Ctrl+Left takes the left edge from 200 to 199 and the width from 50 to 51.
    const Rect start{200, 200, 250, 240};
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Rect expected;
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, {199, 200, 249, 240}},
        {Qt::Key_Up, Qt::NoModifier, {200, 199, 250, 239}},
        {Qt::Key_Right, Qt::NoModifier, {201, 200, 251, 240}},
        {Qt::Key_Down, Qt::NoModifier, {200, 201, 250, 241}},
        {Qt::Key_Right, Qt::ShiftModifier, {201, 200, 251, 240}},   // Shift: a plain move
        {Qt::Key_Left, Qt::ControlModifier, {199, 200, 250, 240}},
        {Qt::Key_Up, Qt::ControlModifier, {200, 199, 250, 240}},
        {Qt::Key_Right, Qt::ControlModifier, {200, 200, 251, 240}},
        {Qt::Key_Down, Qt::ControlModifier, {200, 200, 250, 241}},
    };
    CDrawObj* obj = addObject(start);
    obj->m_bLocked = 1;   // the keys do not consult the lock
    view->SelectShape(obj);
    for (const auto& c : cases) {
        // Reset before each key so every expectation is measured from start.
        obj->m_rcPosition = start;
        const int depth = doc->m_nUndoDepth;
        QTest::keyClick(view.get(), c.key, c.mods);
        EXPECT_EQ(obj->m_rcPosition, c.expected) << c.key << " " << c.mods;
        // Each key adds one to m_nUndoDepth, which stops growing at 107.
        EXPECT_EQ(doc->m_nUndoDepth, std::min(depth + 1, 107));
    }
    // At the window's edge, and with nothing selected, a key still is a step and modifies.
    obj->m_rcPosition = {38, 38, 60, 60};
    // Left at x 38 leaves the object where it is, and with nothing selected nothing moves; both
    // still mark the document modified and add one to the depth.
    for (const bool selected : {true, false}) {
        view->SelectShape(selected ? obj : nullptr);
        doc->SetModifiedFlag(false);
        const int depth = doc->m_nUndoDepth;
        QTest::keyClick(view.get(), Qt::Key_Left);
        EXPECT_EQ(obj->m_rcPosition, (Rect{38, 38, 60, 60})) << selected;
        EXPECT_TRUE(doc->IsModified()) << selected;
        EXPECT_EQ(doc->m_nUndoDepth, std::min(depth + 1, 107)) << selected;
    }

    view->SelectShape(obj);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    // The object was the only one, so deleting the selection empties the list.
    EXPECT_TRUE(doc->m_objects.empty()) << "Delete clears the selection";
}

TEST_F(LayoutCommands, SelectionSavedAsA24BitBitmap)
{
    // The two objects span 100..260 by 100..170, so the bitmap is 160 x 70.
    CDrawObj* a = addObject({100, 100, 140, 130});
    CDrawObj* b = addObject({200, 150, 260, 170});
    for (CDrawObj* o : {a, b}) {
        o->m_bHasPen = 0;
        blockWriteI32(o->m_Params, 0, 0);       // no border
        blockWriteI32(o->m_Params, 8, 0);       // flat
        blockWriteI32(o->m_Params, 16, 0x0000FF);   // red fill
    }
    const auto file = dir.path() / "sel.bmp";
    // Counts calls to the counting chooser only; the choosers below that return no file or a typed
    // name do not count.
    int asked = 0;
    layout::LayoutServices services;
    services.chooseBitmapFile = [&] { ++asked; return std::optional(file); };

    // Objects stored on other margins come onto the view's first, with a selection or not,
    // and whatever the dialog answers.
    const auto storedOnOtherMargins = [&] {
        doc->m_nMarginX = doc->m_nMarginY = 30;
        for (CDrawObj* o : {a, b})
            o->m_rcPosition = o->m_rcPosition.offset(-8, -8);
    };
    storedOnOtherMargins();
    layout::SaveSelectionAsBitmapCommand(*view, services);
    // With nothing selected no chooser is called and no file is written, yet a is back at 100,100.
    EXPECT_EQ(asked, 0) << "nothing selected: no dialog";
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(a->m_rcPosition, (Rect{100, 100, 140, 130})) << "rebased with nothing selected";
    storedOnOtherMargins();
    view->SelectShape(a);
    // A chooser returning no file acts as a cancelled dialog.
    services.chooseBitmapFile = [&] { return std::optional<std::filesystem::path>(); };
    layout::SaveSelectionAsBitmapCommand(*view, services);
    EXPECT_EQ(a->m_rcPosition, (Rect{100, 100, 140, 130})) << "rebased before the dialog was cancelled";
    EXPECT_EQ(doc->m_nMarginX, 38);
    services.chooseBitmapFile = [&] { ++asked; return std::optional(file); };

    view->SelectShape(a);
    view->SelectShape(b, true);
    layout::SaveSelectionAsBitmapCommand(*view, services);
    // a and b are selected and the counting chooser answers sel.bmp, so it is called once.
    ASSERT_EQ(asked, 1);
    std::string stored;
    ASSERT_TRUE(readWholeFile(file, stored));
    const std::string* bytes = &stored;
    const auto u8 = [&](std::size_t i) { return static_cast<unsigned char>((*bytes)[i]); };
    // le32 reads four bytes as a little-endian number, the byte order of the bitmap header.
    const auto le32 = [&](std::size_t i) { return u8(i) | u8(i + 1) << 8 | u8(i + 2) << 16 | u8(i + 3) << 24; };
    // The 54 bytes are the file header and the info header; width, height and bits per pixel sit
    // at 18, 22 and 28.
    ASSERT_GE(bytes->size(), 54u);
    EXPECT_EQ(bytes->substr(0, 2), "BM");
    EXPECT_EQ(le32(18), 160u) << "width of the bounding box";
    EXPECT_EQ(le32(22), 70u) << "height of the bounding box";
    EXPECT_EQ(u8(28), 24) << "24 bits per pixel";
    // Rows are padded to a multiple of 4 bytes: 160 x 3 = 480 is one already, so the stride is
    // 480.
    const std::size_t stride = (160 * 3 + 3) & ~3u;
    // Rows are bottom-up: the box's top row is the last one, and object a fills its left end.
    const std::size_t topLeft = 54 + stride * 69;
    // Pixels are stored blue, green, red, so the red of fill 0x0000FF sits at +2 and its blue at
    // +0.
    EXPECT_EQ(u8(topLeft + 2), 0xFF) << "red of object a at the box's top-left";
    EXPECT_EQ(u8(topLeft), 0x00);

    // A name typed without an extension gets ".bmp"; one with an extension is kept.
    const std::pair<const char*, const char*> names[] = {{"sel", "sel.bmp"}, {"pic.BMP", "pic.BMP"}, {"a.b/c", "a.b/c.bmp"}};
    // In a.b/c the dot is only in the folder's name, so the file c still gets .bmp; pic.BMP keeps
    // its upper-case extension.
    for (const auto& [typed, written] : names) {
        SCOPED_TRACE(typed);
        std::filesystem::create_directories(dir.path() / "a.b");
        services.chooseBitmapFile = [&] { return std::optional(dir.path() / typed); };
        layout::SaveSelectionAsBitmapCommand(*view, services);
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / written));
        // Where ".bmp" was added, no file under the typed name may be left.
        if (std::string(typed) != written)
            EXPECT_FALSE(std::filesystem::exists(dir.path() / typed));
    }
}

TEST_F(LayoutCommands, AFailedBitmapWriteIsToldInGbk)
{
    view->SelectShape(addObject({100, 100, 140, 130}));
    // The folder is missing, so the write fails, and the writer's reason names the host path.
    const std::u8string folderUtf8 = u8"缺少的文件夹";
    const std::string folderGbk = "缺少的文件夹";
    layout::LayoutServices services;
    services.chooseBitmapFile = [&] { return std::optional(dir.path() / folderUtf8 / "sel.bmp"); };
    // Cleared so the count below holds only this command's message.
    prompts.messages.clear();
    layout::SaveSelectionAsBitmapCommand(*view, services);
    ASSERT_EQ(prompts.messages.size(), 1u);
    const std::string& shown = prompts.messages[0];
    // The message must not carry the folder's UTF-8 bytes, and must carry folderGbk twice: in the
    // path and in the writer's reason.
    EXPECT_EQ(shown.find(std::string(folderUtf8.begin(), folderUtf8.end())), std::string::npos) << "UTF-8 in a GBK box";
    const std::size_t first = shown.find(folderGbk);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(shown.find(folderGbk, first + 1), std::string::npos) << "the writer's reason names the folder too";
}

TEST_F(LayoutCommands, EnableRulesFollowTheSelection)
{
    cmd::ShellState s;
    s.hasActiveDocument = true;
    // Looks each command up by its key and checks it against s as it stands at the call.
    const auto enabled = [&](cmd::CommandKey key) { return cmd::isEnabled(*cmd::findCommand(key), s); };
    // None selected enables none; one enables stacking and centring; a single table adds the
    // in-cell commands; two enable alignment and centring but not stacking.
    const struct {
        int selected;
        bool table;
        bool stacking, align, centre, inCell;
    } cases[] = {
        {0, false, false, false, false, false},
        {1, false, true, false, true, false},
        {1, true, true, false, true, true},
        {2, false, false, true, true, false},
    };
    for (const auto& c : cases) {
        s.selectionCount = c.selected;
        s.singleTableSelected = c.table;
        EXPECT_EQ(enabled(cmd::StackToFront), c.stacking) << c.selected;
        EXPECT_EQ(enabled(cmd::AlignLeft), c.align) << c.selected;
        EXPECT_EQ(enabled(cmd::CentreInWindowH), c.centre) << c.selected;
        EXPECT_EQ(enabled(cmd::CellLeft), c.inCell) << c.selected;
    }
    // Compiling on top of the last case (two selected) turns centring off, while the calculator
    // stays enabled.
    s.compiling = true;
    EXPECT_FALSE(enabled(cmd::CentreInWindowH));
    EXPECT_TRUE(enabled(cmd::Calculator)) << "the calculator is always there";
}

// While compiling, every command of the layout menu and the view's tools is grey but the
// calculator; each of them is enabled in one of the selections when no compile runs.
TEST_F(LayoutCommands, EverythingButTheCalculatorIsGreyWhileCompiling)
{
    std::vector<int> ids{cmd::SaveAsBitmap.key.id, cmd::VoiceAssistant.key.id, cmd::Calculator.key.id,
                         cmd::RecipeManager.key.id};
    std::vector<std::span<const cmd::MenuEntry>> menus;
    // The layout menu is found in the document menu bar by its title; exactly one must match.
    for (const cmd::MenuDef& menu : cmd::menuBar(cmd::MenuBarId::Document))
        if (std::u8string(menu.title) == u8"布局(&L)")
            menus.push_back(menu.entries);
    ASSERT_EQ(menus.size(), 1u);
    // menus grows inside the loop as submenus are queued, so it is walked by index and each
    // submenu is visited after its parent.
    for (std::size_t i = 0; i < menus.size(); ++i)
        for (const cmd::MenuEntry& e : menus[i]) {
            // An entry with a submenu queues its entries; entries with id 0 carry no command and
            // are skipped.
            if (e.submenu != nullptr)
                menus.push_back(e.submenu->entries);
            else if (e.id != 0)
                ids.push_back(e.id);
        }
    for (int id : ids) {
        bool somewhere = false;
        // One table selected, then two objects; each command must be enabled in at least one.
        for (const auto& [selected, table] : {std::pair{1, true}, std::pair{2, false}}) {
            cmd::ShellState s;
            s.hasActiveDocument = true;
            s.selectionCount = selected;
            s.singleTableSelected = table;
            const cmd::CommandDef& def = *cmd::findCommand({cmd::Owner::View, id});
            somewhere = somewhere || cmd::isEnabled(def, s);
            s.compiling = true;
            // The same state with compiling set leaves only the calculator enabled.
            EXPECT_EQ(cmd::isEnabled(def, s), id == cmd::Calculator.key.id) << id;
        }
        EXPECT_TRUE(somewhere) << id;
    }
}

} // namespace
} // namespace qv::test
