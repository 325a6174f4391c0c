// A dynamic picture's frame stepping on the 50 ms tick: the frame variable's byte is the number
// of ticks per frame, 0 stops it; loop playback wraps, playback once ends on the last frame with
// the variable cleared in both banks.
#include "sim/runtime/control_runtime.h"

#include "model/params/blocks/dynamic_picture_block.h"
#include "model/shape/draw_obj.h"

#include <gtest/gtest.h>

namespace qv::sim {
namespace {

namespace dp = blocks::dynamic_picture;

constexpr std::int32_t kFrameVar = 0x300;

struct Animated {
    VarBank live, displayed;
    ControlRunContext ctx{&live, &displayed, {}, {}, 0, 0};
    CDrawRect obj{Rect{0, 0, 10, 10}};

    Animated(std::uint8_t mode, std::size_t pictures, std::uint8_t ticksPerFrame)
    {
        obj.SetKind(ShapeKind::DynamicPicture);
        obj.m_strFiles.assign(pictures, "p.bmp");
        obj.SetParam(dp::kPlayMode, mode);
        obj.SetParam(dp::kFrameAddress, kFrameVar);
        obj.SetParam(dp::kInitialCountdown, std::uint8_t{1});
        EXPECT_TRUE(live.writeByte(kFrameVar, ticksPerFrame));
        EXPECT_TRUE(displayed.writeByte(kFrameVar, ticksPerFrame));
        PrepareRunTime(obj, ctx);
    }
    // The frames shown after each of `ticks` ticks.
    std::vector<int> run(int ticks)
    {
        std::vector<int> frames;
        for (int i = 0; i < ticks; ++i) {
            (void)StepAnimation(obj, ctx);
            frames.push_back(obj.Param(dp::kFrame));
        }
        return frames;
    }
};

TEST(FrameStepping, LoopWrapsAndTheVariableSetsTheTicksPerFrame)
{
    Animated a(1, 3, 2);
    // The first countdown comes from the block (1), later ones from the variable (2).
    EXPECT_EQ(a.run(7), (std::vector<int>{1, 1, 2, 2, 0, 0, 1}));
    EXPECT_EQ(a.live.readByte(kFrameVar), 2);
}

TEST(FrameStepping, OnceEndsOnTheLastFrameWithTheVariableCleared)
{
    Animated a(2, 3, 1);
    EXPECT_EQ(a.run(5), (std::vector<int>{1, 2, 2, 2, 2}));
    EXPECT_EQ(a.live.readByte(kFrameVar), 0);
    EXPECT_EQ(a.displayed.readByte(kFrameVar), 0);
}

TEST(FrameStepping, NothingStepsWithTheVariableAtZeroOrAnotherMode)
{
    for (const auto& [mode, ticks] : std::vector<std::pair<std::uint8_t, std::uint8_t>>{{1, 0}, {2, 0}, {0, 1}, {3, 1}}) {
        Animated a(mode, 3, ticks);
        EXPECT_EQ(a.run(4), (std::vector<int>{0, 0, 0, 0})) << int(mode) << " " << int(ticks);
    }
}

// Without pictures nothing steps: the frame would go to 65535, a picture past the list.
TEST(FrameStepping, WithoutPicturesNothingSteps)
{
    Animated a(2, 0, 1);
    EXPECT_EQ(a.run(3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(a.live.readByte(kFrameVar), 1);
}

} // namespace
} // namespace qv::sim
