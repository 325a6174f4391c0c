/*
 * Looks up type codes and refusal names in kItemKinds, writes the head of an item record into the
 * image header, and builds and reports the texts of refused controls.
 */
#include "compiler/items/item_record.h"

#include "compiler/image/le_bytes.h"
#include "compiler/items/item_support.h"
#include "model/document/draw_doc.h"

namespace qv::items {

using namespace qv::image;

std::optional<std::uint8_t> itemTypeOf(ShapeKind kind)
{
    // A kind missing from kItemKinds has no item, so nullopt comes back.
    const ItemKind* k = kItemKinds.find(kind);
    return k ? std::optional<std::uint8_t>(k->type) : std::nullopt;
}

std::string_view itemReferenceName(ShapeKind kind)
{
    // The button has its own spelling in reference refusals, so it is checked before the table.
    if (kind == ShapeKind::Button)
        return refusal::kButtonReferenceName;
    const ItemKind* k = kItemKinds.find(kind);
    return k ? k->name : std::string_view{};
}

void putItemHead(screen::ItemCompileArgs& a, std::uint32_t at, std::uint8_t type, const Rect& r)
{
    auto b = a.ctx.header().bytes();
    putU8(b, at + 0, type);
    putU8(b, at + 1, 2);
    // Positions are made relative to the document margins. Width and height are truncated to 16
    // bits.
    putU16(b, at + 4, static_cast<std::uint16_t>(panelX(a, r.left)));
    putU16(b, at + 6, static_cast<std::uint16_t>(panelY(a, r.top)));
    putU16(b, at + 8, static_cast<std::uint16_t>(r.width()));
    putU16(b, at + 10, static_cast<std::uint16_t>(r.height()));
}

void putItemHead(screen::ItemCompileArgs& a, std::uint32_t at, std::uint8_t type)
{
    putItemHead(a, at, type, a.control.m_rcPosition);
}

std::string refusalText(std::string_view name, std::string_view what)
{
    std::string m(refusal::kCompileError);
    m += name;
    m += '"';
    m += what;
    return m;
}

void refuseControl(screen::ItemCompileArgs& a, std::string_view messageGbk)
{
    // The control is recorded only when it has an object index and the compile has not already
    // stopped. The failure is reported in both cases.
    if (a.objectIndex && !a.ctx.aborted())
        a.ctx.noteRefusedControl({a.doc.GetTitle(), *a.objectIndex});
    a.ctx.fail(std::string(messageGbk));
}

void refuseControl(screen::ItemCompileArgs& a, std::string_view name, std::string_view what)
{
    refuseControl(a, refusalText(name, what));
}

} // namespace qv::items
