// The block fields the simulator changes are run state: a save writes what was stored before
// the run, copies start from it, and an edit made after a run is saved with it.
#include <gtest/gtest.h>

#include <functional>

#include "model/document/draw_doc.h"
#include "model/params/blocks/button_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/params/run_state.h"
#include "tests/fixtures/result_check.h"

namespace qv {
namespace {

struct Case {
    const char* what;
    ShapeKind kind;
    std::function<void(CDrawObj&)> stored;  // the values the file holds
    std::function<void(CDrawObj&)> run;     // what a run does to them
};

const Case kCases[] = {
    {"button hovered and pressed", ShapeKind::Button,
     [](CDrawObj& o) {
         o.SetParam(blocks::button::kLastPaintedState, 1);
         o.SetParam(blocks::button::kState, 1);
     },
     [](CDrawObj& o) {
         SetRunParam(o, blocks::button::kState, 3);
         SetRunParam(o, blocks::button::kLastPaintedState, 2);
     }},
    {"dynamic picture stepped", ShapeKind::DynamicPicture,
     [](CDrawObj& o) {
         o.SetParam(blocks::dynamic_picture::kFrame, 0x0102);
         o.SetParam(blocks::dynamic_picture::kCountdown, 0);
     },
     [](CDrawObj& o) {
         SetRunParam(o, blocks::dynamic_picture::kCountdown, 2);
         SetRunParam(o, blocks::dynamic_picture::kFrame, 0x0201);
     }},
    {"curve's sampling clock", ShapeKind::Curve,
     [](CDrawObj& o) { o.SetParam(blocks::curve::kSampleElapsed, 0x01020304); },
     [](CDrawObj& o) { SetRunParam(o, blocks::curve::kSampleElapsed, 0x04030201); }},
};

CDrawObj& addControl(CDrawDoc& doc, const Case& c)
{
    auto obj = std::make_unique<CDrawRect>(Rect{10, 10, 60, 40});
    obj->SetKind(c.kind);
    c.stored(*obj);
    obj->m_Params[600] = 7;  // a field no run changes
    return *doc.AddObject(std::move(obj));
}

TEST(RunState, SaveWritesTheStoredValues)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CDrawDoc doc;
        CDrawObj& obj = addControl(doc, c);
        const std::string before = doc.SerializeToBytes();
        const ParamBlock storedBlock = obj.m_Params;
        c.run(obj);
        ASSERT_NE(obj.m_Params, storedBlock) << "the run changes the live block";
        EXPECT_EQ(doc.SerializeToBytes(), before);
        ParamBlock scratch;
        EXPECT_EQ(StoredParams(obj, scratch), storedBlock);

        // Undo copies and clones keep what was stored; a copy starts from it.
        doc.TakeUndoSnapshot();
        doc.RestoreUndoSnapshot();
        EXPECT_EQ(doc.SerializeToBytes(), before);
        EXPECT_EQ(doc.m_objects.front()->Duplicate()->m_Params, storedBlock);

        // A second run keeps the first stored values; an edit after it is saved.
        c.run(*doc.m_objects.front());
        doc.m_objects.front()->m_Params[600] = 8;
        CDrawDoc reloaded;
        ASSERT_TRUE(Succeeded(reloaded.LoadFromBytes(doc.SerializeToBytes(), "t")));
        ParamBlock expected = storedBlock;
        expected[600] = 8;
        ASSERT_FALSE(reloaded.m_objects.empty());
        EXPECT_EQ(reloaded.m_objects.front()->m_Params, expected);
    }
}

} // namespace
} // namespace qv
