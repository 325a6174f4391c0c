#include "model/document/undo_copy.h"

#include <cstdint>
#include <typeinfo>
#include <utility>

namespace qv {

namespace {

// The fields a snapshot leaves out.
struct LeftOut {
    std::int32_t control = 0;
    std::int32_t runState = 0;
};

// Gives `obj` the values of `with` and returns its own.
LeftOut swapLeftOut(CDrawObj& obj, LeftOut with)
{
    return {std::exchange(obj.m_bControl, with.control), std::exchange(obj.m_nRunState, with.runState)};
}

} // namespace

std::unique_ptr<CDrawObj> undoCopyOf(const CDrawObj& obj, CDrawDoc* owner)
{
    auto copy = std::make_unique<CDrawRect>();
    static_cast<CDrawObj&>(*copy) = obj;
    (void)swapLeftOut(*copy, {});
    copy->m_pOwnerDoc = owner;
    return copy;
}

bool isUndoCopyOf(const CDrawObj& copy, CDrawObj& obj)
{
    if (typeid(copy) != typeid(CDrawRect))
        return false; // no copy undoCopyOf makes
    const LeftOut live = swapLeftOut(obj, {});
    const bool same = copy == obj;
    (void)swapLeftOut(obj, live);
    return same;
}

} // namespace qv
