/*
 * Rewrites every window name held by a document's objects when that window is renamed. The field
 * that holds the name is found by looking up the object's kind in a small table of kinds and
 * accessor functions, and matching names are replaced in place.
 */
#include "model/tree/window_references.h"

#include "model/document/draw_doc.h"
#include "model/params/blocks/button_block.h"
#include "model/shape/draw_obj.h"

namespace qv {
namespace {

namespace bb = blocks::button;

// Where a kind keeps the window it names; nullptr when the object holds none.
struct WindowNameSlot {
    ShapeKind kind;
    std::string* (*slot)(CDrawObj&);
};

constexpr WindowNameSlot kWindowNameSlots[] = {
    {ShapeKind::Button,
     [](CDrawObj& o) -> std::string* {
         // A button whose file list is too short to contain the function entry names no window.
         // Returning nullptr makes the caller skip it instead of indexing past the end.
         return o.m_strFiles.size() > bb::kFunctionEntry ? &o.m_strFiles[bb::kFunctionEntry] : nullptr;
     }},
    {ShapeKind::AreaControl, [](CDrawObj& o) -> std::string* { return &o.m_strName; }},
};

std::string* windowNameOf(CDrawObj& obj)
{
    for (const WindowNameSlot& s : kWindowNameSlots)
        if (obj.Kind() == s.kind)
            return s.slot(obj);
    return nullptr;
}

} // namespace

int CarryWindowRename(CDrawDoc& doc, std::string_view oldNameGbk, const std::string& newNameGbk)
{
    int count = 0;
    for (const auto& obj : doc.m_objects)
        if (std::string* name = windowNameOf(*obj); name != nullptr && *name == oldNameGbk) {
            *name = newNameGbk;
            ++count;
        }
    return count;
}

} // namespace qv
