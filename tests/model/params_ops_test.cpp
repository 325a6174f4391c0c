// The document broadcasts reach every object through the reference upkeep, and the
// creation defaults work against a real application and project.
#include "model/params/blocks/button_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/block_bytes.h"
#include "model/params/button_functions.h"
#include "model/params/kind_defaults.h"
#include "model/params/object_var_refs.h"
#include "tests/model/vars_fixture.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace qv {
namespace {

// Points the global document environment at a project document, with fixed page margins of 38 and
// a real VarReferenceOps, so window broadcasts run the real reference upkeep.
class EnvWithOps : public DocumentEnvironment {
public:
    explicit EnvWithOps(CDrawDoc& project) : project_(project) {}
    CDrawDoc* ProjectDocument() const override { return &project_; }
    Point PageMargins() const override { return {38, 38}; }
    ObjectVarReferenceOps* VarReferenceOps() override { return &ops; }
    // Public so tests can set the move source and reset or read the address maxima.
    qv::VarReferenceOps ops;

private:
    // Held by reference; the project must outlive this object.
    CDrawDoc& project_;
};

class Broadcasts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sixteen system rows, then v0..v7 as rows 16..23 at addresses 28, 32, ... 56.
        project.InitSystemVariables();
        for (int i = 0; i < 8; ++i)
            project.m_varTable.AppendRow(std::to_string(28 + 4 * i), "unsigned short", "v" + std::to_string(i), "0", "");
        // The environment is installed for each test and removed in TearDown, so no later test
        // sees a pointer to this fixture's destroyed members.
        setDocumentEnvironment(&env);
    }
    void TearDown() override { setDocumentEnvironment(nullptr); }

    // Writes only the index fields: bit at 16, hide at 36, write enable at 56 set to -1; address
    // and type fields stay zero until a broadcast refreshes them. The window owns the object; the
    // returned pointer is borrowed.
    CDrawObj* addSwitch(std::int32_t bit, std::int32_t hide)
    {
        auto obj = std::make_unique<CDrawRect>(Rect{100, 100, 200, 150});
        obj->SetKind(ShapeKind::BitSwitch);
        blockWriteI32(obj->m_Params, 16, bit);
        blockWriteI32(obj->m_Params, 36, hide);
        blockWriteI32(obj->m_Params, 56, -1);
        return window.AddObject(std::move(obj));
    }

    CDrawDoc project;
    CDrawDoc window;
    // Declared after project because it is initialized with a reference to it.
    EnvWithOps env{project};
};

TEST_F(Broadcasts, RenumberEveryObjectOfAWindow)
{
    // Switch a binds row 20 (v4) and hides on row 18 (v2); switch b binds row 16.
    CDrawObj* a = addSwitch(20, 18);
    CDrawObj* b = addSwitch(16, -1);
    // Deleting row 18 shifts a's bit from 20 to 19, whose address is 40 and type 3, and unbinds
    // a's hide; b on row 16 lies above the deleted row and keeps its index.
    window.RenumberAfterVarDelete(18);
    EXPECT_EQ(blockReadI32(a->m_Params, 16), 19);
    EXPECT_EQ(blockReadI32(a->m_Params, 20), 28 + 4 * 3);  // row 19 is v3
    EXPECT_EQ(a->m_Params[24], 3);
    EXPECT_EQ(blockReadI32(a->m_Params, 36), -1);
    EXPECT_EQ(blockReadI32(a->m_Params, 48), -1);
    EXPECT_EQ(blockReadI32(b->m_Params, 16), 16);

    // The move source is stored in the ops before the broadcast, which carries only the target:
    // row 16 moves to 19, so b goes from 16 to 19 and a's row 19 slides up to 18.
    env.ops.SetMoveSource(16);
    window.RenumberAfterVarMove(19);
    EXPECT_EQ(blockReadI32(a->m_Params, 16), 18);
    EXPECT_EQ(blockReadI32(b->m_Params, 16), 19);

    window.ClearVarReferences();
    EXPECT_FALSE(IsBindingValid(*a));
    EXPECT_EQ(blockReadI32(b->m_Params, 20), -1);
}

