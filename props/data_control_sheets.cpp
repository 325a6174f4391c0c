/*
 * Loads the pages of the character, curve, dynamic picture, progress bar and area controls from a
 * drawing object into the sheet's values, and commits them back. Each loader fills plain fields
 * through the page's field table, then copies the object's text, font, records, frame list or
 * picture slot. Each committer writes the table back and writes the text, records or frame list
 * only when the page differs from what was loaded. Committers read the page variants with
 * std::get, so they must be paired with the loader of the same kind. On OK, CopyNewFrames has to
 * run before the commit, because the commit leaves out frames without a stored name.
 */
#include "props/data_control_sheets.h"

#include "model/params/block_bytes.h"
#include "props/curve_records.h"
#include "props/object_parts.h"
#include "props/kind_pages.h"

namespace qv {
namespace {

AddressGroup readGroup(const ControlRef& ref, const CDrawObj& obj)
{
    // Both read groups load as word links, with the boolean passed as false.
    return LoadPageGroup(ref, LinkKind::Word, false, obj);
}

CharacterShapePage loadCharacterShape(const CDrawObj& obj)
{
    CharacterShapePage page = LoadPageFields(kCharacterShapeFields, obj);
    // Text and loaded start equal, so the commit writes the name back only when the user edited
    // it.
    page.initialText.text = page.initialText.loaded = obj.m_strName;
    page.font = obj.m_logfont;
    return page;
}

CurveShapePage loadCurveShape(const CDrawObj& obj)
{
    CurveShapePage page = LoadPageFields(kCurveShapeFields, obj);
    // The sample period is not in the field table: it is read raw here and written back rounded in
    // commitCurveShape.
    page.interval = static_cast<std::uint32_t>(obj.Param(blocks::curve::kSamplePeriod));
    page.font = obj.m_logfont;
    return page;
}

CurveControlPage loadCurveControl(const CDrawObj& obj)
{
    CurveControlPage page = LoadPageFields(kCurveControlFields, obj);
    // A stored count outside the list shows as the list holds it; the block keeps its own
    // unless the list is edited.
    page.count = page.loadedCount = curveRecordCount(obj.m_Params);
    // Every slot is read, not just count, so loadedRecords snapshots the whole array that
    // curvesChanged compares.
    for (int i = 0; i < kMaxCurves; ++i)
        page.records[static_cast<std::size_t>(i)] = ReadCurveRecord(obj.m_Params, i);
    page.loadedRecords = page.records;
    return page;
}

PictureGroupPage loadPictureGroup(const CDrawObj& obj, const SheetContext& context)
{
    PictureGroupPage page = LoadPageFields(kPictureGroupFields, obj);
    page.loadedNames = obj.m_strFiles;
    for (const std::string& stored : obj.m_strFiles)
        page.frames.push_back({StoredPicturePath(context, stored), stored});
    return page;
}

PictureDisplayControlPage loadPictureDisplay(const CDrawObj& obj)
{
    PictureDisplayControlPage page = LoadPageFields(kPictureDisplayFields, obj);
    page.read = readGroup(kPictureReadGroup, obj);
    return page;
}

ProgressShapePage loadProgressShape(const CDrawObj& obj, const SheetContext& context)
{
    ProgressShapePage page = LoadPageFields(kProgressShapeFields, obj);
    page.picture = LoadPictureSlot(obj, 0, context);
    return page;
}

ProgressControlPage loadProgressControl(const CDrawObj& obj)
{
    ProgressControlPage page = LoadPageFields(kProgressControlFields, obj);
    page.read = readGroup(kProgressReadGroup, obj);
    return page;
}

AreaControlPage loadArea(const CDrawObj& obj, const SheetContext& context)
{
    AreaControlPage page = LoadPageFields(kAreaControlFields, obj);
    page.subWindow.text = page.subWindow.loaded = obj.m_strName;
    page.font = obj.m_logfont;
    // The area page needs the window's title for AreaChoicesFor and the combo's sub-windows,
    // filtered and sorted.
    page.windowTitle = context.windowTitle;
    page.subWindows = AreaSubWindows(context.subWindows);
    return page;
}

void commitCharacterShape(const CharacterShapePage& p, CDrawObj& obj)
{
    CommitPageFields(kCharacterShapeFields, p, obj);
    if (p.initialText.changed())
        obj.m_strName = p.initialText.text;
    obj.m_logfont = p.font;
}

void commitCurveShape(const CurveShapePage& p, CDrawObj& obj)
{
    CommitPageFields(kCurveShapeFields, p, obj);
    // The typed interval is stored rounded up to 50 ms, so 120 is stored as 150.
    obj.SetParam(blocks::curve::kSamplePeriod, static_cast<std::int32_t>(RoundCurveInterval(p.interval)));
    obj.m_logfont = p.font;
}

void commitCurveControl(const CurveControlPage& p, CDrawObj& obj)
{
    CommitPageFields(kCurveControlFields, p, obj);
    // An unedited list returns here, so a stored count outside the list is never overwritten by
    // the page's copy.
    if (!p.curvesChanged())
        return;
    // All slots are written back, including those past count, which keep whatever the page holds.
    obj.SetParam(blocks::curve::kCurveCount, p.count);
    for (int i = 0; i < kMaxCurves; ++i)
        WriteCurveRecord(obj.m_Params, i, p.records[static_cast<std::size_t>(i)]);
}

void commitPictureGroup(const PictureGroupPage& p, CDrawObj& obj)
{
    CommitPageFields(kPictureGroupFields, p, obj);
    if (!p.framesChanged())
        return;
    std::vector<std::string> names;
    for (const FrameRow& row : p.frames)
        if (!row.stored.empty())  // every new row was copied on OK; one that was not is left out
            names.push_back(row.stored);
    obj.m_strFiles = std::move(names);
}

// The page's fields, then its read group (dynamic picture, progress bar).
template <class Fields, class Page>
void commitReadPage(const Fields& fields, const Page& p, CDrawObj& obj)
{
    CommitPageFields(fields, p, obj);
    // Plain fields go first, then the read group's entries into the parameter block.
    CommitGroup(p.read, obj.m_Params);
}

} // namespace

bool PictureGroupPage::framesChanged() const
{
    // Compares stored names in order. A reordered list, or a new row whose stored name is still
    // empty, counts as a change.
    if (frames.size() != loadedNames.size())
        return true;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].stored != loadedNames[i])
            return true;
    return false;
}

