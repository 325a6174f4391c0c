/*
 * Reads a Windows metafile's headers and plays its records onto a Surface, charging each drawing
 * call against a work budget. readLayout finds an optional placeable header, then the standard
 * header, and yields where the records start and how many object slots to keep. Player walks the
 * records in order. It keeps its own device state (pen, brush, font, colours, window origin and
 * extent), which play changes and apply pushes to the Surface before each record that can draw.
 * run saves the Surface's selections and clip first and puts them back however play ends.
 * wmfNaturalSize reads the same headers to size the picture at 96 dpi.
 */
#include "platform/picture/wmf_player.h"

#include "platform/picture/wmf_work.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <cstdint>
#include <vector>

namespace qv {
namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
// Bytes of the placeable header that the standard header follows.
constexpr std::size_t kPlaceableSize = 22;
// Bytes of the standard header, which must declare itself 9 words long.
constexpr std::size_t kHeaderSize = 18;
// Caps the object table so a header cannot ask for a huge allocation.
constexpr int kMaxObjects = 4096;
constexpr std::size_t kMaxSavedStates = 64; // SaveDC nesting kept; real pictures use a few levels
// Largest width or height, in pixels, that wmfNaturalSize reports.
constexpr int kMaxNaturalSide = 4096;

// Record function codes the Surface can play.
enum Function : std::uint16_t {
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kRestoreDc = 0x0127,
    kSetBkColor = 0x0201,
    kSetBkMode = 0x0102,
    kSetTextColor = 0x0209,
    kSetTextAlign = 0x012E,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kMoveTo = 0x0214,
    kLineTo = 0x0213,
    kRectangle = 0x041B,
    kEllipse = 0x0418,
    kRoundRect = 0x061C,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kSetPixel = 0x041F,
    kTextOut = 0x0521,
    kCreatePen = 0x02FA,
    kCreateBrush = 0x02FC,
    kCreateFont = 0x02FB,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
};

// Records that create an object the Surface cannot use still take a slot in the table.
constexpr std::uint16_t kOtherObjectCreators[] = {0x00F7 /*palette*/, 0x01F9 /*pattern brush*/,
                                                  0x0142 /*DIB pattern brush*/, 0x06FF /*region*/};

// Little-endian reads over the file's bytes. Only has() checks bounds, so callers must call it or
// check a record's length before reading.
class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    // Compares n with the room left instead of computing at + n, so nothing overflows; for
    // example, a size of 10 with at 8 and n 4 gives 4 <= 2, which is false.
    bool has(std::size_t at, std::size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    std::uint16_t u16(std::size_t at) const
    {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(b_[at]) | (static_cast<unsigned char>(b_[at + 1]) << 8));
    }
    std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    // The low word comes first.
    std::uint32_t u32(std::size_t at) const { return u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16); }
    std::string_view bytes(std::size_t at, std::size_t n) const { return b_.substr(at, n); }
    std::size_t size() const { return b_.size(); }

private:
    std::string_view b_;
};

struct Layout {
    std::size_t recordsAt = 0;
    bool placeable = false;
    int bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0, inch = 0;
    int objectCount = 0;
};

