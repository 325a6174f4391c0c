// A text worked out on the background worker with the real engine: a cancel cuts it short and
// its result never arrives; the newest text replaces the one before.
#include "platform/speech/background_speech.h"
#include "platform/speech/espeak_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace qv {
namespace {

TEST(EspeakEngine, ACancelledTextGivesNoWave)
{
    const std::atomic<bool> cancel{true};
    SpeechRequest request{"one two three", "", 0, &cancel};
    const auto wave = EspeakSpeechEngine().SynthesizeWave(request);
    ASSERT_FALSE(wave);
    EXPECT_EQ(wave.Message(), "语音合成已取消");
}

TEST(BackgroundSpeech, OnlyTheNewestTextNotCancelledArrives)
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::uint64_t> tickets; // under mutex
    std::vector<std::size_t> sizes;     // under mutex
    const auto done = [&](std::uint64_t ticket, Result<std::vector<std::uint8_t>> wave) {
        std::lock_guard lock(mutex);
        tickets.push_back(ticket);
        sizes.push_back(wave ? wave->size() : 0);
        arrived.notify_all();
    };
    std::string longText;
    for (int i = 0; i < 300; ++i)
        longText += "the quick brown fox jumps over the lazy dog. ";

    BackgroundSpeech speech;
    const std::uint64_t cancelled = speech.Start(EspeakSpeechEngine(), {longText, "", 0}, done);
    const std::uint64_t replaced = speech.Start(EspeakSpeechEngine(), {longText, "", 0}, done);
    speech.Cancel();
    EXPECT_FALSE(speech.Current(replaced));
    const std::uint64_t newest = speech.Start(EspeakSpeechEngine(), {"seven", "", 0}, done);
    ASSERT_NE(newest, 0u);
    EXPECT_TRUE(speech.Current(newest));
    EXPECT_FALSE(speech.Current(cancelled));

    std::unique_lock lock(mutex);
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(60), [&] { return !tickets.empty(); }));
    EXPECT_EQ(tickets, std::vector<std::uint64_t>{newest});
    EXPECT_GT(sizes.front(), 44u);
}

TEST(BackgroundSpeech, GoingAwayCutsTheWorkShort)
{
    std::string longText;
    for (int i = 0; i < 3000; ++i)
        longText += "the quick brown fox jumps over the lazy dog. ";
    std::atomic<bool> called{false};
    const auto started = std::chrono::steady_clock::now();
    {
        BackgroundSpeech speech;
        speech.Start(EspeakSpeechEngine(), {longText, "", 0}, [&](std::uint64_t, Result<std::vector<std::uint8_t>>) { called = true; });
    }
    EXPECT_FALSE(called.load());
    // Speaking the whole text takes minutes; the cut leaves far less than that.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

} // namespace
} // namespace qv
