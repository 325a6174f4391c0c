/*
 * Holds the two static tables the start map is filled from and hands them out as read-only spans.
 * One says which settings fields are copied to which start map offsets and how wide; the other
 * says which system window's number goes at which offset.
 */
#include "compiler/image/image_layout.h"

#include <algorithm>
#include <array>

namespace qv::image {
namespace {

// kCopies is constexpr, so CopyOf's throw on a too-wide width stops the build instead of running.
// The idle-return entries take 1, 1 and 2 bytes, filling 0x128 up to 0x12C.
constexpr std::array<SettingsCopy, 24> kCopies{{
    CopyOf(0x0B8, settings::kMouseMode),
    CopyOf(0x0B9, settings::kPanelOption),
    CopyOf(0x0BA, settings::kFlashSizeCode),
    CopyOf(0x0BB, settings::kColourDepthCode),
    CopyOf(0x0D4, settings::kPorts[0].protocol),
    CopyOf(0x0D8, settings::kPorts[0].protocolParam),
    CopyOf(0x0DC, settings::kPorts[1].protocol),
    CopyOf(0x0E0, settings::kPorts[1].protocolParam),
    CopyOf(0x0F0, settings::kNoPowerUpCalibration),
    CopyOf(0x0F8, settings::kProjectPassword),
    CopyOf(0x100, settings::kBuzzerCoefficient),
    CopyOf(0x104, settings::kPromRamStart),
    CopyOf(0x108, settings::kPromRamLength),
    CopyOf(0x110, settings::kNoCommAtSlaveZero),
    CopyOf(0x114, settings::kDynamicSlaveAddress),
    CopyOf(0x118, settings::kSlaveAddressOffset),
    CopyOf(0x11C, settings::kLcdRotated),
    CopyOf(0x120, settings::kUploadMode),
    CopyOf(0x124, settings::kPanelWord),
    CopyOf(0x128, settings::kIdleReturnOn, 1),
    CopyOf(0x129, settings::kIdleReturnScreen, 1),
    CopyOf(0x12A, settings::kIdleReturnSeconds, 2),
    CopyOf(0x12C, settings::kSlaveHmiStart),
    CopyOf(0x12E, settings::kSlaveRegisterStart),
}};

// The eleven windows of the start map.
const std::array<SystemWindow, 11> kWindows{{
    {0x070, syswin::NumericKeypad},
    {0x071, syswin::SystemSettings},
    {0x072, syswin::Login},
    {0x073, syswin::AccessWarning},
    {0x074, syswin::WrongPassword},
    {0x075, syswin::LogoutConfirm},
    {0x076, syswin::LoggedOut},
    {0x077, syswin::SaveConfirm},
    {0x0C0, syswin::SystemKeyboard},
    {0x0EC, syswin::Port1NoReply},
    {0x0ED, syswin::Port2NoReply},
}};

} // namespace

// Both spans view static arrays, so they stay valid for the whole run.
std::span<const SettingsCopy> startMapSettingsCopies() { return kCopies; }
// Offsets 0x070 to 0x077 form one run; the other three sit at 0x0C0, 0x0EC and 0x0ED.
std::span<const SystemWindow> startMapWindows() { return kWindows; }

} // namespace qv::image
