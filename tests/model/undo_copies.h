#pragma once
// What an undo step gives back of a document: its stored bytes with every object as the
// ring keeps it (a shape of the one class, no control flag, no run state).
#include "model/document/draw_doc.h"
#include "model/document/undo_copy.h"

#include <string>
#include <utility>

namespace qv::test {

inline std::string undoCopyBytes(CDrawDoc& doc)
{
    ObjectList live;
    std::swap(live, doc.m_objects);
    for (const auto& obj : live)
        doc.m_objects.push_back(undoCopyOf(*obj, &doc));
    std::string bytes = doc.SerializeToBytes();
    std::swap(live, doc.m_objects);
    return bytes;
}

} // namespace qv::test
