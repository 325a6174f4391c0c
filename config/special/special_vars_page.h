#pragma once
// The special-variables page as data: the sixteen system-role bindings (shown, never changed),
// the non-volatile PROM_RAM range and the output-port variable address, loaded from and
// committed to the project settings.
#include "config/settings/other_settings.h"
#include "model/document/draw_doc.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
class CEditorApp;
}

namespace qv::special_vars {

inline constexpr std::size_t kRoleCount = 16;

// One system role: where its variable index lives and the page's label (GBK).
struct RoleSlot {
    std::size_t offset;
    std::string_view label;
};
std::span<const RoleSlot, kRoleCount> RoleSlots();

// Field ranges of the page and the rules of the non-volatile range.
inline constexpr int kAddressMax = 65535;
inline constexpr int kPromRamLengthMax = 10000;
inline constexpr int kSystemAreaLast = 27;
inline constexpr int kPromRamEndMax = 12000;
inline constexpr int kNoVariable = -1;

struct SpecialVarsPage {
    std::array<std::int32_t, kRoleCount> roles{};
    int promStart = 0;
    int promLength = 0;
    int outputPortAddress = 0;
};

SpecialVarsPage LoadPage(const ProjectSettings& settings);

// The page's number fields, in this order.
enum NumberFieldId : int { PromStart, PromLength, OutputPort, NumberFieldCount };
// The first field out of its range, which the framework's range check refuses on OK.
std::optional<settings_page::FieldRefusal> CheckFields(const SpecialVarsPage& page);

// A role's combo: every variable name in table order, then "不使用". `selected` is the entry
// shown; -1 (nothing shown) for an index the table does not hold, which is kept as stored.
struct RoleChoices {
    std::vector<std::string> entries;
    int selected = -1;
};
RoleChoices ChoicesFor(const HmiVarTable& table, std::int32_t slotValue);

// What accepting the page did. Messages (GBK) are shown in order.
struct CommitOutcome {
    std::optional<settings_page::FieldRefusal> fieldRefusal; // a field out of its range: nothing was stored
    std::string rangeRefusal;      // the range was refused; everything else was stored
    bool rangeChanged = false;     // slot 0 of the saved variables must be cleared
    bool nonVolatileNotice = false;
};

// Applies the page to `settings`. A field out of range refuses the whole page and leaves the
// settings as they were.
CommitOutcome CommitPage(const SpecialVarsPage& page, ProjectSettings& settings);

// Clears one slot of the simulator's saved-variables file; true on success.
using ClearSavedSlot = std::function<bool(int slot)>;

// Shows what accepting the page said: the range refusal or the non-volatile notice.
using TellOutcome = std::function<void(const CommitOutcome&)>;

// Commits to the project document; on success clears saved slot 0 when the range changed,
// tells the outcome, then saves the project and refreshes its views. Without a project
// nothing happens.
CommitOutcome ApplyToProject(CEditorApp& app, const SpecialVarsPage& page, const ClearSavedSlot& clearSlot,
                             const TellOutcome& tell = {});

} // namespace qv::special_vars
