/*
 * Keeps the table of the eleven system window file names, in which only the settings screen is
 * flagged as a screen, and answers membership questions by exact byte comparison.
 * isSystemSubWindow scans that table and skips the screen entry, while the undeletable check goes
 * through inGroup, a linear find over any fixed group.
 */
#include "model/project/system_windows.h"

#include <algorithm>
#include <array>

namespace qv {

namespace {

constexpr std::array<SystemWindowName, 11> kSystemWindows{{
    {syswin::NumericKeypad, false},
    {syswin::SystemSettings, true},
    {syswin::Login, false},
    {syswin::AccessWarning, false},
    {syswin::WrongPassword, false},
    {syswin::LogoutConfirm, false},
    {syswin::LoggedOut, false},
    {syswin::SaveConfirm, false},
    {syswin::SystemKeyboard, false},
    {syswin::Port1NoReply, false},
    {syswin::Port2NoReply, false},
}};

} // namespace

std::span<const SystemWindowName> systemWindows() { return kSystemWindows; }

bool isSystemSubWindow(std::string_view fileNameGbk)
{
    // The screen entry never matches, so passing the settings screen's own name returns false.
    return std::any_of(kSystemWindows.begin(), kSystemWindows.end(),
                       [&](const SystemWindowName& w) { return !w.screen && w.fileName == fileNameGbk; });
}

bool IsUndeletableSubWindow(std::string_view fileNameGbk) { return syswin::inGroup(kUndeletableSubWindows, fileNameGbk); }

bool syswin::inGroup(std::span<const std::string_view> group, std::string_view fileNameGbk)
{
    // A name that differs only in case or extension is not a member.
    return std::find(group.begin(), group.end(), fileNameGbk) != group.end();
}

} // namespace qv
