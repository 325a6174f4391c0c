#pragma once
// Committing the controls' pages (their loaders are in page_loaders.h), loading and
// committing the common address-group pages, and the checks and hidden variables the
// sheet's OK needs before anything is stored.
#include "platform/report/result.h"
#include "props/sheet_values.h"

#include <string>
#include <vector>

namespace qv {

// Fills the common address groups of `values` whose pages `sheet` holds.
void LoadCommonPages(const CDrawObj& obj, const KindSheet& sheet, SheetValues& values);

// Copies back the common groups the user changed, then the kind's own pages through its
// sheet's committer (kind_pages.h).
void CommitControlPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context);

// The sheet-wide checks of OK: done when the sheet may close, else why not (GBK).
Result<void> CheckSheet(const SheetValues& values, const SheetContext& context);

// Before a radio's sheet opens: one without pictures takes the system's pair (copied into the
// project) and their transparency, kept whether the sheet ends with OK or Cancel.
void ApplyRadioDefaults(CDrawObj& obj, const SheetContext& context);

// The check after the sheet has closed with OK: a refusal (GBK) drops the whole edit and the
// object stays as it was.
Result<void> CheckClosedSheet(const SheetValues& values);

// A button set to run user code whose file is not in the project does not stop the sheet:
// its action and file go back to what is stored, so OK keeps those two entries and stores
// the rest. Returns the message naming the missing file (GBK), empty when nothing was missing.
std::string KeepStoredUserCodeWhenMissing(SheetValues& values, const SheetContext& context);

// The hidden variables OK must find or create, with the group each one goes to.
struct HiddenVarRequest {
    AddressGroup* group;
    std::string name;
    std::string type;
};
std::vector<HiddenVarRequest> HiddenVarsNeeded(SheetValues& values, const SheetContext& context);

// The user-code file for the button's "选择...": the stored "\..." form of `chosen` when it
// lies inside `projectDir` (whole path parts), else nullopt.
std::optional<std::string> UserCodeStoredName(const std::filesystem::path& projectDir, const std::filesystem::path& chosen);

} // namespace qv
