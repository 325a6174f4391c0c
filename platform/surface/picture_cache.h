#pragma once
// Decoded pictures by a key (a path, a file's identity), each checked against the size and
// modification time it was decoded at, dropped oldest-first beyond a pixel budget (the newest
// always stays). Thread-safe.
#include "platform/surface/picture_image.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qv {

class PictureCache {
public:
    static constexpr std::int64_t kDefaultBudgetPixels = std::int64_t{64} << 20;
    explicit PictureCache(std::int64_t budgetPixels = kDefaultBudgetPixels) : budgetPixels_(budgetPixels) {}

    // The picture stored under `key` for a file of this size and time; nullptr otherwise.
    PicturePtr find(const std::string& key, std::uintmax_t size, std::int64_t mtime);
    void store(const std::string& key, std::uintmax_t size, std::int64_t mtime, PicturePtr pic);

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::int64_t mtime = 0;
        PicturePtr picture;
        std::int64_t pixelCount = 0;
    };
    const std::int64_t budgetPixels_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> order_;
    std::int64_t pixels_ = 0;
};

} // namespace qv
