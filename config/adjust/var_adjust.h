#pragma once
// The automatic address adjustment: a snapshot of the project taken on the user-interface
// thread, the size collection and layout on a worker (progress through a report queue), and
// the result applied back on the user-interface thread. Every window of the project counts,
// open or not, so a closed window's curve or string buffer is never overlapped.
#include "config/adjust/var_bytes.h"
#include "model/document/draw_doc.h"
#include "platform/report/report_queue.h"
#include "platform/report/result.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qv {

class CEditorApp;

struct VarAdjustInput {
    struct ObjectBlock {
        ShapeKind kind = ShapeKind::Rectangle;
        ParamBlock params{};
    };
    struct ClosedWindow {
        std::string nameGbk;
        std::filesystem::path file;
    };
    HmiVarTable table;                      // copy of the project's table
    std::vector<ObjectBlock> objects;       // of every open window document
    std::vector<ClosedWindow> closedWindows; // listed windows without an open document
};

struct VarAdjustResult {
    std::vector<std::string> addresses;     // new address texts, table order
    std::vector<unsigned> sizes;            // bytes the controls need of each variable
    bool changed = false;
    bool fits = true;                       // false: the layout passes the 64 KiB memory
    std::int64_t end = 0;
    std::vector<std::string> unreadWindows; // GBK messages of windows that could not be read
};

// nullopt without an open project.
std::optional<VarAdjustInput> TakeVarAdjustInput(CEditorApp& app);

// Worker side: sizes from every object, then the layout. Progress 0..100 and nothing else
// is posted to `reports`.
VarAdjustResult ComputeVarAdjust(const VarAdjustInput& input, ReportQueue& reports);

// The same layout worked out at once on the calling thread from the open project as it is
// (nothing copied, nothing stored, nothing reported): what the adjustment would store now.
// nullopt without an open project.
std::optional<VarAdjustResult> PreviewVarAdjust(CEditorApp& app);

// User-interface side. When the table changed: new addresses stored, the project saved,
// every window's references re-resolved, the headers rewritten (saved variables deleted), and
// the PLC map rows that pointed into a moved variable moved with it (output lines name them).
// A layout past the memory's end, or a table edited meanwhile, changes nothing and is said
// through the prompts. Windows that could not be read are output lines. True when the
// table now holds the layout.
[[nodiscard]] bool ApplyVarAdjust(CEditorApp& app, const VarAdjustInput& input, const VarAdjustResult& result);

// One run on a std::thread. Start takes the snapshot; Done turns true when the worker has
// finished; Finish joins and applies. The destructor joins a worker still running.
class VarAdjustJob {
public:
    VarAdjustJob() = default;
    ~VarAdjustJob();
    VarAdjustJob(const VarAdjustJob&) = delete;
    VarAdjustJob& operator=(const VarAdjustJob&) = delete;

    // A failure (nothing started) without an open project or when the thread cannot start.
    Result<void> Start(CEditorApp& app, ReportQueue& reports);
    bool Done() const { return m_done.load(std::memory_order_acquire); }
    // False when nothing was started or the adjustment was not applied (the output says why).
    [[nodiscard]] bool Finish(CEditorApp& app);

private:
    std::optional<VarAdjustInput> m_input;
    VarAdjustResult m_result;
    std::atomic<bool> m_done{false};
    std::thread m_worker;
};

// The whole adjustment, waiting for its worker; progress goes to the application's queue.
[[nodiscard]] bool AdjustVarAddresses(CEditorApp& app);

} // namespace qv
