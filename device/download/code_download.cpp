#include "device/download/code_download.h"

#include "compiler/compile/user_code.h"
#include "compiler/image/image_layout.h"
#include "compiler/image/le_bytes.h"
#include "compiler/image/flash_size_choices.h"
#include "device/panel_commands/panel_commands.h"
#include "device/download/download_texts.h"
#include "device/download/image_check.h"
#include "device/download/project_download.h"
#include "platform/text/format_gbk.h"
#include "device/link/panel_connection.h"
#include "device/tasks/device_texts.h"

#include <memory>
#include <set>

namespace qv::device {
namespace {

using image::getU32;
namespace sm = image::sm;

enum class Outcome { Done, Failed, FallBack };

// The chain of the panel's table from entry 1: every block aligned, inside the flash past
// the reserved blocks, with a table entry, met once. nullopt when it is not such a chain.
std::optional<std::vector<std::uint32_t>> walkChain(std::span<const std::uint8_t> table, const NandGeometry& g)
{
    const std::size_t entries = table.size() / 4;
    std::vector<std::uint32_t> chain;
    std::set<std::uint32_t> seen;
    for (std::uint32_t at = getU32(table, 4); at != kChainEnd; at = getU32(table, 4 * std::size_t{at / g.blockSize})) {
        const std::uint32_t block = at / g.blockSize;
        if (at % g.blockSize != 0 || block < kReservedBlocks || std::uint64_t{at} + g.blockSize > g.capacity ||
            block >= entries || !seen.insert(block).second)
            return std::nullopt;
        chain.push_back(at);
    }
    return chain;
}

class CodeDownload {
public:
    CodeDownload(const DownloadJob& job, DownloadFlags& flags) : job_(job), flags_(flags) {}
    Outcome run();

private:
    // A read that fails ends the download: the chain would be followed and written from
    // bytes never read.
    bool readFlash(std::uint32_t address, std::span<std::uint8_t> out)
    {
        if (ReadFlash(connection_->framing(), address, out))
            return true;
        job_.output(text::kUsbErrorLine);
        job_.output(text::kDownloadFailedLine);
        return false;
    }
    // New progress units, a hundredth of them done, and the bar shown.
    void startProgress(std::uint32_t total)
    {
        flags_.progressTotal = static_cast<int>(total);
        flags_.progressDone = static_cast<int>(total / 100);
        if (job_.reports)
            job_.reports->setProgress(1);
    }
    Outcome fallBack(const char* why)
    {
        if (why)
            job_.output(why);
        job_.output(text::kRedownload);
        return Outcome::FallBack;
    }

    const DownloadJob& job_;
    DownloadFlags& flags_;
    std::unique_ptr<PanelConnection> connection_;
};

Outcome CodeDownload::run()
{
    connection_ = OpenJobConnection(job_);
    if (!connection_)
        return Outcome::Failed;
    const DeviceInfo& p = job_.info;
    if (p.hardwareMajor != image::kVersionMajor || p.hardwareMinor != image::kVersionMinor) {
        job_.output(formatGbk(text::kVersionMismatch, image::kVersionMajor,
                              image::kVersionMinor, p.hardwareMajor, p.hardwareMinor));
        return Outcome::Failed;
    }
    // Read once: its size for the SRAM check (none when it cannot be read), its bytes after
    // the panel's start map and table.
    const Result<compile::UserCode> loaded = compile::loadUserCode(job_.projectDir);
    const bool present = loaded && loaded.Value().present();
    const std::int64_t codeSize = present ? loaded.Value().length + 256 : 0;
    const std::int64_t limit = std::int64_t{p.sramBytes} - p.storedSramNeed - 256;
    if (std::int64_t{p.sramBytes} < std::int64_t{p.storedSramNeed} + codeSize) {
        job_.output(formatGbk(text::kCodeTooLarge, static_cast<long long>(limit)));
        return Outcome::Failed;
    }

    // What the panel holds must match its own NAND type before anything is followed: a start
    // map that does not is not used to read a table, and a damaged one is never written to.
    const auto geometry = image::geometryForFlashCode(p.nandType);
    std::array<std::uint8_t, image::kStartMapSize> map{};
    if (!readFlash(0, map))
        return Outcome::Failed;
    bool sound = geometry && startMapFits(map, *geometry);
    const std::uint32_t b = sound ? geometry->blockSize : 0;
    const std::uint32_t tableAt = getU32(map, sm::BlockTableAddr);
    sound = sound && tableAt % b == 0 && tableAt / b >= kReservedBlocks && std::uint64_t{tableAt} + b <= geometry->capacity;
    std::vector<std::uint8_t> table;
    if (sound) {
        startProgress(b);
        table.resize(b);
        if (!readFlash(tableAt, table))
            return Outcome::Failed;
    }
    if (!loaded) {
        // The reader's box, then the one of a download without code: nothing is written.
        job_.message(loaded.Message());
        job_.message(text::kNoCode);
        return Outcome::Failed;
    }
    if (!present) {
        job_.message(text::kNoCode);
        return Outcome::Failed;
    }
    const auto chain = sound && getU32(table, 0) == kBlockTableMagic ? walkChain(table, *geometry) : std::nullopt;
    if (!chain)
        return fallBack(text::kPanelProjectDamaged);

    const compile::UserCode& code = loaded.Value();
    std::vector<std::uint8_t> data = compile::userCodeBlock(*code.image, code.length);
    startProgress(static_cast<std::uint32_t>((std::uint64_t{static_cast<std::uint32_t>(code.length)} + b + 12) & getU32(map, sm::BlockMask)));
    const std::size_t blocks = (data.size() + b) / b;
    if (blocks > chain->size())
        return fallBack(nullptr); // the new code does not fit the stored chain
    data.resize(blocks * b, 0xFF);

    const BlockWriteControl control = downloadWriteControl(job_, flags_);
    for (std::size_t k = 0; k < blocks; ++k) {
        std::uint32_t result = 0;
        if (UsbWriteBlock(connection_->framing(), std::span(data).subspan(k * b, b), (*chain)[k], control, result) < 0) {
            job_.output(flags_.abort.load() != 0 ? text::kUserAbort : text::kUsbErrorLine);
            job_.output(text::kDownloadFailedLine);
            return Outcome::Failed;
        }
        if (result != 0)
            return fallBack(nullptr); // a block of the chain went bad
    }
    // The image is written; a panel that misses the reset keeps it all the same.
    if (job_.resetAfter)
        (void)UsbResetDevice(connection_->framing());
    const int elapsed = job_.elapsedSeconds();
    const auto extent = static_cast<int>(getU32(map, sm::VarExtent));
    job_.output(text::kCodeDone);
    job_.output(formatGbk(text::kDownloadTime, elapsed / 60, elapsed % 60));
    job_.output(text::kLineEnd);
    job_.output(formatGbk(text::kCodeFigures, code.length, extent - 1, extent,
                          static_cast<long long>(limit) - code.length - 1));
    job_.output(text::kLineEnd);
    return Outcome::Done;
}

} // namespace

bool DownloadCodeThread(const DownloadJob& job, DownloadFlags& flags)
{
    if (job.reports)
        job.reports->post(ReportClearOutput{});
    Outcome outcome;
    {
        CodeDownload download(job, flags);
        outcome = download.run(); // the panel is released before a full download opens it
    }
    if (outcome == Outcome::FallBack)
        return DownloadProjectThread(job, flags);
    if (outcome != Outcome::Done)
        return false;
    job.release(); // the busy flags go before the box
    job.message(text::kCodeDone);
    return true;
}

} // namespace qv::device
