/*
 * Exercises the eSpeak-backed engine end to end: voice listing and preselection, synthesis of
 * short texts into RIFF waves, the error for an unknown voice, and concurrent use from several
 * threads. It also checks the slider-to-words-per-minute mapping and the wave helpers that build 8
 * kHz 8-bit mono RIFF data and parse it back. Speech output is judged only by sample count and
 * Loudness, never by exact bytes.
 */
#include "platform/speech/espeak_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace qv {
namespace {

// How far the loudest 8-bit sample strays from silence (128).
int Loudness(const std::vector<std::uint8_t>& samples)
{
    // For {128, 100, 200} this yields max(0, 28, 72) = 72, and an empty vector yields 0.
    int loudest = 0;
    for (std::uint8_t s : samples)
        loudest = std::max(loudest, std::abs(static_cast<int>(s) - 128));
    return loudest;
}

TEST(EspeakEngine, OffersMandarinPreselected)
{
    const auto voices = EspeakSpeechEngine().Voices();
    ASSERT_FALSE(voices.empty());
    const SpeechVoice& chosen = voices[static_cast<std::size_t>(PreselectedVoice(voices))];
    EXPECT_EQ(chosen.language.substr(0, 3), "cmn") << chosen.name;
}

TEST(EspeakEngine, SpeaksLibraryEntriesAsVoiceWaves)
{
    const auto voices = EspeakSpeechEngine().Voices();
    const std::string mandarin = voices[static_cast<std::size_t>(PreselectedVoice(voices))].identifier;
    // Each text must give over 400 samples, which is 50 ms at 8 kHz, and audible sound.
    for (const char8_t* text : {u8"一", u8" 0"}) {
        const auto riff = EspeakSpeechEngine().SynthesizeWave({reinterpret_cast<const char*>(text), mandarin, 0});
        ASSERT_TRUE(riff) << riff.Message();
        const auto samples = VoiceWaveSamples(*riff);
        EXPECT_GT(samples.size(), 400u) << "at least 50 ms of speech";
        EXPECT_GT(Loudness(samples), 20);
    }
    const auto unknown = EspeakSpeechEngine().SynthesizeWave({"a", "no-such-voice", 0});
    ASSERT_FALSE(unknown);
    // Our GBK text, the library's own code after it.
    EXPECT_EQ(unknown.Message(), "语音库没有这个声音 (EE_NOT_FOUND)");
    // Empty text still succeeds and yields a 44-byte header with no samples.
    const auto riff = EspeakSpeechEngine().SynthesizeWave({"", mandarin, 0});
    ASSERT_TRUE(riff);
    EXPECT_EQ(riff->size(), 44u);
}

TEST(EspeakEngine, CallersOnSeveralThreadsEachGetTheirWave)
{
    const char* texts[] = {reinterpret_cast<const char*>(u8"二"), reinterpret_cast<const char*>(u8"三"), "7", ""};
    std::vector<std::vector<std::uint8_t>> results(std::size(texts));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = EspeakSpeechEngine().SynthesizeWave({texts[i], "", 3}).ValueOr({}); });
    for (auto& t : threads)
        t.join();
    // The last text is empty, so it is checked for a header-only size instead.
    for (std::size_t i = 0; i + 1 < results.size(); ++i)
        EXPECT_GT(Loudness(VoiceWaveSamples(results[i])), 20) << i;
    EXPECT_EQ(results.back().size(), 44u);
}

TEST(SpeechRate, SliderAroundTheNormalRate)
{
    struct Case { int slider, wpm; };
    // The mapping is linear on each side of 0: -5 lands midway between 80 and 175, 5 midway
    // between 175 and 450, and out-of-range sliders clamp.
    for (const Case& c : {Case{-10, 80}, Case{-5, 128}, Case{0, 175}, Case{5, 312}, Case{10, 450}, Case{-99, 80}, Case{99, 450}})
        EXPECT_EQ(SpeechRateWordsPerMinute(c.slider), c.wpm) << c.slider;
}

TEST(VoicePreselection, MandarinThenChineseThenFirst)
{
    const std::vector<SpeechVoice> voices{{"English", "en", "en"}, {"Cantonese", "yue", "zh-yue"}, {"Mandarin", "cmn", "cmn"}};
    // Mandarin wins even after Cantonese; without it the Chinese voice at 1 is taken; otherwise
    // index 0, even for an empty list.
    EXPECT_EQ(PreselectedVoice(voices), 2);
    EXPECT_EQ(PreselectedVoice({voices[0], voices[1]}), 1);
    EXPECT_EQ(PreselectedVoice({voices[0]}), 0);
    EXPECT_EQ(PreselectedVoice({}), 0);
}

TEST(VoiceWave, ConvertsToEightKilohertzEightBitMono)
{
    constexpr int kRate = 22050;
    std::vector<std::int16_t> tone(kRate / 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 300 * static_cast<double>(i) / kRate));
    const auto riff = MakeVoiceWave(tone.data(), tone.size(), kRate);
    ASSERT_GE(riff.size(), 44u);
    EXPECT_EQ(std::string(riff.begin(), riff.begin() + 4), "RIFF");
    // Bytes 4 to 6 hold the little-endian RIFF size, which is the file size minus 8.
    EXPECT_EQ(riff[4] | riff[5] << 8 | riff[6] << 16, static_cast<int>(riff.size()) - 8);
    const auto samples = VoiceWaveSamples(riff);
    // Half a second at 8 kHz is about 4000 samples, and resampling may shift that slightly.
    EXPECT_NEAR(static_cast<double>(samples.size()), 4000.0, 40.0);
    EXPECT_GT(Loudness(samples), 50);

    auto sixteenBit = riff;
    // Offset 34 is the bits-per-sample field, so 16-bit data is rejected.
    sixteenBit[34] = 16;
    EXPECT_TRUE(VoiceWaveSamples(sixteenBit).empty());
    EXPECT_TRUE(VoiceWaveSamples({riff.begin(), riff.begin() + 20}).empty());
    // Byte 41 falls in the data chunk's length field at offsets 40 to 43.
    auto overlong = riff;
    overlong[41] = 0x7F; // a data length past the file reads what is there
    EXPECT_EQ(VoiceWaveSamples(overlong).size(), samples.size());
}

} // namespace
} // namespace qv
