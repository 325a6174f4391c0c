#include "config/adjust/var_bytes.h"

#include "config/adjust/var_layout.h"
#include "model/vars/hmi_var_table.h"

#include <algorithm>

namespace qv {

VarByteMap::VarByteMap(const HmiVarTable& table, std::span<const unsigned> sizes)
{
    const std::size_t n = table.size();
    extents_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto extent = varExtentOf(table, static_cast<std::int64_t>(i));
        if (!extent)
            continue;
        // Held to the memory's size like the layout's sizes, so no sum can overflow.
        const std::int64_t need = i < sizes.size() ? std::min<std::int64_t>(sizes[i], kVarMemoryBytes + 1) : 1;
        const std::int64_t size = std::max<std::int64_t>(need, extent->width);
        extents_.push_back({extent->address, extent->address + size, static_cast<int>(i)});
        longest_ = std::max(longest_, size);
    }
    std::sort(extents_.begin(), extents_.end(), [](const Extent& a, const Extent& b) {
        return a.start != b.start ? a.start < b.start : a.row > b.row;
    });
}

std::optional<VarByteOwner> VarByteMap::OwnerOf(std::int64_t address) const
{
    auto it = std::upper_bound(extents_.begin(), extents_.end(), address,
                               [](std::int64_t a, const Extent& e) { return a < e.start; });
    // Walking down from the nearest start; no row longer than the longest can reach further.
    while (it != extents_.begin()) {
        --it;
        if (address - it->start >= longest_)
            break;
        if (address < it->end)
            return VarByteOwner{it->row, it->start, address - it->start, it->end};
    }
    return std::nullopt;
}

std::vector<VarByteOwner> VarByteMap::OwnersIn(std::int64_t from, std::int64_t end) const
{
    std::vector<VarByteOwner> owners;
    std::int64_t at = from;
    while (at < end) {
        if (const auto owner = OwnerOf(at)) {
            owners.push_back(*owner);
            at = owner->end;
            continue;
        }
        // In a gap: on to the next row that starts above it.
        const auto next = std::upper_bound(extents_.begin(), extents_.end(), at,
                                           [](std::int64_t a, const Extent& e) { return a < e.start; });
        if (next == extents_.end())
            break;
        at = next->start;
    }
    return owners;
}

} // namespace qv
