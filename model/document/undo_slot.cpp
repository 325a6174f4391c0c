/*
 * Keeps undo snapshots as lists of shared runs of shared object copies, so consecutive slots can
 * share runs and objects. Builder fills an empty slot from a base slot, one pushShared or pushNew
 * per object and then finish. It adds up the estimated new bytes. RewriteEach edits copies while
 * keeping the sharing. Measure counts every distinct run and object once. release counts what only
 * this slot holds and then empties it.
 */
#include "model/document/undo_slot.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace qv {

namespace {

// Marks a pending entry as a new copy rather than an index into the base.
constexpr std::size_t kNotShared = std::numeric_limits<std::size_t>::max();
// A shared pointer made from an object's own allocation keeps its counts in one more block.
constexpr std::size_t kCountBlock = 4 * sizeof(void*);

// Heap is counted only past an empty string's own capacity, plus one byte for the terminator. If
// that capacity is 15, a capacity of 30 counts 31 bytes and a capacity of 15 counts 0.
std::size_t heapOf(const std::string& s) { return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0; }

template <class Run>
std::size_t runBytes(const Run& run) { return kCountBlock + sizeof(Run) + run.capacity() * sizeof(run[0]); }

// An object as the ring holds it: its heap and the counts of its shared pointer.
std::size_t heldObjectBytes(const CDrawObj& obj) { return kCountBlock + ObjectFootprint(obj); }

} // namespace

std::size_t ObjectFootprint(const CDrawObj& obj)
{
    // Each object counts the larger of the two class sizes. Its name's heap, the file list's
    // storage and each file string are added to that.
    std::size_t bytes = std::max(sizeof(CDrawObj), sizeof(CDrawRect)) + heapOf(obj.m_strName);
    bytes += obj.m_strFiles.capacity() * sizeof(std::string);
    for (const auto& file : obj.m_strFiles)
        bytes += heapOf(file);
    return bytes;
}

void UndoSlot::clear() { m_runs.clear(); }

std::size_t UndoSlot::release()
{
    std::size_t freed = 0;
    for (const auto& run : m_runs) {
        // A run or object that another slot also holds stays alive after clear, so it is not
        // counted as freed.
        if (run.use_count() != 1)
            continue;
        freed += runBytes(*run);
        for (const Entry& obj : *run)
            if (obj.use_count() == 1)
                freed += heldObjectBytes(*obj);
    }
    clear();
    return freed;
}

UndoSlot::Builder::Builder(UndoSlot& out, const UndoSlot& base) : m_out(out), m_base(base)
{
    // The constructor empties m_out first, so building a slot from itself would lose the base.
    assert(&out != &base);
    m_out.clear();
    // The starting capacity is kept so that finish charges only the list's growth.
    m_listCapacity = m_out.m_runs.capacity();
    m_pending.reserve(kRun);
    m_sharedAt.reserve(kRun);
}

void UndoSlot::Builder::pushShared(std::size_t baseIndex)
{
    // The run stays the base's own only while each shared index follows on in order. For example,
    // with 8 entries closed and 2 pending, only base index 10 keeps it.
    m_runAsBase = m_runAsBase && baseIndex == m_closed + m_sharedAt.size();
    m_sharedAt.push_back(baseIndex);
    // An empty placeholder keeps m_pending aligned with m_sharedAt.
    m_pending.emplace_back();
    if (m_sharedAt.size() == kRun)
        closeRun();
}

void UndoSlot::Builder::pushNew(Entry copy)
{
    m_runAsBase = false;
    m_added += heldObjectBytes(*copy);
    m_sharedAt.push_back(kNotShared);
    m_pending.push_back(std::move(copy));
    if (m_sharedAt.size() == kRun)
        closeRun();
}

void UndoSlot::Builder::finish()
{
    closeRun();
    m_added += (m_out.m_runs.capacity() - m_listCapacity) * sizeof(m_out.m_runs[0]);
}

void UndoSlot::Builder::closeRun()
{
    const std::size_t length = m_sharedAt.size();
    if (length == 0)
        return;
    const std::size_t r = m_out.m_runs.size();
    // A base run is reused only if it has the same length. A final run that is shorter than the
    // base's is rebuilt.
    if (m_runAsBase && r < m_base.m_runs.size() && m_base.m_runs[r]->size() == length) {
        m_out.m_runs.push_back(m_base.m_runs[r]);
    } else {
        auto run = std::make_shared<Run>();
        run->reserve(length);
        for (std::size_t i = 0; i < length; ++i)
            run->push_back(m_sharedAt[i] == kNotShared ? std::move(m_pending[i]) : m_base[m_sharedAt[i]]);
        m_added += runBytes(*run);
        m_out.m_runs.push_back(std::move(run));
    }
    m_closed += length;
    m_pending.clear();
    m_sharedAt.clear();
    // Each new run starts out able to match the base again.
    m_runAsBase = true;
}

// Each distinct object is cloned and edited once, and each distinct run is rebuilt once. Slots
// that shared an object or run share its edited copy, and the old copies are left unchanged.
void UndoSlot::RewriteEach(std::span<UndoSlot> slots, const std::function<void(CDrawObj&)>& edit)
{
    std::unordered_map<const CDrawObj*, Entry> objects;
    std::unordered_map<const Run*, std::shared_ptr<const Run>> runs;
    for (UndoSlot& slot : slots) {
        for (auto& run : slot.m_runs) {
            auto [done, isNew] = runs.try_emplace(run.get());
            if (isNew) {
                auto edited = std::make_shared<Run>();
                edited->reserve(run->size());
                for (const Entry& obj : *run) {
                    auto [copy, first] = objects.try_emplace(obj.get());
                    if (first) {
                        std::unique_ptr<CDrawObj> changed = obj->Clone();
                        edit(*changed);
                        copy->second = std::move(changed);
                    }
                    edited->push_back(copy->second);
                }
                done->second = std::move(edited);
            }
            run = done->second;
        }
    }
}

UndoSlot::Footprint UndoSlot::Measure(std::span<const UndoSlot> slots)
{
    Footprint total;
    std::unordered_set<const CDrawObj*> objects;
    std::unordered_set<const Run*> runs;
    for (const UndoSlot& slot : slots) {
        total.bytes += slot.m_runs.capacity() * sizeof(slot.m_runs[0]);
        for (const auto& run : slot.m_runs) {
            // A run that several slots share is counted once, and so is an object found in several
            // runs.
            if (!runs.insert(run.get()).second)
                continue;
            total.bytes += runBytes(*run);
            for (const Entry& obj : *run)
                if (objects.insert(obj.get()).second)
                    total.bytes += heldObjectBytes(*obj);
        }
    }
    total.objects = objects.size();
    return total;
}

} // namespace qv
