/*
 * Converts between the project document and the serial-port settings page. LoadPage copies both
 * ports' serial parameters, protocol settings and link times, plus a fixed list of shared project
 * settings, into a ComSetPage. OnProtocolChanged and ViewOf fit lengths and visibility to the
 * chosen protocols, and CommitPage checks the accept rules and writes everything back. Shared
 * settings travel through `shared`, keyed by their offset in the settings block, and each
 * SharedSlot says how its value is read and written. Link times are shown in milliseconds and
 * stored in 5 ms units.
 */
#include "config/settings/com_set_page.h"

#include "config/settings/settings_texts.h"
#include "model/document/draw_doc.h"
#include "model/params/block_bytes.h"
#include "model/protocols/serial_protocols.h"

#include <optional>

namespace qv::settings_page {
namespace {

// Per-port serial parameters (indices into the ten stored values).
struct PortParams {
    // These are indices into doc.m_serial; `param` is only written on commit, with the station
    // number as it was loaded.
    std::size_t com, baud, param, station, panelBaud;
};
// Port 2 is not laid out like port 1: its param and station (5, 6) come before its COM number and
// baud (7, 8), and its panel baud is 9.
constexpr std::array<PortParams, 2> kPortParams{{{0, 1, 2, 3, 4}, {7, 8, 5, 6, 9}}};

// A setting as the page holds it: bytes and 16-bit values as they are, ints whole.
template <class T>
constexpr SharedSlot Slot(settings::Field<T> f)
{
    // The field's byte width picks the kind: 1 is a byte, 2 an unsigned 16-bit value, and any
    // other width a whole 32-bit int.
    const SlotKind kind = f.width == 1 ? SlotKind::Byte : f.width == 2 ? SlotKind::UInt16 : SlotKind::Int32;
    return {static_cast<std::size_t>(f.offset), kind};
}
// An int the page shows and keeps as its low byte (the compile confirmation keeps only that).
constexpr SharedSlot LowByteSlot(settings::Field<std::int32_t> f) { return {static_cast<std::size_t>(f.offset), SlotKind::LowByteOfInt32}; }

// Each offset here becomes a key of page.shared at load, and CommitPage writes back only these
// offsets.
constexpr std::array<SharedSlot, 21> kSharedSlots{{
    Slot(settings::kMouseMode), Slot(settings::kFlashSizeCode), Slot(settings::kColourDepthCode),
    LowByteSlot(settings::kUpdateCheckLayers), Slot(settings::kNoPowerUpCalibration), Slot(settings::kProjectPassword),
    Slot(settings::kNoCommAtSlaveZero), Slot(settings::kDynamicSlaveAddress), Slot(settings::kSlaveAddressOffset),
    Slot(settings::kCopyLocalAddress), Slot(settings::kCopyIndependentScreens), Slot(settings::kCopyCustomRange),
    Slot(settings::kCopyStart), Slot(settings::kCopyLength), Slot(settings::kCopyIntervalMs),
    Slot(settings::kIdleReturnOn), Slot(settings::kIdleReturnSeconds), Slot(settings::kIdleReturnScreen),
    Slot(settings::kUploadMode), Slot(settings::kSlaveHmiStart), Slot(settings::kSlaveRegisterStart),
}};

// Bytes added to the copy length to give the copy protocol's frame length, so 200 copied bytes
// give a length of 224.
constexpr int kCopyFrameExtra = 24;
constexpr int kLinkTimeUnitMs = 5;  // the link times are stored in units of 5 ms
// The frame length OnProtocolChanged fixes for every PLC master protocol.
constexpr int kPlcMasterLength = 256;
constexpr int kDefaultCopyIntervalMs = 1000;

bool Copies(int protocolNumber) { return protocol::PortRulesOf(protocolNumber).copiesVariables; }

// Only these four line values are compared; the COM number and panel baud play no part.
bool Fits(const PortFields& p, const protocol::LineFormat& f)
{
    return p.baud == f.baud && p.dataBits == f.dataBits && p.stopBits == f.stopBits && p.parity == f.parity;
}

// The first refusal of the page, in the order the page always gave them: a protocol both
// ports may not run, then each protocol's line format on port 1 and 2, then each port's length.
std::optional<std::string> Refusal(const ComSetPage& page)
{
    const int first = page.ports[0].protocol;
    // Two ports on one protocol are refused only when that protocol copies variables; for a touch
    // protocol, CommitPage keeps the stored protocols instead.
    if (first == page.ports[1].protocol && Copies(first))
        return text::kOnlyOnePortBefore + std::string(protocol::FindProtocol(first)->listText) + text::kOnlyOnePortAfter;
    for (const protocol::ProtocolInfo& row : protocol::AllProtocols())
        for (std::size_t i = 0; i < page.ports.size(); ++i)
            if (row.port.lineFormat && page.ports[i].protocol == row.number && !Fits(page.ports[i], *row.port.lineFormat))
                return text::kPortWord + std::to_string(i + 1) + text::kFormatChosen + std::string(row.port.plcName) +
                       text::kFormatMustBe + std::string(row.port.lineFormat->text);
    for (std::size_t i = 0; i < page.ports.size(); ++i) {
        const protocol::PortRules rules = protocol::PortRulesOf(page.ports[i].protocol);
        // A first-port-only protocol holds only port 1 to its minimum, and the message quotes
        // minLength - 1, so a minimum of 64 shows 63.
        if (rules.minLength > 0 && (i == 0 || !rules.firstPortOnly) && page.ports[i].length < rules.minLength)
            return text::kPortWord + std::to_string(i + 1) + text::kLengthTooShort + std::to_string(rules.minLength - 1) +
                   text::kLengthTooShortAfter;
    }
    return std::nullopt;
}

int ReadSlot(const ProjectSettings& s, const SharedSlot& slot)
{
    const auto at = static_cast<int>(slot.offset);
    switch (slot.kind) {
    case SlotKind::Byte:
    // A low-byte slot reads only the byte at its offset, the same as a byte slot.
    case SlotKind::LowByteOfInt32:
        return blockReadU8(s, at);
    case SlotKind::Int32:
        return blockReadI32(s, at);
    case SlotKind::UInt16:
        return static_cast<int>(blockReadU(s, at, 2));
    }
    return 0;
}

void WriteSlot(CDrawDoc& doc, const SharedSlot& slot, int value)
{
    const auto at = static_cast<int>(slot.offset);
    switch (slot.kind) {
    case SlotKind::Byte:
        blockWriteU(doc.m_ProjectSettings, at, 1, static_cast<std::uint32_t>(value));
        return;
    case SlotKind::LowByteOfInt32:
        // The whole int is rewritten with only its low byte kept, so a page value of 0x1234 is
        // stored as 0x34 and its higher bytes become 0.
        blockWriteI32(doc.m_ProjectSettings, at, value & 0xFF);
        return;
    case SlotKind::Int32:
        blockWriteI32(doc.m_ProjectSettings, at, value);
        return;
    case SlotKind::UInt16:
        blockWriteU(doc.m_ProjectSettings, at, 2, static_cast<std::uint32_t>(value));
        return;
    }
}

} // namespace

std::span<const SharedSlot> SharedSlots() { return kSharedSlots; }

int ComSetPage::UploadMode() const
{
    // The flags are tested as 1, 2, then 4, so when several are set the first wins; none set gives
    // 0.
    if (uploadMouseAndKeys)
        return 1;
    if (uploadKeys)
        return 2;
    if (uploadOnHmiChange)
        return 4;
    return 0;
}

// Rounds up with integer division: 130 gives 132, and 128 stays 128.
int StoredLength(int length) { return (length + 3) / 4 * 4; }

ComSetPage LoadPage(const CDrawDoc& doc, std::string projectPathGbk)
{
    ComSetPage page;
    for (std::size_t i = 0; i < 2; ++i) {
        PortFields& p = page.ports[i];
        const settings::PortSettings& s = settings::kPorts[i];
        const PortParams& sp = kPortParams[i];
        p.com = doc.m_serial[sp.com];
        p.baud = doc.m_serial[sp.baud];
        p.panelBaud = doc.m_serial[sp.panelBaud];
        p.deviceAddress = doc.m_serial[sp.station];
        // The editable station and the station as opened both start from the stored station.
        p.openedDeviceAddress = doc.m_serial[sp.station];
        p.protocol = doc.Setting(s.protocol);
        p.length = doc.Setting(s.protocolParam);
        p.dataBits = doc.Setting(s.dataBits);
        p.parity = doc.Setting(s.parity);
        p.stopBits = doc.Setting(s.stopBits);
        // Stored units are multiplied by 5, so a stored 4 shows as 20 ms.
        p.commDelayMs = doc.Setting(s.link.commDelay) * kLinkTimeUnitMs;
        p.timeoutMs = doc.Setting(s.link.timeout) * kLinkTimeUnitMs;
        p.ackDelayMs = doc.Setting(s.link.ackDelay) * kLinkTimeUnitMs;
    }
    for (const SharedSlot& slot : kSharedSlots)
        page.shared[slot.offset] = ReadSlot(doc.m_ProjectSettings, slot);
    const int mode = page.Shared(settings::kUploadMode);
    // A stored mode other than 1, 2 or 4 leaves all three flags false, so a commit then writes 0.
    page.uploadMouseAndKeys = mode == 1;
    page.uploadKeys = mode == 2;
    page.uploadOnHmiChange = mode == 4;
    page.width = doc.m_nWindowWidth;
    page.height = doc.m_nWindowHeight;
    page.projectPath = std::move(projectPathGbk);
    return page;
}

void OnProtocolChanged(ComSetPage& page, int index, int firstFreeVarByte)
{
    PortFields& p = page.ports[static_cast<std::size_t>(index)];
    // A PLC master always gets 256, overwriting any length typed before.
    if (protocol::IsPlcMaster(p.protocol))
        p.length = kPlcMasterLength;
    if (Copies(p.protocol)) {
        // Without a custom range the copy length follows the used variable memory; with one, the
        // stored copy length stays. Shared() creates a 0 entry when the setting is absent.
        if (page.Shared(settings::kCopyCustomRange) == 0)
            page.Shared(settings::kCopyLength) = firstFreeVarByte;
        p.length = page.Shared(settings::kCopyLength) + kCopyFrameExtra;
        // A copy interval of 0 becomes 1000 ms.
        if (page.Shared(settings::kCopyIntervalMs) == 0)
            page.Shared(settings::kCopyIntervalMs) = kDefaultCopyIntervalMs;
    }
}

PageView ViewOf(const ComSetPage& page)
{
    PageView view;
    for (std::size_t i = 0; i < 2; ++i) {
        const int n = page.ports[i].protocol;
        view.ports[i].lengthVisible = protocol::HasLengthSettings(n);
        const protocol::PortRules rules = protocol::PortRulesOf(n);
        // Lengths that OnProtocolChanged sets, for PLC masters and copying protocols, are shown
        // but cannot be edited.
        view.ports[i].lengthEnabled = !protocol::IsPlcMaster(n) && !rules.copiesVariables;
        view.ports[i].deviceAddressVisible = rules.deviceAddress.present();
        // One port whose protocol auto-uploads is enough to show the option.
        view.autoUploadVisible = view.autoUploadVisible || rules.autoUpload;
    }
    return view;
}

Result<void> CheckAcceptRules(const ComSetPage& page)
{
    if (std::optional<std::string> refusal = Refusal(page))
        return Failure{std::move(*refusal)};
    return Done();
}

Result<CommitNotes> CommitPage(const ComSetPage& page, CDrawDoc& doc)
{
    if (Result<void> accepted = CheckAcceptRules(page); !accepted)
        return Failure{accepted.Message()};
    CommitNotes result;
    for (std::size_t i = 0; i < 2; ++i) {
        const PortFields& p = page.ports[i];
        const PortParams& sp = kPortParams[i];
        doc.m_serial[sp.com] = p.com;
        doc.m_serial[sp.baud] = p.baud;
        // The panel baud is given the PC baud, not the page's panelBaud field.
        doc.m_serial[sp.panelBaud] = p.baud;
        doc.m_serial[sp.station] = p.deviceAddress;
        // The station as loaded goes into the port's param slot, and the edited station into its
        // station slot.
        doc.m_serial[sp.param] = p.openedDeviceAddress;
    }
    const int t1 = page.ports[0].protocol;
    // When both ports run one touch protocol, the stored protocols and lengths are kept, but the
    // settings below are still written.
    if (t1 == page.ports[1].protocol && protocol::IsTouch(t1)) {
        result.touchNote = std::string(text::kTouchConflict);
    } else {
        for (std::size_t i = 0; i < 2; ++i) {
            doc.SetSetting(settings::kPorts[i].protocol, page.ports[i].protocol);
            // Lengths are stored rounded up to a multiple of 4.
            doc.SetSetting(settings::kPorts[i].protocolParam, StoredLength(page.ports[i].length));
        }
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const PortFields& p = page.ports[i];
        const settings::PortSettings& s = settings::kPorts[i];
        doc.SetSetting(s.dataBits, p.dataBits);
        doc.SetSetting(s.parity, p.parity);
        doc.SetSetting(s.stopBits, p.stopBits);
        // Integer division truncates, so 22 ms is stored as 4 and loads back as 20 ms.
        doc.SetSetting(s.link.commDelay, p.commDelayMs / kLinkTimeUnitMs);
        doc.SetSetting(s.link.timeout, p.timeoutMs / kLinkTimeUnitMs);
        doc.SetSetting(s.link.ackDelay, p.ackDelayMs / kLinkTimeUnitMs);
    }
    for (const SharedSlot& slot : kSharedSlots) {
        const auto it = page.shared.find(slot.offset);
        // The upload mode is rebuilt from the three flags, not taken from `shared`; any other slot
        // missing from `shared` keeps its stored value.
        if (slot.offset == static_cast<std::size_t>(settings::kUploadMode.offset))
            WriteSlot(doc, slot, page.UploadMode());
        else if (it != page.shared.end())
            WriteSlot(doc, slot, it->second);
    }
    // Compared with the document's current window size, which this function leaves as it is, so
    // the caller can tell whether to rescale.
    result.resolutionChanged = page.width != doc.m_nWindowWidth || page.height != doc.m_nWindowHeight;
    return result;
}

} // namespace qv::settings_page
