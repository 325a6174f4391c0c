// A text worked out on the background worker with the real engine: a cancel cuts it short and
// its result never arrives; the newest text replaces the one before.
#include "platform/speech/background_speech.h"
#include "platform/speech/espeak_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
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
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(30), [&] { return !tickets.empty(); }));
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

// Hands back a short wave at once, whatever the cancel flag says: an engine that finished just
// as the cancel came.
class InstantEngine : public SpeechEngine {
public:
    std::vector<SpeechVoice> Voices() override { return {}; }
    Result<std::vector<std::uint8_t>> SynthesizeWave(const SpeechRequest&) override { return std::vector<std::uint8_t>(44, 0); }
};

// Set once on one thread, waited for on another; the deadline only fails a hang.
class Latch {
public:
    void Set()
    {
        std::lock_guard lock(mutex_);
        set_ = true;
        cv_.notify_all();
    }
    [[nodiscard]] bool Wait()
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(30), [this] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool set_ = false;
};

// A done already running when the cancel comes is waited for: once Cancel has returned,
// nothing of the cancelled text runs any more.
TEST(BackgroundSpeech, ACancelReturnsOnlyOnceARunningDoneHasFinished)
{
    InstantEngine engine;
    BackgroundSpeech speech;
    Latch entered, release, finished;
    std::atomic<bool> cancelReturned{false};
    std::atomic<bool> ranAfterCancel{false};
    const std::uint64_t ticket = speech.Start(engine, {"one", "", 0}, [&](std::uint64_t, Result<std::vector<std::uint8_t>>) {
        entered.Set();
        if (release.Wait())
            ranAfterCancel = cancelReturned.load();
        finished.Set();
    });
    ASSERT_TRUE(entered.Wait());
    std::thread canceller([&] {
        speech.Cancel();
        cancelReturned = true;
    });
    // The cancel has begun once the ticket is no longer current; only then the done goes on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (speech.Current(ticket) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_FALSE(speech.Current(ticket));
    // A cancel that does not wait would return within these turns, and the done would see it;
    // one that waits is not hurried by them.
    for (int turn = 0; turn < 10000 && !cancelReturned.load(); ++turn)
        std::this_thread::yield();
    release.Set();
    canceller.join();
    ASSERT_TRUE(finished.Wait());
    EXPECT_TRUE(cancelReturned.load());
    EXPECT_FALSE(ranAfterCancel.load()) << "the done ran on after the cancel had returned";
}

// A done may start the next text, or cancel, from inside: the worker waits for nobody then.
TEST(BackgroundSpeech, ADoneMayStartTheNextTextOrCancel)
{
    InstantEngine engine;
    BackgroundSpeech speech;
    Latch second;
    speech.Start(engine, {"one", "", 0}, [&](std::uint64_t, Result<std::vector<std::uint8_t>>) {
        speech.Cancel();
        speech.Start(engine, {"two", "", 0}, [&](std::uint64_t, Result<std::vector<std::uint8_t>>) { second.Set(); });
    });
    EXPECT_TRUE(second.Wait());
}

} // namespace
} // namespace qv
