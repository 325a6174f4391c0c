// The simulation rebuild (it follows most property edits) on a project of 100 windows of 100
// controls, and one 50 ms animation tick over 500 objects of the shown screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/bare_project_bench.h"
#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/params/block_bytes.h"
#include "model/params/blocks/button_block.h"
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/params/blocks/number_block.h"
#include "model/params/blocks/progress_bar_block.h"
#include "model/params/blocks/state_picture_block.h"
#include "sim/runtime/sim_runtime.h"

namespace {

using namespace qv;

// Each tick reads the clock once: 50 ms pass between two ticks, as in a run.
struct TickClock : sim::MonotonicClock {
    // The counter is mutable so this const override can advance it, and the first reading is
    // already 50, not 0.
    std::int64_t nowMs() const override { return now += 50; }
    mutable std::int64_t now = 0;
};

// A bare project with its system variables, a protocol on port 0 and 40 extra variables, plus a
// runtime on the tick clock that is installed as the application's simulation services.
struct Project : bench::BareProject {
    TickClock clock;
    // Declared after the clock, so the runtime is built after the clock it refers to and destroyed
    // before it.
    std::unique_ptr<sim::SimRuntime> runtime;

    Project() : BareProject("sim")
    {
        project->InitSystemVariables();
        project->SetSetting(settings::kPorts[0].protocol, 3);
        // Variables v0 to v39 sit 64 apart from 1000: v1 at 1064, v39 at 3496.
        for (int i = 0; i < 40; ++i)
            project->m_varTable.AppendRow(std::to_string(1000 + 64 * i), "unsigned short", "v" + std::to_string(i), "0", "");
        runtime = std::make_unique<sim::SimRuntime>(*app, clock);
        app->SetSimulationServices(runtime.get());
    }
    ~Project()
    {
        // Uninstalled before the runtime is destroyed, so the application never keeps a pointer to
        // a freed runtime.
        app->SetSimulationServices(nullptr);
        runtime.reset();
    }
    CDrawDoc& window(const std::string& name)
    {
        // The window is opened through the window template and given a path under the project's
        // window folder.
        CDrawDoc* doc = app->m_pWindowTemplate->OpenNewDocument(name);
        doc->SetPathName(dir / "window" / name);
        (void)project->AddScreenName(name); // the list in memory is what the simulation reads
        return *doc;
    }
    // A mix of kinds with variables, PLC links, sample curves and frames.
    static void addControl(CDrawDoc& doc, int i)
    {
        static constexpr ShapeKind kKinds[] = {ShapeKind::Button, ShapeKind::DynamicPicture,
                                               ShapeKind::RealTimeNumber, ShapeKind::Curve, ShapeKind::BitSwitch,
                                               ShapeKind::RadioButton, ShapeKind::ProgressBar, ShapeKind::Character};
        // Ten columns 60 apart and rows 40 apart, each 50 by 30. For example, i = 23 gives left
        // 220, top 120, right 270 and bottom 150.
        auto obj = std::make_unique<CDrawRect>(Rect{40 + i % 10 * 60, 40 + i / 10 * 40, 90 + i % 10 * 60, 70 + i / 10 * 40});
        // The kind cycles every eight controls, so i = 11 is a Curve.
        obj->SetKind(kKinds[i % 8]);
        // Each control reads one of 40 rows, 16 to 55. For example, i = 45 reads row 21.
        const int row = 16 + i % 40;
        switch (obj->Kind()) {
        case ShapeKind::Button: {
            namespace bb = blocks::button;
            // The element number follows i, so the 100 controls of a window link to up to 100
            // different elements.
            obj->SetParam(bb::kValueIndex, row), obj->SetParam(bb::kValueLink.target(), 1);
            obj->SetParam(bb::kValueLink.elementType(), 3), obj->SetParam(bb::kValueLink.elementNumber(), i);
            break;
        }
        case ShapeKind::DynamicPicture:
            obj->SetParam(blocks::dynamic_picture::kFrameIndex, row), obj->SetParam(blocks::dynamic_picture::kPlayMode, 1);
            obj->SetParam(blocks::dynamic_picture::kFrameAddress, 1000), obj->SetParam(blocks::dynamic_picture::kInitialCountdown, 1);
            obj->m_strFiles = {"a.bmp", "b.bmp", "c.bmp"};
            break;
        case ShapeKind::RealTimeNumber: {
            namespace nb = blocks::number;
            obj->SetParam(nb::kValueIndex, row), obj->SetParam(nb::kReadLink.target(), 1);
            obj->SetParam(nb::kReadLink.elementType(), 3), obj->SetParam(nb::kReadLink.elementNumber(), i);
            break;
        }
        case ShapeKind::Curve: {
            namespace cv = blocks::curve;
            obj->SetParam(cv::kTopValue, 100), obj->SetParam(cv::kPointCount, 20), obj->SetParam(cv::kCurveCount, 1);
            obj->SetParam(cv::record(0).index, row), obj->SetParam(cv::record(1).index, -1);
            obj->SetParam(cv::kCurveType, 1), obj->SetParam(cv::kSamplePeriod, 50);
            break;
        }
        case ShapeKind::BitSwitch: {
            namespace bs = blocks::bit_switch;
            obj->SetParam(blocks::lamp::kBitIndex, row), obj->SetParam(bs::kBitLink.target(), 1);
            obj->SetParam(bs::kBitLink.elementType(), 0), obj->SetParam(bs::kBitLink.elementNumber(), i);
            break;
        }
        case ShapeKind::RadioButton: obj->SetParam(blocks::radio::kValueIndex, row); break;
        case ShapeKind::ProgressBar: obj->SetParam(blocks::progress_bar::kValueIndex, row); break;
        // Only Character is left of the eight kinds, so it lands here.
        default:
            obj->SetParam(blocks::character::kStringLength, 16), obj->SetParam(blocks::character::kStringIndex, row);
            obj->m_strName = "text";
            break;
        }
        doc.AddObject(std::move(obj));
    }
};

void BM_RebuildSimulation(benchmark::State& state)
{
    Project p;
    // 100 windows of 100 controls each make 10,000 controls.
    for (int w = 0; w < 100; ++w) {
        CDrawDoc& doc = p.window("w" + std::to_string(w) + ".drw");
        for (int i = 0; i < 100; ++i)
            Project::addControl(doc, i);
    }
    // This warm-up rebuild is untimed; its request count is also what is reported below.
    p.app->RebuildSimulation();
    const int requests = p.runtime->RequestTables()[0].count();
    if (requests == 0) { // checked once, so a project the rebuild skips cannot time nothing
        state.SkipWithError("the rebuild registered no PLC request");
        return;
    }
    // Each iteration rebuilds the whole 10,000-control project.
    for (auto _ : state)
        p.app->RebuildSimulation();
    state.counters["controls"] = 100 * 100;
    state.counters["plc_requests"] = requests;
}
BENCHMARK(BM_RebuildSimulation)->Unit(benchmark::kMillisecond);

void BM_AnimationTick(benchmark::State& state)
{
    Project p;
    CDrawDoc& doc = p.window("s.drw");
    // i % 100 repeats the 100-control layout five times, so objects overlap and share rows and
    // element numbers.
    for (int i = 0; i < 500; ++i)
        Project::addControl(doc, i % 100);
    p.app->RebuildSimulation();
    p.app->m_strSimScreen = doc.GetTitle(); // the rebuild shows no screen until the run picks one
    for (const auto& obj : doc.m_objects) // one tick a frame: every picture steps every tick
        if (obj->Kind() == ShapeKind::DynamicPicture)
            (void)p.app->m_VarMemRun.writeByte(obj->Param(blocks::dynamic_picture::kFrameAddress), 1);
    // Cleared so that the check below sees only what this one tick sets.
    p.app->m_bSimRepaint = 0;
    // An untimed tick that also proves something is animated.
    p.app->AnimateObjects();
    if (!p.app->m_bSimRepaint) {
        state.SkipWithError("the tick animated nothing");
        return;
    }
    // Each iteration is one tick, and the clock moves on 50 ms with each reading.
    for (auto _ : state)
        p.app->AnimateObjects();
    state.counters["objects"] = 500;
}
BENCHMARK(BM_AnimationTick)->Unit(benchmark::kMicrosecond);

} // namespace
