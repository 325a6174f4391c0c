#pragma once
// What the serial debugging dialog keeps of the bytes a target sends: "%02X " per byte,
// kBytesPerLine bytes a line, and only the last kMaxLines whole lines; older bytes are
// dropped and counted. The port's monitor thread pushes, the user-interface thread takes the
// text to add; both are bounded, so a target that never stops talking costs bounded memory
// and each refresh of the dialog bounded time.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qv::sim {

class ReceivedTail {
public:
    static constexpr std::size_t kBytesPerLine = 16;
    static constexpr std::size_t kMaxLines = 1000;
    // The most bytes ever waiting for the user-interface thread: one full view.
    static constexpr std::size_t kMaxPending = kBytesPerLine * kMaxLines;

    // What the view does with a take: add `text` at its end (a "\n" closes each whole line),
    // or, when the bytes waiting alone fill it, show `text` in place of all it held. The view
    // then keeps kMaxLines whole lines and the line being filled, as the counts below assume.
    struct Update {
        bool replace = false;
        std::string text;
    };

    // On the monitor thread. True when the bytes waiting were none before this one.
    bool Push(std::uint8_t byte);

    // On the user-interface thread: the text for the bytes waiting (empty when none).
    Update Take();

    // The view was emptied: nothing shown, nothing dropped; bytes waiting still come.
    void Clear();

    // Bytes received and no longer shown (dropped while waiting or pushed out of the view).
    std::uint64_t DroppedBytes() const;
    // Bytes the view holds after the last take.
    std::uint64_t ShownBytes() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> pending_;  // a ring once full: `ringStart_` is its oldest byte
    std::size_t ringStart_ = 0;
    bool overflowed_ = false;            // bytes were dropped while waiting
    std::uint64_t droppedWaiting_ = 0;
    std::uint64_t shown_ = 0;            // user-interface thread's side
    std::uint64_t dropped_ = 0;
};

} // namespace qv::sim
