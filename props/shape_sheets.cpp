/*
 * Loads and commits the single appearance page of the plain shapes. Each Load function puts the
 * page type of its kind into SheetValues::appearance, and the matching Commit function reads that
 * same alternative back with std::get. A commit must therefore follow the load of the same kind,
 * or std::get throws std::bad_variant_access. Most kinds run through field tables shared by
 * LoadPageFields and CommitPageFields. The picture and numeric-input kinds add what their tables
 * do not carry.
 */
#include "props/kind_pages.h"
#include "props/object_parts.h"

// The plain shapes' sheets: one appearance page each, no control page.
namespace qv {
namespace {

// The path comes from the first stored file name through StoredPicturePath. loadedPath keeps that
// starting value so commitPicture can tell whether the user picked another picture.
PicturePage loadPicturePage(const CDrawObj& obj, const SheetContext& context)
{
    PicturePage page;
    page.transparent = static_cast<std::uint32_t>(obj.m_bTransparent);
    page.transparentColor = obj.m_clrTransparent;
    if (!obj.m_strFiles.empty())
        page.path = StoredPicturePath(context, obj.m_strFiles[0]);
    page.loadedPath = page.path;
    return page;
}

void commitPicture(const PicturePage& page, CDrawObj& obj, const SheetContext& context)
{
    // The flag is written only when its truth changes, so a stored non-zero value such as 2 stays
    // 2 when the user left transparency on.
    if ((page.transparent != 0) != (obj.m_bTransparent != 0))
        obj.m_bTransparent = page.transparent != 0 ? 1 : 0;
    obj.m_clrTransparent = page.transparentColor;
    // A picture the user did not change is not copied again (it may be missing on this
    // machine, and its stored name is right as it stands).
    if (page.path.empty() || page.path == page.loadedPath || !context.copyPicture)
        return;
    // On nullopt the object keeps its old file name; per SheetContext, the callback has already
    // told the user why.
    if (std::optional<std::string> stored = context.copyPicture(page.path)) {
        // An object that had no file gets a first slot, so the copied name always lands in
        // m_strFiles[0].
        if (obj.m_strFiles.empty())
            obj.m_strFiles.emplace_back();
        obj.m_strFiles[0] = std::move(*stored);
    }
}

} // namespace

// The context goes unused here. The parameter gives every load function the shape that
// KindSheet::loadPages is called with.
void LoadRectPages(const CDrawObj& obj, const SheetContext&, SheetValues& values)
{
    values.appearance = LoadRectPage(obj);
}

void LoadPicturePages(const CDrawObj& obj, const SheetContext& context, SheetValues& values)
{
    values.appearance = loadPicturePage(obj, context);
}

void LoadTextPages(const CDrawObj& obj, const SheetContext&, SheetValues& values)
{
    values.appearance = LoadTextPage(obj);
}

void LoadTablePages(const CDrawObj& obj, const SheetContext&, SheetValues& values)
{
    values.appearance = LoadPageFields(kTablePageFields, obj);
}

void LoadPipePages(const CDrawObj& obj, const SheetContext&, SheetValues& values)
{
    values.appearance = LoadPageFields(kPipePageFields, obj);
}

void LoadPipeJointPages(const CDrawObj& obj, const SheetContext&, SheetValues& values)
{
    values.appearance = LoadPageFields(kPipeJointPageFields, obj);
}

void LoadScalePages(const CDrawObj& obj, const SheetContext&, SheetValues& values)
{
    values.appearance = LoadPageFields(kScalePageFields, obj);
}

void LoadNumericInputPages(const CDrawObj& obj, const SheetContext&, SheetValues& values)
{
    NumericInputPage page = LoadPageFields(kNumericInputPageFields, obj);
    // The font is copied beside the field table and written back the same way in
    // CommitNumericInputPages.
    page.font = obj.m_logfont;
    values.appearance = std::move(page);
}

void CommitRectPages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    // Throws std::bad_variant_access when appearance holds another page, for example if a sheet's
    // loader and committer belong to different kinds.
    CommitRectPage(std::get<RectPage>(values.appearance), obj);
}

void CommitPicturePages(const SheetValues& values, CDrawObj& obj, const SheetContext& context)
{
    commitPicture(std::get<PicturePage>(values.appearance), obj, context);
}

void CommitTextPages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    CommitTextPage(std::get<TextPage>(values.appearance), obj);
}

void CommitTablePages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    CommitPageFields(kTablePageFields, std::get<TablePage>(values.appearance), obj);
}

void CommitPipePages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    CommitPageFields(kPipePageFields, std::get<PipePage>(values.appearance), obj);
}

void CommitPipeJointPages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    CommitPageFields(kPipeJointPageFields, std::get<PipeJointPage>(values.appearance), obj);
}

void CommitScalePages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    CommitPageFields(kScalePageFields, std::get<ScalePage>(values.appearance), obj);
}

void CommitNumericInputPages(const SheetValues& values, CDrawObj& obj, const SheetContext&)
{
    const auto& page = std::get<NumericInputPage>(values.appearance);
    CommitPageFields(kNumericInputPageFields, page, obj);
    obj.m_logfont = page.font;
}

} // namespace qv
