// A control's named fields reach its block only when the object's kind keeps that layout.
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/number_block.h"
#include "model/params/blocks/shape_block.h"
#include "model/params/blocks/state_picture_block.h"
#include "model/shape/draw_obj.h"
#include "tests/fixtures/param_bytes.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ParamField, AFieldOfAnotherKindsLayoutReadsZeroAndIsNeverWritten)
{
    // The lamp layout serves two kinds; the pipe's serves the pipe and its joint.
    const struct {
        ShapeKind kind;
        bool lamp, number, pipe;
    } cases[] = {
        {ShapeKind::Indicator, true, false, false},     {ShapeKind::BitSwitch, true, false, false},
        {ShapeKind::RadioButton, false, false, false},  {ShapeKind::RealTimeNumber, false, true, false},
        {ShapeKind::Pipe, false, false, true},          {ShapeKind::PipeJoint, false, false, true},
        {ShapeKind::Rectangle, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind);
        CDrawObj obj;
        obj.SetKind(c.kind);
        obj.SetParam(blocks::lamp::kBitAddress, 0x1234);
        obj.SetParam(blocks::number::kMinimum, -7);
        obj.SetParam(blocks::pipe::kOrientation, 3);
        EXPECT_EQ(ParamI32(obj, blocks::lamp::kBitAddress.offset), c.lamp ? 0x1234 : 0);
        EXPECT_EQ(ParamI32(obj, blocks::number::kMinimum.offset), c.number ? -7 : 0);
        EXPECT_EQ(ParamI32(obj, blocks::pipe::kOrientation.offset), c.pipe ? 3 : 0);

        // Bytes a file put there are read only through the kind's own layout.
        SetParamI32(obj, blocks::lamp::kBitAddress.offset, 0x55);
        SetParamI32(obj, blocks::number::kMinimum.offset, 0x66);
        EXPECT_EQ(obj.Param(blocks::lamp::kBitAddress), c.lamp ? 0x55 : 0);
        EXPECT_EQ(obj.Param(blocks::number::kMinimum), c.number ? 0x66 : 0);
        EXPECT_EQ(obj.Param(lowByte(blocks::character::kHideOn)), 0);
    }
}

} // namespace
} // namespace qv
