#pragma once
// The project-properties settings page as data: what it loads from the project document, how a
// protocol choice shapes the page, and the rules and conversions applied when it is accepted.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "model/document/draw_doc.h"
#include "platform/report/result.h"

namespace qv::settings_page {

struct PortFields {
    int com = 1;
    int baud = 9600;
    int panelBaud = 9600;      // loaded for show; accepting writes the PC baud into it
    int dataBits = 0;          // index: 0 "8位", 1 "7位"
    int stopBits = 0;          // index: 0 "1位", 1 "2位"
    int parity = 0;            // index: 0 "无", 1 "奇", 2 "偶"
    int protocol = 0;
    int length = 128;          // maximum frame length in bytes
    int deviceAddress = 2;     // the PLC station number
    int openedDeviceAddress = 2; // the station number when the page was loaded
    int commDelayMs = 0;
    int timeoutMs = 0;
    int ackDelayMs = 0;
};

// Where each value of the page lives. `Kind` says how the stored value becomes the page's.
enum class SlotKind { Int32, Byte, LowByteOfInt32, UInt16 };

struct SharedSlot {
    std::size_t offset;
    SlotKind kind;
};

// The project-wide settings the page copies without a rule of its own.
std::span<const SharedSlot> SharedSlots();

struct ComSetPage {
    std::array<PortFields, 2> ports;
    int width = 0;
    int height = 0;
    std::string projectPath;          // GBK, read only
    std::map<std::size_t, int> shared; // by settings offset, values as the page shows them
    bool uploadMouseAndKeys = false;  // auto-upload mode 1
    bool uploadKeys = false;          // mode 2
    bool uploadOnHmiChange = false;   // mode 4

    int UploadMode() const;
    // A shared value as the page holds it (`shared` is keyed by the setting's offset).
    template <class T>
    int& Shared(settings::Field<T> setting)
    {
        return shared[static_cast<std::size_t>(setting.offset)];
    }
    // 0 for one the page does not hold.
    int SharedValue(std::size_t offset) const
    {
        const auto it = shared.find(offset);
        return it == shared.end() ? 0 : it->second;
    }
    template <class T>
    int SharedValue(settings::Field<T> setting) const
    {
        return SharedValue(static_cast<std::size_t>(setting.offset));
    }
};

ComSetPage LoadPage(const CDrawDoc& doc, std::string projectPathGbk);

// What the page shows for the current protocol choices.
struct PortView {
    bool lengthVisible = true;     // also the other-settings button
    bool lengthEnabled = true;
    bool deviceAddressVisible = false;
};
struct PageView {
    std::array<PortView, 2> ports;
    bool autoUploadVisible = false;
};

// Applies a protocol change of port `index` (0 or 1) to the page: PLC master protocols fix the
// length at 256; the copy protocol's length becomes the copy length + 24, where
// `firstFreeVarByte` is the copy length when the copy settings use no custom range.
void OnProtocolChanged(ComSetPage& page, int index, int firstFreeVarByte);
PageView ViewOf(const ComSetPage& page);

// What an accepted page's commit has to tell.
struct CommitNotes {
    std::optional<std::string> touchNote;   // GBK; the protocols and lengths were kept
    bool resolutionChanged = false;
};

// Done, or the first accept rule (1 to 7) the page fails as a failure (GBK); checked on OK
// while the sheet is still open, so a refusal loses no edit.
Result<void> CheckAcceptRules(const ComSetPage& page);

// Applies the accept rules in order and stores the page into `doc`'s serial parameters and
// settings block; a refused page (CheckAcceptRules) stores nothing. Rescaling the windows and
// saving are left to the caller.
Result<CommitNotes> CommitPage(const ComSetPage& page, CDrawDoc& doc);

// The length stored for a page length: raised to the next multiple of 4.
int StoredLength(int length);

} // namespace qv::settings_page
