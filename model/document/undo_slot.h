#pragma once
// One snapshot of the undo ring: the document's objects at one moment, held as shared
// copies that nothing ever writes. Snapshots share every object that did not change between
// them, and every run of objects where none did, so a snapshot costs memory by what its
// edit changed and an older snapshot can never see a later edit.
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "model/shape/draw_obj.h"

namespace qv {

class UndoSlot {
public:
    using Entry = std::shared_ptr<const CDrawObj>;
    // Objects per shared run: a slot that changes one object of 30,000 holds one run of its
    // own and the run list (16 bytes a run).
    static constexpr std::size_t kRun = 64;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;
        const_iterator() = default;
        const_iterator(const UndoSlot* slot, std::size_t i) : m_slot(slot), m_index(i) {}
        reference operator*() const { return (*m_slot)[m_index]; }
        pointer operator->() const { return &(*m_slot)[m_index]; }
        const_iterator& operator++() { ++m_index; return *this; }
        const_iterator operator++(int) { auto old = *this; ++m_index; return old; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_index == b.m_index; }

    private:
        const UndoSlot* m_slot = nullptr;
        std::size_t m_index = 0;
    };

    // Every run but the last is full.
    std::size_t size() const { return m_runs.empty() ? 0 : (m_runs.size() - 1) * kRun + m_runs.back()->size(); }
    bool empty() const { return m_runs.empty(); }
    const Entry& operator[](std::size_t i) const { return (*m_runs[i / kRun])[i % kRun]; }
    const Entry& front() const { return (*this)[0]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    // Lets go of every object (the run list keeps its storage for the next snapshot).
    void clear();
    // Lets go of every object and returns the bytes that frees, counted as `Measure` counts
    // them: the runs no other slot holds and the objects no other run holds.
    std::size_t release();

    // Fills a slot in order from objects of a base slot (shared) and new copies. A run whose
    // every object is the base's object at the same place is the base's run itself.
    class Builder {
    public:
        Builder(UndoSlot& out, const UndoSlot& base);
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;
        void pushShared(std::size_t baseIndex);
        void pushNew(Entry copy);
        // Closes the last run; the slot is complete after it.
        void finish();
        // The bytes the slot added to what the base and the other slots hold: its new runs,
        // new objects and the growth of its run list (as `Measure` counts them).
        std::size_t addedBytes() const { return m_added; }

    private:
        void closeRun();

        UndoSlot& m_out;
        const UndoSlot& m_base;
        std::vector<Entry> m_pending;  // the open run's objects, made only when it differs
        std::vector<std::size_t> m_sharedAt; // per object of the open run: its base index, or none
        std::size_t m_closed = 0;            // objects in the runs closed so far
        std::size_t m_added = 0;
        std::size_t m_listCapacity = 0;      // the run list's capacity when the slot was started
        bool m_runAsBase = true;
    };

    // Applies `edit` once to each distinct object the slots hold, each shared copy replaced
    // by one edited copy that the same slots and runs share as before.
    static void RewriteEach(std::span<UndoSlot> slots, const std::function<void(CDrawObj&)>& edit);

    struct Footprint {
        std::size_t objects = 0;  // distinct objects held
        std::size_t bytes = 0;    // their heap, the runs' and the run lists'
    };
    static Footprint Measure(std::span<const UndoSlot> slots);

private:
    using Run = std::vector<Entry>;
    std::vector<std::shared_ptr<const Run>> m_runs;
};

// The heap one object holds: its class and the storage of its texts.
std::size_t ObjectFootprint(const CDrawObj& obj);

} // namespace qv
