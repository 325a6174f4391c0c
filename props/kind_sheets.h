#pragma once
// Which sheet each kind gets: its caption, its pages in the order they are added, the loader
// and committer of its own pages, whether OK rebuilds the simulation, what OK does with the picture-size
// option, and how a selection of several objects is handled. Written once as data; the sheet
// builder, LoadSheet and the dispatch read it.
#include <span>

#include "model/shape/shape_kind.h"

namespace qv {

class CDrawObj;
struct SheetContext;
struct SheetValues;

enum class PageId {
    // Appearance pages of the shapes.
    Rect, Picture, Text, Table, Pipe, PipeJoint, Scale, NumericInput,
    // The common pages.
    Position, Hide, WriteEnable, ColorControl, Move,
    // The controls' own pages.
    ButtonShape, ButtonControl, SwitchShape, SwitchControl, IndicatorControl, RadioShape, RadioControl,
    PictureGroup, PictureDisplayControl, NumberShape, NumberControl, CurveShape, CurveControl,
    ProgressShape, ProgressControl, CharacterShape, CharacterControl, AreaControl,
};

enum class SheetFamily {
    Generic,  // plain shapes: no simulation rebuild, no address adjustment afterwards
    PerKind,  // every other kind: the address adjustment runs after OK and Cancel
};

// What OK does with the object's "设置为原始图片大小" flag.
enum class OriginalSizeRule {
    Kept,     // left as it was
    Shown,    // the position page shows the check and OK takes it (pictures)
    Cleared,  // the page's hidden check, which is clear: a control edited here can be resized again
};

enum class EditRoute {
    Nothing,         // several objects of a kind that edits one at a time
    Sheet,           // the kind's sheet for the first selected object
    CharacterBatch,  // several character controls: the batch edit
};

// Fill the sheet's own appearance and control pages from the object, and copy them back
// (kind_pages.h).
using PageLoader = void (*)(const CDrawObj& obj, const SheetContext& context, SheetValues& values);
using PageCommitter = void (*)(const SheetValues& values, CDrawObj& obj, const SheetContext& context);

struct KindSheet {
    SheetFamily family;
    const char8_t* caption;
    std::span<const PageId> pages;
    PageLoader loadPages;
    PageCommitter commitPages;
    bool rebuildSimulation;
    OriginalSizeRule originalSize;
    EditRoute several;  // the route when several objects are selected
    bool showOriginalSize() const { return originalSize == OriginalSizeRule::Shown; }
};

// The sheet of `kind` (an unknown or reserved kind gets the generic line/fill sheet).
const KindSheet& KindSheetOf(ShapeKind kind);

// The sheet for one selected object, else the kind's route for several.
EditRoute RouteEdit(ShapeKind kind, int selectedCount);

} // namespace qv
