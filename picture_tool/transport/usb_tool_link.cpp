/*
 * Drives the panel over its bulk pipes: command bytes and block headers on the command pipe,
 * payload in kUsbPiece chunks on the data pipe, and fixed-length answers from the reply pipe.
 * writeBlock and writeRaw both send their payload through pieces(), and both send AbortWrite when
 * any transfer fails. Every transfer uses the one timeout given at construction.
 */
#include "picture_tool/transport/usb_tool_link.h"

#include "compiler/image/le_bytes.h"
#include "device/link/panel_framing.h"
#include "device/list/ezusb_ids.h"

#include <array>

namespace qv::picture_tool {

UsbToolLink::UsbToolLink(std::unique_ptr<usb::BulkPipes> pipes, TransferContext& context, usb::Timeout timeout)
    : pipes_(std::move(pipes)), context_(context), timeout_(timeout)
{
}

Result<std::unique_ptr<usb::BulkPipes>> UsbToolLink::openFirst(usb::UsbHost& host)
{
    const auto ids = device::EzUsbPanelIds();
    // Loading the panel ids can itself fail, and its message is passed on unchanged.
    if (!ids)
        return Failure{ids.Message()};
    const auto found = host.vendorDevices(*ids);
    if (found.empty())
        return Failure{host.unavailableReason()};
    // Only the first matching device is opened.
    usb::OpenResult r = host.open(found.front());
    if (!r.ok())
        return Failure{r.reason};
    return std::move(r.connection.pipes);
}

bool UsbToolLink::command(std::uint8_t code)
{
    const std::array<std::uint8_t, 1> b{code};
    // complete(1) demands the whole byte, so a short or timed-out write counts as a failure.
    return pipes_->bulkWrite(device::kCommandPipe, b, timeout_).complete(1);
}

std::optional<std::vector<std::uint8_t>> UsbToolLink::read(std::size_t n)
{
    std::vector<std::uint8_t> b(n, 0);
    // The read succeeds only when exactly `n` bytes arrive.
    if (!pipes_->bulkRead(device::kReplyPipe, b, timeout_).complete(n))
        return std::nullopt;
    return b;
}

std::optional<std::vector<std::uint8_t>> UsbToolLink::ask(std::uint8_t code, std::size_t n)
{
    if (!command(code))
        return std::nullopt;
    return read(n);
}

bool UsbToolLink::pieces(std::span<const std::uint8_t> data, bool counted)
{
    // Example: 1300 bytes go as two 512-byte pieces, then a last piece of 276.
    const std::size_t full = data.size() / kUsbPiece;
    for (std::size_t k = 0; k < full; ++k) {
        if (!pipes_->bulkWrite(device::kDataPipe, data.subspan(k * kUsbPiece, kUsbPiece), timeout_).complete(kUsbPiece))
            return false;
        // writeRaw passes counted = false, so its pieces neither report progress nor heed the
        // abort. The short last piece never does either.
        if (counted) {
            if (context_.aborted())
                return false;
            context_.progress.piece(k + 1, full);
        }
    }
    const std::size_t rest = data.size() % kUsbPiece;
    return rest == 0 || pipes_->bulkWrite(device::kDataPipe, data.subspan(full * kUsbPiece), timeout_).complete(rest);
}

bool UsbToolLink::writeBlock(std::span<const std::uint8_t> data, std::uint32_t address, std::uint32_t& status)
{
    context_.progress.blockStart();
    // The 9-byte head is the WriteBlock code, then the address and the size, each as 4 bytes
    // little-endian at offsets 1 and 5.
    std::array<std::uint8_t, 9> head{code::WriteBlock};
    image::putU32(head, 1, address);
    image::putU32(head, 5, static_cast<std::uint32_t>(data.size()));
    // The payload goes out only when the whole head was written.
    bool ok = pipes_->bulkWrite(device::kCommandPipe, head, timeout_).complete(head.size()) && pieces(data, true);
    if (ok) {
        context_.progress.blockEnd();
        // blockEnd comes before the 4-byte status read, so 100% shows while the panel answers.
        const auto word = read(4);
        ok = word.has_value();
        if (ok)
            status = image::getU32(*word, 0);
    }
    if (!ok) // the caller hears of the failure; the abort is only a courtesy to the panel
        (void)command(code::AbortWrite); // the pipes stay with their owner, who closes them once
    return ok;
}

bool UsbToolLink::writeRaw(std::span<const std::uint8_t> bytes)
{
    if (!command(code::RawData))
        return false;
    if (pieces(bytes, false))
        return true;
    (void)command(code::AbortWrite); // the failure is reported below; the abort is a courtesy
    return false;
}

} // namespace qv::picture_tool
