// The undo ring's memory and time: one window of 1,000 or 30,000 objects (shapes and
// controls, each with its name, picture names and parameter block), one object moved per
// edit. Counters: the objects' own heap (`document_MiB`), the heap one edit's snapshot adds
// (`edit_KiB`, the mean of the 107 edits that fill the ring after its first snapshot), the
// ring's total after 108 edits, which wrap it once (`ring_MiB`, everything the snapshots
// hold) and that total over the document's (`ring_per_document`). The time is one edit's
// snapshot with the ring full; `undo_redo_ms` is one undo and one redo.
// BM_UndoAllObjectMove moves every object per edit (move all, lock all): 108 such edits,
// then the ring's total by the allocator (`ring_MiB`) and by its own count (`counted_MiB`),
// the cap (`cap_MiB`) and the steps left to undo (`depth`); the time is one such edit.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "model/document/draw_doc.h"
#include "model/shape/shape_kind.h"

namespace {

using namespace qv;

constexpr ShapeKind kKinds[] = {ShapeKind::Button, ShapeKind::RealTimeNumber, ShapeKind::NumericInput,
                                ShapeKind::BitSwitch, ShapeKind::Indicator, ShapeKind::ProgressBar,
                                ShapeKind::DynamicPicture, ShapeKind::Rectangle, ShapeKind::Ellipse,
                                ShapeKind::Text};
constexpr int kEdits = CDrawDoc::kUndoSlots;

// Bytes the allocator has handed out and not had back (this benchmark runs on one thread).
double heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

void fill(CDrawDoc& doc, int objects)
{
    for (int i = 0; i < objects; ++i) {
        const int x = 38 + (i % 100) * 8, y = 38 + (i / 100) % 60 * 8;
        auto obj = std::make_unique<CDrawRect>(Rect{x, y, x + 70, y + 40});
        obj->SetKind(kKinds[i % std::size(kKinds)]);
        obj->m_strName = "control number " + std::to_string(i);
        obj->m_strFiles = {"\\UserPicture\\button_up_" + std::to_string(i) + ".bmp",
                           "\\UserPicture\\button_down_" + std::to_string(i) + ".bmp"};
        for (std::size_t b = 0; b < obj->m_Params.size(); b += 16)
            obj->m_Params[b] = static_cast<std::uint8_t>(i + b);
        doc.AddObject(std::move(obj));
    }
}

// The object the edit `n` moves: spread over the window, as a user's edits are.
CDrawObj& movedBy(CDrawDoc& doc, int n)
{
    const auto i = static_cast<std::size_t>(n) * 7919u % doc.m_objects.size();
    return *doc.m_objects[i];
}

void shift(CDrawObj& obj)
{
    obj.m_rcPosition.left += 1;
    obj.m_rcPosition.right += 1;
}

void moveOne(CDrawDoc& doc, int n)
{
    shift(movedBy(doc, n));
    doc.SnapshotAndSetModified();
}

void moveAll(CDrawDoc& doc)
{
    for (auto& obj : doc.m_objects)
        shift(*obj);
    doc.SnapshotAndSetModified();
}

constexpr double kMiB = 1024.0 * 1024.0;

// A window of `objects` as the view opens it (with its first snapshot) and the heap its
// objects took.
struct OpenedWindow {
    double empty = heapInUse();
    std::unique_ptr<CDrawDoc> doc = std::make_unique<CDrawDoc>();
    double document = 0;
    explicit OpenedWindow(int objects)
    {
        fill(*doc, objects);
        document = heapInUse() - empty;
        doc->TakeUndoSnapshot();
    }
    void report(benchmark::State& state, int objects, double ring) const
    {
        state.counters["objects"] = objects;
        state.counters["document_MiB"] = document / kMiB;
        state.counters["ring_MiB"] = ring / kMiB;
        state.counters["ring_per_document"] = document > 0 ? ring / document : 0.0;
    }
};

void BM_UndoOneObjectMove(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    OpenedWindow window(objects);
    CDrawDoc& doc = *window.doc;
    const double opened = heapInUse();
    for (int n = 0; n + 1 < kEdits; ++n)
        moveOne(doc, n);
    const double perEdit = (heapInUse() - opened) / (kEdits - 1);
    moveOne(doc, kEdits - 1);
    const double ring = heapInUse() - window.empty - window.document;

    int n = kEdits;
    for (auto _ : state)
        moveOne(doc, n++);

    const auto start = std::chrono::steady_clock::now();
    // The edits above leave a step to undo and then one to redo.
    (void)doc.Undo();
    (void)doc.Redo();
    const double undoRedo = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    window.report(state, objects, ring);
    state.counters["edit_KiB"] = perEdit / 1024.0;
    state.counters["undo_redo_ms"] = undoRedo;
}
BENCHMARK(BM_UndoOneObjectMove)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_UndoAllObjectMove(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    OpenedWindow window(objects);
    CDrawDoc& doc = *window.doc;
    for (int n = 0; n < kEdits; ++n)
        moveAll(doc);
    const double ring = heapInUse() - window.empty - window.document;
    const double counted = static_cast<double>(doc.UndoBytes());
    const double cap = static_cast<double>(doc.UndoByteCap());
    const int depth = doc.m_nUndoDepth;

    for (auto _ : state)
        moveAll(doc);

    window.report(state, objects, ring);
    state.counters["counted_MiB"] = counted / kMiB;
    state.counters["cap_MiB"] = cap / kMiB;
    state.counters["depth"] = depth;
}
BENCHMARK(BM_UndoAllObjectMove)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
