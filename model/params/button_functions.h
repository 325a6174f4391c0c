#pragma once
// A button's function: the text its string list stores (entry 3), the code and argument its
// item carries to the panel, and what it does when pressed. The pages list these texts, the
// compiler codes them, the simulator runs them and the painter shows the latched keys down.
// A function is a window's file name, a keyboard key (键盘 and the key's name in double
// quotes) or one of the system functions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::buttonfn {

// The item's function code; a key's argument is its key's, a window's its list position.
inline constexpr std::uint8_t kScreenCode = 228;
inline constexpr std::uint8_t kSubWindowCode = 229;
inline constexpr std::uint8_t kKeyCode = 230;
inline constexpr std::uint8_t kNoFunctionCode = 244;

// --- keys ---------------------------------------------------------------------------------

namespace key {
inline constexpr std::string_view Minus = "-";
inline constexpr std::string_view Point = ".";
inline constexpr std::string_view Back = "后退";
inline constexpr std::string_view Clear = "清除";
inline constexpr std::string_view Ok = "确定";
inline constexpr std::string_view Cancel = "取消";
inline constexpr std::string_view Enter = "Enter";
inline constexpr std::string_view CapsLock = "Capslk";
inline constexpr std::string_view Shift = "Shift";
inline constexpr std::string_view Space = "空格";
inline constexpr std::string_view PinyinSwitch = "PingYinSwitch";
inline constexpr std::string_view Insert = "Ins"; // latched by the run time; no item code
// The full keyboard's punctuation keys, each named for its two characters.
inline constexpr std::string_view Grave = "`或~";
inline constexpr std::string_view Equals = "=或+";
inline constexpr std::string_view LeftBracket = "[或{";
inline constexpr std::string_view RightBracket = "]或}";
inline constexpr std::string_view Backslash = "\\或|";
inline constexpr std::string_view Semicolon = ";或:";
inline constexpr std::string_view Quote = "'或\"";
inline constexpr std::string_view Comma = ",或<";
inline constexpr std::string_view Slash = "/或?";
} // namespace key

struct NamedKey {
    std::string_view name;
    std::uint8_t argument;
    char plain = 0;   // the character the key types into a text, 0: none
    char shifted = 0; // with shift
};
// The keys of a fixed argument; a digit or letter key's argument follows from its character.
inline constexpr std::array<NamedKey, 20> kNamedKeys{{
    {key::Minus, 10, '-', '_'},
    {key::Point, 11, '.', '>'},
    {key::Back, 12},
    {key::Clear, 13},
    {key::Ok, 14},
    {key::Cancel, 15},
    {key::Enter, 16},
    {key::CapsLock, 17},
    {key::Shift, 18},
    {key::Space, 19, ' ', ' '},
    {key::Grave, 30, '`', '~'},
    {key::Equals, 31, '=', '+'},
    {key::LeftBracket, 32, '[', '{'},
    {key::RightBracket, 33, ']', '}'},
    {key::Backslash, 34, '\\', '|'},
    {key::Semicolon, 35, ';', ':'},
    {key::Quote, 36, '\'', '"'},
    {key::Comma, 37, ',', '<'},
    {key::Slash, 38, '/', '?'},
    {key::PinyinSwitch, 46},
}};
// What the digit keys 0..9 type with shift.
inline constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

// The full keyboard's punctuation keys, in the order the pages list them.
inline constexpr std::array<std::string_view, 11> kPunctuationKeys{
    key::Grave, key::Equals, key::LeftBracket, key::RightBracket, key::Backslash, key::Semicolon,
    key::Quote, key::Shift, key::Comma, key::Slash, key::Space};

// The item argument of a key: 0..9 for a digit, the character for a letter A..Z, the table's
// for a named key; nullopt for a key the panel does not know.
std::optional<std::uint8_t> keyArgument(std::string_view keyName);

// The character a digit, '-', '.', punctuation or space key types, with or without shift;
// nullopt for the other keys (letters follow the caps lock as well).
std::optional<char> keyCharacter(std::string_view keyName, bool shift);

// A keyboard key's function text: 键盘 and the key's name in double quotes.
inline constexpr std::string_view kKeyPrefix = "键盘\"";
std::string keyFunctionText(std::string_view keyName);
// The key a function text names, when it is a keyboard key's.
std::optional<std::string_view> keyOfFunctionText(std::string_view text);

// --- system functions ---------------------------------------------------------------------

enum class SystemAction { OperateVariable, TouchCalibration, Login, Logout, SaveSettings, UserCode };

// Which windows' pages offer a system function.
enum class Offer { Everywhere, SettingsScreen, Never };

struct SystemFunction {
    std::string_view text; // GBK
    SystemAction action;
    std::uint8_t code;
    Offer offer;
};

// In the order the pages list them.
inline constexpr std::array<SystemFunction, 6> kSystemFunctions{{
    {"操作变量", SystemAction::OperateVariable, 235, Offer::Everywhere},
    {"触摸屏校准", SystemAction::TouchCalibration, 231, Offer::Everywhere},
    {"系统登陆", SystemAction::Login, 232, Offer::Everywhere},
    {"系统注销", SystemAction::Logout, 233, Offer::Everywhere},
    {"系统保存", SystemAction::SaveSettings, 234, Offer::SettingsScreen},
    // Runs the button's own user code, which reads the button through the variable memory.
    {"执行用户代码", SystemAction::UserCode, kNoFunctionCode, Offer::Never},
}};

// nullptr when `text` is no system function's.
const SystemFunction* systemFunction(std::string_view text);
constexpr std::string_view textOf(SystemAction action) { return kSystemFunctions[static_cast<std::size_t>(action)].text; }

inline constexpr std::string_view kOperateVariable = textOf(SystemAction::OperateVariable);
inline constexpr std::string_view kUserCode = textOf(SystemAction::UserCode);

} // namespace qv::buttonfn
