// The ring of 108 undo snapshots. Each snapshot holds every object as a CDrawRect with every
// stored field; the control flag (the painter sets it again), the run state and the paper
// colour are no part of it. A snapshot
// shares each object its predecessor holds unchanged (found by the live object it was taken
// from), so an edit costs the ring the objects it changed. The ring keeps count of the bytes
// it holds; edits that change many objects of a large window drop the oldest steps to stay
// within a few times the window.
#include "model/document/draw_doc.h"
#include "model/document/undo_copy.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace qv {

namespace {

constexpr int kLastSlot = CDrawDoc::kUndoSlots - 1;

bool inRing(int slot) { return slot >= 0 && slot <= kLastSlot; }

// The ring's place `slot` steps on from 0, either way round.
int wrapped(int slot) { return (slot % CDrawDoc::kUndoSlots + CDrawDoc::kUndoSlots) % CDrawDoc::kUndoSlots; }

void copyObjects(const UndoSlot& from, ObjectList& to, CDrawDoc* owner)
{
    to.clear();
    to.reserve(from.size());
    for (const auto& obj : from) {
        to.push_back(obj->Clone());
        to.back()->m_pOwnerDoc = owner;
    }
}

// Where each live object's last copy lies in the base slot: at the place the walk expects
// (the list kept its order) or, once the order changed, looked up by the object.
class BaseIndex {
public:
    explicit BaseIndex(const std::vector<const CDrawObj*>& sources) : m_sources(sources) {}
    std::optional<std::size_t> find(const CDrawObj* obj)
    {
        if (m_next < m_sources.size() && m_sources[m_next] == obj)
            return m_next++;
        if (m_where.empty())
            for (std::size_t i = 0; i < m_sources.size(); ++i)
                m_where.emplace(m_sources[i], i);
        const auto it = m_where.find(obj);
        if (it == m_where.end())
            return std::nullopt;
        m_next = it->second + 1;
        return it->second;
    }
    std::size_t next() const { return m_next; }

private:
    const std::vector<const CDrawObj*>& m_sources;
    std::unordered_map<const CDrawObj*, std::size_t> m_where;
    std::size_t m_next = 0;
};

} // namespace

void CDrawDoc::noteUndoSources()
{
    m_undoSources.clear();
    m_undoSources.reserve(m_objects.size());
    for (const auto& obj : m_objects)
        m_undoSources.push_back(obj.get());
}

std::size_t CDrawDoc::SnapshotInto(UndoSlot& out, const UndoSlot& base)
{
    std::size_t documentBytes = 0;
    static const std::vector<const CDrawObj*> kNoSources;
    // The sources name the base's objects only while they were taken together.
    BaseIndex index(m_undoSources.size() == base.size() ? m_undoSources : kNoSources);
    UndoSlot::Builder build(out, base);
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        prefetchObjectAhead(m_objects, i);
        if (index.next() + 2 < base.size())
            prefetchWholeObject(*base[index.next() + 2]);
        CDrawObj& obj = *m_objects[i];
        documentBytes += ObjectFootprint(obj);
        const std::optional<std::size_t> at = index.find(&obj);
        if (at && isUndoCopyOf(*base[*at], obj))
            build.pushShared(*at);
        else
            build.pushNew(undoCopyOf(obj, this));
    }
    build.finish();
    m_undoBytes += build.addedBytes();
    noteUndoSources();
    return documentBytes;
}

void CDrawDoc::dropUndoSlot(int slot) { m_undoBytes -= m_undoRing[static_cast<std::size_t>(slot)].release(); }

void CDrawDoc::capUndoRing(std::size_t documentBytes)
{
    m_undoByteCap = std::max(kUndoFloorBytes, kUndoBytesPerDocumentByte * documentBytes);
    // The oldest step goes first; the one before the newest always stays, so the last edit
    // can be undone whatever it cost.
    while (m_undoBytes > m_undoByteCap && m_nUndoDepth > 1) {
        dropUndoSlot(wrapped(m_nUndoSlot - m_nUndoDepth));
        --m_nUndoDepth;
    }
}

void CDrawDoc::TakeUndoSnapshot()
{
    if (m_nSnapshotLock != 0)
        return;
    static const UndoSlot kNothing;
    TakeUndoSnapshotOver(inRing(m_nUndoSlot) ? m_undoRing[static_cast<std::size_t>(m_nUndoSlot)] : kNothing);
}

