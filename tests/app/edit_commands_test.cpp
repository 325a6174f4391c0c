// The edit commands on a real view: copy and paste through the desktop clipboard keep every
// stored byte of the objects, cut and undo bring them back, a hostile clipboard payload is
// refused without touching the document, references are renumbered by variable name, and
// clear and lock behave as a user expects.
#include "app/edit/edit_commands.h"
#include "app/edit/shape_clipboard.h"
#include "app/edit/shape_payload.h"
#include "app/view/view_geometry.h"
#include "model/params/block_bytes.h"
#include "platform/archive/archive.h"
#include "tests/app/view_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qv::test {
namespace {

using EditCommands = ViewFixture;

// Serializes the object into a fresh archive and returns the raw bytes, so two objects can be
// compared by everything they store rather than by a few fields.
std::string storedBytes(CDrawObj& obj)
{
    archive::ArchiveWriter ar;
    obj.Serialize(ar);
    return ar.TakeBytes();
}

// Collects each object's position rectangle in document order; comparing two such lists checks
// both where the objects sit and the order they are in.
std::vector<Rect> positions(const CDrawDoc& doc)
{
    std::vector<Rect> out;
    for (const auto& obj : doc.m_objects)
        out.push_back(obj->m_rcPosition);
    return out;
}

// A value reference of a button: the operated variable (index at 128).
constexpr int kButtonValueIndex = 128;

// Copies a button and a rectangle once, then pastes twice. Each paste must append byte-identical
// copies owned by this document and select only them, while the copy itself leaves the document
// unmodified.
TEST_F(EditCommands, CopyThenPasteAddsExactCopiesOnTopSelected)
{
    CDrawObj* button = addObject({100, 100, 200, 140}, ShapeKind::Button);
    CDrawObj* rect = addObject({300, 200, 420, 260});
    view->SelectShape(button);
    view->SelectShape(rect, true);
    // Taken before any copy, these bytes are what every pasted object must serialize to.
    const std::string buttonBytes = storedBytes(*button);
    const std::string rectBytes = storedBytes(*rect);
    const int depth = doc->m_nUndoDepth;

    ASSERT_TRUE(edit::CopySelection(*view));
    ASSERT_TRUE(edit::clipboardHasShapes());
    EXPECT_FALSE(doc->IsModified()) << "copying changes nothing";

    // Pasted objects go to the end of the list in the order they were selected. After round r
    // there are 2 + 2r objects, so round 1 checks indices 2 and 3 and round 2 checks indices 4 and
    // 5.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(edit::PasteFromClipboard(*view));
        ASSERT_EQ(doc->m_objects.size(), 2u + 2u * round);
        CDrawObj* pastedButton = doc->m_objects[2 * round].get();
        CDrawObj* pastedRect = doc->m_objects[2 * round + 1].get();
        EXPECT_EQ(storedBytes(*pastedButton), buttonBytes) << "round " << round;
        EXPECT_EQ(storedBytes(*pastedRect), rectBytes) << "round " << round;
        EXPECT_EQ(pastedButton->m_pOwnerDoc, doc);
        EXPECT_EQ(view->m_selList, (std::vector<CDrawObj*>{pastedButton, pastedRect})) << "the last paste is selected";
    }
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_nUndoDepth, depth + 2) << "one undo step per paste";
}

TEST_F(EditCommands, CutThenUndoRestoresAndRedoCutsAgain)
{
    addObject({100, 100, 150, 150});
    CDrawObj* b = addObject({200, 100, 250, 150});
    CDrawObj* c = addObject({300, 100, 350, 150});
    // SnapshotAndSetModified is followed by clearing the flag, so the document starts unmodified.
    // The IsModified check after the undo can therefore only come from the undo.
    doc->SnapshotAndSetModified();
    doc->SetModifiedFlag(false);
    const std::vector<Rect> before = positions(*doc);
    view->SelectShape(b);
    view->SelectShape(c, true);

    ASSERT_TRUE(edit::CutSelection(*view));
    EXPECT_EQ(doc->m_objects.size(), 1u);
    EXPECT_TRUE(view->m_selList.empty());
    EXPECT_TRUE(edit::clipboardHasShapes()) << "cut puts the objects on the clipboard";

    // Undo must put both removed objects back at their old places and in their old order, which
    // the positions lists compare.
    ASSERT_TRUE(edit::UndoEdit(*view));
    EXPECT_EQ(positions(*doc), before);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(edit::RedoEdit(*view));
    EXPECT_EQ(doc->m_objects.size(), 1u);
    EXPECT_FALSE(edit::RedoEdit(*view)) << "nothing left to redo";
}

