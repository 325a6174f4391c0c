/*
 * Run-time hooks for controls in the simulation. PrepareRunTime resets a dynamic picture's
 * playback and writes a movable control's position into its move variable. FillDemoSamples writes
 * sample data into curve and character variables. StepAnimation advances a picture's frame or
 * shifts a timed curve's samples each tick, and ToggleCaret flips a character control's caret.
 * Variable access goes through the context's live bank, where writes past the bank are not stored.
 */
#include "sim/runtime/control_runtime.h"

#include <algorithm>
#include <vector>

#include "model/document/draw_doc.h"
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/params/kind_refs.h"
#include "model/params/run_state.h"
#include "model/params/var_refs.h"
#include "model/shape/draw_obj.h"
#include "model/shape/shape_kind.h"
#include "model/vars/var_types.h"
#include "platform/text/gbk.h"

namespace qv::sim {
namespace {

namespace dp = blocks::dynamic_picture;
namespace cv = blocks::curve;
namespace cb = blocks::character;

constexpr const ControlRef& kCharacterString = cb::kKindRefs.ref(RefRole::Main);
constexpr const ControlRef& kPictureFrame = dp::kKindRefs.ref(RefRole::Main);

constexpr std::int64_t kLastElementAddress = 0xFFFC;

// A curve's records as (address, type) up to the first negative index.
struct CurveSeries {
    std::int32_t address;
    std::uint8_t type;
};
// Each row is resolved through ctx.variable, and without that callback the entry stays (-1, 0),
// which seriesFits rejects.
std::vector<CurveSeries> curveSeries(const CDrawObj& obj, const ControlRunContext& ctx)
{
    std::vector<CurveSeries> out;
    const int records = curveRecordCount(obj.m_Params);
    for (int i = 0; i < records; ++i) {
        const std::int32_t row = obj.Param(cv::record(i).index);
        if (row < 0)
            break;
        std::int32_t address = -1;
        std::uint8_t type = 0;
        if (ctx.variable)
            ctx.variable(row, address, type);
        out.push_back({address, type});
    }
    return out;
}

// True when all n elements of width s from `address` lie at or below 0xFFFC (worked out in 64
// bits, so counts from a file cannot wrap).
bool seriesFits(std::int64_t address, int width, std::int64_t samples)
{
    // For example, address 0xFFF0 with 2-byte elements fits 7 samples (0xFFF0 + 2 x 6 = 0xFFFC)
    // but not 8 (0xFFFE).
    return address >= 0 && width > 0 && samples > 0 && address + width * (samples - 1) <= kLastElementAddress;
}

void prepareMove(CDrawObj& obj, const ControlRunContext& ctx)
{
    const ControlRef* m = controlRefFor(obj.Kind(), RefRole::Move);
    if (!m || !m->on(obj.m_Params))
        return;
    const std::int32_t row = m->indexIn(obj.m_Params);
    if (row <= 0)
        return;
    const std::int32_t address = m->addressIn(obj.m_Params);
    const CDrawDoc* doc = obj.m_pOwnerDoc;
    const std::int64_t x = std::int64_t{obj.m_rcPosition.left} - ctx.marginX - (doc ? doc->m_ptWindowOrigin.x : 0);
    const std::int64_t y = std::int64_t{obj.m_rcPosition.top} - ctx.marginY - (doc ? doc->m_ptWindowOrigin.y : 0);
    // y goes in the high 16 bits and x in the low, truncated to 32 bits: x = 10 and y = 20 give 20
    // x 65536 + 10 = 1310730.
    const auto value = static_cast<std::uint32_t>((static_cast<std::uint64_t>(y) << 16) + static_cast<std::uint64_t>(x));
    // When the 4-byte write fails, the row's initial value is left alone; otherwise it gets the
    // same value as signed decimal text.
    if (!ctx.live->write(address, 4, value))
        return;
    if (ctx.setInitialValue)
        ctx.setInitialValue(row, std::to_string(static_cast<std::int32_t>(value)));
}

} // namespace

void PrepareRunTime(CDrawObj& obj, const ControlRunContext& ctx)
{
    if (obj.Kind() == ShapeKind::DynamicPicture) {
        // Playback restarts at frame 0 with its initial countdown, before any kind's move variable
        // is written.
        SetRunParam(obj, dp::kFrame, 0);
        SetRunParam(obj, dp::kCountdown, obj.Param(dp::kInitialCountdown));
    }
    prepareMove(obj, ctx);
}

namespace {

// Each record's samples climb and fall between the chart's bottom and top.
void curveDemo(CDrawObj& obj, const ControlRunContext& ctx)
{
    const std::int64_t maximum = obj.Param(cv::kTopValue);
    const std::int64_t minimum = obj.Param(cv::kBottomValue);
    const std::int64_t samples = obj.Param(cv::kPointCount);
    // The step is a fifth of the range, and a sample that would pass a bound repeats the previous
    // value with the step reversed: with bottom 0 and top 100, a series from 0 writes 20, 40, 60,
    // 80, 100, 100, 80 and so on down to 0, 0, 20. The step carries over to the next record.
    std::int64_t step = (maximum - minimum) / 5;
    for (const CurveSeries& s : curveSeries(obj, ctx)) {
        const int width = hmiVarTypeWidth(s.type);
        if (!seriesFits(s.address, width, samples))
            continue;
        std::int64_t v = ctx.live->readTyped(s.address, s.type).value_or(0);
        for (std::int64_t k = 0; k < samples; ++k) {
            std::int64_t next = v + step;
            if (next > maximum)
                step = -step, next = v;
            if (next < minimum)
                next -= step, step = -step;
            (void)ctx.live->writeTyped(s.address + width * k, s.type, next); // past the bank: not stored
            v = next;
        }
    }
}

// The string variable holds the control's name.
void characterDemo(CDrawObj& obj, const ControlRunContext& ctx)
{
    if (kCharacterString.indexIn(obj.m_Params) < 0)
        return;
    const std::int64_t capacity = obj.Param(cb::kStringLength);
    const std::int32_t address = kCharacterString.addressIn(obj.m_Params);
    if (capacity <= 0)
        return;
    // Whole characters only, at most capacity - 1 bytes, then the NUL.
    const std::string& text = obj.m_strName;
    std::size_t length = 0;
    // Adds whole GBK characters while the total stays at most capacity - 1: with capacity 4 and
    // two 2-byte characters, the second would reach 4, so 2 bytes and the NUL are written.
    while (length < text.size()) {
        const std::size_t next = length + gbkCharLength(text, length);
        if (static_cast<std::int64_t>(next) > capacity - 1)
            break;
        length = next;
    }
    std::vector<std::uint8_t> bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    bytes.push_back(0);
    (void)ctx.live->writeBytes(address, bytes); // a text that does not fit is not stored
}

using DemoFill = void (*)(CDrawObj& obj, const ControlRunContext& ctx);

// The controls whose variables the simulation fills with a sample to show.
constexpr KindTable<KindRow<DemoFill>, KindSet::Of({ShapeKind::Curve, ShapeKind::Character})> kDemoFills{{
    {ShapeKind::Curve, curveDemo},
    {ShapeKind::Character, characterDemo},
}};

} // namespace

bool hasDemoSamples(ShapeKind kind) { return kDemoFills.find(kind) != nullptr; }

void FillDemoSamples(CDrawObj& obj, const ControlRunContext& ctx)
{
    if (const auto* row = kDemoFills.find(obj.Kind()))
        row->value(obj, ctx);
}

bool StepAnimation(CDrawObj& obj, const ControlRunContext& ctx)
{
    if (obj.Kind() == ShapeKind::DynamicPicture) {
        const std::int32_t address = kPictureFrame.addressIn(obj.m_Params);
        const std::uint8_t mode = obj.Param(dp::kPlayMode);
        const std::int64_t frames = static_cast<std::int64_t>(obj.m_strFiles.size());
        // Without pictures there is no frame to step to: playback once would end on frame
        // 65535, a picture past the list.
        if (address < 0 || (mode != 1 && mode != 2) || frames == 0)
            return false;
        // The frame variable's byte sets how many calls each frame is held, and 0 leaves playback
        // where it is.
        const std::uint8_t ticks = ctx.live->readByte(address).value_or(0);
        if (ticks == 0)
            return false;
        const std::uint8_t countdown = obj.Param(dp::kCountdown);
        // Only the call that finds the countdown at 1 advances the frame and reloads it from the
        // tick byte, so ticks = 3 advances every third call.
        SetRunParam(obj, dp::kCountdown, static_cast<std::uint8_t>(countdown - 1));
        if (countdown != 1)
            return false;
        std::int64_t frame = obj.Param(dp::kFrame) + 1;
        SetRunParam(obj, dp::kCountdown, ticks);
        // Mode 2 stops on the last frame and clears the tick byte in both banks, so later calls
        // stop at the ticks check, while mode 1 wraps to frame 0.
        if (frame >= frames) {
            if (mode == 2) {
                SetRunParam(obj, dp::kFrame, static_cast<std::uint16_t>(frames - 1));
                // An address outside the bank has nothing to reset.
                (void)ctx.live->writeByte(address, 0);
                (void)ctx.displayed->writeByte(address, 0);
                return false;
            }
            frame = 0;
        }
        SetRunParam(obj, dp::kFrame, static_cast<std::uint16_t>(frame));
        return true;
    }
    if (obj.Kind() == ShapeKind::Curve && obj.Param(cv::kCurveType) == 1) {
        const std::int64_t elapsed = std::max<std::int64_t>(0, obj.Param(cv::kSampleElapsed)) + kAnimateTickMs;
        if (elapsed < obj.Param(cv::kSamplePeriod)) {
            SetRunParam(obj, cv::kSampleElapsed, static_cast<std::int32_t>(std::min<std::int64_t>(elapsed, INT32_MAX)));
            return false;
        }
        const std::int64_t samples = obj.Param(cv::kPointCount);
        for (const CurveSeries& s : curveSeries(obj, ctx)) {
            const int width = hmiVarTypeWidth(s.type);
            // The first series that does not fit stops the shift for all records after it.
            if (!seriesFits(s.address, width, samples))
                break;
            if (samples < 2)
                continue;
            // Elements 0 to samples - 2 are copied one element later, so the last sample is
            // dropped and element 0 keeps its value.
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * (samples - 1)));
            // Samples past the bank's end are neither read nor shifted.
            (void)ctx.live->readBytes(s.address, bytes);
            (void)ctx.live->writeBytes(s.address + width, bytes);
        }
        SetRunParam(obj, cv::kSampleElapsed, 0);
        return true;
    }
    return false;
}

bool ToggleCaret(CDrawObj& obj, int caretX, int caretY)
{
    // Only a character control whose show-cursor byte is non-zero, with the caret point inside its
    // normalized rectangle, flips bit 0 of its run state.
    if (obj.Kind() != ShapeKind::Character || obj.Param(lowByte(cb::kShowCursor)) == 0)
        return false;
    if (!obj.m_rcPosition.normalized().contains(caretX, caretY))
        return false;
    obj.m_nRunState ^= 1;
    return true;
}

} // namespace qv::sim
