/*
 * Fills the start map inside the header area and derives the RAM figures it carries. fillStartMap
 * zeroes the map, then writes geometry, window counters, picture and font counts, serial
 * parameters, system window indices, system variable addresses and raw settings copies at fixed
 * sm:: offsets. findWindowIndex maps a window file name to its list position, and windowRam and
 * sramNeed total the window records and per-port receive needs. The caller must set v.input and
 * pass the whole header area.
 */
#include "compiler/image/start_map.h"

#include "compiler/image/image_layout.h"
#include "compiler/image/le_bytes.h"
#include "model/protocols/serial_protocols.h"

#include <algorithm>
#include <stdexcept>

namespace qv::image {
namespace {

// Reads one project setting through a ProjectSettingsView and narrows it to 32 bits for the map's
// fields.
template <class T>
std::uint32_t setting(const compile::CompileInput& in, settings::Field<T> field)
{
    return static_cast<std::uint32_t>(ProjectSettingsView(in.settings).get(field));
}

// 16 bits of (data bits << 8) | (parity << 4) | stop bits, as the panel reads one port's framing.
std::uint32_t framingNibbles(std::uint32_t dataBits, std::uint32_t parity, std::uint32_t stopBits)
{
    // For example, 8 data bits, parity 2 and 1 stop bit give 0x0821. A parity or stop value above
    // 15 would spill into the neighbouring nibble.
    return ((dataBits << 8) | (parity << 4) | stopBits) & 0xFFFF;
}

} // namespace

std::uint8_t findWindowIndex(const compile::CompileInput& input, std::string_view name)
{
    // Screens are searched before sub-windows, so a name in both lists yields its screen position.
    // The index counts within the matching list only, so screen 0 and sub-window 0 both give 0.
    for (const auto* list : {&input.screens, &input.subWindows}) {
        auto it = std::find_if(list->begin(), list->end(), [&](const auto& w) { return w.fileName == name; });
        if (it != list->end()) {
            const auto index = static_cast<std::size_t>(it - list->begin());
            // A position at or past kMissingWindow could not be told apart from "not found", so it
            // collapses to kMissingWindow.
            return index < kMissingWindow ? static_cast<std::uint8_t>(index) : kMissingWindow;
        }
    }
    return kMissingWindow;
}

std::uint32_t windowRam(std::uint32_t windowCount, const WindowCounters& w)
{
    // The three largest records are summed rather than maximised, because one of each kind must
    // fit at once.
    return windowTableEnd(windowCount) + w.largestScreen + w.largestSubWindow + w.largestSystemSubWindow;
}

std::uint32_t sramNeed(const StartMapValues& v)
{
    const auto& in = *v.input;
    // Summed in 64 bits so that twice the variable extent, the window RAM and each port's
    // parameter cannot wrap before the clamp.
    std::uint64_t need = 2ull * v.variableExtent + windowRam(v.windowCount, v.windows);
    // Only ports whose protocol needs a receive buffer add their protocolParam setting.
    for (const settings::PortSettings& port : settings::kPorts)
        if (protocol::NeedsReceiveBuffer(static_cast<std::int32_t>(setting(in, port.protocol))))
            need += setting(in, port.protocolParam);
    // Clamps at 0xFFFFFFFF instead of truncating.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(need, 0xFFFFFFFFu));
}

void fillStartMap(std::span<std::uint8_t> headerArea, const StartMapValues& v)
{
    // Offsets below assume the full header area, and every read goes through v.input.
    if (headerArea.size() != kHeaderAreaSize || !v.input)
        throw std::invalid_argument("start map needs the whole header area and the project");
    const auto& in = *v.input;
    auto map = headerArea.subspan(kStartMapOffset, kStartMapSize);
    // Zeroing first leaves every field this function does not write at 0.
    std::fill(map.begin(), map.end(), 0);

    const std::uint32_t headerUsed = static_cast<std::uint32_t>(roundUpToPage(v.headerWriteOffset, v.geometry.pageMask));
    const std::uint32_t tableEnd = windowTableEnd(v.windowCount);

    putU16(map, sm::Magic, kStartMapMagic);
    putU8(map, sm::SerialA, static_cast<std::uint8_t>(in.serialParameters[serial::Port1Parameter]));
    putU8(map, sm::Station, static_cast<std::uint8_t>(in.serialParameters[serial::Port1Station]));
    putU32(map, sm::HeaderBytesUsed, headerUsed);
    putU32(map, sm::WindowRam, windowRam(v.windowCount, v.windows));
    putU32(map, sm::WindowTableEnd, tableEnd);
    putU32(map, sm::ScreenRamEnd, tableEnd + v.windows.largestScreen);
    putU32(map, sm::ScreenCount, v.windows.screenCount);
    // This is an unsigned subtraction, so windowCount must be at least screenCount.
    putU32(map, sm::SubWindowCount, v.windowCount - v.windows.screenCount);
    putU32(map, sm::VarExtent, v.variableExtent);
    putU32(map, sm::SerialB, static_cast<std::uint32_t>(in.serialParameters[serial::Port1PanelBaud]));
    putU32(map, sm::SramNeed, sramNeed(v));
    putU32(map, sm::BlockSize, v.geometry.blockSize);
    putU32(map, sm::PageMask, v.geometry.pageMask);
    putU16(map, sm::Width, in.width);
    putU16(map, sm::Height, in.height);
    putU32(map, sm::SerialC, static_cast<std::uint32_t>(in.serialParameters[serial::Port2PanelBaud]));
    // The run block is copied unchecked from sm::RunBlock onward and must fit in the map.
    std::copy(in.runBlock.begin(), in.runBlock.end(), map.begin() + sm::RunBlock);

    // Each system window gets its position, or kMissingWindow when the project lacks it.
    for (const SystemWindow& w : startMapWindows())
        putU8(map, w.startMapOffset, findWindowIndex(in, w.fileName));
    // The addresses are 4 bytes apart, starting at sm::SysVarAddrs.
    for (std::size_t i = 0; i < in.systemVariableAddresses.size(); ++i)
        putU32(map, sm::SysVarAddrs + 4 * i, static_cast<std::uint32_t>(in.systemVariableAddresses[i]));

    // Copies each entry's width bytes unchanged from the settings into the map.
    for (const SettingsCopy& c : startMapSettingsCopies())
        putLe(map, c.to, getLe(in.settings, c.from, c.width), c.width);

    putU32(map, sm::LargestSubWindow, v.windows.largestSubWindow);
    putU8(map, sm::VersionMajor, kVersionMajor);
    putU8(map, sm::VersionMinor, kVersionMinor);
    putU32(map, sm::PictureCount, v.pictureCount);
    putU32(map, sm::FontCount, v.fontCount);
    // The stored value is the setting's low byte plus one.
    putU32(map, sm::UpdateLayers, setting(in, lowByte(settings::kUpdateCheckLayers)) + 1);
    const auto framing = [&](const settings::PortSettings& port) {
        return framingNibbles(setting(in, port.dataBits), setting(in, port.parity), setting(in, port.stopBits));
    };
    // Because << binds tighter than |, port 1's framing lands in the high 16 bits and port 0's in
    // the low 16 bits.
    putU32(map, sm::SerialFraming, framing(settings::kPorts[0]) | framing(settings::kPorts[1]) << 16);
    putU32(map, sm::BlockMask, v.geometry.blockMask);
    putU32(map, sm::PlcBlockLength, v.plcBlockLength);
    putU32(map, sm::UserCodeLength, v.userCodeLength);
    putU32(map, sm::HeaderBytesUsedCopy, headerUsed);
}

} // namespace qv::image
