// The FPGA upgrade's programming run against the simulated panel's JTAG target, per kind of
// panel: USB transfers and JTAG packets per programmed row (a row is programmed, verified and
// locked), and the host's CPU time per row. The erase poll's waits are skipped.
#include <benchmark/benchmark.h>

#include "device/panel_commands/panel_commands.h"
#include "device/fpga/fpga_program.h"
#include "bench/sim_panel_bench.h"
#include "device/link/panel_connection.h"
#include "tests/device/fpga_image_builder.h"

#include <ctime>

namespace {

using namespace qv;
using namespace qv::device;

// The test image has 128 rows, and the per-row counters divide by this count times the iterations.
constexpr std::uint16_t kRows = 128;
constexpr std::uint8_t kSegments = 2;

// The erase poll's sleeps return at once, so only the programming work is timed.
class NoWait final : public WaitClock {
public:
    void sleepFor(std::chrono::milliseconds) override {}
};

void BM_FpgaProgramRows(benchmark::State& state)
{
    // Each argument is a panel kind, supplied by bench::eachKind.
    const auto kind = static_cast<usb::UsbKind>(state.range(0));
    test::ImageShape shape;
    shape.rows = kRows;
    shape.segments = kSegments;
    const test::BuiltImage image = test::buildImage(shape);
    const auto checks = fpga::ParseCheckData("conflicts none\n");
    if (!checks) {
        state.SkipWithError("check data");
        return;
    }
    NoWait wait;
    std::size_t transfers = 0, packets = 0;
    std::clock_t cpu = 0;
    for (auto _ : state) {
        // A fresh simulated host and panel for every iteration give each run the same starting
        // state. That setup and the upgrade start stay outside the timed part.
        state.PauseTiming();
        virtual_panel::SimUsbHost host;
        const bench::BenchPanel b = bench::addBenchPanel(host, kind);
        const auto& panel = b.panel;
        auto connection = PanelConnection::open(host, b.device).ValueOr(nullptr);
        // The panel must be in firmware-upgrade mode before the JTAG link is built on its framing.
        if (!connection || !StartFirmwareUpgrade(connection->framing())) {
            state.SkipWithError("no panel");
            return;
        }
        // Counting from here leaves the transfers of opening and starting the upgrade out of the
        // per-row figure.
        const std::size_t before = panel->transferCount();
        jtag::JtagLink link(connection->framing());
        link.setTrace([&packets](const jtag::JtagPacket&, std::uint8_t) { ++packets; });
        fpga::FpgaHooks hooks;
        hooks.clock = &wait;
        hooks.checks = &*checks;
        state.ResumeTiming();
        // std::clock measures this process's CPU time, around the programming run only.
        const std::clock_t start = std::clock();
        if (fpga::FpgaRunProgram(link, image.bytes, hooks) != 0)
            state.SkipWithError("programming failed");
        cpu += std::clock() - start;
        transfers += panel->transferCount() - before;
    }
    // For example, 3 iterations of 128 rows make 384 rows to divide by.
    const double rows = static_cast<double>(state.iterations()) * kRows;
    state.counters["usb_transfers_per_row"] = static_cast<double>(transfers) / rows;
    state.counters["jtag_packets_per_row"] = static_cast<double>(packets) / rows;
    // Clock ticks become milliseconds through 1000 / CLOCKS_PER_SEC.
    state.counters["cpu_ms_per_row"] = 1000.0 * static_cast<double>(cpu) / CLOCKS_PER_SEC / rows;
    state.SetLabel(bench::kindLabel(kind));
}

// A fixed count of 3 iterations applies to every panel kind.
BENCHMARK(BM_FpgaProgramRows)
    ->Apply(bench::eachKind)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
