#include "sim/serial_debug/received_tail.h"

#include "sim/serial_debug/debug_frame.h"

#include <algorithm>

namespace qv::sim {
namespace {

// The frames' hex form, a "\n" after every byte that ends a line (`column` is where the first
// byte falls in its line).
void appendLines(std::string& out, const std::vector<std::uint8_t>& bytes, std::size_t column)
{
    out.reserve(out.size() + bytes.size() * 3 + bytes.size() / ReceivedTail::kBytesPerLine + 1);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = std::min(bytes.size() - at, ReceivedTail::kBytesPerLine - column);
        out += DebugHex(bytes.data() + at, n);
        at += n;
        column += n;
        if (column == ReceivedTail::kBytesPerLine) {
            out += '\n';
            column = 0;
        }
    }
}

} // namespace

bool ReceivedTail::Push(std::uint8_t byte)
{
    std::lock_guard lock(mutex_);
    const bool first = pending_.empty();
    if (pending_.size() < kMaxPending) {
        pending_.push_back(byte);
        return first;
    }
    // A full view waits already: the oldest waiting byte goes.
    pending_[ringStart_] = byte;
    ringStart_ = (ringStart_ + 1) % kMaxPending;
    overflowed_ = true;
    ++droppedWaiting_;
    return false;
}

ReceivedTail::Update ReceivedTail::Take()
{
    std::vector<std::uint8_t> bytes;
    bool overflowed = false;
    std::uint64_t droppedWaiting = 0;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty())
            return {};
        bytes.swap(pending_);
        pending_.reserve(std::min(bytes.size(), kMaxPending));
        std::rotate(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(ringStart_), bytes.end());
        ringStart_ = 0;
        overflowed = overflowed_;
        overflowed_ = false;
        droppedWaiting = droppedWaiting_;
        droppedWaiting_ = 0;
    }
    Update update;
    std::lock_guard lock(mutex_);
    if (overflowed) {
        // Everything shown is older than the bytes waiting, which fill the view alone.
        dropped_ += shown_ + droppedWaiting;
        shown_ = bytes.size();
        update.replace = true;
        appendLines(update.text, bytes, 0);
        return update;
    }
    appendLines(update.text, bytes, static_cast<std::size_t>(shown_ % kBytesPerLine));
    shown_ += bytes.size();
    // The view keeps the last kMaxLines whole lines and the line being filled.
    const std::uint64_t wholeLines = shown_ / kBytesPerLine;
    if (wholeLines > kMaxLines) {
        const std::uint64_t gone = (wholeLines - kMaxLines) * kBytesPerLine;
        dropped_ += gone;
        shown_ -= gone;
    }
    return update;
}

void ReceivedTail::Clear()
{
    std::lock_guard lock(mutex_);
    shown_ = 0;
    dropped_ = 0;
}

std::uint64_t ReceivedTail::DroppedBytes() const
{
    std::lock_guard lock(mutex_);
    return dropped_ + droppedWaiting_;
}

std::uint64_t ReceivedTail::ShownBytes() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

} // namespace qv::sim
