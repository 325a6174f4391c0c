#pragma once
// What an undo step gives back of a document: its stored bytes with every object as the
// ring keeps it (a shape of the one class, no control flag, no run state).
#include "model/document/draw_doc.h"

#include <memory>
#include <string>
#include <utility>

namespace qv::test {

inline std::string undoCopyBytes(CDrawDoc& doc)
{
    ObjectList live;
    std::swap(live, doc.m_objects);
    for (const auto& obj : live) {
        auto copy = std::make_unique<CDrawRect>();
        static_cast<CDrawObj&>(*copy) = *obj;
        copy->m_bControl = 0;
        copy->m_nRunState = 0;
        doc.m_objects.push_back(std::move(copy));
    }
    std::string bytes = doc.SerializeToBytes();
    std::swap(live, doc.m_objects);
    return bytes;
}

} // namespace qv::test
