#pragma once
// Which variable holds a byte of the variable memory: each bound row's bytes start at its
// address and run as far as the layout gives it (its type's width, or what its controls need).
#include "model/document/draw_doc.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qv {

struct VarByteOwner {
    int row;
    std::int64_t start;   // the row's address
    std::int64_t offset;  // of the byte inside the row's bytes
    std::int64_t end;     // one past the row's last byte
};

class VarByteMap {
public:
    VarByteMap() = default;
    // `sizes[i]` is the bytes the controls need of row i (a missing entry counts as 1); a row
    // holds at least its type's width. Rows without a number address or a known type hold nothing.
    VarByteMap(const HmiVarTable& table, std::span<const unsigned> sizes);

    // The row whose bytes hold `address`. Where rows overlap (addresses not laid out yet), the
    // one starting nearest below wins, then the first in table order.
    std::optional<VarByteOwner> OwnerOf(std::int64_t address) const;
    // The owners of the bytes [from, end) in address order, each once per run of its bytes;
    // bytes no row holds are passed over. Costs by the rows met, not by the bytes.
    std::vector<VarByteOwner> OwnersIn(std::int64_t from, std::int64_t end) const;

private:
    struct Extent {
        std::int64_t start;
        std::int64_t end;
        int row;
    };
    std::vector<Extent> extents_;  // by start, then by row from the last
    std::int64_t longest_ = 0;
};

} // namespace qv