// With a placeable header, the standard header sits at offset 22 and records start at 40; without
// one, they start at 18. The result is nullopt when the placeable header is cut short, the
// standard header is missing, the type is not 1 or 2, or the header size is not 9 words.
std::optional<Layout> readLayout(const Reader& r)
{
    Layout l;
    std::size_t at = 0;
    if (r.has(0, 4) && r.u32(0) == kPlaceableKey) {
        if (!r.has(0, kPlaceableSize))
            return std::nullopt;
        l.placeable = true;
        l.bboxLeft = r.i16(6);
        l.bboxTop = r.i16(8);
        l.bboxRight = r.i16(10);
        l.bboxBottom = r.i16(12);
        // Units per inch, used by wmfNaturalSize; zero there means the window extent is used
        // instead.
        l.inch = r.u16(14);
        at = kPlaceableSize;
    }
    if (!r.has(at, kHeaderSize))
        return std::nullopt;
    const std::uint16_t type = r.u16(at);
    const std::uint16_t headerWords = r.u16(at + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return std::nullopt;
    // The word at offset 10 sets the size of the object table, capped at kMaxObjects.
    l.objectCount = std::min<int>(r.u16(at + 10), kMaxObjects);
    l.recordsAt = at + kHeaderSize;
    return l;
}

// kind says which of the three members holds the object; None marks a created object the Surface
// cannot use.
struct Object {
    enum Kind { None, PenObj, BrushObj, FontObj } kind = None;
    Pen pen;
    Brush brush;
    LogFont font;
};

struct DcState {
    Pen pen;
    Brush brush;
    LogFont font;
    ColorRef text = 0, bk = 0x00FFFFFF;
    int bkMode = OPAQUE;
    unsigned align = 0;
    // Extents start at 1, so mapX and mapY never divide by zero.
    int orgX = 0, orgY = 0, extX = 1, extY = 1;
};

class Player {
public:
    // With a placeable header, the window is the bounding box, so the box maps onto dst. Otherwise
    // the extent is dst's own size, so one unit maps to one pixel until SetWindowExt changes it. A
    // zero extent becomes 1 to keep the divisors nonzero.
    Player(const Reader& r, const Layout& l, Surface& s, const Rect& dst, std::int64_t work, const std::atomic<bool>* stop)
        : r_(r), layout_(l), s_(s), dst_(dst), workLeft_(work), stop_(stop)
    {
        objects_.resize(static_cast<std::size_t>(l.objectCount));
        if (l.placeable) {
            st_.orgX = l.bboxLeft;
            st_.orgY = l.bboxTop;
            st_.extX = l.bboxRight - l.bboxLeft;
            st_.extY = l.bboxBottom - l.bboxTop;
        } else {
            st_.extX = dst.width();
            st_.extY = dst.height();
        }
        if (st_.extX == 0)
            st_.extX = 1;
        if (st_.extY == 0)
            st_.extY = 1;
    }

    WmfPlay run()
    {
        // The clip is narrowed to dst for play. clip_ keeps that narrowed clip, and every work
        // estimate measures against it.
        const Rect savedClip = s_.clipRect();
        s_.setClipRect(s_.clipRect().intersected(dst_.normalized()));
        clip_ = s_.clipRect();
        const Pen oldPen = s_.selectPen(Pen{});
        const Brush oldBrush = s_.selectBrush(Brush{});
        const LogFont oldFont = s_.selectFont(LogFont{});
        const ColorRef oldText = s_.setTextColor(0), oldBk = s_.setBkColor(0x00FFFFFF);
        const int oldMode = s_.setBkMode(OPAQUE);
        const unsigned oldAlign = s_.setTextAlign(0);

        WmfPlay result = WmfPlay::Done;
        std::size_t at = layout_.recordsAt;
        // Each record starts with a 32-bit size in 16-bit words and a 16-bit function. A size of 5
        // means 10 bytes: parameters start at at + 6, and n is 4.
        for (std::uint32_t played = 0; r_.has(at, 6); ++played) {
            const std::uint64_t words = r_.u32(at);
            // A size below 3 is shorter than the record's own head; a size of 0 would never
            // advance. words is 64-bit, so words * 2 cannot overflow.
            if (words < 3 || words * 2 > r_.size() - at)
                break;                   // a record that claims more than is there ends play
            const std::uint16_t fn = r_.u16(at + 4);
            if (fn == kEof)
                break;
            // The stop flag is read only every 64 records, starting with the first, using a
            // relaxed load.
            if (stop_ && played % kStopCheckEvery == 0 && stop_->load(std::memory_order_relaxed)) {
                result = WmfPlay::Stopped;
                break;
            }
            // Each record costs one unit before its own drawing cost. A false result from play
            // also means the budget ran out.
            if (!afford(1) || !play(fn, at + 6, static_cast<std::size_t>(words * 2 - 6))) {
                result = WmfPlay::OverBudget;
                break;
            }
            at += static_cast<std::size_t>(words * 2);
        }

        s_.selectPen(oldPen);
        s_.selectBrush(oldBrush);
        s_.selectFont(oldFont);
        s_.setTextColor(oldText);
        s_.setBkColor(oldBk);
        s_.setBkMode(oldMode);
        s_.setTextAlign(oldAlign);
        s_.setClipRect(savedClip);
        return result;
    }

private:
    static constexpr std::uint32_t kStopCheckEvery = 64;

    bool afford(std::int64_t work)
    {
        // The subtraction stands even when it fails, so once workLeft_ is negative, every later
        // call fails too.
        workLeft_ -= work;
        return workLeft_ >= 0;
    }
    // The pen's width as the Surface draws it (never wider than can show on it); 0: no line.
    int linePen() const
    {
        if (st_.pen.isNull())
            return 0;
        // For example, on a 100 by 50 surface, a pen 1000 wide is held to 2 * 150 + 64 = 364, and
        // a width of 0 counts as 1.
        return static_cast<int>(std::min<std::int64_t>(std::max(1, st_.pen.width), 2 * (std::int64_t{s_.width()} + s_.height()) + 64));
    }
    std::int64_t segmentsWork(const std::vector<Point>& pts, bool closed) const
    {
        // A null pen or fewer than two points costs just 1. closed adds the edge from the last
        // point back to the first.
        const int pen = linePen();
        std::int64_t work = 1;
        if (pen == 0 || pts.size() < 2)
            return work;
        for (std::size_t i = 1; i < pts.size(); ++i)
            work += wmf::segmentWork(clip_, pts[i - 1], pts[i], pen);
        if (closed)
            work += wmf::segmentWork(clip_, pts.back(), pts.front(), pen);
        return work;
    }
    bool drawShape(const Rect& box, void (Surface::*shape)(const Rect&))
    {
        // Pen width is taken as at least 1, so a null pen is charged as one pixel wide. The member
        // pointer lets rectangle and ellipse share this path.
        if (!afford(wmf::shapeWork(clip_, box, std::max(1, linePen()))))
            return false;
        (s_.*shape)(box);
        return true;
    }

    int mapX(int x) const
    {
        // For example, with dst.left 10, width 200, orgX 0 and extX 100, x = 50 maps to 10 + 50 *
        // 200 / 100 = 110. The 64-bit product cannot overflow, and saturateToInt clamps the
        // result. A negative extent flips the axis.
        return saturateToInt(dst_.left + std::int64_t{x - st_.orgX} * dst_.width64() / st_.extX);
    }
    int mapY(int y) const
    {
        return saturateToInt(dst_.top + std::int64_t{y - st_.orgY} * dst_.height64() / st_.extY);
    }
    int mapW(int w) const
    {
        // Sizes are scaled like mapX but taken as absolute values, so a flipped axis still gives a
        // positive width.
        return saturateToInt(std::abs(std::int64_t{w} * dst_.width64() / st_.extX));
    }
    int mapH(int h) const
    {
        return saturateToInt(std::abs(std::int64_t{h} * dst_.height64() / st_.extY));
    }

    // play changes only st_, so the whole state is pushed again before each record that can draw.
    void apply()
    {
        s_.selectPen(st_.pen);
        s_.selectBrush(st_.brush);
        s_.selectFont(st_.font);
        s_.setTextColor(st_.text);
        s_.setBkColor(st_.bk);
        s_.setBkMode(st_.bkMode);
        s_.setTextAlign(st_.align);
    }

    void addObject(const Object& o)
    {
        // The object takes the first free index; when every slot is taken, it is dropped.
        for (auto& slot : objects_)
            if (!slot.has_value()) {
                slot = o;
                return;
            }
    }

    std::vector<Point> points(std::size_t p, std::size_t n)
    {
        if (n < 2)
            return {};
        // The count word is followed by count (x, y) pairs. For example, n = 14 fits count 3 (3 *
        // 4 + 2 = 14). An empty result makes segmentsWork cost 1.
        const std::size_t count = r_.u16(p);
        if (count * 4 + 2 > n)
            return {};
        std::vector<Point> pts(count);
        for (std::size_t i = 0; i < count; ++i)
            pts[i] = {mapX(r_.i16(p + 2 + 4 * i)), mapY(r_.i16(p + 4 + 4 * i))};
        return pts;
    }

    Rect rectParams(std::size_t p) const // bottom, right, top, left
    {
        // The parameters are read in reverse to build the Rect, which is not normalized; shapeWork
        // normalizes it.
        return {mapX(r_.i16(p + 6)), mapY(r_.i16(p + 4)), mapX(r_.i16(p + 2)), mapY(r_.i16(p))};
    }

    // False when the record's work would pass what is left (nothing drawn).
    bool play(std::uint16_t fn, std::size_t p, std::size_t n)
    {
        // This switch handles records that change state or the object table. They cost nothing
        // beyond the record's one unit.
        switch (fn) {
        case kSaveDc:
            // A file can repeat SaveDC millions of times; deeper saves are not kept, and
            // the restores that match them leave the state as it is.
            if (saved_.size() < kMaxSavedStates)
                saved_.push_back(st_);
            else
                ++unsavedDepth_;
            return true;
        case kRestoreDc:
            // Saves that were not kept are matched first. A RestoreDC with nothing saved does
            // nothing.
            if (unsavedDepth_ > 0) {
                --unsavedDepth_;
            } else if (!saved_.empty()) {
                st_ = saved_.back();
                saved_.pop_back();
            }
            return true;
        // Only the low 24 bits of a colour are kept.
        case kSetBkColor: if (n >= 4) st_.bk = r_.u32(p) & 0x00FFFFFF; return true;
        // Any mode other than TRANSPARENT becomes OPAQUE.
        case kSetBkMode: if (n >= 2) st_.bkMode = r_.u16(p) == TRANSPARENT ? TRANSPARENT : OPAQUE; return true;
        case kSetTextColor: if (n >= 4) st_.text = r_.u32(p) & 0x00FFFFFF; return true;
        case kSetTextAlign: if (n >= 2) st_.align = r_.u16(p); return true;
        case kSetWindowOrg:
            if (n >= 4) {
                // The parameters hold y before x.
                st_.orgY = r_.i16(p);
                st_.orgX = r_.i16(p + 2);
            }
            return true;
        case kSetWindowExt:
            // A zero extent is ignored, so mapX and mapY never divide by zero.
            if (n >= 4 && r_.i16(p) != 0 && r_.i16(p + 2) != 0) {
                st_.extY = r_.i16(p);
                st_.extX = r_.i16(p + 2);
            }
            return true;
        case kCreatePen:
            if (n >= 10) {
                Object o;
                o.kind = Object::PenObj;
                // The style keeps its low 4 bits. The width is scaled by mapW, and the colour is
                // read at offset 6.
                o.pen = {r_.u16(p) & 0xF, std::max(1, mapW(r_.i16(p + 2))), r_.u32(p + 6) & 0x00FFFFFF};
                // A width of 0 or 1 in file units stays one pixel, however the window scales.
                if (r_.i16(p + 2) <= 1)
                    o.pen.width = 1;
                addObject(o);
            } else {
                // A short record still takes a slot, so later indices stay in step with the file's
                // own.
                addObject({});
            }
            return true;
        case kCreateBrush:
            if (n >= 6) {
                Object o;
                o.kind = Object::BrushObj;
                // Any style other than BS_NULL becomes solid.
                o.brush = {r_.u16(p) == BS_NULL ? BS_NULL : BS_SOLID, r_.u32(p + 2) & 0x00FFFFFF};
                addObject(o);
            } else {
                addObject({});
            }
            return true;
        case kCreateFont:
            if (n >= 18) {
                Object o;
                o.kind = Object::FontObj;
                o.font.lfHeight = mapH(r_.i16(p));
                o.font.lfWidth = mapW(r_.i16(p + 2));
                o.font.lfWeight = r_.i16(p + 8);
                o.font.lfItalic = static_cast<std::uint8_t>(r_.bytes(p + 10, 1)[0]);
                o.font.lfUnderline = static_cast<std::uint8_t>(r_.bytes(p + 11, 1)[0]);
                o.font.lfStrikeOut = static_cast<std::uint8_t>(r_.bytes(p + 12, 1)[0]);
                o.font.lfCharSet = static_cast<std::uint8_t>(r_.bytes(p + 13, 1)[0]);
                // The face name is at most 32 bytes at offset 18, cut at its first NUL; n - 18
                // cannot wrap since n >= 18.
                const std::string_view face = r_.bytes(p + 18, std::min<std::size_t>(n - 18, 32));
                o.font.setFaceName(std::string(face.substr(0, face.find('\0'))));
                addObject(o);
            } else {
                addObject({});
            }
            return true;
        case kSelectObject:
            if (n >= 2) {
                const std::size_t i = r_.u16(p);
                // An out-of-range or deleted index is ignored, and an object of kind None changes
                // nothing.
                if (i < objects_.size() && objects_[i]) {
                    const Object& o = *objects_[i];
                    if (o.kind == Object::PenObj) st_.pen = o.pen;
                    if (o.kind == Object::BrushObj) st_.brush = o.brush;
                    if (o.kind == Object::FontObj) st_.font = o.font;
                }
            }
            return true;
        case kDeleteObject:
            if (n >= 2 && r_.u16(p) < objects_.size())
                objects_[r_.u16(p)].reset();
            return true;
        default: break;
        }
        // These creators still take a slot, so the indices that follow stay aligned.
        if (std::find(std::begin(kOtherObjectCreators), std::end(kOtherObjectCreators), fn) != std::end(kOtherObjectCreators)) {
            addObject({});
            return true;
        }
        apply();
        switch (fn) {
        case kMoveTo: if (n >= 4) s_.moveTo(mapX(r_.i16(p + 2)), mapY(r_.i16(p))); return true;
        case kLineTo:
            if (n >= 4) {
                const Point to{mapX(r_.i16(p + 2)), mapY(r_.i16(p))};
                // The segment from the current position to the target is charged before it is
                // drawn.
                if (!afford(segmentsWork({s_.currentPosition(), to}, false)))
                    return false;
                s_.lineTo(to.x, to.y);
            }
            return true;
        // A record too short to hold a rectangle is skipped but still counts as played.
        case kRectangle: return n < 8 || drawShape(rectParams(p), &Surface::rectangle);
        case kEllipse: return n < 8 || drawShape(rectParams(p), &Surface::ellipse);
        case kRoundRect:
            if (n >= 12) {
                // The corner size comes first; the rectangle follows at offset 4.
                const Rect box = rectParams(p + 4);
                if (!afford(wmf::shapeWork(clip_, box, std::max(1, linePen()))))
                    return false;
                s_.roundRect(box, mapW(r_.i16(p + 2)), mapH(r_.i16(p)));
            }
            return true;
        case kPolygon: {
            const auto pts = points(p, n);
            // The fill is charged only when the brush is not null and there are at least 3 points.
            // The closed outline is charged on top of it.
            const std::int64_t fill = st_.brush.isNull() || pts.size() < 3 ? 0 : wmf::polygonFillWork(clip_, pts);
            if (!afford(fill) || !afford(segmentsWork(pts, true)))
                return false;
            s_.polygon(pts);
            return true;
        }
        case kPolyline: {
            const auto pts = points(p, n);
            if (!afford(segmentsWork(pts, false)))
                return false;
            s_.polyline(pts.data(), static_cast<int>(pts.size()));
            return true;
        }
        // The colour comes first, then y, then x. One pixel costs nothing beyond the record's
        // unit.
        case kSetPixel: if (n >= 8) s_.setPixel(mapX(r_.i16(p + 6)), mapY(r_.i16(p + 4)), r_.u32(p) & 0x00FFFFFF); return true;
        case kTextOut:
            if (n >= 2) {
                const std::size_t len = r_.u16(p);
                // The string is padded to an even length. For example, a length of 5 pads to 6, y
                // is at p + 8, x is at p + 10, and n must be at least 12.
                const std::size_t padded = (len + 1) & ~std::size_t{1};
                if (2 + padded + 4 <= n) {
                    if (!afford(wmf::textWork(clip_, len, st_.font.lfHeight)))
                        return false;
                    s_.textOut(mapX(r_.i16(p + 2 + padded + 2)), mapY(r_.i16(p + 2 + padded)), r_.bytes(p + 2, len));
                }
            }
            return true;
        default: return true; // not a drawing call the Surface has: skipped
        }
    }

    // r_ and layout_ are references, so the Player must not outlive the Reader and Layout that
    // playWmf holds for the call.
    const Reader& r_;
    const Layout& layout_;
    Surface& s_;
    Rect dst_;
    DcState st_;
    std::vector<DcState> saved_;
    std::size_t unsavedDepth_ = 0; // saves beyond kMaxSavedStates, not kept
    // Fixed at objectCount slots; a slot's index is the one SelectObject and DeleteObject use.
    std::vector<std::optional<Object>> objects_;
    Rect clip_;
    std::int64_t workLeft_;
    const std::atomic<bool>* stop_;
};

// The first window extent of a metafile without a placeable header.
std::optional<Size> firstWindowExtent(const Reader& r, const Layout& l)
{
    // The records are walked with the same length checks as run. A malformed size gives nullopt.
    std::size_t at = l.recordsAt;
    while (r.has(at, 6)) {
        const std::uint64_t words = r.u32(at);
        if (words < 3 || words * 2 > r.size() - at)
            return std::nullopt;
        const std::uint16_t fn = r.u16(at + 4);
        if (fn == kEof)
            break;
        if (fn == kSetWindowExt && words * 2 >= 10)
            return Size{std::abs(r.i16(at + 8)), std::abs(r.i16(at + 6))};
        at += static_cast<std::size_t>(words * 2);
    }
    return std::nullopt;
}

} // namespace