TEST_F(Broadcasts, RescaleAndMaxima)
{
    window.m_ptWindowOrigin = {0, 0};
    CDrawObj* a = addSwitch(16, -1);
    // Halving the page about the margin of 38: left 38 + (100 - 38) / 2 = 69, right 38 + (200 -
    // 38) / 2 = 119, bottom 38 + (150 - 38) / 2 = 94.
    window.RescaleObjects(800, 480, 400, 240, 0, 0);
    EXPECT_EQ(a->m_rcPosition, (Rect{69, 69, 119, 94}));

    auto curve = std::make_unique<CDrawRect>(Rect{});
    curve->SetKind(ShapeKind::Curve);
    blockWriteI32(curve->m_Params, blocks::curve::kPointCount.offset, 10);
    blockWriteI32(curve->m_Params, blocks::curve::kCurveCount.offset, 1);
    blockWriteI32(curve->m_Params, blocks::curve::kRecordBase, 17);  // v1 at 32, 2 bytes
    window.AddObject(std::move(curve));
    // The maxima are reset first so values from earlier objects or tests do not carry into the
    // checks.
    env.ops.ResetAddressMaxima();
    window.UpdateCurveAddressMax();
    window.UpdateStringAddressMax();
    // The curve's one record is bound to v1 at 32, two bytes per sample, so 10 points end at 32 +
    // 2 × 10 = 52; no character object exists, so the string maximum stays 0.
    EXPECT_EQ(env.ops.CurveAddressMax(), 32 + 2 * 10);
    EXPECT_EQ(env.ops.StringAddressMax(), 0);
}

class DefaultsOnAProject : public test::ProjectFixture {};

TEST_F(DefaultsOnAProject, ButtonCreatesItsVariablesAndSavesTheProject)
{
    CDrawDoc* screen = addWindow("win0.drw");
    // The project file is removed first so its presence afterwards proves the defaults saved the
    // project.
    std::filesystem::remove(dir / "p.hmi");
    CDrawObj* button = screen->AddObject(std::make_unique<CDrawRect>(Rect{0, 0, 80, 40}));
    button->SetKind(ShapeKind::Button);
    const KindDefaultsOutcome outcome = SetKindDefaults(*button, *app);
    EXPECT_EQ(outcome.varsCreated, 3);
    EXPECT_EQ(table().size(), 19u);
    EXPECT_EQ(table().address[16], "28");
    EXPECT_EQ(table().address[18], "36");
    // The write-enable reference is the third created variable, row 18 at address 36.
    EXPECT_EQ(blockReadI32(button->m_Params, 220), 36);
    EXPECT_TRUE(std::filesystem::exists(dir / "p.hmi"));
    EXPECT_EQ(button->m_strFiles[3], "win0.drw");

    CDrawObj* second = screen->AddObject(std::make_unique<CDrawRect>(Rect{0, 50, 80, 90}));
    second->SetKind(ShapeKind::Button);
    EXPECT_EQ(SetKindDefaults(*second, *app).varsCreated, 0);
    EXPECT_EQ(table().size(), 19u);
    // Neither button produced any prompt.
    EXPECT_TRUE(prompts.messages.empty());
}

// A keyboard key's function text is 键盘 and the key in double quotes; anything short of the
// closing quote names no key.
TEST(ButtonFunctionText, KeyTextsReadBackTheirKey)
{
    struct Case {
        std::string_view text;
        std::optional<std::string_view> key;
    };
    const Case cases[] = {
        {"键盘\"确定\"", "确定"}, {"键盘\"\"", ""},   {"键盘\"", std::nullopt}, {"键盘\"A", std::nullopt},
        {"键盘A\"", std::nullopt}, {"操作变量", std::nullopt}, {"", std::nullopt},
    };
    // An empty pair of quotes gives an empty key, which differs from no key at all.
    for (const Case& c : cases)
        EXPECT_EQ(buttonfn::keyOfFunctionText(c.text), c.key) << c.text;
    // Building a key's text and reading it back returns the same key.
    EXPECT_EQ(buttonfn::keyOfFunctionText(buttonfn::keyFunctionText("Shift")), "Shift");
}

// The item argument and the typed character of a key, at the ends of the digit and letter
// ranges and for named keys the panel or a text takes and does not take.
TEST(ButtonFunctionText, KeyArgumentsAndCharacters)
{
    struct Case {
        std::string_view key;
        std::optional<std::uint8_t> argument;
        std::optional<char> plain, shifted;
    };
    // Digits take their own value as argument and letters their character code; lower case, the
    // characters next to A and Z, and two-digit text take none. Letters and some named keys have
    // an argument but type no character.
    const Case cases[] = {
        {"0", 0, '0', ')'},          {"9", 9, '9', '('},          {"A", 'A', {}, {}},
        {"Z", 'Z', {}, {}},          {"a", {}, {}, {}},           {"@", {}, {}, {}},
        {"[", {}, {}, {}},           {"10", {}, {}, {}},          {"-", 10, '-', '_'},
        {"空格", 19, ' ', ' '},      {"'或\"", 36, '\'', '"'},    {"/或?", 38, '/', '?'},
        {"Shift", 18, {}, {}},       {"PingYinSwitch", 46, {}, {}}, {"Ins", {}, {}, {}},
        {"", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        EXPECT_EQ(buttonfn::keyArgument(c.key), c.argument);
        EXPECT_EQ(buttonfn::keyCharacter(c.key, false), c.plain);
        EXPECT_EQ(buttonfn::keyCharacter(c.key, true), c.shifted);
    }
}

} // namespace
} // namespace qv

