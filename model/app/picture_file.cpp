#include "model/app/editor_app.h"

#include "platform/surface/surface.h"

namespace qv {

bool CEditorApp::DrawPictureFile(const PictureDrawing& dc, int x, int y, int width, int height,
                                 const std::filesystem::path& file)
{
    if (!dc.load || !dc.surface)
        return false;
    const PicturePtr picture = dc.load(file);
    if (!picture)
        return false;
    // Decoded before the target is held: whoever else draws there is kept waiting only for
    // the stretch.
    return dc.surface([&](Surface& target) { drawPicture(target, *picture, Rect{x, y, x + width, y + height}); });
}

} // namespace qv