bool looksLikeWmf(std::string_view bytes)
{
    // Only the headers are checked; no record is read.
    return readLayout(Reader(bytes)).has_value();
}

std::optional<Size> wmfNaturalSize(std::string_view bytes)
{
    const Reader r(bytes);
    const auto l = readLayout(r);
    if (!l)
        return std::nullopt;
    Size s;
    if (l->placeable && l->inch > 0) {
        // For example, a box 1440 units wide with inch 1440 gives 1440 * 96 / 1440 = 96 pixels.
        s.cx = static_cast<int>(std::abs(static_cast<std::int64_t>(l->bboxRight - l->bboxLeft)) * 96 / l->inch);
        s.cy = static_cast<int>(std::abs(static_cast<std::int64_t>(l->bboxBottom - l->bboxTop)) * 96 / l->inch);
    } else if (auto ext = firstWindowExtent(r, *l)) {
        s = *ext;
    } else {
        return std::nullopt;
    }
    // Sizes outside 1..4096 on either side are refused.
    if (s.cx <= 0 || s.cy <= 0 || s.cx > kMaxNaturalSide || s.cy > kMaxNaturalSide)
        return std::nullopt;
    return s;
}

WmfPlay playWmf(std::string_view bytes, Surface& target, const Rect& dst, std::int64_t work, const std::atomic<bool>* stop)
{
    const Reader r(bytes);
    const auto l = readLayout(r);
    if (!l)
        return WmfPlay::Malformed;
    return Player(r, *l, target, dst, work, stop).run();
}

} // namespace qv
