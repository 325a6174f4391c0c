// The undo ring's sharing: snapshots hold one copy of what did not change, so an edit costs
// the ring what it changed, and stepping back and forth still gives every state exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/document/draw_doc.h"
#include "tests/model/undo_copies.h"

using namespace qv;

namespace {

constexpr ShapeKind kShapeKinds[] = {ShapeKind::Rectangle, ShapeKind::Ellipse, ShapeKind::RoundRect, ShapeKind::Text};

// A window of `count` shapes, each with a name, picture names and a block of its own.
void fill(CDrawDoc& doc, int count)
{
    for (int i = 0; i < count; ++i) {
        auto obj = std::make_unique<CDrawRect>(Rect{i % 50 * 10, i / 50 * 10, i % 50 * 10 + 8, i / 50 * 10 + 8});
        obj->SetKind(kShapeKinds[i % std::size(kShapeKinds)]);
        obj->m_strName = "shape number " + std::to_string(i);
        obj->m_strFiles = {"\\UserPicture\\face_of_shape_" + std::to_string(i) + ".bmp"};
        for (std::size_t b = 0; b < obj->m_Params.size(); b += 64)
            obj->m_Params[b] = static_cast<std::uint8_t>(i + b);
        doc.AddObject(std::move(obj));
    }
}

std::size_t documentFootprint(const CDrawDoc& doc)
{
    std::size_t bytes = 0;
    for (const auto& obj : doc.m_objects)
        bytes += ObjectFootprint(*obj);
    return bytes;
}

// All a step must give back: the objects as the ring keeps them.
std::string stateOf(CDrawDoc& doc) { return test::undoCopyBytes(doc); }

void moveOne(CDrawDoc& doc, int edit)
{
    CDrawObj& obj = *doc.m_objects[static_cast<std::size_t>(edit) * 7919u % doc.m_objects.size()];
    obj.m_rcPosition.left += 1;
    doc.SnapshotAndSetModified();
}

} // namespace

// One-object moves, past a full turn of the ring: the ring holds the window once plus one
// copy per step it remembers, each edit adds about one object, and the whole stays within
// a small multiple of the window.
TEST(UndoRingSharing, OneObjectEditsCostOneObjectEach)
{
    constexpr int kObjects = 3000;
    CDrawDoc doc;
    fill(doc, kObjects);
    doc.TakeUndoSnapshot();
    const std::size_t document = documentFootprint(doc);
    const std::size_t oneObject = ObjectFootprint(*doc.m_objects[0]);
    EXPECT_EQ(doc.UndoFootprint().objects, static_cast<std::size_t>(kObjects));

    for (int edit = 0; edit < 250; ++edit) {
        const std::size_t before = doc.UndoFootprint().bytes;
        moveOne(doc, edit);
        const UndoSlot::Footprint after = doc.UndoFootprint();
        if (edit < CDrawDoc::kUndoSlots - 1)
            ASSERT_LT(after.bytes - before, 4 * oneObject) << "edit " << edit;
        ASSERT_EQ(after.objects, static_cast<std::size_t>(kObjects + std::min(edit + 1, CDrawDoc::kUndoSlots - 1)))
            << "edit " << edit;
        ASSERT_LE(after.bytes, 2 * document) << "edit " << edit;
    }
}

// Edits that change the list's order or length: the objects they leave alone stay shared,
// and every state comes back exactly, undone and redone.
TEST(UndoRingSharing, ListEditsShareTheObjectsTheyLeave)
{
    struct Case {
        const char* what;
        std::function<void(CDrawDoc&)> edit;
        std::size_t newCopies;
    };
    const Case cases[] = {
        {"delete the first", [](CDrawDoc& d) { d.RemoveObject(d.m_objects.front().get()); }, 0},
        {"delete five in the middle",
         [](CDrawDoc& d) { d.m_objects.erase(d.m_objects.begin() + 100, d.m_objects.begin() + 105); }, 0},
        {"send one to the back",
         [](CDrawDoc& d) { std::rotate(d.m_objects.begin(), d.m_objects.begin() + 150, d.m_objects.begin() + 151); }, 0},
        {"bring one to the front",
         [](CDrawDoc& d) { std::rotate(d.m_objects.begin() + 7, d.m_objects.begin() + 8, d.m_objects.end()); }, 0},
        {"swap two", [](CDrawDoc& d) { std::swap(d.m_objects[3], d.m_objects[290]); }, 0},
        {"add one", [](CDrawDoc& d) { d.AddObject(std::make_unique<CDrawObj>(Rect{1, 2, 3, 4})); }, 1},
        {"insert one and change another",
         [](CDrawDoc& d) {
             d.m_objects.insert(d.m_objects.begin() + 64, std::make_unique<CDrawRect>(Rect{5, 5, 9, 9}));
             d.m_objects[64]->m_pOwnerDoc = &d;
             d.m_objects[200]->m_Params[1000] ^= 0xFF;
         },
         2},
        {"change the run state of one", [](CDrawDoc& d) { d.m_objects[10]->m_nRunState = 2; }, 0}, // not kept
    };
    for (const Case& c : cases) {
        CDrawDoc doc;
        fill(doc, 300);
        doc.SnapshotAndSetModified();
        const std::string before = stateOf(doc);
        const std::size_t held = doc.UndoFootprint().objects;
        c.edit(doc);
        doc.SnapshotAndSetModified();
        const std::string after = stateOf(doc);
        EXPECT_EQ(doc.UndoFootprint().objects, held + c.newCopies) << c.what;
        ASSERT_TRUE(doc.Undo()) << c.what;
        EXPECT_EQ(stateOf(doc), before) << c.what;
        ASSERT_TRUE(doc.Redo()) << c.what;
        EXPECT_EQ(stateOf(doc), after) << c.what;
    }
}