TEST_F(EditCommands, CutWhileCompilingRemovesNothing)
{
    CDrawObj* a = addObject({100, 100, 150, 150});
    view->SelectShape(a);
    app->m_bCompiling = 1;   // the commands are closed while a compile runs
    EXPECT_FALSE(edit::CutSelection(*view));
    app->m_bCompiling = 0;
    EXPECT_EQ(doc->m_objects.size(), 1u);
    EXPECT_FALSE(doc->IsModified());
}

// Each payload goes straight to PasteShapes. Every one must fail, leave the single object and its
// selection in place, keep the document unmodified and produce exactly one message.
TEST_F(EditCommands, HostilePayloadsAreRefusedAndChangeNothing)
{
    CDrawObj* a = addObject({100, 100, 150, 150});
    view->SelectShape(a);
    // A valid one-object payload that the damaged cases below are built from.
    const std::string good = edit::EncodeSelection(*view);

    archive::ArchiveWriter hugeCount;
    // Declares the largest 32-bit signed count with no object bytes after it.
    hugeCount.WriteCount(0x7FFFFFFF);
    archive::ArchiveWriter baseObject;   // a name entry, not a shape
    baseObject.WriteCount(1);
    CDrawObj entry(std::string("win0.drw"));
    baseObject.WriteObjectTag(&entry, {"CDrawObj", 0});
    entry.Serialize(baseObject);
    // Only that one byte differs from the good payload, so its refusal can come only from the
    // trailer and not from the objects.
    std::string badMagic = good;
    badMagic[good.size() - 14] ^= 0x55;   // the trailer's mark (a rectangle names no variables)

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"count past the bytes", hugeCount.TakeBytes()},
        {"cut off in an object", good.substr(0, good.size() / 2)},
        {"a name entry instead of a shape", baseObject.TakeBytes()},
        {"bytes after the trailer", good + "xyz"},
        {"damaged trailer", badMagic},
    };
    for (const auto& c : cases) {
        // Messages are cleared per case so that the count checked below belongs to this payload
        // alone.
        prompts.messages.clear();
        EXPECT_FALSE(edit::PasteShapes(*view, c.bytes)) << c.name;
        EXPECT_EQ(doc->m_objects.size(), 1u) << c.name;
        EXPECT_EQ(view->m_selList, std::vector<CDrawObj*>{a}) << c.name << ": the selection stays";
        EXPECT_FALSE(doc->IsModified()) << c.name;
        EXPECT_EQ(prompts.messages.size(), 1u) << c.name << ": the user is told";
    }
}

TEST_F(EditCommands, ForeignClipboardContentIsNoShapePaste)
{
    // The clipboard takes ownership of the mime data, so the test does not delete it.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("hello"));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_FALSE(edit::clipboardHasShapes());
    EXPECT_FALSE(edit::PasteFromClipboard(*view));
    EXPECT_TRUE(doc->m_objects.empty());
}

