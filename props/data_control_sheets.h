#pragma once
// Committing the pages of the character control, curve, dynamic picture, progress bar and
// area control (their loaders are in page_loaders.h), and the checks their OK needs with the
// sheet still open.
#include "platform/report/result.h"
#include "props/sheet_values.h"

#include <string>

namespace qv {

// Copies back the pages of the kind's sheet alone, through its committer (kind_pages.h):
// block fields the pages carry, lists only when they changed. The common groups stay.
void CommitDataControlPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);

// The checks across these pages: done when the sheet may close, else why not (GBK).
Result<void> CheckDataControlPages(const SheetValues& values, const SheetContext& context);

// Copies the frames chosen on the page into the project while the sheet is open, so a
// frame that cannot be copied keeps it open (the user was told why). Rows loaded from the
// object keep their stored names without a copy.
[[nodiscard]] bool CopyNewFrames(SheetValues& values, const SheetContext& context);

} // namespace qv
