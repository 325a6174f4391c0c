/*
 * Turns the project settings into the special-variables page and back. LoadPage reads the sixteen
 * role indices, the PROM_RAM start and length and the output-port address. CommitPage range-checks
 * the three number fields through a member-pointer table, then writes roles and output port before
 * judging the non-volatile range, so a range refusal still leaves those stored. ApplyToProject
 * runs CommitPage on the project document and, unless a field was refused, clears saved slot 0 on
 * a range change, reports, saves and repaints.
 */
#include "config/special/special_vars_page.h"

#include "config/special/special_texts.h"

#include "model/app/editor_app.h"

namespace qv::special_vars {

namespace {

// The roles in the order of the settings block's system-variable rows.
constexpr std::array<std::string_view, kRoleCount> kRoleLabels{
    "当前活动画面:", "当前活动子窗口:", "当前系统时间(年):", "当前系统时间(月):",
    "当前系统时间(日):", "当前系统时间(时):", "当前系统时间(分):", "当前系统时间(秒):",
    "当前系统时间(星期):", "背光亮度:", "背光延时:", "按键音控制:",
    "当前用户:", "初级口令:", "高级口令:", "超级口令:",
};
static_assert(kRoleCount == settings::kSystemVarIndexCount);
// Built at compile time from each role's settings slot, so the labels' order must follow
// SystemVarIndex order; the static_assert keeps the two counts equal.
constexpr std::array<RoleSlot, kRoleCount> kRoleSlots = [] {
    std::array<RoleSlot, kRoleCount> slots{};
    for (std::size_t k = 0; k < kRoleCount; ++k)
        slots[k] = {static_cast<std::size_t>(settings::SystemVarIndex(static_cast<int>(k)).offset), kRoleLabels[k]};
    return slots;
}();

constexpr std::string_view kUnused = "不使用";

// The number fields in NumberFieldId order: their members and ranges (the framework's plain
// range prompt, naming no field).
constexpr std::array<int SpecialVarsPage::*, NumberFieldCount> kFieldMembers{
    &SpecialVarsPage::promStart, &SpecialVarsPage::promLength, &SpecialVarsPage::outputPortAddress};
// Empty labels leave the refusal's message empty too, so it shows the plain range prompt; the
// position in this array is the NumberFieldId reported as the field.
constexpr std::array<settings_page::NumberField, NumberFieldCount> kNumberFields{{
    {"", 0, kAddressMax},
    {"", 0, kPromRamLengthMax},
    {"", 0, kAddressMax},
}};

std::int32_t readInt(const ProjectSettings& s, settings::Field<std::int32_t> f) { return ProjectSettingsView(s).get(f); }
void writeInt(ProjectSettings& s, settings::Field<std::int32_t> f, std::int32_t v) { ProjectSettingsEditor(s).set(f, v); }

} // namespace

std::span<const RoleSlot, kRoleCount> RoleSlots() { return kRoleSlots; }

SpecialVarsPage LoadPage(const ProjectSettings& settings)
{
    SpecialVarsPage page;
    for (std::size_t i = 0; i < kRoleCount; ++i)
        page.roles[i] = readInt(settings, settings::SystemVarIndex(static_cast<int>(i)));
    page.promStart = readInt(settings, settings::kPromRamStart);
    page.promLength = readInt(settings, settings::kPromRamLength);
    page.outputPortAddress = readInt(settings, settings::kOutputPortAddress);
    return page;
}

std::optional<settings_page::FieldRefusal> CheckFields(const SpecialVarsPage& page)
{
    // Fields are checked in NumberFieldId order, so with both the start and the output port out of
    // range the start is reported.
    for (std::size_t f = 0; f < kNumberFields.size(); ++f) {
        const int v = page.*kFieldMembers[f];
        if (v < kNumberFields[f].low || v > kNumberFields[f].high)
            return settings_page::FieldRefusal{static_cast<int>(f), kNumberFields[f], {}};
    }
    return std::nullopt;
}

RoleChoices ChoicesFor(const HmiVarTable& table, std::int32_t slotValue)
{
    RoleChoices c;
    // The names are copied and "不使用" appended, so its entry sits at table.size(): with three
    // names, a slot of -1 selects 3, a slot of 2 selects 2, and a slot of 5 leaves -1.
    c.entries = table.name;
    c.entries.emplace_back(kUnused);
    if (slotValue == kNoVariable)
        c.selected = static_cast<int>(table.size());
    else if (slotValue >= 0 && static_cast<std::size_t>(slotValue) < table.size())
        c.selected = slotValue;
    return c;
}

CommitOutcome CommitPage(const SpecialVarsPage& page, ProjectSettings& settings)
{
    CommitOutcome out;
    out.fieldRefusal = CheckFields(page);
    if (out.fieldRefusal)
        return out;
    for (std::size_t i = 0; i < kRoleCount; ++i)
        writeInt(settings, settings::SystemVarIndex(static_cast<int>(i)), page.roles[i]);
    writeInt(settings, settings::kOutputPortAddress, page.outputPortAddress);

    const int start = page.promStart;
    const int length = page.promLength;
    // A length of 0 means no non-volatile range at all, so its start is not checked: a new
    // project (0, 0) must not be refused each time the page is accepted.
    if (length != 0 && start <= kSystemAreaLast) {
        out.rangeRefusal = text::kSystemAreaRefusal;
        return out;
    }
    // After CheckFields the start is at most 65535 and the length at most 10000, so the sum cannot
    // overflow; start 11950 with length 100 ends at 12050 and is refused, start 28 with length 100
    // passes.
    if (start + length > kPromRamEndMax) {
        out.rangeRefusal = text::kTotalRefusal;
        return out;
    }
    // Only a start or length that differs from the stored one is written and raises rangeChanged,
    // so accepting an unchanged page never asks for slot 0 to be cleared.
    if (start != readInt(settings, settings::kPromRamStart) || length != readInt(settings, settings::kPromRamLength)) {
        writeInt(settings, settings::kPromRamStart, start);
        writeInt(settings, settings::kPromRamLength, length);
        out.rangeChanged = true;
    }
    // Raised on every accepted nonzero length, changed or not.
    out.nonVolatileNotice = length != 0;
    return out;
}

CommitOutcome ApplyToProject(CEditorApp& app, const SpecialVarsPage& page, const ClearSavedSlot& clearSlot,
                             const TellOutcome& tell)
{
    CDrawDoc* doc = app.ProjectDoc();
    if (!doc)
        return {};
    CommitOutcome out = CommitPage(page, doc->m_ProjectSettings);
    if (out.fieldRefusal)
        return out;
    // The saved range no longer matches the variables it held.
    if (out.rangeChanged && clearSlot)
        clearSlot(0);
    // Also runs after a range refusal, whose text is in rangeRefusal; the project is saved either
    // way, with roles and output port already written.
    if (tell)
        tell(out);
    (void)doc->DoFileSave(); // a failure has been shown; the edit stays in memory
    doc->UpdateAllViews(nullptr);
    return out;
}

} // namespace qv::special_vars
