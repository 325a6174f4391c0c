// Voice library and speech figures: library entries per second with a fake engine (the
// duplicate search and the file work alone), seconds per 100 entries with espeak-ng, and
// characters per second from a spoken text to its playlist.
#include "platform/speech/espeak_engine.h"
#include "platform/text/gbk.h"
#include "sim/sound_service/sound_service.h"
#include "sim/voice/voice_library_builder.h"
#include "sim/voice/yyk_library.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Makes a folder under the system temp directory, named from `name` and the process id so that two
// runs at the same time do not share it; callers remove it when they are done.
fs::path ScratchFolder(const char* name)
{
    fs::path dir = fs::temp_directory_path() / (std::string("qv-bench-") + name + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// Waves of 2-4 KB, one in eight a repeat of an earlier one, as spoken characters share sounds.
class FakeEngine : public qv::SpeechEngine {
public:
    std::vector<qv::SpeechVoice> Voices() override { return {{"fake", "fake", "cmn"}}; }
    qv::Result<std::vector<std::uint8_t>> SynthesizeWave(const qv::SpeechRequest& request) override
    {
        std::vector<std::uint8_t> riff;
        // The call count runs on across iterations. Every eighth call takes the key of call n/8,
        // so call 8 gives the same wave as call 1, and call 16 the same as call 2.
        const unsigned n = ++calls_;
        const unsigned key = n % 8 == 0 ? n / 8 : n;
        // The length is 2000 plus the key modulo 2000, so 2000 to 3999 bytes, filled with the
        // key's low byte; every 97th byte then holds the key's high byte.
        riff.assign(2000 + key % 2000, static_cast<std::uint8_t>(key));
        for (std::size_t i = 0; i < riff.size(); i += 97)
            riff[i] = static_cast<std::uint8_t>(key >> 8);
        (void)request;
        return riff;
    }

private:
    unsigned calls_ = 0;
};

void BM_VoiceLibraryFakeEngine(benchmark::State& state)
{
    const fs::path dir = ScratchFolder("fake");
    FakeEngine engine;
    std::atomic<bool> abort{false};
    for (auto _ : state) {
        // Each iteration builds the whole library again, into the same folder, with the same
        // engine.
        const auto outcome = qv::sim::BuildVoiceLibrary(engine, {dir, "SOUND", dir / "cache", "fake", 0}, abort, nullptr);
        if (outcome.result != qv::sim::VoiceLibraryResult::Built)
            state.SkipWithError(outcome.error.c_str());
    }
    // kIsRate divides by the run's time, so kYykEntries per iteration becomes entries per second.
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(qv::sim::kYykEntries) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    fs::remove_all(dir);
}
BENCHMARK(BM_VoiceLibraryFakeEngine)->Unit(benchmark::kMillisecond);

// One iteration speaks 100 library entries (Chinese characters) into the library's format.
void BM_VoiceLibraryEspeakPer100Entries(benchmark::State& state)
{
    qv::SpeechEngine& engine = qv::EspeakSpeechEngine();
    const auto voices = engine.Voices();
    // Uses the voice that PreselectedVoice picks; if espeak-ng lists no voices, the identifier is
    // empty.
    const std::string voice = voices.empty() ? std::string() : voices[static_cast<std::size_t>(qv::PreselectedVoice(voices))].identifier;
    std::size_t waveBytes = 0;
    for (auto _ : state)
        for (int n = 1410; n < 1510; ++n) { // the first hundred characters of the common block
            // The entry text is GBK and is converted to UTF-8 for the engine; if the conversion
            // fails, an empty string is spoken.
            const auto wave = engine.SynthesizeWave({qv::gbkToUtf8(qv::sim::YykEntryText(n)).value_or(""), voice, 0});
            if (!wave) {
                state.SkipWithError("espeak-ng failed");
                return;
            }
            waveBytes += wave->size();
        }
    state.SetLabel(voice);
    // waveBytes adds up every iteration, so it is divided by 100 and by the number of iterations:
    // 2 iterations give the mean over 200 waves.
    state.counters["wave_KiB_per_entry"] = static_cast<double>(waveBytes) / 1024.0 / 100.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VoiceLibraryEspeakPer100Entries)->Unit(benchmark::kSecond)->Iterations(2);

// Accepts every request and plays nothing, so only the service's own work is timed.
class SilentPlayer : public qv::SoundPlayer {
public:
    bool Play(const fs::path&, qv::SoundType) override { return true; }
    bool PlayWaveBytes(std::vector<std::uint8_t>) override { return true; }
    void Close() override {}
    bool IsOpen() const override { return false; }
    std::optional<qv::SoundStatus> Status() const override { return std::nullopt; }
    void SetVolume(int) override {}
    int Volume() const override { return 100; }
    void PlayClick(const fs::path&) override {}
};

// A 3,000-character text (digits and Chinese characters) into its playlist, cache warm.
void BM_TextToPlaylist(benchmark::State& state)
{
    const fs::path project = ScratchFolder("playlist");
    fs::create_directories(project / "UsbDisk");
    FakeEngine engine;
    std::atomic<bool> abort{false};
    // The build result is not checked here; the first Speak below shows whether the library opens.
    qv::sim::BuildVoiceLibrary(engine, {project / "UsbDisk", "SOUND", project / "temp" / "UsbDiskTemp", "fake", 0}, abort, nullptr);
    SilentPlayer player;
    qv::sim::SoundService service(player);
    service.SetProjectFolder(project);
    qv::VarBank memory;
    const std::string name = "U:\\SOUND.YYK";
    for (std::size_t i = 0; i < name.size(); ++i)
        (void)memory.writeByte(static_cast<std::int64_t>(i), static_cast<std::uint8_t>(name[i])); // at the bank's start
    // The service call is served the way the panel makes it, with the library name already written
    // at the start of the bank.
    qv::sim::PanelServiceCall select{memory};
    select.regs = {qv::sim::kSoundService, 7};
    service.Serve(select);
    std::string text;
    // Grows the text to at least 4,500 bytes, each piece being an entry's text followed by one
    // digit; every piece is at least two bytes, so `i` stays below 3000 and the modulo never
    // wraps.
    for (int i = 0; text.size() < 4500; ++i)
        text += qv::sim::YykEntryText(1410 + i % 3000) + std::to_string(i % 10);
    if (!service.Speak(text)) { // extracts the waves into the cache
        state.SkipWithError("the voice library does not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(service.Speak(text));
    // The rate counts kMaxSpokenCharacters for each Speak, not the length of `text`.
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(qv::sim::kMaxSpokenCharacters) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    fs::remove_all(project);
}
BENCHMARK(BM_TextToPlaylist)->Unit(benchmark::kMillisecond);

} // namespace
