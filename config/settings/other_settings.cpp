/*
 * Range checks and page transfers for the dialogs opened from the settings page: link times and
 * slave addresses, the copy settings, the panel numbers and the port numbers. Each Load function
 * fills a dialog struct from a ComSetPage. Each Check function returns the first out-of-range
 * field as a FieldRefusal carrying the range it broke. Store or Accept writes the values back to
 * the page, and only AcceptOther also writes into the project document. Fields are found by index
 * into the tables here, so each table's order has to follow its field numbers.
 */
#include "config/settings/other_settings.h"

#include "config/settings/settings_texts.h"
#include "model/document/draw_doc.h"
#include "model/vars/var_bank.h"
#include "platform/serial/line_settings.h"
#include "model/protocols/serial_protocols.h"

#include <array>

namespace qv::settings_page {
namespace {

// Indexed by the field numbers CommDelay through RegisterStart; both bounds of each are inclusive.
const std::array<NumberField, OtherFieldCount> kOtherFields{{
    {"通讯延时(单位:毫秒，十进制值)：", 0, 1000},
    {"超时延时(单位:毫秒，十进制值)：", 0, 10000},
    {"ACK延时(单位:毫秒，十进制值)：", 0, 1000},
    {"地址偏移：", 0, 65535},
    {"HMI变量首地址：", 0, 65535},
    {"寄存器首地址：", 0, 65535},
}};

// Indexed by CopyLocalAddress through CopyInterval; a copy needs at least 1 byte and an interval
// of at least 50 ms.
const std::array<NumberField, CopyFieldCount> kCopyFields{{
    {"本机地址:", 0, 65535},
    {"起始地址：", 0, 65535},
    {"拷贝字节数：", 1, 65535},
    {"拷贝时间间隔：", 50, 50000},
}};

// CheckPanelNumbers takes its values and changed flags in this order.
const std::array<PanelNumber, 3> kPanelNumbers{{
    {settings::kProjectPassword, {"工程密码:", 0, 999999999}},
    {settings::kIdleReturnSeconds, {"时间（秒）：", 0, 65535}},
    {settings::kIdleReturnScreen, {"画面号：", 0, 255}},
}};

// The device address is a station byte, in the range the port's protocol answers to.
constexpr const char* kDeviceAddress = "设备地址:";
// The baud bounds come from the serial line settings.
constexpr NumberField kBaudField{"波特率", kMinBaud, kMaxBaud};

constexpr int kDefaultIntervalMs = 1000;
constexpr int kCopyFrameExtra = 24;

std::optional<FieldRefusal> OutOfRange(std::span<const NumberField> fields, const int* values, int field)
{
    const NumberField& f = fields[static_cast<std::size_t>(field)];
    // The refusal carries the field index and the whole field, so a message can show the range
    // that was broken.
    if (values[field] < f.low || values[field] > f.high)
        return FieldRefusal{field, f, {}};
    return std::nullopt;
}

} // namespace

std::span<const NumberField> OtherFields() { return kOtherFields; }
std::span<const PanelNumber> PanelNumbers() { return kPanelNumbers; }

std::optional<FieldRefusal> CheckPanelNumbers(std::span<const int> values, std::span<const bool> changed)
{
    // The loop stops at the shortest of the table and the two spans, and an unchanged value is
    // never checked, so an out-of-range stored value passes until it is edited.
    for (std::size_t i = 0; i < kPanelNumbers.size() && i < values.size() && i < changed.size(); ++i) {
        const NumberField& f = kPanelNumbers[i].field;
        if (changed[i] && (values[i] < f.low || values[i] > f.high))
            return FieldRefusal{static_cast<int>(i), f, {}};
    }
    return std::nullopt;
}

// A baud no line runs at, or a station its protocol's byte cannot hold, would be stored and
// fail only on the panel.
std::optional<FieldRefusal> CheckPortNumbers(const ComSetPage& page)
{
    for (std::size_t i = 0; i < page.ports.size(); ++i) {
        const PortFields& port = page.ports[i];
        // Refusal indices run per port, so port 2's baud is PortNumberCount + Baud.
        const int first = static_cast<int>(i) * PortNumberCount;
        if (port.baud < kBaudField.low || port.baud > kBaudField.high)
            return FieldRefusal{first + Baud, kBaudField, {}};
        const protocol::AddressRange range = protocol::PortRulesOf(port.protocol).deviceAddress;
        // A protocol with no device-address range leaves the station unchecked; a refusal is built
        // with the port's own protocol range.
        if (range.present() && (port.deviceAddress < range.low || port.deviceAddress > range.high))
            return FieldRefusal{first + DeviceAddress, {kDeviceAddress, range.low, range.high}, {}};
    }
    return std::nullopt;
}

std::span<const NumberField> CopyFields() { return kCopyFields; }

OtherSettingsView ViewOfOther(int protocolNumber, bool dynamicSlaveAddress)
{
    OtherSettingsView view;
    view.timesVisible = protocol::IsPlcMaster(protocolNumber);
    view.ackEnabled = protocol::UsesAckDelay(protocolNumber);
    view.dynamicOptionsVisible = dynamicSlaveAddress;
    view.startAddressesVisible = protocol::PortRulesOf(protocolNumber).slaveStarts;
    return view;
}

OtherSettings LoadOther(const ComSetPage& page, int index)
{
    const PortFields& port = page.ports[static_cast<std::size_t>(index)];
    OtherSettings other;
    other.values[CommDelay] = port.commDelayMs;
    other.values[Timeout] = port.timeoutMs;
    // A protocol without an ACK delay loads 0 here, and StoreOther then writes that 0 into the
    // port.
    other.values[AckDelay] = protocol::UsesAckDelay(port.protocol) ? port.ackDelayMs : 0;
    other.values[AddressOffset] = page.SharedValue(settings::kSlaveAddressOffset);
    other.values[HmiStart] = page.SharedValue(settings::kSlaveHmiStart);
    other.values[RegisterStart] = page.SharedValue(settings::kSlaveRegisterStart);
    other.noCommAtSlaveZero = page.SharedValue(settings::kNoCommAtSlaveZero) != 0;
    other.dynamicSlaveAddress = page.SharedValue(settings::kDynamicSlaveAddress) != 0;
    return other;
}

std::optional<FieldRefusal> CheckOther(const OtherSettings& other, int protocolNumber)
{
    // Only what the dialog shows is checked: a hidden field cannot be corrected.
    const OtherSettingsView view = ViewOfOther(protocolNumber, other.dynamicSlaveAddress);
    // Each field is paired with whether the dialog shows it; the ACK delay counts only when the
    // times show and the protocol uses it.
    const struct {
        int field;
        bool shown;
    } checks[] = {
        {CommDelay, view.timesVisible},
        {Timeout, view.timesVisible},
        {AckDelay, view.timesVisible && view.ackEnabled},
        {AddressOffset, view.dynamicOptionsVisible},
        {HmiStart, view.startAddressesVisible},
        {RegisterStart, view.startAddressesVisible},
    };
    for (const auto& c : checks)
        if (c.shown)
            if (auto refusal = OutOfRange(kOtherFields, other.values, c.field))
                return refusal;
    return std::nullopt;
}

void StoreOther(ComSetPage& page, int index, const OtherSettings& other)
{
    PortFields& port = page.ports[static_cast<std::size_t>(index)];
    // The two start addresses are not stored here; AcceptOther stores them after its odd-address
    // check.
    port.commDelayMs = other.values[CommDelay];
    port.timeoutMs = other.values[Timeout];
    port.ackDelayMs = other.values[AckDelay];
    page.Shared(settings::kSlaveAddressOffset) = other.values[AddressOffset];
    page.Shared(settings::kNoCommAtSlaveZero) = other.noCommAtSlaveZero ? 1 : 0;
    page.Shared(settings::kDynamicSlaveAddress) = other.dynamicSlaveAddress ? 1 : 0;
}

Result<void> AcceptOther(ComSetPage& page, int index, const OtherSettings& other, CDrawDoc& project)
{
    // The other values reach the page even when the HMI start is refused below.
    StoreOther(page, index, other);
    // An odd HMI start such as 101 is refused before either start reaches the page or the project.
    if (other.values[HmiStart] % 2 != 0)
        return Failure{std::string(text::kOddHmiStart)};
    const std::pair<settings::Field<std::uint16_t>, int> starts[] = {{settings::kSlaveHmiStart, other.values[HmiStart]},
                                                                     {settings::kSlaveRegisterStart, other.values[RegisterStart]}};
    for (const auto& [setting, value] : starts) {
        page.Shared(setting) = value;
        // Each start goes into the project at once, narrowed to 16 bits.
        project.SetSetting(setting, static_cast<std::uint16_t>(value));
    }
    // Written into the project at once: unmarked, a close without saving would lose them unasked.
    project.SetModifiedFlag();
    return Done();
}

CopySettings LoadCopy(const ComSetPage& page, int firstFreeVarByte)
{
    CopySettings copy;
    copy.values[CopyLocalAddress] = page.SharedValue(settings::kCopyLocalAddress);
    copy.values[CopyStart] = page.SharedValue(settings::kCopyStart);
    copy.values[CopyCount] = page.SharedValue(settings::kCopyLength);
    const int interval = page.SharedValue(settings::kCopyIntervalMs);
    // A stored interval of 0 shows as 1000 ms.
    copy.values[CopyInterval] = interval == 0 ? kDefaultIntervalMs : interval;
    copy.independentScreens = page.SharedValue(settings::kCopyIndependentScreens) != 0;
    copy.customRange = page.SharedValue(settings::kCopyCustomRange) != 0;
    // Without a custom range, the loaded start and count are replaced here.
    ApplyCopyRangeRule(copy, firstFreeVarByte);
    return copy;
}

void ApplyCopyRangeRule(CopySettings& copy, int firstFreeVarByte)
{
    if (copy.customRange)
        return;
    // The copied range then runs from byte 0 up to the first free variable byte.
    copy.values[CopyStart] = 0;
    copy.values[CopyCount] = firstFreeVarByte;
}

std::optional<FieldRefusal> CheckCopy(const CopySettings& copy)
{
    for (const int field : {CopyLocalAddress, CopyInterval})
        if (auto refusal = OutOfRange(kCopyFields, copy.values, field))
            return refusal;
    if (!copy.customRange)
        return std::nullopt; // the range follows the used memory
    for (const int field : {CopyStart, CopyCount})
        if (auto refusal = OutOfRange(kCopyFields, copy.values, field))
            return refusal;
    // This is the room left in variable memory after the start: a start 100 bytes short of
    // kVarMemSize leaves 100, and a larger count is refused with 100 as its upper bound.
    const int room = static_cast<int>(kVarMemSize) - copy.values[CopyStart];
    if (copy.values[CopyCount] > room) {
        NumberField range = kCopyFields[CopyCount];
        range.high = room;
        return FieldRefusal{CopyCount, range, {}};
    }
    return std::nullopt;
}

void StoreCopy(ComSetPage& page, int index, const CopySettings& copy)
{
    page.Shared(settings::kCopyLocalAddress) = copy.values[CopyLocalAddress];
    page.Shared(settings::kCopyIndependentScreens) = copy.independentScreens ? 1 : 0;
    page.Shared(settings::kCopyCustomRange) = copy.customRange ? 1 : 0;
    page.Shared(settings::kCopyStart) = copy.values[CopyStart];
    page.Shared(settings::kCopyLength) = copy.values[CopyCount];
    page.Shared(settings::kCopyIntervalMs) = copy.values[CopyInterval];
    // The port's frame length becomes the copy count plus 24, as in OnProtocolChanged.
    page.ports[static_cast<std::size_t>(index)].length = copy.values[CopyCount] + kCopyFrameExtra;
}

} // namespace qv::settings_page