void CDrawDoc::TakeUndoSnapshotOver(const UndoSlot& base)
{
    m_nUndoSlot = (m_nUndoSlot >= kLastSlot) ? 0 : m_nUndoSlot + 1;
    m_nUndoDepth = std::min(m_nUndoDepth + 1, kLastSlot);
    m_nRedoCount = 0;
    // The slot taken and every slot past the steps within reach (a redo road this edit ends)
    // let go of what they hold.
    for (int k = 0; k < kUndoSlots - m_nUndoDepth; ++k)
        if (&m_undoRing[static_cast<std::size_t>(wrapped(m_nUndoSlot + k))] != &base)
            dropUndoSlot(wrapped(m_nUndoSlot + k));
    const std::size_t documentBytes = SnapshotInto(m_undoRing[static_cast<std::size_t>(m_nUndoSlot)], base);
    capUndoRing(documentBytes);
}

void CDrawDoc::ResetUndoHistory()
{
    // The fresh snapshot shares what the slot of the current state holds unchanged; every
    // other step goes, and with it the objects only it held.
    UndoSlot current;
    if (inRing(m_nUndoSlot))
        std::swap(current, m_undoRing[static_cast<std::size_t>(m_nUndoSlot)]);
    for (auto& slot : m_undoRing)
        slot.clear();
    m_nUndoDepth = -1;
    m_nUndoSlot = -1;
    m_nRedoCount = 0;
    m_nSnapshotLock = 0;
    TakeUndoSnapshotOver(current);
    // What the fresh snapshot shares came from outside the ring: counted afresh.
    m_undoBytes = UndoFootprint().bytes;
}

void CDrawDoc::RestoreUndoSnapshot()
{
    if (!inRing(m_nUndoSlot))
        return;
    for (auto* view : m_views)
        for (auto& obj : m_objects)
            view->Deselect(obj.get());
    const UndoSlot& slot = m_undoRing[static_cast<std::size_t>(m_nUndoSlot)];
    copyObjects(slot, m_objects, this);
    noteUndoSources();
    // The copies hold the addresses and types of when they were taken; an address
    // adjustment since then moved the variables, so they are looked up again.
    RefreshVarReferences({});
    UpdateAllViews(nullptr);
}

void CDrawDoc::SnapshotAndSetModified()
{
    TakeUndoSnapshot();
    SetModifiedFlag(true);
}

// A document that has never taken a snapshot has depth -1: there is nothing to go back to,
// and stepping would restore an empty slot over the objects.
bool CDrawDoc::CanUndo() const { return m_nUndoDepth > 0; }
bool CDrawDoc::CanRedo() const { return m_nRedoCount > 0; }

bool CDrawDoc::Undo()
{
    if (!CanUndo())
        return false;
    --m_nUndoDepth;
    m_nUndoSlot = (m_nUndoSlot <= 0) ? kLastSlot : m_nUndoSlot - 1;
    ++m_nRedoCount;
    RestoreUndoSnapshot();
    m_nSnapshotLock = 1;
    SnapshotAndSetModified();
    m_nSnapshotLock = 0;
    return true;
}

bool CDrawDoc::Redo()
{
    if (!CanRedo())
        return false;
    --m_nRedoCount;
    ++m_nUndoDepth;
    m_nUndoSlot = (m_nUndoSlot >= kLastSlot) ? 0 : m_nUndoSlot + 1;
    RestoreUndoSnapshot();
    m_nSnapshotLock = 1;
    SnapshotAndSetModified();
    m_nSnapshotLock = 0;
    return true;
}

void CDrawDoc::ForgetUndoRing()
{
    for (auto& slot : m_undoRing)
        slot.clear();
    m_undoSources.clear();
    m_nUndoDepth = -1;
    m_nUndoSlot = -1;
    m_nRedoCount = 0;
    m_undoBytes = UndoFootprint().bytes;
}

void CDrawDoc::EditUndoCopies(const std::function<void(CDrawObj&)>& edit)
{
    UndoSlot::RewriteEach(m_undoRing, edit);
    m_undoBytes = UndoFootprint().bytes;
}

UndoSlot::Footprint CDrawDoc::UndoFootprint() const { return UndoSlot::Measure(m_undoRing); }

} // namespace qv
