/*
 * Describes the fixed system windows as lists of placed elements and turns any one of them into a
 * drawing document. The windows are the on-screen keyboard, the numeric keypad, the login pad, the
 * one-line notes, the yes/no questions and the settings screen. storedLayouts builds the table
 * once, and specialWindowLayouts exposes it as WindowLayout values built once from it.
 * SpecialWindowBuilder::Build makes a CDrawDoc for one layout: it shifts every box by the page
 * margins and adds one rectangle object per element. Kind defaults are applied through a
 * GeneratorHost that binds no variables and copies pictures into the picture folder.
 */
#include "gen/special_windows/special_windows.h"

#include "model/document/document_environment.h"
#include "model/params/blocks/area_block.h"
#include "model/params/blocks/button_block.h"
#include "model/params/blocks/number_block.h"
#include "model/params/button_functions.h"
#include "model/params/kind_defaults.h"
#include "model/params/var_refs.h"
#include "model/project/system_windows.h"
#include "model/tree/window_names.h"
#include "model/vars/hmi_var_table.h"
#include "platform/files/atomic_file.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"

#include <vector>

namespace qv::gen {

namespace {

using enum ElementType;
namespace key = buttonfn::key;

// A dialog's face covers it; the note and its buttons sit below.
constexpr Rect kNote{10, 20, 230, 50};
constexpr Rect kSingleButton{80, 70, 160, 104};
constexpr Rect kLeftButton{30, 70, 110, 104};
constexpr Rect kRightButton{130, 70, 210, 104};

// The keyboards: one row of key names per line; a key spans `units` cells.
struct KeyCell {
    // Also the action text the Key element carries into the button's function entry.
    std::string_view key;   // the key name of its function text
    std::string_view face{};  // empty: the key name
    // Width in cells; a wider key also swallows the gaps between the cells it covers.
    int units = 1;
};

// A 40-pixel key on a 42-pixel pitch leaves a 2-pixel gap to the next key and row.
constexpr int kKeyPitch = 42;
constexpr int kKeySize = 40;

// Every row adds up to 14 units, for example Caps 1 + nine letters + 2 + Enter 2, so all rows are
// 14*42-2 = 586 wide. From left 6 they end at 592, inside the 6..594 candidate bar; shorter rows
// are padded with default cells whose empty key ends the row.
constexpr KeyCell kKeyboardRows[][14] = {
    {{key::Grave, "`~"}, {"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}, {"0"}, {key::Minus}, {key::Equals, "=+"}, {key::Back}},
    {{"Q"}, {"W"}, {"E"}, {"R"}, {"T"}, {"Y"}, {"U"}, {"I"}, {"O"}, {"P"}, {key::LeftBracket, "[{"}, {key::RightBracket, "]}"}, {key::Backslash, "\\|"}, {key::Clear}},
    {{key::CapsLock, "Caps"}, {"A"}, {"S"}, {"D"}, {"F"}, {"G"}, {"H"}, {"J"}, {"K"}, {"L"}, {key::Semicolon, ";:"}, {key::Quote, "'\""}, {key::Enter, "Enter", 2}},
    {{key::Shift, "Shift", 2}, {"Z"}, {"X"}, {"C"}, {"V"}, {"B"}, {"N"}, {"M"}, {key::Comma, ",<"}, {key::Point}, {key::Slash, "/?"}, {key::Cancel, "取消", 2}},
    {{key::PinyinSwitch, "拼音", 3}, {key::Space, "空格", 11}},
};

// Four 1-unit keys per row: 4*42-2 = 166 wide, so from left 8 they end at 174, within the 184-wide
// entry above them.
constexpr KeyCell kKeypadRows[][4] = {
    {{"7"}, {"8"}, {"9"}, {key::Back}},
    {{"4"}, {"5"}, {"6"}, {key::Clear}},
    {{"1"}, {"2"}, {"3"}, {key::Cancel}},
    {{"0"}, {key::Point}, {key::Minus}, {key::Ok}},
};

// Lays out rows top to bottom one pitch apart, cells left to right; `x` restarts at `left` on each
// row.
template <std::size_t R, std::size_t N>
void addKeyRows(std::vector<Element>& out, const KeyCell (&rows)[R][N], int left, int top)
{
    for (std::size_t r = 0; r < R; ++r) {
        int x = left;
        const int y = top + static_cast<int>(r) * kKeyPitch;
        for (const KeyCell& cell : rows[r]) {
            // A default-constructed padding cell: the rest of the row is padding as well.
            if (cell.key.empty())
                break;
            // For units = 2: 2*42 - 2 = 82, spanning two cells with only the last gap left out.
            const int width = cell.units * kKeyPitch - (kKeyPitch - kKeySize);
            // The label is the face when one is given, else the key name itself; the action is
            // always the key name.
            out.push_back({Key, {x, y, x + width, y + kKeySize}, cell.face.empty() ? cell.key : cell.face, cell.key});
            x += cell.units * kKeyPitch;
        }
    }
}

std::vector<Element> keyboard()
{
    // The candidate bar takes the top strip, so the key rows start at 48. Five rows end at 48 +
    // 4*42 + 40 = 256, inside the 264-high window.
    std::vector<Element> e{{Candidates, {6, 6, 594, 40}, {}, {}}};
    addKeyRows(e, kKeyboardRows, 6, 48);
    return e;
}

// Without a prompt, the entry sits at 8..40 and the keys at 48..214 (window 216 high). With one,
// everything moves down 28, so the keys end at 242 (window 244 high).
std::vector<Element> keypad(std::string_view prompt)
{
    std::vector<Element> e;
    int top = 8;
    if (!prompt.empty()) {
        e.push_back({Text, {8, 8, 184, 32}, prompt, {}});
        top = 36;
    }
    e.push_back({Entry, {8, top, 184, top + 32}, {}, {}});
    addKeyRows(e, kKeypadRows, 8, top + 40);
    return e;
}

// A note with one button that closes it.
std::vector<Element> note(std::string_view text)
{
    // The button's action is the Cancel key, so confirming the note simply dismisses it.
    return {{Text, kNote, text, {}}, {Key, kSingleButton, "确定", key::Cancel}};
}

// A question whose OK runs the action the run time ties to the window.
std::vector<Element> question(std::string_view text)
{
    return {{Text, kNote, text, {}}, {Key, kLeftButton, "确定", key::Ok}, {Key, kRightButton, "取消", key::Cancel}};
}

// The three Value elements carry rows 9, 10 and 11. These are indexes into the variable table that
// Build fills with InitSystemVariables before placing them.
std::vector<Element> settingsScreen()
{
    return {
        {Text, {20, 10, 380, 40}, "系统设置", {}},
        {Text, {20, 60, 140, 90}, "背光亮度", {}},
        {Value, {150, 60, 250, 90}, {}, {}, 9},
        {Text, {20, 100, 140, 130}, "背光延时", {}},
        {Value, {150, 100, 250, 130}, {}, {}, 10},
        {Text, {20, 140, 140, 170}, "按键声音", {}},
        {Value, {150, 140, 250, 170}, {}, {}, 11},
        {Function, {20, 190, 110, 225}, "触摸屏校准", buttonfn::textOf(buttonfn::SystemAction::TouchCalibration)},
        {Function, {115, 190, 205, 225}, "系统登陆", buttonfn::textOf(buttonfn::SystemAction::Login)},
        {Function, {210, 190, 300, 225}, "系统注销", buttonfn::textOf(buttonfn::SystemAction::Logout)},
        {Function, {305, 190, 395, 225}, "系统保存", buttonfn::textOf(buttonfn::SystemAction::SaveSettings)},
    };
}

struct StoredLayout {
    std::string_view fileName;
    int width;
    int height;
    std::vector<Element> elements;
};

// A function-local static, built on the first call and shared after; the layout order here is the
// order specialWindowLayouts reports.
const std::vector<StoredLayout>& storedLayouts()
{
    static const std::vector<StoredLayout> layouts{
        {syswin::SystemKeyboard, 600, 264, keyboard()},
        {syswin::NumericKeypad, 192, 216, keypad({})},
        {syswin::Login, 192, 244, keypad("请输入密码")},
        {syswin::AccessWarning, 240, 120, note("权限不够,请先登陆!")},
        {syswin::WrongPassword, 240, 120, note("密码错误!")},
        {syswin::Port1NoReply, 240, 120, note("串口1无响应!")},
        {syswin::Port2NoReply, 240, 120, note("串口2无响应!")},
        {syswin::LogoutConfirm, 240, 120, question("确定要注销吗?")},
        {syswin::LoggedOut, 240, 120, note("已经注销!")},
        {syswin::SaveConfirm, 240, 120, question("确定保存系统设置吗?")},
        {syswin::SystemSettings, 800, 480, settingsScreen()},
    };
    return layouts;
}

ShapeKind kindOf(ElementType type)
{
    switch (type) {
    case Text: return ShapeKind::Text;
    case Key:
    case Function: return ShapeKind::Button;
    case Entry: return ShapeKind::NumericInput;
    case Value: return ShapeKind::RealTimeNumber;
    case Candidates: return ShapeKind::AreaControl;
    }
    // Reached only for a value outside the enumerators listed above.
    return ShapeKind::Rectangle;
}

// Serves applyKindDefaults while a window is generated: variable lookups go to the new document's
// table, and project-level hooks do nothing.
class GeneratorHost : public KindDefaultsHost {
public:
    GeneratorHost(const HmiVarTable& table, const std::filesystem::path& baseDir, const std::filesystem::path& pictureDir)
        : table_(table), baseDir_(baseDir), pictureDir_(pictureDir)
    {
    }
    // The generated windows bind no variables.
    Result<AddedVar> FindOrAddHmiVar(std::string_view, std::string_view, std::string_view, std::string_view) override
    {
        // Any default that tries to add a variable gets a failure, so nothing is created in the
        // table.
        return Failure{};
    }
    VarBinding ResolveVar(std::int32_t row) override { return varBindingOf(table_, row); }
    std::string CopyUserPicture(std::string_view stored) override
    {
        // The name is the part after the last backslash; an empty stored path gives an empty name.
        const auto parts = splitGbk(stored, '\\');
        const std::string name = parts.empty() ? std::string() : parts.back();
        const auto source = resolveStoredPath(baseDir_, stored);
        const auto dest = resolveStoredPath(pictureDir_, name);
        std::string bytes;
        std::error_code ec;
        // The folder is created, and the bytes written, only when both paths resolve and the
        // source reads in full; otherwise nothing is copied.
        if (source && dest && readWholeFile(*source, bytes)) {
            std::filesystem::create_directories(pictureDir_, ec);
            // A picture the generator cannot copy shows as missing in the window it makes.
            (void)writeFileAtomically(*dest, bytes);
        }
        // The returned path is the same whether or not the copy was written.
        return "\\UserPicture\\" + name;
    }
    // Generation has no simulation, header or user to tell, so these do nothing.
    void RebuildSimulation() override {}
    void WriteSysVarHeader() override {}
    void ShowError(std::string_view) override {}

private:
    const HmiVarTable& table_;
    std::filesystem::path baseDir_;
    std::filesystem::path pictureDir_;
};

} // namespace

// Built once from storedLayouts and kept in a static, so the span stays valid for the program's
// life.
std::span<const WindowLayout> specialWindowLayouts()
{
    static const std::vector<WindowLayout> views = [] {
        std::vector<WindowLayout> v;
        for (const StoredLayout& s : storedLayouts())
            v.push_back({s.fileName, s.width, s.height, s.elements});
        return v;
    }();
    return views;
}

SpecialWindowBuilder::SpecialWindowBuilder(std::filesystem::path baseDir, std::filesystem::path pictureDir)
    : baseDir_(std::move(baseDir)), pictureDir_(std::move(pictureDir))
{
}

// Each call makes a fresh document owned by the caller; the layout is only read.
std::unique_ptr<CDrawDoc> SpecialWindowBuilder::Build(const WindowLayout& layout)
{
    auto doc = std::make_unique<CDrawDoc>();
    // The 16 system rows are the same in every project, so the settings screen binds them.
    doc->InitSystemVariables();
    doc->SetTitle(std::string(layout.fileName));
    // The window size comes straight from the layout, for example 240 x 120 for each note.
    doc->m_ptWindowOrigin = {0, 0};
    doc->m_nWindowWidth = layout.width;
    doc->m_nWindowHeight = layout.height;
    GeneratorHost host(doc->m_varTable, baseDir_, pictureDir_);
    const Point margins = documentEnvironment().PageMargins();
    // Adds the margins to both corners; with margins (10, 10), kNote {10,20,230,50} becomes
    // {20,30,240,60}.
    const auto place = [&](const Rect& r) {
        return Rect{margins.x + r.left, margins.y + r.top, margins.x + r.right, margins.y + r.bottom};
    };

    // Only sub-windows get a face. It is added before the elements, so it is the document's first
    // object.
    const bool dialog = layout.fileName.ends_with(kSubWindowExtension);
    if (dialog) {
        CDrawObj* face = doc->AddObject(std::make_unique<CDrawRect>(place({0, 0, layout.width, layout.height})));
        face->SetKind(ShapeKind::Rectangle);
        applyKindDefaults(*face, host);
    }
    for (const Element& e : layout.elements) {
        CDrawObj* obj = doc->AddObject(std::make_unique<CDrawRect>(place(e.box)));
        obj->SetKind(kindOf(e.type));
        applyKindDefaults(*obj, host);
        // No reference points into a table the importing project does not have.
        const VarResolver resolve = [&](std::int32_t row) { return varBindingOf(doc->m_varTable, row); };
        // Any reference the defaults left is cleared against this document's own table before the
        // element's own data is set.
        clearVarRefs(obj->Kind(), obj->m_Params, resolve);
        switch (e.type) {
        case Text: obj->m_strName = std::string(e.label); break;
        case Key:
        case Function:
            obj->m_strName = std::string(e.label);
            // Grows the list to reach the function entry but never shrinks it.
            obj->m_strFiles.resize(std::max<std::size_t>(obj->m_strFiles.size(), blocks::button::kFunctionEntry + 1));
            obj->m_strFiles[blocks::button::kFunctionEntry] =
                e.type == Key ? buttonfn::keyFunctionText(e.action) : std::string(e.action);
            break;
        case Value:
            // Points the number's main reference at the row; the refresh then rebinds it against
            // this document's system rows.
            blocks::number::kKindRefs.ref(RefRole::Main).setIndexIn(obj->m_Params, e.row);
            refreshVarRefs(obj->Kind(), obj->m_Params, resolve);
            break;
        // The area's behaviour becomes the candidate bar that the keyboard fills.
        case Candidates: obj->SetParam(blocks::area::kBehaviour, blocks::area::kCandidateBar); break;
        case Entry: break;
        }
    }
    return doc;
}

} // namespace qv::gen
