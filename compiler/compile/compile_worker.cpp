/*
 * Compiles one project snapshot into the image file. It first checks the resolution, the flash
 * geometry and the window count, then creates the file with a zeroed header area. Every screen and
 * then every sub-window is compiled into it, with each window's offset and length recorded in the
 * header. The variable memory, PLC block and user code are appended, and the filled header is
 * written over the start before the file is committed. CompileRun shares the image path, the last
 * logged file error and the window counters across these steps. execute resets the flags and turns
 * every exception into a failure, and CompileThread runs one compile and hands back its outcome
 * under a mutex.
 */
#include "compiler/compile/compile_worker.h"

#include "compiler/compile/compile_texts.h"
#include "compiler/compile/user_code.h"
#include "compiler/image/image_layout.h"
#include "compiler/image/le_bytes.h"
#include "compiler/image/start_map.h"
#include "config/plcmap/driver_file.h"
#include "model/protocols/serial_protocols.h"
#include "model/project/resolution_range.h"
#include "platform/files/project_files.h"
#include "platform/files/stored_path.h"
#include "platform/text/format_gbk.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

namespace qv::compile {
namespace {

using image::kHeaderAreaSize;

// Holds references to the input and services, so both must outlive execute. CompileThread keeps
// them in its thread lambda's captures for the whole run.
class CompileRun {
public:
    CompileRun(const CompileInput& in, const CompileServices& s) : in_(in), s_(s) {}
    CompileOutcome execute();

private:
    CompileOutcome compileProject();
    CompileOutcome internalError(std::string_view reason);
    void log(std::string gbk) { s_.reports->appendText(std::move(gbk)); }
    void messageBox(std::string gbk);
    void logFileError(const Result<void>& written, OwnText line = text::kDiskFull);
    // Every failure: no image may remain, neither the staged one nor an older one.
    CompileOutcome failed();
    CompileOutcome cancelled(const CompileContext& ctx);
    void compileAllWindows(CompileContext& ctx);
    Result<void> appendBlock(CompileContext& ctx, std::span<const std::uint8_t> data, std::uint64_t length, std::uint8_t fill);
    [[nodiscard]] bool appendBlocks(CompileContext& ctx, image::StartMapValues& v);
    [[nodiscard]] bool plcRowsInVariableMemory(CompileContext& ctx, std::uint32_t records);
    void reportSuccess(std::uint32_t sramNeed, std::uint64_t imageBytes);

