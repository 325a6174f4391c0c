/*
 * Copies chosen properties from a model character object to the selected character objects, either
 * in the model's own window or in every screen and subwindow of the project. CharacterBatchTargets
 * gathers selected character shapes from the first view of each document, once each.
 * ApplyCharacterBatch then copies font, colour fields with their address groups, height, width and
 * maximum character count onto each target, clamping geometry into the target's window. It
 * refreshes and snapshots each owner document, then requests one simulation rebuild at the end.
 */
#include "props/character_batch.h"

#include "model/app/editor_app.h"
#include "model/document/document_view.h"
#include "model/document/draw_doc.h"
#include "model/params/block_bytes.h"
#include "model/shape/shape_kind.h"
#include "props/address_group.h"
#include "props/data_control_pages.h"
#include "props/window_frame.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace qv {
namespace {

// Only the first view's selection counts; a null document or one without views adds nothing, and
// an object already gathered is skipped.
void addSelected(CDrawDoc* doc, std::vector<CDrawObj*>& out)
{
    if (!doc || doc->Views().empty())
        return;
    for (CDrawObj* obj : doc->Views().front()->SelectedShapes())
        if (obj && obj->Kind() == ShapeKind::Character && std::find(out.begin(), out.end(), obj) == out.end())
            out.push_back(obj);
}

// A negative offset means the kind has no such field, so nothing is copied; width is in bytes,
// four by default.
void copyField(const CDrawObj& from, CDrawObj& to, int offset, int width = 4)
{
    if (offset >= 0)
        blockWriteU(to.m_Params, offset, width, blockReadU(from.m_Params, offset, width));
}

// The whole group: switch, reference with its cached address and type, and the link with its
// width code. The reference alone would leave the target's own link on its colour page, a
// link the control no longer reads.
void copyGroup(const CDrawObj& from, CDrawObj& to, CommonGroup group)
{
    // A kind without this group has no reference, and nothing is copied.
    const ControlRef* r = CommonGroupRef(group, ShapeKind::Character);
    if (!r)
        return;
    const std::span<const std::uint8_t> in(from.m_Params);
    const std::span<std::uint8_t> out(to.m_Params);
    r->setSwitchIn(out, r->switchIn(in));
    r->setIndexIn(out, r->indexIn(in));
    r->setAddressIn(out, r->addressIn(in));
    r->setTypeIn(out, static_cast<std::uint8_t>(r->typeIn(in)));
    r->setLinkIn(out, r->linkIn(in), LinkExtent::WithWidthCode);
}

// Adds in 64 bits and saturates: a top of 2147483000 plus a height of 1000 gives INT32_MAX instead
// of wrapping negative.
int sum(int a, int b)
{
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// A field of the character's appearance page, where its table stores it.
void copyShapeField(const CDrawObj& from, CDrawObj& to, std::uint32_t CharacterShapePage::*member)
{
    // Every table entry for the member is copied; a member absent from the table copies nothing.
    for (const BlockField<CharacterShapePage>& f : kCharacterShapeFields)
        if (f.member == member)
            copyField(from, to, f.offset, f.width);
}

} // namespace

std::vector<CDrawObj*> CharacterBatchTargets(CEditorApp& app, CDrawObj& model, bool wholeProject)
{
    std::vector<CDrawObj*> out;
    const CDrawDoc* project = app.ProjectDoc();
    // Asking for the whole project with no project document falls back to the model's own
    // document.
    if (wholeProject && project) {
        for (const auto* names : {&project->m_screenNames, &project->m_subWindowNames})
            for (const auto& entry : *names)
                addSelected(app.FindDocByTitle(entry->m_strName), out);
    } else {
        addSelected(model.m_pOwnerDoc, out);
    }
    return out;
}

void ApplyCharacterBatch(CEditorApp& app, CDrawObj& model, const CharacterBatchOptions& o)
{
    if (!o.any())
        return;
    // The model is among the targets: a later target takes the model as the loop has left it.
    const CDrawObj& source = model;
    for (CDrawObj* t : CharacterBatchTargets(app, model, o.wholeProject != 0)) {
        // Normalized, so the height and width taken are those of the ordered rectangle.
        const Rect size = source.m_rcPosition.normalized();
        // Built per target, since targets may lie in windows of different sizes.
        const WindowFrame frame = WindowFrameOf(app.m_nMarginX.load(), app.m_nMarginY.load(), t->m_pOwnerDoc);
        if (o.sameFont)
            t->m_logfont = source.m_logfont;
        if (o.sameForeColor) {
            copyShapeField(source, *t, &CharacterShapePage::fontColor);
            copyGroup(source, *t, CommonGroup::FontColor);
        }
        if (o.sameBackColor) {
            copyShapeField(source, *t, &CharacterShapePage::backColor);
            copyShapeField(source, *t, &CharacterShapePage::backTransparent);
            copyGroup(source, *t, CommonGroup::BackColor);
        }
        // Keeps the target's top and sets its bottom to top plus the model's height, then clamps
        // into the frame.
        if (o.sameHeight) {
            Rect r = t->m_rcPosition.normalized();
            r.bottom = sum(r.top, size.height());
            t->m_rcPosition = ClampToWindow(r, frame);
        }
        // Width is applied after height, each result clamped on its own.
        if (o.sameWidth) {
            Rect r = t->m_rcPosition.normalized();
            r.right = sum(r.left, size.width());
            t->m_rcPosition = ClampToWindow(r, frame);
        }
        if (o.sameMaxChars)
            copyShapeField(source, *t, &CharacterShapePage::maxChars);
        // A target without an owner document is changed but not refreshed or snapshotted.
        if (CDrawDoc* owner = t->m_pOwnerDoc) {
            owner->UpdateAllViews(nullptr, 0, &model);
            owner->SnapshotAndSetModified();
        }
    }
    // Requested once after every target has been changed.
    app.RequestSimulationRebuild();
}

} // namespace qv
