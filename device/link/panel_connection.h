#pragma once
// One open panel: the raw device and its kind's framing. A single command opens and closes
// one; a download or an upgrade keeps one from start to end. The host must outlive it.
#include "device/link/panel_framing.h"
#include "platform/report/result.h"
#include "platform/usb/usb_host.h"

#include <functional>
#include <memory>
#include <string>

namespace qv::device {

class PanelConnection {
public:
    // Opens `candidate` on `host`; a disk must still carry the panel's signature. A failure
    // saying why when it does not open.
    static Result<std::unique_ptr<PanelConnection>> open(usb::UsbHost& host, const usb::UsbCandidate& candidate,
                                                         usb::Timeout timeout = usb::kDefaultTimeout);

    // The host keeps whether a late answer may still come, for the next connection.
    ~PanelConnection();

    PanelFraming& framing() { return *framing_; }
    usb::UsbKind kind() const { return framing_->kind(); }
    const usb::UsbCandidate& candidate() const { return candidate_; }

private:
    PanelConnection(usb::UsbHost& host, usb::RawConnection raw, usb::UsbCandidate candidate, usb::Timeout timeout);
    usb::UsbHost& host_;
    usb::RawConnection raw_;
    usb::UsbCandidate candidate_;
    std::unique_ptr<PanelFraming> framing_;
    bool lateAtOpen_ = false;
};

// The output line naming a panel that did not open and why: "<node>: <why>\r\n" (GBK).
std::string OpenFailureLine(const usb::UsbCandidate& candidate, const std::string& why);

// Opens `device` through `host` for a command or a download. When either is missing or the
// panel does not open, `notConnected` gets "USB未连接" and then `line` the line naming the
// panel and why; the result is null.
using GbkSink = std::function<void(const std::string& gbk)>;
std::unique_ptr<PanelConnection> OpenOrSayWhy(usb::UsbHost* host, const usb::UsbCandidate* device,
                                              const GbkSink& notConnected, const GbkSink& line);

} // namespace qv::device
