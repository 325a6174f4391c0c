// The ring of 108 undo snapshots. Each snapshot holds full copies of the objects, each of its
// own class with every field (control flag and run state included), and the paper colour.
#include "model/document/draw_doc.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

constexpr int kLastSlot = CDrawDoc::kUndoSlots - 1;

void copyObjects(const ObjectList& from, ObjectList& to, CDrawDoc* owner)
{
    to.clear();
    to.reserve(from.size());
    for (const auto& obj : from) {
        to.push_back(obj->Clone());
        to.back()->m_pOwnerDoc = owner;
    }
}

// The same into a ring slot, whose objects nothing else points to: an object of the same
// class is copied into in place, and only where it differs. Saving every document retakes
// every window's snapshot into the slot that holds its last one, mostly equal: reading
// costs less than writing every object again, and far less than freeing and making it.
void copyIntoSlot(const ObjectList& from, ObjectList& slot, CDrawDoc* owner)
{
    slot.resize(std::min(slot.size(), from.size()));
    slot.reserve(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        prefetchObjectAhead(from, i);
        prefetchObjectAhead(slot, i);
        if (i < slot.size()) {
            if (!slot[i]->CopyFrom(*from[i]))
                slot[i] = from[i]->Clone();
        } else {
            slot.push_back(from[i]->Clone());
        }
        if (slot[i]->m_pOwnerDoc != owner)
            slot[i]->m_pOwnerDoc = owner;
    }
}

} // namespace

void CDrawDoc::TakeUndoSnapshot()
{
    if (m_nSnapshotLock != 0)
        return;
    m_nUndoSlot = (m_nUndoSlot >= kLastSlot) ? 0 : m_nUndoSlot + 1;
    m_nUndoDepth = std::min(m_nUndoDepth + 1, kLastSlot);
    m_nRedoCount = 0;
    copyIntoSlot(m_objects, m_undoRing[static_cast<std::size_t>(m_nUndoSlot)], this);
    m_undoPaper[static_cast<std::size_t>(m_nUndoSlot)] = m_paperColor;
}

void CDrawDoc::ResetUndoHistory()
{
    // The fresh snapshot goes to slot 0; the slot of the current state, which holds the
    // document as it was at its last snapshot, is moved there first so that the snapshot
    // mostly finds its objects equal.
    if (m_nUndoSlot > 0 && m_nUndoSlot <= kLastSlot)
        std::swap(m_undoRing[0], m_undoRing[static_cast<std::size_t>(m_nUndoSlot)]);
    m_nUndoDepth = -1;
    m_nUndoSlot = -1;
    m_nRedoCount = 0;
    m_nSnapshotLock = 0;
    TakeUndoSnapshot();
}

void CDrawDoc::RestoreUndoSnapshot()
{
    if (m_nUndoSlot < 0 || m_nUndoSlot > kLastSlot)
        return;
    for (auto* view : m_views)
        for (auto& obj : m_objects)
            view->Deselect(obj.get());
    copyObjects(m_undoRing[static_cast<std::size_t>(m_nUndoSlot)], m_objects, this);
    m_paperColor = m_undoPaper[static_cast<std::size_t>(m_nUndoSlot)];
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

} // namespace qv