void LoadCharacterPages(const CDrawObj& obj, const SheetContext&, SheetValues& values)
{
    values.appearance = loadCharacterShape(obj);
    values.control = LoadPageFields(kCharacterControlFields, obj);
}

void LoadCurvePages(const CDrawObj& obj, const SheetContext&, SheetValues& values)
{
    values.appearance = loadCurveShape(obj);
    values.control = loadCurveControl(obj);
}

void LoadDynamicPicturePages(const CDrawObj& obj, const SheetContext& context, SheetValues& values)
{
    values.appearance = loadPictureGroup(obj, context);
    values.control = loadPictureDisplay(obj);
}

void LoadProgressPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values)
{
    values.appearance = loadProgressShape(obj, context);
    values.control = loadProgressControl(obj);
}

// The area control has no appearance page.
void LoadAreaPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values)
{
    // values.appearance is left untouched for this kind.
    values.control = loadArea(obj, context);
}

void CommitCharacterPages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    // std::get throws std::bad_variant_access if the values were loaded for another kind.
    commitCharacterShape(std::get<CharacterShapePage>(values.appearance), obj);
    CommitPageFields(kCharacterControlFields, std::get<CharacterControlPage>(values.control), obj);
}

void CommitCurvePages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    commitCurveShape(std::get<CurveShapePage>(values.appearance), obj);
    commitCurveControl(std::get<CurveControlPage>(values.control), obj);
}

void CommitDynamicPicturePages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    commitPictureGroup(std::get<PictureGroupPage>(values.appearance), obj);
    commitReadPage(kPictureDisplayFields, std::get<PictureDisplayControlPage>(values.control), obj);
}

void CommitProgressPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context)
{
    const auto& shape = std::get<ProgressShapePage>(values.appearance);
    CommitPageFields(kProgressShapeFields, shape, obj);
    // The progress bar's picture is entry 0, the same slot its loader read.
    CommitPictureSlot(shape.picture, obj, 0, context);
    commitReadPage(kProgressControlFields, std::get<ProgressControlPage>(values.control), obj);
}

void CommitAreaPages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    const auto& p = std::get<AreaControlPage>(values.control);
    CommitPageFields(kAreaControlFields, p, obj);
    if (p.subWindow.changed())
        obj.m_strName = p.subWindow.text;
    obj.m_logfont = p.font;
}

void CommitDataControlPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context)
{
    // Dispatches to the committer registered for the sheet's kind.
    KindSheetOf(values.kind).commitPages(values, obj, context);
}

Result<void> CheckDataControlPages(const SheetValues& values, const SheetContext& context)
{
    const auto* shape = std::get_if<CurveShapePage>(&values.appearance);
    const auto* control = std::get_if<CurveControlPage>(&values.control);
    // Only a sheet holding both curve pages has checks; every other kind passes.
    if (shape && control)
        return CheckCurvePages(*shape, *control, context.varTable);
    return Done();
}

bool CopyNewFrames(SheetValues& values, const SheetContext& context)
{
    auto* page = std::get_if<PictureGroupPage>(&values.appearance);
    // Sheets without a frame list have nothing to copy.
    if (!page)
        return true;
    for (FrameRow& row : page->frames) {
        // A stored row is not copied again: a frame missing on this machine would otherwise
        // fail its copy and keep the sheet from ever closing with OK.
        if (!row.stored.empty() || row.path.empty())
            continue;
        // With no copy callback, a new frame fails like a failed copy. Rows already copied keep
        // their names, so a second OK copies only the rest.
        std::optional<std::string> stored = context.copyPicture ? context.copyPicture(row.path) : std::nullopt;
        if (!stored)
            return false;
        row.stored = std::move(*stored);
    }
    return true;
}

} // namespace qv
