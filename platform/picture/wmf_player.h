#pragma once
// Windows metafiles played through our own Surface: their records are the drawing calls
// the Surface has. Records the Surface lacks are skipped; every record length, object
// index and point count is checked against the bytes that are there.
#include "platform/surface/surface.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

bool looksLikeWmf(std::string_view bytes);

// The picture's own size in pixels at 96 dpi (from the placeable header, else from the
// window extent); nullopt when the file is not a well-formed metafile.
std::optional<Size> wmfNaturalSize(std::string_view bytes);

enum class WmfPlay { Done, Malformed, OverBudget, Stopped };

// Plays the records into `target`, mapping the metafile's window onto `dst`, spending at most
// `work` units (wmf_work.h): the record that would pass it is not played and play ends with
// overBudget. `stop`, when set, ends play between records (stopped). malformed: the headers
// are, and nothing was drawn.
WmfPlay playWmf(std::string_view bytes, Surface& target, const Rect& dst, std::int64_t work,
                const std::atomic<bool>* stop = nullptr);

} // namespace qv