// Checks how a pasted button's value reference is renumbered. When the payload carries variable
// names it follows them into the target table; without names only the index's range in that table
// is checked.
TEST_F(EditCommands, PastedReferencesFollowTheVariableNames)
{
    CDrawObj* button = addObject({100, 100, 200, 140}, ShapeKind::Button);
    // The button's bound variable index as stored in its parameter block; its name is then looked
    // up in this project's table.
    const std::int32_t index = blockReadI32(button->m_Params, kButtonValueIndex);
    ASSERT_GE(index, 0);
    HmiVarTable& table = app->ProjectDoc()->m_varTable;
    const std::string name = table.name[static_cast<std::size_t>(index)];
    view->SelectShape(button);
    const std::string payload = edit::EncodeSelection(*view);
    auto decoded = edit::decodeShapePayload(payload);
    // The payload must carry the variable-name map, which the renumbering cases below hand in.
    ASSERT_TRUE(decoded && decoded->varNames);
    ASSERT_FALSE(decoded->objects.empty());

    // Another project: the same variable sits one row later; another lacks it.
    HmiVarTable shifted = table;
    // AppendRow adds a row at the end, and the three rotates move that new last row to position
    // index in every column, shifting the original row and those after it down one. With index 5
    // and rows 0 to 9, the new row becomes row 5 and the variable moves to row 6, hence index + 1.
    shifted.AppendRow("0", "unsigned char", "x", "0", "");
    std::rotate(shifted.name.begin() + index, shifted.name.end() - 1, shifted.name.end());
    std::rotate(shifted.address.begin() + index, shifted.address.end() - 1, shifted.address.end());
    std::rotate(shifted.type.begin() + index, shifted.type.end() - 1, shifted.type.end());
    HmiVarTable without = table;
    // The same rows, but the name at index is replaced, so a lookup by name finds nothing and the
    // reference becomes -1.
    without.name[static_cast<std::size_t>(index)] = "other";

    const struct {
        const char* name;
        const HmiVarTable* table;
        const std::map<std::int32_t, std::string>* names;
        std::int32_t expected;
    } cases[] = {
        {"same project", &table, &*decoded->varNames, index},
        {"row moved", &shifted, &*decoded->varNames, index + 1},
        {"variable missing", &without, &*decoded->varNames, -1},
        {"no names, index inside", &table, nullptr, index},
    };
    for (const auto& c : cases) {
        // Each case renumbers a fresh copy of the decoded object, so a change made in one case
        // cannot leak into the next.
        CDrawRect copy(*static_cast<CDrawRect*>(decoded->objects.front().get()));
        edit::renumberPastedReferences(copy, c.names, *c.table);
        EXPECT_EQ(blockReadI32(copy.m_Params, kButtonValueIndex), c.expected) << c.name;
    }
    // With no name map only the range check is left, and an empty table has no valid index.
    HmiVarTable tiny;
    CDrawRect copy(*static_cast<CDrawRect*>(decoded->objects.front().get()));
    edit::renumberPastedReferences(copy, nullptr, tiny);
    EXPECT_EQ(blockReadI32(copy.m_Params, kButtonValueIndex), -1) << "an index past the table is unbound";
}

TEST_F(EditCommands, PasteKeepsObjectsInsideTheWindowArea)
{
    // A 60 by 40 object near the lower right of the default window area.
    CDrawObj* far = addObject({700, 400, 760, 440});
    view->SelectShape(far);
    const std::string payload = edit::EncodeSelection(*view);
    // Into a smaller window: the copy is pushed back inside, keeping its size.
    doc->m_nWindowWidth = 300;
    doc->m_nWindowHeight = 200;
    ASSERT_TRUE(edit::PasteShapes(*view, payload));
    const Rect pasted = doc->m_objects.back()->m_rcPosition;
    // The window area starts at the margin of 38, so its lower right corner is (338, 238). The 60
    // by 40 copy is moved to end exactly there, giving (278, 198, 338, 238).
    EXPECT_EQ(pasted, (Rect{38 + 300 - 60, 38 + 200 - 40, 38 + 300, 38 + 200}));
}

