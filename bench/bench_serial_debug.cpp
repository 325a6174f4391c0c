// The serial debugging dialog while a target floods it through a pseudo-terminal as fast as the
// line takes bytes: how long a posted event waits for the dialog's event loop (the time a
// click would wait), and how many bytes a second the dialog takes meanwhile.
#include "bench/bare_project_bench.h"
#include "bench/offscreen_app_bench.h"
#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "platform/serial/com_resolver.h"
#include "sim/ui/serial_debug_dlg.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

constexpr int kCom = 7;

// A pseudo-terminal whose far end writes bytes i % 251 until stopped.
class FloodingTarget {
public:
    FloodingTarget()
    {
        termios raw{};
        cfmakeraw(&raw);
        char name[128] = {};
        if (::openpty(&far_, &near_, name, &raw, nullptr) != 0)
            return;
        // Never blocked by a full line: the flood must see the stop flag once the dialog has gone.
        ::fcntl(far_, F_SETFL, ::fcntl(far_, F_GETFL) | O_NONBLOCK);
        path_ = name;
        const std::string map = std::to_string(kCom) + "=" + path_ + ";";
        ::setenv(kComMapEnv, map.c_str(), 1);
    }
    ~FloodingTarget()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::setenv(kComMapEnv, "", 1); // an empty map: no port resolves, none is real
        if (far_ >= 0)
            ::close(far_);
        if (near_ >= 0)
            ::close(near_);
    }
    bool ok() const { return !path_.empty(); }
    void start()
    {
        thread_ = std::thread([this] {
            std::vector<unsigned char> chunk(4096);
            std::uint64_t out = 0;
            while (!stop_) {
                for (std::size_t i = 0; i < chunk.size(); ++i)
                    chunk[i] = static_cast<unsigned char>((out + i) % 251);
                const ssize_t n = ::write(far_, chunk.data(), chunk.size());
                if (n > 0) {
                    out += static_cast<std::uint64_t>(n);
                    sent_ = out;
                } else {
                    pollfd p{far_, POLLOUT, 0};
                    ::poll(&p, 1, 20);
                }
            }
        });
    }
    std::uint64_t sent() const { return sent_; }

private:
    int far_ = -1;
    int near_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sent_{0};
    std::thread thread_;
};

struct DebugProject : bench::BareProject {
    DebugProject() : BareProject("serial")
    {
        project->m_varTable.AppendRow("16", "unsigned short", "speed", "0", "");
        project->m_serial.com1 = kCom;
    }
};

// One iteration: an event posted behind what the port has queued, timed until the dialog runs it.
void BM_PostedEventWhileFlooded(benchmark::State& state)
{
    bench::offscreenApplication("bench_serial_debug");
    FloodingTarget target;
    if (!target.ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    DebugProject p;
    CSerialDebugDlg dlg(*p.app);
    dlg.showMessage = [](const QString&) {};
    dlg.show();
    dlg.connectButton()->click();
    if (!dlg.IsConnected()) {
        state.SkipWithError("the dialog does not connect");
        return;
    }
    target.start();
    double longest = 0;
    const auto begin = Clock::now();
    const std::uint64_t sentBefore = target.sent();
    QEventLoop loop;
    for (auto _ : state) {
        const auto posted = Clock::now();
        QMetaObject::invokeMethod(&dlg, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        loop.exec();
        const double waited = std::chrono::duration<double>(Clock::now() - posted).count();
        longest = std::max(longest, waited);
        state.SetIterationTime(waited);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    state.counters["longest_ms"] = longest * 1e3;
    state.counters["bytes_per_s"] = seconds > 0 ? static_cast<double>(target.sent() - sentBefore) / seconds : 0.0;
    dlg.reject();
}
BENCHMARK(BM_PostedEventWhileFlooded)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
