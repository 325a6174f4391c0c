/*
 * Turns the serial byte stream from a resistive touch controller into panel points, keeping every
 * piece of state in the shared calibration block rather than in the object. OnByte gathers a
 * five-byte packet, a pen byte and then four 7-bit data bytes, and stores the raw Y and X in the
 * slot of the current step. While the calibrating flag is 1, each pen release moves on to the next
 * of four targets, and the fourth calls finishCalibration. Otherwise, once the marker says
 * calibrated, the raw point is scaled and offset into screen pixels and returned as a PenEvent.
 */
#include "sim/runtime/touch_controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/document/touch_block.h"

namespace qv::sim {
namespace {

constexpr std::uint8_t kPenUp = 0x80;
constexpr std::uint8_t kPenDown = 0x81;
constexpr std::uint8_t kCalibrated = 0x88;
constexpr std::size_t kPacketSize = 5;
constexpr int kPoints = 4;

std::uint16_t getU16(const TouchCalibration& b, std::size_t at)
{
    // The fields are little-endian: bytes 0x34, 0x12 read as 0x1234.
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
void putU16(TouchCalibration& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
float getFloat(const TouchCalibration& b, std::size_t at)
{
    // A float is stored as its IEEE bit pattern, low 16-bit half first.
    std::uint32_t bits = getU16(b, at) | (static_cast<std::uint32_t>(getU16(b, at + 2)) << 16);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
void putFloat(TouchCalibration& b, std::size_t at, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putU16(b, at, static_cast<std::uint16_t>(bits & 0xFFFF));
    putU16(b, at + 2, static_cast<std::uint16_t>(bits >> 16));
}

// A float to a 16-bit field, defined for every input (NaN and far values included).
std::int16_t toS16(double v)
{
    // NaN and infinity both give 0.
    if (!std::isfinite(v))
        return 0;
    const double t = std::trunc(v);
    const auto wide = static_cast<std::int64_t>(std::clamp(t, -2147483648.0, 2147483647.0));
    // Only the low 16 bits are kept, so 70000 becomes 4464, seen as signed.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(wide & 0xFFFF));
}

} // namespace

TouchController::TouchController(TouchCalibration& block, int width, int height)
    : b_(block), width_(width), height_(height)
{
}

void TouchController::finishCalibration()
{
    using namespace touch;
    // Raw slot 3 (at +6) against slot 0 measures the span between the first and last targets.
    const double dx = static_cast<double>(getU16(b_, kRawX + 6)) - getU16(b_, kRawX);
    const double dy = static_cast<double>(getU16(b_, kRawY + 6)) - getU16(b_, kRawY);
    // Step and pen state are cleared before the check, so a rejected calibration also starts again
    // from target 0 with the calibrating flag still set.
    b_[kStep] = 0;
    b_[kPenState] = 0;
    if (dx == 0 || dy == 0) {
        // Equal corner points give no scale: the calibration starts again at the first target.
        if (repaint)
            repaint();
        return;
    }
    const float scaleX = static_cast<float>((width_ - width_ / 5) / dx);
    const float scaleY = static_cast<float>((height_ - height_ / 5) / dy);
    putFloat(b_, kScaleX, scaleX);
    putFloat(b_, kScaleY, scaleY);
    putU16(b_, kOffsetX, static_cast<std::uint16_t>(toS16(width_ / 10 - getU16(b_, kRawX) * static_cast<double>(scaleX))));
    putU16(b_, kOffsetY, static_cast<std::uint16_t>(toS16(height_ / 10 - getU16(b_, kRawY) * static_cast<double>(scaleY))));
    b_[kMarker] = kCalibrated;
    b_[kCalibrating] = 0;
    if (repaint)
        repaint();
    if (saveProject)
        saveProject();
}

std::optional<PenEvent> TouchController::OnByte(std::uint8_t byte)
{
    using namespace touch;
    std::uint8_t& pos = b_[kPacketPos];
    // A pen byte always starts a new packet, even in the middle of another one.
    if (byte == kPenUp || byte == kPenDown) {
        b_[kPacket] = byte;
        pos = 1;
        return std::nullopt;
    }
    // A position or step from a loaded block may be anything: bounded before indexing.
    if ((byte & 0x80) != 0 || pos == 0 || pos >= kPacketSize) {
        pos = 0;
        return std::nullopt;
    }
    b_[kPacket + pos] = byte;
    if (++pos < kPacketSize)
        return std::nullopt;
    pos = 0;
    // Wraps a step that a finished run or a loaded block left out of range, so the slot index
    // stays within the four points.
    if (b_[kStep] >= kPoints)
        b_[kStep] = 0;
    const std::size_t step = b_[kStep];
    const bool down = b_[kPacket] == kPenDown;
    // Each coordinate is two 7-bit bytes, high first: 0x05, 0x10 gives 5 * 128 + 16 = 656.
    putU16(b_, kRawY + 2 * step, static_cast<std::uint16_t>(b_[kPacket + 1] << 7 | b_[kPacket + 2]));
    putU16(b_, kRawX + 2 * step, static_cast<std::uint16_t>(b_[kPacket + 3] << 7 | b_[kPacket + 4]));

    if (b_[kCalibrating] == 1) {
        // A press only records the point; the release that follows overwrites it and moves to the
        // next target.
        if (down)
            return std::nullopt;
        b_[kStep] = static_cast<std::uint8_t>(step + 1);
        if (step + 1 == kPoints)
            finishCalibration();
        else if (repaint)
            repaint();
        return std::nullopt;
    }
    b_[kStep] = 0;
    // Before any finished calibration, packets give no event.
    if (b_[kMarker] != kCalibrated)
        return std::nullopt;
    // The packet's own values, where it was stored: a step left over from a calibration that
    // was switched off would otherwise put the pen at that calibration's first target.
    const double x = getFloat(b_, kScaleX) * static_cast<double>(getU16(b_, kRawX + 2 * step)) +
                     static_cast<std::int16_t>(getU16(b_, kOffsetX));
    const double y = getFloat(b_, kScaleY) * static_cast<double>(getU16(b_, kRawY + 2 * step)) +
                     static_cast<std::int16_t>(getU16(b_, kOffsetY));
    const std::int16_t sx = toS16(x), sy = toS16(y);
    putU16(b_, kScreenX, static_cast<std::uint16_t>(sx));
    putU16(b_, kScreenY, static_cast<std::uint16_t>(sy));
    b_[kPenState] = down ? 1 : 0;
    return PenEvent{down, {sx, sy}};
}

} // namespace qv::sim
