// The special-variables page: load and commit against the settings block and the project.
#include "tests/config/manager_fixture.h"
#include "config/special/special_vars_page.h"
#include "tests/fixtures/result_check.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qv::test {
namespace {

using namespace special_vars;

// A settings block with every byte different, so a stray write shows.
ProjectSettings patternedSettings()
{
    // Zero-initialised first, so every byte that the loop below does not reach stays 0.
    ProjectSettings s{};
    // Each byte gets (i*7+3) cut to 8 bits. Byte 0 is 3 and byte 36 is 255; byte 37 wraps to
    // 262-256 = 6. Because 7 is odd, values repeat only every 256 bytes.
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return s;
}

// These helpers reach the 32-bit ints in the block through blockWriteI32/blockReadI32, which take
// an int offset. The Field overloads forward f.offset, so tests can name a slot or give a raw byte
// offset.
void setInt(ProjectSettings& s, std::size_t offset, std::int32_t v) { blockWriteI32(s, static_cast<int>(offset), v); }
std::int32_t getInt(const ProjectSettings& s, std::size_t offset) { return blockReadI32(s, static_cast<int>(offset)); }
void setInt(ProjectSettings& s, settings::Field<std::int32_t> f, std::int32_t v) { setInt(s, static_cast<std::size_t>(f.offset), v); }
std::int32_t getInt(const ProjectSettings& s, settings::Field<std::int32_t> f) { return getInt(s, static_cast<std::size_t>(f.offset)); }

// Loading the page and committing it unchanged must write back exactly what was read. The
// patterned block makes any write to a byte outside the page's fields show as a mismatch.
TEST(SpecialVarsPage, LoadThenCommitKeepsEveryByte)
{
    ProjectSettings s = patternedSettings();
    setInt(s, settings::kPromRamStart, 100);
    setInt(s, settings::kPromRamLength, 50);
    setInt(s, settings::kOutputPortAddress, 4000);
    const ProjectSettings before = s;
    // CommitPage changes s in place and returns only the flags and refusals.
    const CommitOutcome out = CommitPage(LoadPage(s), s);
    EXPECT_EQ(s, before);
    EXPECT_FALSE(out.rangeChanged);
    EXPECT_TRUE(out.rangeRefusal.empty());
    EXPECT_TRUE(out.nonVolatileNotice); // unchanged range with a length still shows the notice
}

// Slot k sits at byte 4*(k+1): the first at 4, the second at 8, the last at 4*kRoleCount.
TEST(SpecialVarsPage, RoleSlotsAreTheSixteenIntsFromByteFour)
{
    const auto slots = RoleSlots();
    for (std::size_t k = 0; k < kRoleCount; ++k)
        EXPECT_EQ(slots[k].offset, 4 * (k + 1));
    EXPECT_EQ(slots.front().label, "当前活动画面:");
    EXPECT_EQ(slots.back().label, "超级口令:");
}

TEST(SpecialVarsPage, EachFieldRoundTrips)
{
    ProjectSettings s{};
    SpecialVarsPage page;
    // iota gives roles 20, 21, 22, and so on. roles[3] is then replaced, so byte 16 holds
    // kNoVariable and byte 20 holds roles[4] = 24.
    std::iota(page.roles.begin(), page.roles.end(), 20);
    page.roles[3] = kNoVariable;
    page.promStart = 28;
    page.promLength = 100;
    page.outputPortAddress = 65535;
    // ASSERT stops the test here, because a refused commit would leave s zeroed and the checks
    // below would mislead.
    ASSERT_FALSE(CommitPage(page, s).fieldRefusal);
    const SpecialVarsPage loaded = LoadPage(s);
    EXPECT_EQ(loaded.roles, page.roles);
    EXPECT_EQ(loaded.promStart, 28);
    EXPECT_EQ(loaded.promLength, 100);
    EXPECT_EQ(loaded.outputPortAddress, 65535);
    EXPECT_EQ(getInt(s, 16), kNoVariable); // slot 4, the clock month
    EXPECT_EQ(getInt(s, 20), 24);
    EXPECT_EQ(getInt(s, settings::kOutputPortAddress), 65535);
}

// storedStart and storedLength are the range expected in the block after the commit. An empty
// refusal means the range was accepted.
struct RangeCase {
    const char* what;
    int start, length;
    int storedStart, storedLength; // afterwards
    bool changed, notice;
    std::string_view refusal;
};

// The rules come from the cases. The start must be 28 or more, and start+length may not exceed
// 12000: 11000+1000 passes, 11000+1001 is refused. Resubmitting the stored range is not a change
// but still gives the notice. Length 0 with start 0 is a change with no notice.
TEST(SpecialVarsPage, NonVolatileRangeRules)
{
    const std::string_view systemArea = "非易失性变量PROM_RAM起始地址不能是系统变量区（0至27）！！！";
    const std::string_view total = "非易失性变量PROM_RAM的总数量不得大于12000字节大小！！！";
    // Stored range before each case: start 500, length 20.
    const RangeCase cases[] = {
        {"first free byte", 28, 100, 28, 100, true, true, {}},
        {"system area", 0, 100, 500, 20, false, false, systemArea},
        {"last system byte", 27, 1, 500, 20, false, false, systemArea},
        {"one past the total", 11000, 1001, 500, 20, false, false, total},
        {"exactly the total", 11000, 1000, 11000, 1000, true, true, {}},
        {"unchanged", 500, 20, 500, 20, false, true, {}},
        {"switched off", 0, 0, 0, 0, true, false, {}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh block, so an earlier commit cannot carry into the next
        // one.
        ProjectSettings s = patternedSettings();
        setInt(s, settings::kPromRamStart, 500);
        setInt(s, settings::kPromRamLength, 20);
        SpecialVarsPage page = LoadPage(s);
        page.promStart = c.start;
        page.promLength = c.length;
        page.outputPortAddress = 77;
        page.roles[0] = 9;
        const CommitOutcome out = CommitPage(page, s);
        EXPECT_EQ(out.rangeRefusal, c.refusal);
        EXPECT_EQ(out.rangeChanged, c.changed);
        EXPECT_EQ(out.nonVolatileNotice, c.notice);
        EXPECT_EQ(getInt(s, settings::kPromRamStart), c.storedStart);
        EXPECT_EQ(getInt(s, settings::kPromRamLength), c.storedLength);
        // The other fields are stored whatever the range rule said.
        EXPECT_EQ(getInt(s, settings::kOutputPortAddress), 77);
        // Byte 4 is roles[0]'s slot.
        EXPECT_EQ(getInt(s, 4), 9);
    }
}

// An out-of-range field refuses the whole commit, unlike a range refusal: the block stays byte for
// byte as before, role slots included.
TEST(SpecialVarsPage, FieldOutOfRangeLeavesTheSettingsUntouched)
{
    // The pointer-to-member lets each case break exactly one field.
    struct Bad {
        int SpecialVarsPage::*field;
        int value;
    };
    const Bad cases[] = {
        {&SpecialVarsPage::promStart, -1},
        {&SpecialVarsPage::promStart, 65536},
        {&SpecialVarsPage::promLength, 10001},
        {&SpecialVarsPage::outputPortAddress, 65536},
        {&SpecialVarsPage::outputPortAddress, -5},
    };
    for (const Bad& c : cases) {
        ProjectSettings s = patternedSettings();
        const ProjectSettings before = s;
        SpecialVarsPage page = LoadPage(s);
        page.roles.fill(1);
        // Valid baseline values, so only the field set on the next line can fail.
        page.promStart = 100, page.promLength = 10, page.outputPortAddress = 5;
        page.*c.field = c.value;
        const CommitOutcome out = CommitPage(page, s);
        ASSERT_TRUE(out.fieldRefusal) << c.value;
        // The refusal carries the broken field's bounds. promLength is checked against
        // kPromRamLengthMax (10001 fails); promStart and outputPortAddress are checked against
        // kAddressMax (65536 fails).
        EXPECT_EQ(out.fieldRefusal->range.high, c.field == &SpecialVarsPage::promLength ? kPromRamLengthMax : kAddressMax);
        EXPECT_FALSE(out.rangeChanged);
        EXPECT_EQ(s, before) << c.value;
    }
}

TEST(SpecialVarsPage, RoleChoicesListNamesThenUnused)
{
    HmiVarTable t;
    t.AppendRow("0", "unsigned char", "a", "0", "");
    t.AppendRow("1", "unsigned char", "b", "0", "");
    struct Case {
        std::int32_t slot;
        int selected;
    };
    // From the cases: a slot naming a row selects that row's index. kNoVariable selects the
    // trailing unused entry, index 2. A slot past the table (2) or negative (-7) selects -1.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{kNoVariable, 2}, Case{2, -1}, Case{-7, -1}}) {
        const RoleChoices r = ChoicesFor(t, c.slot);
        EXPECT_EQ(r.entries, (std::vector<std::string>{"a", "b", "不使用"}));
        EXPECT_EQ(r.selected, c.selected) << c.slot;
    }
}

class SpecialVarsProjectTest : public VarProjectTest {};

TEST_F(SpecialVarsProjectTest, ApplyStoresSavesAndClearsSlotZeroOnlyWhenTheRangeChanged)
{
    std::vector<int> cleared;
    // This records every slot that ApplyToProject asks to clear and reports success.
    const ClearSavedSlot clear = [&](int slot) {
        cleared.push_back(slot);
        return true;
    };
    SpecialVarsPage page = LoadPage(app->ProjectDoc()->m_ProjectSettings);
    page.promStart = 28;
    page.promLength = 100;
    page.outputPortAddress = 300;
    // The notice is told before the project is saved: the file still holds the old range.
    std::vector<SpecialVarsPage> onDiskWhenTold;
    // The callback reopens the project file and keeps its page as it stood when the outcome was
    // told.
    const TellOutcome tell = [&](const CommitOutcome&) {
        CDrawDoc onDisk;
        ASSERT_TRUE(Succeeded(onDisk.OnOpenDocument(hmi())));
        onDiskWhenTold.push_back(LoadPage(onDisk.m_ProjectSettings));
    };
    CommitOutcome out = ApplyToProject(*app, page, clear, tell);
    EXPECT_TRUE(out.nonVolatileNotice);
    EXPECT_EQ(cleared, std::vector<int>{0});
    ASSERT_EQ(onDiskWhenTold.size(), 1u);
    // The file still holds the old start, so the save comes after the notice.
    EXPECT_NE(onDiskWhenTold[0].promStart, 28);
    EXPECT_FALSE(app->ProjectDoc()->IsModified());

    // The saved project file holds the new values.
    CDrawDoc reread;
    ASSERT_TRUE(Succeeded(reread.OnOpenDocument(hmi())));
    const SpecialVarsPage loaded = LoadPage(reread.m_ProjectSettings);
    EXPECT_EQ(loaded.promStart, 28);
    EXPECT_EQ(loaded.promLength, 100);
    EXPECT_EQ(loaded.outputPortAddress, 300);

    // Reapplying the saved values leaves the range unchanged. The notice still shows, but no slot
    // is cleared, so the count stays 1.
    out = ApplyToProject(*app, loaded, clear);
    EXPECT_TRUE(out.nonVolatileNotice);
    EXPECT_EQ(cleared.size(), 1u);

    // A refused range clears nothing.
    page.promStart = 3;
    out = ApplyToProject(*app, page, clear);
    EXPECT_FALSE(out.rangeRefusal.empty());
    EXPECT_EQ(cleared.size(), 1u);
}

} // namespace
} // namespace qv::test