// Full screen puts the page at other margins: a copy made there and pasted in a window (or the
// other way round) lands on the same place of the device it was copied from.
TEST_F(EditCommands, PasteUnderOtherMarginsLandsOnTheSameDevicePlace)
{
    CDrawObj* obj = addObject({138, 128, 198, 168}); // (100, 90) on the device
    const struct {
        Point copiedAt, pastedAt;
    } cases[] = {{{0, 0}, {38, 38}}, {{38, 38}, {0, 0}}, {{10, 20}, {38, 38}}};
    // Each case copies under one set of margins and pastes under another. The expected rectangle
    // is the paste margin plus the device offset (100, 90), keeping the 60 by 40 size; for a paste
    // at (38, 38) that is (138, 128, 198, 168).
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "copied at " << c.copiedAt.x << "," << c.copiedAt.y);
        // Sets the application margins and moves the document's existing objects along with them.
        // This keeps obj on the same device place under every margin, which the last check
        // compares the paste with.
        const auto onMargins = [&](Point m) {
            app->m_nMarginX = m.x;
            app->m_nMarginY = m.y;
            (void)RebaseObjects(*doc, m);
        };
        onMargins(c.copiedAt);
        view->SelectShape(obj);
        const std::string payload = edit::EncodeSelection(*view);
        onMargins(c.pastedAt);
        ASSERT_TRUE(edit::PasteShapes(*view, payload));
        const Rect pasted = doc->m_objects.back()->m_rcPosition;
        EXPECT_EQ(pasted, (Rect{c.pastedAt.x + 100, c.pastedAt.y + 90, c.pastedAt.x + 160, c.pastedAt.y + 130}));
        EXPECT_EQ(pasted, obj->m_rcPosition);
    }
    // Puts back the fixture's margins of 38 whichever case ran last.
    app->m_nMarginX = 38;
    app->m_nMarginY = 38;
}

// Deleting through one view removes the object from every view's selection, so the second view
// keeps only b.
TEST_F(EditCommands, ClearLeavesEveryViewsSelection)
{
    CDrawObj* a = addObject({100, 100, 150, 150});
    CDrawObj* b = addObject({200, 100, 250, 150});
    CDrawView other(*app, doc, false);
    other.SelectShape(a);
    other.SelectShape(b, true);
    view->SelectShape(a);

    ASSERT_TRUE(edit::ClearSelection(*view));
    EXPECT_EQ(other.m_selList, std::vector<CDrawObj*>{b});
    EXPECT_EQ(doc->m_objects.size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(edit::ClearSelection(*view)) << "nothing selected: no change, no undo step";
}

TEST_F(EditCommands, LockTakesAStepOnlyWhenAFlagChanges)
{
    CDrawObj* a = addObject({100, 100, 150, 150});
    view->SelectShape(a);
    // Locking an unlocked object sets its flag to 1 and counts as a change.
    ASSERT_TRUE(edit::SetSelectionLocked(*view, true));
    EXPECT_EQ(a->m_bLocked, 1);
    const int depth = doc->m_nUndoDepth;
    doc->SetModifiedFlag(false);
    // Locking again changes no flag. The call therefore reports false, adds no undo step and
    // leaves unset the modified flag cleared just above.
    EXPECT_FALSE(edit::SetSelectionLocked(*view, true));
    EXPECT_EQ(doc->m_nUndoDepth, depth);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(edit::SetSelectionLocked(*view, false));
    EXPECT_EQ(a->m_bLocked, 0);
}

TEST_F(EditCommands, SelectAllAndUndoRightAfterOpening)
{
    EXPECT_FALSE(edit::UndoEdit(*view)) << "nothing to go back to";
    CDrawObj* a = addObject({100, 100, 150, 150});
    CDrawObj* b = addObject({200, 100, 250, 150});
    // SelectAll selects the objects in document order.
    ASSERT_TRUE(edit::SelectAll(*view));
    EXPECT_EQ(view->m_selList, (std::vector<CDrawObj*>{a, b}));
}

TEST_F(EditCommands, RunModeViewTakesNoEdits)
{
    CDrawObj* a = addObject({100, 100, 150, 150});
    // A view built with its last argument true, named run here. It refuses the edit commands even
    // with a selection pushed straight into its list, bypassing SelectShape.
    CDrawView run(*app, doc, true);
    run.m_selList.push_back(a);
    EXPECT_FALSE(edit::ViewTakesEdits(run));
    EXPECT_FALSE(edit::ClearSelection(run));
    EXPECT_FALSE(edit::CopySelection(run));
    EXPECT_EQ(doc->m_objects.size(), 1u);
}

} // namespace
} // namespace qv::test
