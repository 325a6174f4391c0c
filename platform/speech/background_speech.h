#pragma once
// A text worked out into speech on a thread of its own, so that whoever asks never waits for
// the engine: the newest text replaces any still waiting or being worked out, and a cancel
// cuts the one being worked out short. Once Cancel (or the Start that replaces a text) has
// returned, that text's `done` never runs: one already running is waited for.
#include "platform/speech/speech_engine.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qv {

class BackgroundSpeech {
public:
    // Runs on the worker thread with the wave of a text not cancelled meanwhile (or the
    // engine's failure), and the ticket Start gave that text. It must not wait for a thread
    // that may cancel (that thread waits for it); it may call Start or Cancel itself.
    using Done = std::function<void(std::uint64_t ticket, Result<std::vector<std::uint8_t>> wave)>;

    BackgroundSpeech() = default;
    ~BackgroundSpeech(); // cancels and joins the worker
    BackgroundSpeech(const BackgroundSpeech&) = delete;
    BackgroundSpeech& operator=(const BackgroundSpeech&) = delete;

    // Cancels what came before and hands this text to the worker (started on first use);
    // returns its ticket, or 0 when no thread can be started (then nothing was running, since
    // the worker starts with the first text, and nothing is cancelled).
    std::uint64_t Start(SpeechEngine& engine, SpeechRequest request, Done done);
    // The current text, waiting or being worked out, is dropped; its `done` never runs.
    void Cancel();
    // True while `ticket` is the newest text and not cancelled.
    bool Current(std::uint64_t ticket) const { return ticket != 0 && current_.load() == ticket; }

private:
    struct Job {
        SpeechEngine* engine = nullptr;
        SpeechRequest request;
        Done done;
        std::uint64_t ticket = 0;
        std::shared_ptr<std::atomic<bool>> cancel;
    };
    void Run();
    // Waits out a `done` running on the worker, unless called from inside it; `onWorker` was
    // found under mutex_.
    void AwaitDelivery(bool onWorker);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;                    // under mutex_
    std::shared_ptr<std::atomic<bool>> running_;    // the cancel flag of the job at work; under mutex_
    bool quit_ = false;                             // under mutex_
    std::uint64_t next_ = 0;                        // under mutex_
    std::atomic<std::uint64_t> current_{0};
    std::mutex delivery_; // held by the worker while it decides on and runs a `done`
    std::thread thread_;
};

} // namespace qv
