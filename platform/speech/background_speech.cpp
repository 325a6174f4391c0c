/*
 * Runs speech synthesis on one worker thread that is started on the first Start. Start puts a job
 * in a single pending slot and wakes the worker. Run takes the job, publishes its cancel flag in
 * running_ and calls the engine outside the lock. It then decides on delivery while holding
 * delivery_. current_ holds the newest live ticket. Cancel and Start clear or replace that ticket
 * and set the running flag, then AwaitDelivery waits until any done that is already running has
 * finished.
 */
#include "platform/speech/background_speech.h"

#include <system_error>
#include <utility>

namespace qv {

BackgroundSpeech::~BackgroundSpeech()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        // Zeroing the ticket and dropping the pending job stop any later delivery. Setting the
        // running flag makes the engine stop early, so join does not wait for a whole text.
        current_.store(0);
        pending_.reset();
        if (running_)
            running_->store(true);
    }
    // Notified outside the lock; the woken worker sees quit_ and returns.
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::uint64_t BackgroundSpeech::Start(SpeechEngine& engine, SpeechRequest request, Done done)
{
    std::uint64_t ticket = 0;
    bool onWorker = false;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            try {
                // The lambda captures this; that is sound because the destructor joins before the
                // members go away.
                thread_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return 0;
            }
        }
        if (running_)
            running_->store(true);
        // Tickets start at 1, so 0 never names a text: the first Start gives 1 and the next gives
        // 2.
        ticket = ++next_;
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        // The request holds only a raw pointer. The Job owns the flag, and Run copies it into
        // running_, so the flag outlives the engine call.
        request.cancel = cancel.get();
        pending_ = Job{&engine, std::move(request), std::move(done), ticket, std::move(cancel)};
        current_.store(ticket);
        // Read under mutex_ so thread_ cannot be assigned meanwhile. A done that calls Start on
        // the worker must not wait on delivery_, because the worker holds it.
        onWorker = std::this_thread::get_id() == thread_.get_id();
    }
    wake_.notify_all();
    AwaitDelivery(onWorker);
    return ticket;
}

void BackgroundSpeech::Cancel()
{
    bool onWorker = false;
    {
        std::lock_guard lock(mutex_);
        current_.store(0);
        pending_.reset();
        if (running_)
            running_->store(true);
        onWorker = std::this_thread::get_id() == thread_.get_id();
    }
    AwaitDelivery(onWorker);
}

void BackgroundSpeech::AwaitDelivery(bool onWorker)
{
    // Locking and at once unlocking delivery_ blocks while the worker is inside a done. Any later
    // delivery reads current_ after the store above, so it sees the changed ticket.
    if (!onWorker)
        std::lock_guard wait(delivery_);
}

void BackgroundSpeech::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
            if (quit_)
                return;
            job = std::move(*pending_);
            pending_.reset();
            // Published so that a Cancel or Start arriving during synthesis can set this job's
            // flag.
            running_ = job.cancel;
        }
        Result<std::vector<std::uint8_t>> wave = job.engine->SynthesizeWave(job.request);
        {
            std::lock_guard lock(mutex_);
            running_.reset();
        }
        // A cancel that came after the engine let go of its flag shows in the ticket alone,
        // read here where that cancel waits for the answer.
        std::lock_guard delivering(delivery_);
        if (!job.cancel->load() && current_.load() == job.ticket && job.done)
            job.done(job.ticket, std::move(wave));
    }
}

} // namespace qv
