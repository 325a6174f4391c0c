/*
 * Adapts the espeak-ng library to SpeechEngine as a single process-wide instance. The library is
 * initialised on first use in synchronous mode, with CollectSamples as its callback. That callback
 * gathers 16-bit samples into a Collected passed through as user data. Every call holds the
 * engine's mutex, so the library sees one caller at a time. SynthesizeWave sets the voice and
 * rate, runs the synthesis, checks the cancel flag and hands the samples to MakeVoiceWave at the
 * library's sample rate.
 */
#include "platform/speech/espeak_engine.h"

#include "platform/speech/speech_texts.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>
#include <string>

namespace qv {
namespace {

// A buffer for one call. It lives on SynthesizeWave's stack and is reached through user_data only
// while espeak_Synth runs.
struct Collected {
    std::vector<std::int16_t> samples;
    const std::atomic<bool>* cancel = nullptr;
};

// Called between pieces of the text; a non-zero return stops the synthesis.
int CollectSamples(short* wav, int count, espeak_EVENT* events)
{
    // The user data given to espeak_Synth comes back in the events, so a call without events
    // collects nothing.
    auto* collected = events ? static_cast<Collected*>(events->user_data) : nullptr;
    if (!collected)
        return 0;
    // Returning 1 makes the library abort. The cancel is then reported once espeak_Synth returns.
    if (collected->cancel && collected->cancel->load())
        return 1;
    if (wav && count > 0)
        collected->samples.insert(collected->samples.end(), wav, wav + count);
    return 0;
}

// Our text, then the library's own code in brackets: "<text> (EE_NOT_FOUND)".
Failure LibraryFailure(OwnText what, espeak_ERROR code)
{
    // Only three codes get names; any other value, say 7, gives "espeak_ERROR 7".
    const char* name = code == EE_INTERNAL_ERROR ? "EE_INTERNAL_ERROR"
                       : code == EE_BUFFER_FULL  ? "EE_BUFFER_FULL"
                       : code == EE_NOT_FOUND    ? "EE_NOT_FOUND"
                                                 : nullptr;
    return Failure{std::string(what) + " (" + (name ? name : "espeak_ERROR " + std::to_string(code)) + ")"};
}

class EspeakEngine final : public SpeechEngine {
public:
    std::vector<SpeechVoice> Voices() override
    {
        std::lock_guard lock(mutex_);
        std::vector<SpeechVoice> out;
        if (!StartedLocked())
            return out;
        // The list ends with a null entry.
        const espeak_VOICE** list = espeak_ListVoices(nullptr);
        for (; list && *list; ++list) {
            const espeak_VOICE* v = *list;
            SpeechVoice voice;
            voice.name = v->name ? v->name : "";
            // A voice without an identifier is selected by its name.
            voice.identifier = v->identifier ? v->identifier : voice.name;
            if (v->languages && v->languages[0])
                voice.language = v->languages + 1; // after the priority byte
            out.push_back(std::move(voice));
        }
        return out;
    }

    Result<std::vector<std::uint8_t>> SynthesizeWave(const SpeechRequest& request) override
    {
        std::lock_guard lock(mutex_);
        if (!StartedLocked())
            return LibraryFailure(speech::text::kCannotStart, EE_INTERNAL_ERROR);
        if (!request.voice.empty())
            if (const espeak_ERROR set = espeak_SetVoiceByName(request.voice.c_str()); set != EE_OK)
                return LibraryFailure(speech::text::kUnknownVoice, set);
        // Set on every call because the library keeps the rate between calls.
        espeak_SetParameter(espeakRATE, SpeechRateWordsPerMinute(request.rate), 0);
        Collected collected;
        collected.cancel = request.cancel;
        const auto cancelled = [&request] { return request.cancel && request.cancel->load(); };
        if (!request.textUtf8.empty()) {
            // The size includes the terminating null. Synthesis starts at character position 0.
            const espeak_ERROR synth = espeak_Synth(request.textUtf8.c_str(), request.textUtf8.size() + 1, 0, POS_CHARACTER, 0,
                                                    espeakCHARS_UTF8, nullptr, &collected);
            // Checked before synth's code so that a stop by the callback is reported as a cancel,
            // whatever espeak_Synth returned.
            if (cancelled())
                return Failure{speech::text::kCancelled};
            if (synth != EE_OK)
                return LibraryFailure(speech::text::kTextRefused, synth);
            if (const espeak_ERROR synced = espeak_Synchronize(); synced != EE_OK)
                return LibraryFailure(speech::text::kNotFinished, synced);
        }
        // Also catches a cancel set before an empty text was handled.
        if (cancelled())
            return Failure{speech::text::kCancelled};
        // An empty text reaches here with no samples and gives a wave without samples.
        return MakeVoiceWave(collected.samples.data(), collected.samples.size(), sampleRate_);
    }

private:
    bool StartedLocked()
    {
        if (!tried_) {
            tried_ = true;
            // tried_ makes this run once, so a failed start stays failed and later calls fail at
            // once. DONT_EXIT keeps the library from ending the process on failure; a non-positive
            // return means failure.
            sampleRate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
            if (sampleRate_ > 0)
                espeak_SetSynthCallback(&CollectSamples);
        }
        return sampleRate_ > 0;
    }

    std::mutex mutex_;
    bool tried_ = false;
    int sampleRate_ = 0;
};

} // namespace

SpeechEngine& EspeakSpeechEngine()
{
    // Constructed once on first call; the initialisation of a local static is thread-safe.
    static EspeakEngine engine;
    return engine;
}

} // namespace qv
