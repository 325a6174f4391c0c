/*
 * Speaks each library entry and writes the library, either on the calling thread or on
 * VoiceLibraryWorker's own thread. BuildVoiceLibrary checks the name, tries the engine once with a
 * blank text, then feeds each entry's wave to a YykWriter and commits only after the last entry;
 * the cache is emptied only after a successful commit. The worker wraps the build with atomic
 * abort and running flags and sends progress, output texts and the final outcome through the
 * ReportQueue.
 */
#include "sim/voice/voice_library_builder.h"

#include "platform/files/confined_folder.h"
#include "platform/text/gbk.h"
#include "sim/voice/voice_texts.h"
#include "sim/voice/yyk_library.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace qv::sim {
namespace {

// An entry's wave longer than this is cut to this size before it is added.
constexpr std::size_t kMaxEntryWave = 512000; // the most read of one spoken entry

} // namespace

std::string VoiceLibraryMessage(VoiceLibraryResult result)
{
    switch (result) {
    case VoiceLibraryResult::Built: return voice::text::kLibraryBuilt;
    case VoiceLibraryResult::EngineFailed: return voice::text::kLibraryEngineFailed;
    case VoiceLibraryResult::BuildFailed: return voice::text::kLibraryBuildFailed;
    // Aborted falls through to the empty string, which callers take as "print nothing".
    case VoiceLibraryResult::Aborted: break;
    }
    return {};
}

std::string DistinctWavesHex(int distinctWaves)
{
    std::string out;
    // The four bytes are printed low first in lowercase hex, each followed by a space: 300 (0x12C)
    // gives "2c 1 0 0 ". A negative count wraps through the unsigned cast, so -1 gives "ff ff ff
    // ff ".
    const auto value = static_cast<std::uint32_t>(distinctWaves);
    for (int i = 0; i < 4; ++i)
        out += fmt::format("{:x} ", (value >> (8 * i)) & 0xFF);
    return out;
}

VoiceLibraryOutcome BuildVoiceLibrary(SpeechEngine& engine, const VoiceLibraryRequest& request, const std::atomic<bool>& abort,
                                      const std::function<void(int percent)>& progress)
{
    VoiceLibraryOutcome outcome;
    const auto hostName = gbkToUtf8(request.name);
    // A name that fails GBK conversion or converts to empty stops the build before the engine is
    // touched, and the outcome keeps its default BuildFailed.
    if (!hostName || hostName->empty()) {
        outcome.error = voice::text::kLibraryNameInvalid;
        return outcome;
    }
    outcome.library = request.folder / (*hostName + ".YYK");

    // The blank text is a trial: its wave is thrown away, and only a failure matters, reported as
    // EngineFailed. The same request is reused for every entry, with only its text replaced.
    SpeechRequest speech{" ", request.voice, std::max(request.rate, 0)};
    if (const auto tried = engine.SynthesizeWave(speech); !tried) {
        outcome.error = tried.Message();
        outcome.result = VoiceLibraryResult::EngineFailed;
        return outcome;
    }

    // The drive folder lies in the project folder: neither it nor the library may be a link.
    YykWriter writer(outcome.library, request.folder.parent_path());
    // On failure this stores the message and leaves result at its default BuildFailed, so every
    // early return below reports a build failure.
    const auto failed = [&outcome](const auto& result) {
        if (!result)
            outcome.error = result.Message();
        return !result;
    };
    if (failed(writer.Start()))
        return outcome;
    for (int n = 0; n < kYykEntries; ++n) {
        // An entry text that cannot be converted is spoken as an empty text.
        speech.textUtf8 = gbkToUtf8(YykEntryText(n)).value_or("");
        Result<std::vector<std::uint8_t>> spoken = engine.SynthesizeWave(speech);
        if (failed(spoken))
            return outcome;
        std::vector<std::uint8_t> wave = std::move(spoken).Value();
        if (wave.size() > kMaxEntryWave)
            wave.resize(kMaxEntryWave);
        if (failed(writer.Add(n, wave)))
            return outcome;
        if (progress)
            progress((n + 1) * 100 / kYykEntries);
        // The flag is read only after an entry has been added and reported, and the return skips
        // Commit.
        if (abort.load()) {
            outcome.result = VoiceLibraryResult::Aborted;
            return outcome;
        }
    }
    // A failed commit returns BuildFailed with the cache left untouched.
    if (failed(writer.Commit()))
        return outcome;

    // The cache lies two folders below the project folder ("temp\\UsbDiskTemp"): neither may
    // be a link the emptying would follow. A refusal is reported by the folder; the library
    // itself is built either way.
    (void)ConfinedFolder(request.folder.parent_path()).emptyFolder(request.cacheFolder);
    outcome.result = VoiceLibraryResult::Built;
    outcome.distinctWaves = writer.DistinctWaves();
    return outcome;
}

VoiceLibraryWorker::~VoiceLibraryWorker()
{
    Abort();
    Join();
}

void VoiceLibraryWorker::Join()
{
    if (thread_.joinable())
        thread_.join();
}

// The engine and the report queue are captured by reference, so both must outlive the thread.
bool VoiceLibraryWorker::Start(SpeechEngine& engine, VoiceLibraryRequest request, ReportQueue& reports,
                               std::function<void(int percent)> onProgress, std::function<void(const VoiceLibraryOutcome&)> onFinished)
{
    if (running_.load())
        return false;
    // A thread that has finished but was never joined is joined before thread_ is reassigned;
    // assigning to a joinable std::thread would terminate the program. running_ is set here,
    // before the thread starts, so Running is true as soon as Start returns.
    Join();
    abort_.store(false);
    running_.store(true);
    try {
        thread_ = std::thread([this, &engine, &reports, request = std::move(request), onProgress = std::move(onProgress),
                               onFinished = std::move(onFinished)] {
            // shown drops repeated percentages, so each percent posts at most one ReportCall.
            int shown = -1;
            auto progress = [&](int percent) {
                if (percent == shown || !onProgress)
                    return;
                shown = percent;
                reports.post(ReportCall{[onProgress, percent] { onProgress(percent); }});
            };
            VoiceLibraryOutcome outcome = BuildVoiceLibrary(engine, request, abort_, progress);
            // Output order: the result message, then the failure reason, then the distinct-wave
            // count for a built library.
            if (const std::string message = VoiceLibraryMessage(outcome.result); !message.empty())
                reports.appendText(message + "\r\n");
            if (!outcome.error.empty()) // a failure says why
                reports.appendText(outcome.error + "\r\n");
            if (outcome.result == VoiceLibraryResult::Built)
                reports.appendText(DistinctWavesHex(outcome.distinctWaves)); // as one text, no line end
            // running_ is cleared before onFinished is posted, so by the time onFinished runs a
            // new Start is accepted; that Start's Join waits for the rest of this thread.
            running_.store(false);
            if (onFinished)
                reports.post(ReportCall{[onFinished, outcome] { onFinished(outcome); }});
        });
    } catch (const std::system_error&) {
        // Creating the thread throws std::system_error on failure; clearing the flag keeps later
        // Start calls from being refused.
        running_.store(false);
        return false;
    }
    return true;
}

} // namespace qv::sim
