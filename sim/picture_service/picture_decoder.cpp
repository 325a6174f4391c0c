#include "sim/picture_service/picture_decoder.h"

#include "platform/files/atomic_file.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <sys/stat.h>

namespace qv::sim {

namespace {
constexpr std::chrono::milliseconds kStopLook{50};
}

struct PictureDecoder::Job {
    UniqueFd file;
    std::string key;
    std::uintmax_t size = 0;
    std::int64_t mtime = 0;
    std::atomic<bool> stop{false};
    bool done = false; // under mutex_
    PicturePtr picture;
};

PictureDecoder::PictureDecoder(Decode decode) : decode_(std::move(decode)) {}

PictureDecoder::~PictureDecoder()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        if (running_)
            running_->stop = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void PictureDecoder::wake()
{
    // Taken and let go, so a waiter that has just found no stop is asleep before the notify.
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

PicturePtr PictureDecoder::picture(UniqueFd file, const std::atomic<int>& stopRequest)
{
    struct stat st{};
    if (!file || ::fstat(file.get(), &st) != 0 || !decode_)
        return nullptr;
    auto job = std::make_shared<Job>();
    job->key = std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino);
    job->size = static_cast<std::uintmax_t>(st.st_size);
    job->mtime = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (PicturePtr hit = cache_.find(job->key, job->size, job->mtime))
        return hit;
    job->file = std::move(file);

    std::unique_lock lock(mutex_);
    if (!worker_.joinable())
        worker_ = std::thread([this] { workerMain(); });
    queue_.push_back(job);
    changed_.notify_all();
    // Some stops only set the request and wake no one: it is looked at now and then too.
    const auto ready = [&] { return job->done || stopRequest.load() != 0; };
    while (!changed_.wait_for(lock, kStopLook, ready)) {
    }
    if (job->done)
        return job->picture;
    // Left behind by the stop: dropped if it has not started, told to stop if it has.
    job->stop = true;
    std::erase(queue_, job);
    return nullptr;
}

void PictureDecoder::workerMain()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return quit_ || !queue_.empty(); });
        if (quit_)
            return;
        running_ = queue_.front();
        queue_.pop_front();
        const std::shared_ptr<Job> job = running_;
        lock.unlock();

        std::string bytes;
        PicturePtr picture;
        if (!job->stop && readWholeDescriptor(job->file.get(), {}, bytes))
            picture = decode_(bytes, job->stop);
        job->file.reset();
        if (picture)
            cache_.store(job->key, job->size, job->mtime, picture);

        lock.lock();
        job->picture = std::move(picture);
        job->done = true;
        running_.reset();
        changed_.notify_all();
    }
}

} // namespace qv::sim