// Copy on write: whatever is done to the objects after a step back, in place or through a
// new snapshot, no older snapshot changes, and every state of the road comes back exactly.
TEST(UndoRingSharing, LaterEditsNeverReachOlderSnapshots)
{
    CDrawDoc doc;
    fill(doc, 200);
    doc.SnapshotAndSetModified();
    std::vector<std::string> states{stateOf(doc)};
    const auto edits = std::vector<std::function<void(CDrawObj&)>>{
        [](CDrawObj& o) { o.m_rcPosition.left += 3; },
        [](CDrawObj& o) { o.m_Params[512] = 0x77; },
        [](CDrawObj& o) { o.m_strFiles.push_back("\\UserPicture\\another.bmp"); },
        [](CDrawObj& o) { o.m_strName += " renamed"; },
    };
    for (std::size_t e = 0; e < edits.size(); ++e) {
        edits[e](*doc.m_objects[e * 37]);
        doc.SnapshotAndSetModified();
        states.push_back(stateOf(doc));
    }

    ASSERT_TRUE(doc.Undo());
    ASSERT_TRUE(doc.Undo());
    // Every object touched in place, the edited ones too, without a snapshot: the ring
    // gives the state back.
    for (auto& obj : doc.m_objects)
        for (const auto& edit : edits)
            edit(*obj);
    doc.RestoreUndoSnapshot();
    EXPECT_EQ(stateOf(doc), states[2]);

    // An edit after the step back starts a new road; the steps before it are as they were.
    for (auto& obj : doc.m_objects)
        obj->m_rcPosition.top -= 1;
    doc.SnapshotAndSetModified();
    const std::string newRoad = stateOf(doc);
    for (int step = 2; step >= 0; --step) {
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(stateOf(doc), states[static_cast<std::size_t>(step)]) << step;
    }
    EXPECT_FALSE(doc.Undo());
    for (int step = 1; step <= 2; ++step) {
        ASSERT_TRUE(doc.Redo());
        EXPECT_EQ(stateOf(doc), states[static_cast<std::size_t>(step)]) << step;
    }
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(stateOf(doc), newRoad);
    EXPECT_FALSE(doc.Redo());
}

// Forgetting the history keeps one snapshot, sharing the current state's objects, and lets
// go of every object only the forgotten steps held.
TEST(UndoRingSharing, ResetLetsGoOfForgottenSteps)
{
    CDrawDoc doc;
    fill(doc, 500);
    doc.TakeUndoSnapshot();
    for (int edit = 0; edit < 40; ++edit)
        moveOne(doc, edit);
    ASSERT_GT(doc.UndoFootprint().objects, 500u);
    const UndoSlot& current = doc.m_undoRing[static_cast<std::size_t>(doc.m_nUndoSlot)];
    const CDrawObj* kept = current[123].get();

    doc.ResetUndoHistory();
    EXPECT_EQ(doc.UndoFootprint().objects, 500u);
    EXPECT_EQ(doc.m_undoRing[0][123].get(), kept) << "the unchanged copy is shared, not made again";
    for (int slot = 1; slot < CDrawDoc::kUndoSlots; ++slot)
        EXPECT_TRUE(doc.m_undoRing[static_cast<std::size_t>(slot)].empty()) << slot;
}

