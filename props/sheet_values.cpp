/*
 * LoadSheet builds the values from the object and its context, and CommitSheet writes them back
 * once the sheet ends with OK.
 */
#include "props/sheet_values.h"

#include "props/control_sheets.h"

namespace qv {

SheetValues LoadSheet(const CDrawObj& obj, const SheetContext& context)
{
    SheetValues values;
    values.kind = obj.Kind();
    // The project data is copied into the values, so the pages work from sources without holding
    // the context.
    values.sources = {context.protocol1, context.protocol2, context.varNames, context.projectDir, context.varTable,
                      context.stations};
    const KindSheet& sheet = KindSheetOf(obj.Kind());
    // The kind's own pages load first, then the common pages, then the position page.
    sheet.loadPages(obj, context, values);
    LoadCommonPages(obj, sheet, values);
    values.position = LoadPositionPage(obj, context.frame, sheet.showOriginalSize());
    return values;
}

void CommitSheet(const SheetValues& values, CDrawObj& obj, const SheetContext& context)
{
    CommitControlPages(values, obj, context);

    const PositionPage& pos = values.position;
    // The page holds the position relative to the window frame; this turns it back into the
    // object's coordinates.
    Rect position = FromFrameRect(pos.position, context.frame);
    if (pos.showOriginalSize) {
        bool originalSize = pos.originalSize != 0;
        int width = 0, height = 0;
        if (const auto* picture = std::get_if<PicturePage>(&values.appearance))
            width = picture->pictureWidth, height = picture->pictureHeight;
        else if (const auto* frames = std::get_if<PictureGroupPage>(&values.appearance))
            width = frames->pictureWidth, height = frames->pictureHeight;
        // Fitting needs the picture's size; while it is unknown the page's values stand.
        if (originalSize && width > 0 && height > 0)
            position = FitPictureSize(obj.m_rcPosition.normalized(), context.frame, width, height, originalSize);
        if (originalSize != (obj.m_bOriginalSize != 0))
            obj.m_bOriginalSize = originalSize ? 1 : 0;
    } else if (KindSheetOf(values.kind).originalSize == OriginalSizeRule::Cleared) {
        obj.m_bOriginalSize = 0;
    }
    if ((pos.locked != 0) != (obj.m_bLocked != 0))
        obj.m_bLocked = pos.locked != 0 ? 1 : 0;
    // Every path ends here, so a fitted or typed rectangle is always held within the window.
    obj.m_rcPosition = ClampToWindow(position, context.frame);
}

} // namespace qv
