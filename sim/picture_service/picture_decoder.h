#pragma once
// The picture service's decodes, off the emulator thread. A stranger's picture may take a
// long time to decode, and the emulator thread is what a stop joins: so a worker thread reads
// and decodes one file at a time while the emulator thread waits for its picture or for the
// stop request, whichever comes first. A decode a stop left behind is told to stop (a
// metafile's play ends between records), runs out on the worker and is dropped. Decoded
// pictures are kept by the file's identity, size and time, bounded like the view's cache.
#include "platform/files/confined_folder.h"
#include "platform/surface/picture_cache.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace qv::sim {

class PictureDecoder {
public:
    // Decodes a file's bytes (nullptr: no picture); should end early once `stop` is set.
    using Decode = std::function<PicturePtr(std::string_view bytes, const std::atomic<bool>& stop)>;
    static constexpr std::int64_t kCachePixels = std::int64_t{32} << 20;

    explicit PictureDecoder(Decode decode);
    ~PictureDecoder(); // tells the decode under way to stop and joins the worker
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // The picture of the regular file open as `file`; nullptr when it cannot be read or
    // decoded, or when `stopRequest` became non-zero first.
    PicturePtr picture(UniqueFd file, const std::atomic<int>& stopRequest);
    // Whoever sets the stop request calls this afterwards, so a waiting picture() returns.
    void wake();

private:
    struct Job;
    void workerMain();

    Decode decode_;
    PictureCache cache_{kCachePixels};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool quit_ = false;
    std::shared_ptr<Job> running_; // the job on the worker, told to stop when the decoder goes
    std::thread worker_;
};

} // namespace qv::sim
