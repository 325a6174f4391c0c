// The simulator's moves of a window: run state kept out of the edits and out of the file.
#include "model/document/draw_doc.h"

namespace qv {

void CDrawDoc::MoveWindowForRun(Point origin)
{
    // A window placed anew since the last move (a dialog, a resolution change) starts over
    // from where it now stands.
    if (!m_runMove.held || m_ptWindowOrigin != m_runMove.movedTo)
        m_runMove = {true, m_ptWindowOrigin, m_ptWindowOrigin};
    const int dx = origin.x - m_ptWindowOrigin.x;
    const int dy = origin.y - m_ptWindowOrigin.y;
    if (dx == 0 && dy == 0)
        return;
    // The undo copies move too, so that stepping back restores objects that sit in the window.
    const auto shift = [&](CDrawObj& obj) { obj.m_rcPosition = obj.m_rcPosition.offset(dx, dy); };
    for (auto& obj : m_objects)
        shift(*obj);
    EditUndoCopies(shift);
    m_ptWindowOrigin = origin;
    m_runMove.movedTo = origin;
}

Point CDrawDoc::RunMoveBack() const
{
    if (!m_runMove.held || m_ptWindowOrigin != m_runMove.movedTo)
        return {};
    return {m_runMove.stored.x - m_ptWindowOrigin.x, m_runMove.stored.y - m_ptWindowOrigin.y};
}

} // namespace qv