namespace {

// A window whose objects carry long names, so that a few hundred of them weigh as much as
// tens of thousands of ordinary ones.
void fillHeavy(CDrawDoc& doc, int count, std::size_t nameBytes)
{
    for (int i = 0; i < count; ++i) {
        auto obj = std::make_unique<CDrawRect>(Rect{i, i, i + 8, i + 8});
        obj->m_strName = std::string(nameBytes, static_cast<char>('a' + i % 26));
        doc.AddObject(std::move(obj));
    }
}

void moveAll(CDrawDoc& doc)
{
    for (auto& obj : doc.m_objects)
        obj->m_rcPosition.left += 1;
}

void lockAll(CDrawDoc& doc)
{
    for (auto& obj : doc.m_objects)
        obj->m_bLocked = obj->m_bLocked != 0 ? 0 : 1;
}

// The ring's own count against a fresh measure, and the bound it keeps.
void expectWithinCap(const CDrawDoc& doc, const std::string& where)
{
    ASSERT_EQ(doc.UndoBytes(), doc.UndoFootprint().bytes) << where;
    ASSERT_EQ(doc.UndoByteCap(), std::max(CDrawDoc::kUndoFloorBytes, 4 * documentFootprint(doc))) << where;
    ASSERT_LE(doc.UndoBytes(), doc.UndoByteCap()) << where;
}

// Steps back through every step the ring kept, each giving exactly the state recorded
// before it, then forward again to the newest.
void expectStepsBack(CDrawDoc& doc, const std::vector<std::size_t>& states, const std::string& what)
{
    const auto depth = static_cast<std::size_t>(doc.m_nUndoDepth);
    ASSERT_LT(depth, states.size()) << what;
    for (std::size_t back = 1; back <= depth; ++back) {
        ASSERT_TRUE(doc.Undo()) << what << " back " << back;
        ASSERT_EQ(std::hash<std::string>{}(stateOf(doc)), states[states.size() - 1 - back]) << what << " back " << back;
    }
    EXPECT_FALSE(doc.Undo()) << what;
    for (std::size_t ahead = depth; ahead-- > 0;) {
        ASSERT_TRUE(doc.Redo()) << what;
        ASSERT_EQ(std::hash<std::string>{}(stateOf(doc)), states[states.size() - 1 - ahead]) << what;
    }
    EXPECT_FALSE(doc.Redo()) << what;
}

} // namespace

// Edits that change every object of a large window, past a full turn of the ring: its
// count stays exact and within four times the window, the oldest steps go, and every step
// still held undoes to exactly the window before it.
TEST(UndoRingCap, EditsOfEveryObjectStayWithinTheCap)
{
    struct Case {
        const char* what;
        void (*edit)(CDrawDoc&);
    };
    for (const Case& c : {Case{"move all", moveAll}, Case{"lock all", lockAll}}) {
        CDrawDoc doc;
        fillHeavy(doc, 500, 40000);   // about 20 MB
        doc.TakeUndoSnapshot();
        constexpr int kEdits = CDrawDoc::kUndoSlots + 4;
        // Only the last states can be asked for: the cap keeps fewer than ten steps.
        const auto stateAt = [&](int edit) { return edit + 10 < kEdits ? 0 : std::hash<std::string>{}(stateOf(doc)); };
        std::vector<std::size_t> states{stateAt(-1)};
        for (int edit = 0; edit < kEdits; ++edit) {
            c.edit(doc);
            doc.SnapshotAndSetModified();
            states.push_back(stateAt(edit));
            expectWithinCap(doc, std::string(c.what) + " edit " + std::to_string(edit));
        }
        EXPECT_GE(doc.m_nUndoDepth, 2) << c.what;
        EXPECT_LT(doc.m_nUndoDepth, 8) << c.what;
        expectStepsBack(doc, states, c.what);
    }
}

// Windows of ordinary size keep every step of the ring, whatever each edit changes.
TEST(UndoRingCap, OrdinaryWindowsKeepTheFullDepth)
{
    CDrawDoc doc;
    fill(doc, 200);
    doc.TakeUndoSnapshot();
    std::vector<std::size_t> states{std::hash<std::string>{}(stateOf(doc))};
    for (int edit = 0; edit < CDrawDoc::kUndoSlots + 20; ++edit) {
        (edit % 3 == 0 ? lockAll : moveAll)(doc);
        doc.SnapshotAndSetModified();
        states.push_back(std::hash<std::string>{}(stateOf(doc)));
    }
    expectWithinCap(doc, "ordinary");
    EXPECT_EQ(doc.m_nUndoDepth, CDrawDoc::kUndoSlots - 1);
    expectStepsBack(doc, states, "ordinary");
}

// A last edit that alone holds more than the cap (every object of a window past the floor
// deleted) can still be undone; only the steps before it go.
TEST(UndoRingCap, TheLastEditCanAlwaysBeUndone)
{
    CDrawDoc doc;
    fillHeavy(doc, 400, 180000);  // past the floor
    doc.TakeUndoSnapshot();
    moveAll(doc);
    doc.SnapshotAndSetModified();
    const std::string full = stateOf(doc);
    doc.m_objects.clear();
    doc.SnapshotAndSetModified();
    EXPECT_GT(doc.UndoBytes(), doc.UndoByteCap());
    EXPECT_EQ(doc.UndoBytes(), doc.UndoFootprint().bytes);
    EXPECT_EQ(doc.m_nUndoDepth, 1);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(stateOf(doc), full);
    EXPECT_FALSE(doc.Undo());
}

// A new edit after steps back ends the redo road: the ring lets go of the steps on it.
TEST(UndoRingCap, ANewEditLetsGoOfTheRedoRoad)
{
    constexpr int kObjects = 300;
    CDrawDoc doc;
    fill(doc, kObjects);
    doc.TakeUndoSnapshot();
    for (int edit = 0; edit < 10; ++edit)
        moveOne(doc, edit);
    for (int back = 0; back < 5; ++back)
        ASSERT_TRUE(doc.Undo());
    moveOne(doc, 10);
    EXPECT_EQ(doc.UndoFootprint().objects, static_cast<std::size_t>(kObjects + 6));
    EXPECT_EQ(doc.UndoBytes(), doc.UndoFootprint().bytes);
}