    const CompileInput& in_;
    const CompileServices& s_;
    std::filesystem::path imagePath_;
    std::string loggedFileError_; // the image file's error, already in the output
    image::WindowCounters counters_;
    // Starts at -1 so that the first progress report always differs from it and is sent.
    int shownPercent_ = -1;
};

// A driver file reaches the compile without the map dialog's checks: a row that runs past
// the variable memory would have the panel write beyond its 64 KiB bank.
bool CompileRun::plcRowsInVariableMemory(CompileContext& ctx, std::uint32_t records)
{
    const auto& plc = in_.plcProtocolBlock;
    const std::string_view bytes(reinterpret_cast<const char*>(plc.data()), plc.size());
    const ProjectSettingsView view(in_.settings);
    for (std::uint32_t i = 0; i < records; ++i) {
        // Records follow the 48-byte head. appendBlocks calls this only after finding the block
        // long enough for that many 16-byte records.
        const plcmap::MappingRecord r = plcmap::DecodeRecord(bytes, 48 + plcmap::kRecordSize * i);
        // Any port value other than 2 is treated as port 1, which also keeps the kPorts index at 0
        // or 1.
        const int port = r.port == 2 ? 2 : 1;
        const int protocol = view.get(settings::kPorts[static_cast<std::size_t>(port - 1)].protocol);
        if (protocol::RowInVariableMemory(protocol, r.elementType, r.elementNumber, r.count, r.hmiAddress))
            continue;
        // The reply size is computed only for the failure message; it names how many bytes the row
        // would fill.
        const auto span = protocol::ReplyBytes(protocol, r.elementType, r.elementNumber, r.count);
        ctx.fail(formatGbk(text::kPlcRowPastMemory, port, static_cast<int>(r.elementType), static_cast<int>(r.elementNumber),
                           static_cast<int>(r.count), static_cast<int>(r.hmiAddress), static_cast<int>(span),
                           static_cast<int>(kVarMemSize)));
        return false;
    }
    return true;
}

void CompileRun::messageBox(std::string gbk)
{
    // Without a messageBox service nothing is shown, but the text has normally already gone to the
    // log.
    if (s_.messageBox)
        s_.reports->post(ReportCall{[box = s_.messageBox, text = std::move(gbk)] { box(text); }});
}

void CompileRun::logFileError(const Result<void>& written, OwnText line)
{
    log(line);
    // This is remembered so that failed() does not log the same text a second time when removing
    // the file fails with that error. A result with no message stores an empty string and logs
    // only the fixed line.
    loggedFileError_ = written.Message();
    if (written.Message().empty())
        return;
    std::string reason = "(";
    reason += written.Message();
    reason += ")\r\n";
    log(std::move(reason));
}

CompileOutcome CompileRun::failed()
{
    // Never through a link: a linked "NandFlash" keeps the other folder's image.
    if (imagePath_.empty())
        return {};
    // imagePath_ is empty only until compileProject sets it at its start. Removal errors are
    // logged unless they repeat the file error already in the output.
    if (Result<void> removed = removeProjectFile(in_.projectFolder, imagePath_);
        !removed && removed.Message() != loggedFileError_)
        log(removed.Message() + "\r\n");
    return {};
}

CompileOutcome CompileRun::cancelled(const CompileContext& ctx)
{
    // The refused control is posted before the messages, so the editor can select the control the
    // failure names.
    if (ctx.refusedControl() && s_.selectControl)
        s_.reports->post(ReportCall{[select = s_.selectControl, c = *ctx.refusedControl()] { select(c); }});
    // With no failure message, the abort is reported as the user's cancel; otherwise the context's
    // own failure text is logged and, when it asks for it, boxed.
    if (ctx.failureMessage().empty()) {
        log(text::kUserAbort);
        messageBox(text::kAbortDone);
    } else {
        log(ctx.failureMessage());
        if (ctx.failureBoxed())
            messageBox(ctx.failureMessage());
    }
    return failed();
}

void CompileRun::compileAllWindows(CompileContext& ctx)
{
    // Progress is counted in the same units compileProject summed into the total. The project's
    // objects plus one cover the cursors, and each window adds its objects plus one. For example,
    // with 20 project objects and one 30-object screen, done is 21 after the cursors and 52 after
    // the screen.
    std::uint64_t done = ctx.input().projectObjectCount + 1;
    s_.screens->compileCursors(ctx);
    ctx.addProgress(done);

    // The screen compiler is told about every window, screens first and then sub-windows, before
    // any is compiled. This is the same order as the loop below and the header index.
    std::vector<const WindowSource*> order;
    for (const auto* list : {&in_.screens, &in_.subWindows})
        for (const WindowSource& w : *list)
            order.push_back(&w);
    s_.screens->beginWindows(ctx, std::move(order));
    // The guard calls endWindows on every way out of this function, including the early returns
    // and exceptions.
    struct End {
        ScreenCompiler& screens;
        ~End() { screens.endWindows(); }
    } end{*s_.screens};

    // The index runs across both lists, so sub-window entries follow the screens' entries in the
    // window table.
    std::uint32_t index = 0;
    for (WindowKind kind : {WindowKind::Screen, WindowKind::SubWindow}) {
        for (const WindowSource& w : kind == WindowKind::Screen ? in_.screens : in_.subWindows) {
            if (ctx.aborted())
                return;
            // A listed window with no open document has no view to compile: stop, naming it,
            // instead of compiling through a view that is not there.
            if (!w.documentOpen) {
                ctx.fail(text::kMissingWindowPrefix + w.fileName + text::kFailSuffix);
                return;
            }
            log(text::kCompilingFile + w.fileName + "\r\n");
            const std::uint32_t start = ctx.header().writeOffset();
            s_.screens->compileWindow(ctx, w, kind);
            if (ctx.aborted())
                return;
            // The window's record length is how far the header's write offset moved while that
            // window compiled.
            const std::uint32_t length = ctx.header().writeOffset() - start;
            if (length > image::kMaxRecordLength) {
                ctx.fail(w.fileName + text::kRecordTooLargeSuffix + text::kFailSuffix);
                return;
            }
            ctx.header().setWindowEntry(index++, start, length);
            // These counters reach the start map through v.windows. Sub-windows are split by file
            // name into system and ordinary ones, each keeping only its largest record.
            if (kind == WindowKind::Screen) {
                ++counters_.screenCount;
                counters_.largestScreen = std::max(counters_.largestScreen, length);
            } else if (image::isSystemSubWindow(w.fileName)) {
                counters_.largestSystemSubWindow = std::max(counters_.largestSystemSubWindow, length);
            } else {
                counters_.largestSubWindow = std::max(counters_.largestSubWindow, length);
            }
            done += w.objectCount + 1;
            // Uses progressAtLeast so the bar never moves back if the window's compiler already
            // reported further.
            ctx.progressAtLeast(done);
        }
    }
}

// Writes at most length bytes of data and fills the remainder up to length with fill, then pads to
// the geometry's page boundary with the same byte. For example, 10 data bytes with length 16 give
// 10 copied bytes plus 6 fill bytes. Data longer than length is cut.
Result<void> CompileRun::appendBlock(CompileContext& ctx, std::span<const std::uint8_t> data, std::uint64_t length,
                                     std::uint8_t fill)
{
    auto& f = ctx.file();
    const auto own = data.first(static_cast<std::size_t>(std::min<std::uint64_t>(length, data.size())));
    if (Result<void> written = f.append(own); !written)
        return written;
    if (Result<void> written = f.appendFill(fill, length - own.size()); !written)
        return written;
    return f.padToPage(ctx.geometry().pageMask, fill);
}

bool CompileRun::appendBlocks(CompileContext& ctx, image::StartMapValues& v)
{
    // Variable memory: the first E bytes of the bank (E never passes the 64 KiB bank).
    v.variableExtent = std::min<std::uint32_t>(in_.variableExtent, 0x10000);
    // When the bank holds fewer than E bytes, appendBlock pads the rest with zeros.
    if (Result<void> written = appendBlock(ctx, in_.variableMemory, v.variableExtent, 0); !written) {
        logFileError(written);
        return false;
    }

    // PLC protocol block: u16 record count, then its 48-byte head and 16-byte records.
    const auto& plc = in_.plcProtocolBlock;
    // A block shorter than the 2-byte count counts as no records, so nothing is appended and
    // plcBlockLength keeps its default.
    const std::uint32_t records = plc.size() >= 2 ? image::getU16(plc, 0) : 0;
    if (records > 0) {
        // For example, 3 records need 48 + 48 = 96 bytes. A longer block is written only up to
        // those 96 bytes.
        const std::uint32_t length = 48 + 16 * records;
        if (plc.size() < length) {
            ctx.fail(text::kPlcBlockShort); // the block comes from driver files: never trusted
            return false;
        }
        if (!plcRowsInVariableMemory(ctx, records))
            return false;
        if (Result<void> written = appendBlock(ctx, plc, length, 0); !written) {
            logFileError(written);
            return false;
        }
        v.plcBlockLength = length;
    }

    // A missing hex file gives a code that is not present, and nothing is appended. A refused or
    // unreadable file logs its reason plus the generic line, and shows the reason in a box.
    const Result<UserCode> code = loadUserCode(in_.projectFolder);
    if (!code) {
        log(code.Message() + "\r\n");
        log(text::kUserCodeInvalid);
        messageBox(code.Message());
        return false;
    }
    if (code->present()) {
        // Head and all E code bytes, page-rounded: E bytes from the head on would cut the code's last 12.
        const auto block = userCodeBlock(*code->image, code->length);
        if (Result<void> written = appendBlock(ctx, block, block.size(), 0xFF); !written) {
            logFileError(written);
            return false;
        }
        // The start map gets E, the code length, not the size of the padded block.
        v.userCodeLength = static_cast<std::uint32_t>(code->length);
    }
    return true;
}

void CompileRun::reportSuccess(std::uint32_t sramNeed, std::uint64_t imageBytes)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(s_.now() - s_.started).count();
    // The elapsed time is clamped at 0 because the clock is injectable. For example, 125 seconds
    // prints as 2 minutes 5 seconds.
    const long long t = std::max<long long>(elapsed, 0);
    log(std::string(text::kSuccess) + text::kTimeBefore + fmt::format("{}", t / 60) + text::kMinutes +
        fmt::format("{}", t % 60) + text::kSeconds + "\r\n");
    // For example, sramNeed 1000 gives (125000 + 2048) / 1024 ≈ 124.07 KByte.
    const double sdramKb = (125.0 * sramNeed + 2048.0) / 1024.0;
    const double nandMb = static_cast<double>(imageBytes) / 1048576.0;
    log(text::kSramBefore + fmt::format("{}", sramNeed) + text::kSdramBefore + fmt::format("{:.2f}", sdramKb) +
        text::kNandBefore + fmt::format("{:.2f}", nandMb) + text::kNandAfter);
}

CompileOutcome CompileRun::internalError(std::string_view reason)
{
    std::string line = text::kInternalError;
    line += "(";
    // The exception text is converted from UTF-8 because every output line is GBK.
    line += Utf8ToGbkLossy(reason);
    line += ")\r\n";
    log(line);
    messageBox(std::move(line));
    return failed();
}

CompileOutcome CompileRun::execute()
{
    auto& flags = *s_.flags;
    // The abort flag is cleared first, so a cancel left over from an earlier compile cannot stop
    // this one.
    flags.abort.store(0);
    flags.compiling.store(1);
    s_.reports->enableCloseBox(false);
    // The destructor runs after the returned outcome has been built, on every return and after a
    // caught exception.
    struct Finish {
        CompileRun& run;
        ~Finish()
        {
            run.s_.flags->compiling.store(0);
            run.s_.reports->setProgress(0);
            run.s_.reports->enableCloseBox(true);
        }
    } finish{*this};

    // Nothing may leave the worker thread as an exception (that would end the program):
    // whatever a compiler throws is a failed compile, and a failed compile leaves no image.
    try {
        return compileProject();
    } catch (const std::exception& e) {
        return internalError(e.what());
    } catch (...) {
        return internalError("unknown exception");
    }
}

CompileOutcome CompileRun::compileProject()
{
    imagePath_ = resolveStoredPath(in_.projectFolder, kImageStoredPath).value_or(in_.projectFolder / "NandFlash" / "NandFlash.Zip");

    if (!IsProjectResolutionInRange(in_.width, in_.height)) {
        log(text::kResolutionOutOfRange + fmt::format("{}X{} ({}..{})", in_.width, in_.height, kMinProjectResolution,
                                                      kMaxProjectResolution) +
            text::kFailSuffix);
        return failed();
    }
    // Codes without a geometry are refused before any file exists; a two-chip code gets its own
    // message.
    const unsigned flashCode = ProjectSettingsView(in_.settings).get(settings::kFlashSizeCode);
    const auto geometry = image::geometryForFlashCode(flashCode);
    if (!geometry) {
        log(image::isTwoChipFlashCode(flashCode) ? text::kTwoChipFlash : text::kBadFlashCode);
        return failed();
    }
    const std::size_t windowCount = in_.screens.size() + in_.subWindows.size();
    if (windowCount > image::kMaxWindows) {
        log(text::kTooManyWindows);
        return failed();
    }

    CompileContext ctx(
        in_, *geometry, *s_.flags,
        [this](std::uint64_t done, std::uint64_t total) {
            // Only changed percentages are sent, so the report queue gets at most one update per
            // percent.
            const int percent = static_cast<int>(done * 100 / total);
            if (percent != shownPercent_) {
                shownPercent_ = percent;
                s_.reports->setProgress(percent);
            }
        },
        [this](const std::string& refusal) { log(refusal + "\r\n"); });

    auto& file = ctx.file();
    // The header area is written as zeros now and overwritten last, once the start map knows every
    // offset and length.
    Result<void> started = file.create(in_.projectFolder, imagePath_);
    if (started)
        started = file.appendFill(0, kHeaderAreaSize);
    if (!started) {
        logFileError(started);
        return failed();
    }
    ctx.header().beginWindows(static_cast<std::uint32_t>(windowCount));

    std::uint64_t total = 1 + in_.projectObjectCount + 1 + in_.otherDocumentUnits;
    for (const auto* list : {&in_.screens, &in_.subWindows})
        for (const WindowSource& w : *list)
            total += w.objectCount + 1;
    ctx.setProgressTotal(total);
    // Puts the bar at about one percent straight away.
    ctx.progressAtLeast(total / 100);

    compileAllWindows(ctx);
    // Control changes are handed over even when the compile was stopped, before the abort is
    // checked.
    if (s_.applyControlChanges)
        s_.reports->post(ReportCall{[apply = s_.applyControlChanges, changes = ctx.takeControlChanges()] { apply(changes); }});
    if (ctx.aborted())
        return cancelled(ctx);

    image::StartMapValues v;
    v.input = &in_;
    v.geometry = *geometry;
    v.windowCount = static_cast<std::uint32_t>(windowCount);
    v.windows = counters_;
    v.headerWriteOffset = ctx.header().writeOffset();
    v.pictureCount = ctx.pictureCount();
    v.fontCount = ctx.fontCount();
    if (!appendBlocks(ctx, v))
        return ctx.aborted() ? cancelled(ctx) : failed();
    // Catches a cancel that arrived while the blocks were being appended.
    if (ctx.aborted())
        return cancelled(ctx);

    image::fillStartMap(ctx.header().bytes(), v);
    log(text::kLinking);
    // The size is taken before the header overwrite, which stays inside the reserved header area.
    const std::uint64_t imageBytes = file.size();
    if (Result<void> written = file.overwrite(0, ctx.header().bytes()); !written) {
        logFileError(written);
        return failed();
    }
    // Putting the finished image at its name is where the file is opened again.
    if (Result<void> placed = file.commit(); !placed) {
        logFileError(placed, text::kCannotReopen);
        return failed();
    }
    reportSuccess(image::sramNeed(v), imageBytes);
    return {true, imagePath_, imageBytes};
}

} // namespace

CompileOutcome runCompile(const CompileInput& input, const CompileServices& services)
{
    return CompileRun(input, services).execute();
}

bool CompileThread::start(CompileInput input, CompileServices services)
{
    // A previous thread is joined before thread_ is reused, and the old outcome is cleared under
    // the lock.
    join();
    {
        std::lock_guard lock(mutex_);
        outcome_.reset();
    }
    try {
        // The lambda owns the input and services, which keeps the references held by CompileRun
        // valid for the run.
        thread_ = std::thread([this, in = std::move(input), s = std::move(services)] {
            CompileOutcome result = runCompile(in, s);
            std::lock_guard lock(mutex_);
            outcome_ = std::move(result);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CompileThread::join()
{
    if (thread_.joinable())
        thread_.join();
}

std::optional<CompileOutcome> CompileThread::outcome() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy; it stays empty until the thread has stored its result.
    return outcome_;
}

} // namespace qv::compile
