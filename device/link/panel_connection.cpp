#include "device/link/panel_connection.h"

#include "device/tasks/device_texts.h"
#include "platform/text/gbk.h"
#include "platform/usb/open_failure_text.h"

namespace qv::device {

PanelConnection::PanelConnection(usb::UsbHost& host, usb::RawConnection raw, usb::UsbCandidate candidate,
                                 usb::Timeout timeout)
    : host_(host), raw_(std::move(raw)), candidate_(std::move(candidate)), framing_(makeFraming(raw_, timeout))
{
    lateAtOpen_ = host_.lateReplyPossible(candidate_);
    framing_->setLateReplyPossible(lateAtOpen_);
}

PanelConnection::~PanelConnection()
{
    // Only what this connection learnt: one that exchanged nothing (a scan's) leaves the
    // word of another connection to the device as it is.
    if (framing_->lateReplyPossible() != lateAtOpen_)
        host_.setLateReplyPossible(candidate_, framing_->lateReplyPossible());
}

Result<std::unique_ptr<PanelConnection>> PanelConnection::open(usb::UsbHost& host, const usb::UsbCandidate& candidate,
                                                               usb::Timeout timeout)
{
    usb::OpenResult opened = host.open(candidate);
    if (!opened.ok() || opened.connection.kind != candidate.kind)
        return Failure{opened.reason.empty() ? usb::openFailureText(usb::OpenFailure::Other) : opened.reason};
    // A disk is named by its node only: look for the signature at every open, so nothing
    // is ever written to a disk that is not the panel.
    if (candidate.kind == usb::UsbKind::Disk && !hasPanelSignature(*opened.connection.disk, timeout))
        return Failure{usb::openFailureText(usb::OpenFailure::NotPanel)};
    return std::unique_ptr<PanelConnection>(new PanelConnection(host, std::move(opened.connection), candidate, timeout));
}

std::string OpenFailureLine(const usb::UsbCandidate& candidate, const std::string& why)
{
    return utf8ToGbk(candidate.node).value_or(candidate.node) + ": " + why + "\r\n";
}

std::unique_ptr<PanelConnection> OpenOrSayWhy(usb::UsbHost* host, const usb::UsbCandidate* device,
                                              const GbkSink& notConnected, const GbkSink& line)
{
    if (host == nullptr || device == nullptr) {
        notConnected(std::string(text::kUsbNotConnected));
        return nullptr;
    }
    auto opened = PanelConnection::open(*host, *device);
    if (!opened) {
        notConnected(std::string(text::kUsbNotConnected));
        line(OpenFailureLine(*device, opened.Message()));
        return nullptr;
    }
    return std::move(opened).Value();
}

} // namespace qv::device
