#pragma once
// The settings block every document stores (1024 bytes): in the project document the ports,
// the panel's options and the system variables' rows; in a window document that window's own
// options. Each field is declared here once; the document, the settings pages, the simulator
// and the compiler's start map reach those bytes only through these fields. Bytes no field
// names are kept as loaded.
#include "model/params/param_field.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

inline constexpr std::size_t kProjectSettingsSize = 1024;
using ProjectSettings = std::array<std::uint8_t, kProjectSettingsSize>;

struct ProjectSettingsTag {};
using ProjectSettingsView = ParamView<ProjectSettingsTag>;
using ProjectSettingsEditor = ParamView<ProjectSettingsTag, std::uint8_t>;

namespace settings {

template <class T>
using Field = ParamField<T, ProjectSettingsTag>;

// ---- a window document's own options (the screen and sub-window dialogs) ----
inline constexpr Field<std::uint8_t> kModeless{0};    // a click outside the sub-window closes it in run mode
inline constexpr Field<std::int32_t> kCentred{76};    // the sub-window is centred in the screen
// Shown in the third layer; m_ChildWindow never switches to such a sub-window and its frame
// item carries the system flag.
inline constexpr Field<std::int32_t> kThirdLayer{80};

// ---- the rows of the 16 system variables, in the order of the special-variables page ----
inline constexpr int kSystemVarIndexCount = 16;
constexpr Field<std::int32_t> SystemVarIndex(int k) { return {4 + 4 * k}; }

// ---- the panel options: the compile confirmation edits them, the settings page keeps them ----
inline constexpr Field<std::uint8_t> kMouseMode{68};
inline constexpr Field<std::uint8_t> kPanelOption{69};      // no page sets it; the start map carries it
inline constexpr Field<std::uint8_t> kFlashSizeCode{70};
inline constexpr Field<std::uint8_t> kColourDepthCode{71};  // a new project: 1, "16位色 (默认)"
inline constexpr Field<std::int32_t> kUpdateCheckLayers{84}; // 0..2; the compiler keeps the low byte
inline constexpr Field<std::int32_t> kBuzzerCoefficient{220};
inline constexpr Field<std::int32_t> kLcdRotated{264};

// ---- the serial ports ----
// A port's PLC link times, in units of 5 ms, in the order of a mapping record's times.
struct PlcLinkTimes {
    Field<std::int32_t> commDelay, ackDelay, timeout;
};
struct PortSettings {
    Field<std::int32_t> protocol;
    Field<std::int32_t> protocolParam;  // the maximum frame length
    Field<std::int32_t> dataBits;       // 0: 8, 1: 7, 2: 6, 3: 5
    Field<std::int32_t> parity;         // 0: "N", 1: "O", 2: "E"
    Field<std::int32_t> stopBits;       // 0: 1, 1: 2
    PlcLinkTimes link;
};
// Port 1 and port 2.
inline constexpr std::array<PortSettings, 2> kPorts{{
    {{112}, {116}, {128}, {148}, {156}, {{164}, {168}, {172}}},
    {{120}, {124}, {132}, {152}, {160}, {{188}, {192}, {196}}},
}};

// ---- the variable memory ----
inline constexpr Field<std::int32_t> kPromRamStart{136};  // the range saved every second
inline constexpr Field<std::int32_t> kPromRamLength{140};
inline constexpr Field<std::int32_t> kNoAutoAddressAdjust{216};
inline constexpr Field<std::int32_t> kOutputPortAddress{224};  // the special-variables page's

// ---- the settings page's panel options ----
inline constexpr Field<std::int32_t> kNoPowerUpCalibration{144};  // "禁止上电5秒检测校准"
inline constexpr Field<std::int32_t> kProjectPassword{212};       // "工程密码:"
inline constexpr Field<std::int32_t> kUploadMode{268};            // 1, 2 or 4 (the auto-upload radios), 0 none
inline constexpr Field<std::int32_t> kPanelWord{272};             // no page sets it; the start map carries it
inline constexpr Field<std::int32_t> kIdleReturnOn{276};          // return to a screen after a time without input
inline constexpr Field<std::int32_t> kIdleReturnSeconds{280};     // 0..65535
inline constexpr Field<std::int32_t> kIdleReturnScreen{284};      // 0..255

// ---- slave addresses, shared by both ports ("其它设置") ----
inline constexpr Field<std::int32_t> kNoCommAtSlaveZero{228};     // slave address 0 means no communication
inline constexpr Field<std::int32_t> kDynamicSlaveAddress{232};
inline constexpr Field<std::int32_t> kSlaveAddressOffset{236};
inline constexpr Field<std::uint16_t> kSlaveHmiStart{288};        // the Modbus slave's first HMI variable address
inline constexpr Field<std::uint16_t> kSlaveRegisterStart{290};   // its first register address

// ---- the HMI variable copy ("HMI变量拷贝设置"), once per project ----
inline constexpr Field<std::int32_t> kCopyLocalAddress{240};
inline constexpr Field<std::int32_t> kCopyIndependentScreens{244};
inline constexpr Field<std::int32_t> kCopyCustomRange{248};  // own range: its start and length
inline constexpr Field<std::int32_t> kCopyStart{252};
inline constexpr Field<std::int32_t> kCopyLength{256};
inline constexpr Field<std::int32_t> kCopyIntervalMs{260};

} // namespace settings
} // namespace qv
