// The run-mode timers' work, ticks on a fake clock: idle return, timed curve sampling, timer 0's
// period and pending count, the once-a-second save and clock update.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "model/params/block_bytes.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"
#include "sim/runtime/run_timers.h"
#include "sim/vtf/saved_vars.h"
#include "tests/model/vars_fixture.h"

namespace qv::sim {
namespace {

class FakeClock : public MonotonicClock {
public:
    std::int64_t nowMs() const override { return now; }
    std::int64_t now = 1000;
};

class RunTimersTest : public qv::test::ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        runtime = std::make_unique<SimRuntime>(*app, clock);
        app->SetSimulationServices(runtime.get());
        addWindow("s0.drw");
        addWindow("s1.drw");
        app->RebuildSimulation();
        timers = std::make_unique<RunTimers>(*app);
    }
    void TearDown() override { app->SetSimulationServices(nullptr); }

    FakeClock clock;
    std::unique_ptr<SimRuntime> runtime;
    std::unique_ptr<RunTimers> timers;
};

// Idle return counts timer 1's ticks, 20 to the second, however late they come.
TEST_F(RunTimersTest, IdleReturnAfterTheIdleTime)
{
    project->SetSetting(settings::kIdleReturnOn, 1);
    project->SetSetting(settings::kIdleReturnSeconds, 10);
    project->SetSetting(settings::kIdleReturnScreen, 1);
    ASSERT_EQ(app->m_strSimScreen, "s0.drw");
    const auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock.now += 5000; // a late tick is one tick all the same
            timers->Timer1Tick();
        }
    };
    ticks(199);
    EXPECT_EQ(app->m_strSimScreen, "s0.drw");
    timers->InputSeen();
    ticks(199); // input restarted the count
    EXPECT_EQ(app->m_strSimScreen, "s0.drw");
    EXPECT_EQ(app->m_nIdleTicks, 199);
    clock.now += 5000;
    EXPECT_TRUE(timers->Timer1Tick());
    EXPECT_EQ(app->m_strSimScreen, "s1.drw");
    EXPECT_EQ(app->m_nIdleTicks, 0);
    EXPECT_EQ(app->m_VarMem.readByte(*SystemVarAddress(*app, SystemVar::HuaMian, 1)), 1);
}

TEST_F(RunTimersTest, Timer0PeriodAndPendingCount)
{
    std::uint8_t ie = 0x82;
    timers->interruptEnable = [&] { return ie; };
    EXPECT_EQ(timers->Timer0Tick(), std::nullopt);
    EXPECT_EQ(timers->Timer0Tick(), std::nullopt);
    EXPECT_EQ(app->m_nTimer0Pending.load(), 2);
    ie = 0x80; // EA without ET0
    timers->Timer0Tick();
    EXPECT_EQ(app->m_nTimer0Pending.load(), 0);

    ie = 0x82;
    timers->Timer0Tick();
    app->m_nTimer0Request = 20; // the code asks for 20 ms
    EXPECT_EQ(timers->Timer0Tick(), 20);
    EXPECT_EQ(app->m_nTimer0Pending.load(), 0);
    EXPECT_EQ(timers->Timer0Tick(), std::nullopt);
    app->m_nTimer0Request = 0;
    EXPECT_EQ(timers->Timer0Tick(), RunTimers::kTimer0FastestMs);
}

// A timed curve counts 50 ms for every animation tick, whatever the clock says between them:
// a period of 1000 ms samples on the twentieth tick.
TEST_F(RunTimersTest, SamplingCountsFiftyMillisecondsATick)
{
    table().AppendRow("1000", "unsigned char", "m_S", "0", "");
    CDrawDoc* screen = app->FindDocByTitle("s0.drw");
    auto obj = std::make_unique<CDrawRect>(Rect{0, 0, 50, 50});
    obj->SetKind(ShapeKind::Curve);
    CDrawObj& curve = *screen->AddObject(std::move(obj));
    blockWriteI32(curve.m_Params, 76, 3);
    blockWriteI32(curve.m_Params, 80, 1);
    blockWriteI32(curve.m_Params, 84, static_cast<int>(table().size()) - 1);
    blockWriteI32(curve.m_Params, 880, 1);
    blockWriteI32(curve.m_Params, 884, 1000);
    app->RebuildSimulation();
    EXPECT_TRUE(app->m_VarMemRun.writeByte(1000, 7));

    clock.now += 5000; // a late tick counts 50 ms all the same
    for (int tick = 1; tick < 20; ++tick)
        timers->Timer1Tick();
    EXPECT_EQ(app->m_VarMemRun.readByte(1001), 0);
    EXPECT_EQ(blockReadI32(curve.m_Params, 888), 950);
    timers->Timer1Tick();
    EXPECT_EQ(app->m_VarMemRun.readByte(1001), 7);
    EXPECT_EQ(blockReadI32(curve.m_Params, 888), 0);
}

TEST_F(RunTimersTest, SecondTimerSavesSlotZeroAndTheClock)
{
    project->SetSetting(settings::kPromRamStart, 200);
    project->SetSetting(settings::kPromRamLength, 4);
    EXPECT_TRUE(app->m_VarMemRun.write(200, 4, 0x01020304));
    EXPECT_TRUE(timers->Timer2Tick());
    EXPECT_TRUE(app->m_VarMemRun.write(200, 4, 0));
    EXPECT_TRUE(app->m_VarMem.write(200, 4, 0));
    EXPECT_TRUE(LoadVarToFlash(dir.path(), 0, app->m_VarMem, app->m_VarMemRun));
    EXPECT_EQ(app->m_VarMemRun.read(200, 4), 0x01020304u);

    const auto second = SystemVarAddress(*app, SystemVar::ClockYear, 2);
    ASSERT_TRUE(second);
    EXPECT_TRUE(app->m_VarMemRun.write(*second, 2, 0));
    app->m_strSimScreen = "系统设置.drw";
    EXPECT_FALSE(timers->Timer2Tick());
    EXPECT_EQ(app->m_VarMemRun.read(*second, 2), 0u);
    app->m_strSimScreen = "s0.drw";
    timers->Timer2Tick();
    EXPECT_NE(app->m_VarMemRun.read(*second, 2), 0u);
}

// A save that cannot be made (slot 0 held by another range, or a folder where the file
// should be) is told once, not every second, and the clock still runs.
TEST_F(RunTimersTest, AFailedSaveIsToldOncePerRun)
{
    const std::vector<std::function<void()>> breakages = {
        [&] {
            ASSERT_TRUE(SaveVarToFlash(dir.path(), 0, 300, 8, app->m_VarMemRun));
        },
        [&] { std::filesystem::create_directories(*SavedVarsFilePath(dir.path())); },
    };
    project->SetSetting(settings::kPromRamStart, 200);
    project->SetSetting(settings::kPromRamLength, 4);
    for (std::size_t i = 0; i < breakages.size(); ++i) {
        SCOPED_TRACE(i);
        std::filesystem::remove_all(dir.path() / "NandFlash");
        breakages[i]();
        timers = std::make_unique<RunTimers>(*app);
        drainOutput();
        EXPECT_TRUE(timers->Timer2Tick());
        EXPECT_EQ(drainOutput(), "非易失变量未能保存到项目的\\NandFlash\\VarToFlash.vtf\r\n");
        EXPECT_TRUE(timers->Timer2Tick());
        EXPECT_EQ(drainOutput(), "");
    }
}

} // namespace
} // namespace qv::sim
