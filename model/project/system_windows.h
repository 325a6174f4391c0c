#pragma once
// The windows the panel's firmware and the simulator find by file name: ten system
// sub-windows and the system settings screen. One table for the model and the compiler.
#include <array>
#include <span>
#include <string_view>

namespace qv {

namespace syswin {
inline constexpr std::string_view NumericKeypad = "数字键盘.dlg";
inline constexpr std::string_view SystemSettings = "系统设置.drw";
inline constexpr std::string_view Login = "系统登陆.dlg";
inline constexpr std::string_view AccessWarning = "权限警告.dlg";
inline constexpr std::string_view WrongPassword = "密码错误.dlg";
inline constexpr std::string_view LogoutConfirm = "注销确认.dlg";
inline constexpr std::string_view LoggedOut = "已经注销.dlg";
inline constexpr std::string_view SaveConfirm = "保存确认.dlg";
inline constexpr std::string_view SystemKeyboard = "系统键盘.dlg";
inline constexpr std::string_view Port1NoReply = "串口1无响应.dlg";
inline constexpr std::string_view Port2NoReply = "串口2无响应.dlg";

// The groups the editor, the pages, the simulator and the generator read.

// Windows whose buttons offer only keys; the full keyboard adds Enter, letters and punctuation.
inline constexpr std::array<std::string_view, 3> kKeyOnlyWindows{NumericKeypad, Login, SystemKeyboard};
// Windows a numeric input box is drawn in.
inline constexpr std::array<std::string_view, 2> kNumericInputWindows{NumericKeypad, Login};
// Windows that show a note or a question: their buttons get the key 取消, a question's also 确定.
inline constexpr std::array<std::string_view, 7> kMessageWindows{
    AccessWarning, LoggedOut, WrongPassword, LogoutConfirm, SaveConfirm, Port1NoReply, Port2NoReply};
inline constexpr std::array<std::string_view, 2> kQuestionWindows{LogoutConfirm, SaveConfirm};
// The window a port's silent PLC opens, by port.
inline constexpr std::array<std::string_view, 2> kPortNoReply{Port1NoReply, Port2NoReply};
// The system types the new sub-window dialog offers after the ordinary window, by type index - 1.
inline constexpr std::array<std::string_view, 2> kNewSubWindowTypes{SystemKeyboard, NumericKeypad};

bool inGroup(std::span<const std::string_view> group, std::string_view fileNameGbk);
} // namespace syswin

// The sub-windows a project always keeps (the run time opens them by name), in the order
// they are imported together; three more of the table are shown as system windows.
inline constexpr std::array<std::string_view, 7> kUndeletableSubWindows{
    syswin::SystemKeyboard, syswin::NumericKeypad, syswin::Login,       syswin::AccessWarning,
    syswin::WrongPassword,  syswin::Port1NoReply,  syswin::Port2NoReply};

// The one system screen.
inline constexpr std::string_view kSystemScreen = syswin::SystemSettings;

// Folder of the base folder's "images" that holds the files of the special windows and, in
// its "images" subfolder, their pictures.
inline constexpr std::string_view kSpecialWindowFolder = "images\\SpecialWindow";

struct SystemWindowName {
    std::string_view fileName; // GBK, extension included
    bool screen;               // the settings screen; every other entry is a sub-window
};

// All eleven, in the order above.
std::span<const SystemWindowName> systemWindows();

// True for the ten system sub-windows (whole file name, ".dlg" included, exact bytes).
bool isSystemSubWindow(std::string_view fileNameGbk);

bool IsUndeletableSubWindow(std::string_view fileNameGbk);

} // namespace qv
