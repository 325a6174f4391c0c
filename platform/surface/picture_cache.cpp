/*
 * Keeps entries_ and order_ in step under one mutex. order_ lists keys from oldest stored to
 * newest, and pixels_ is the sum of pixelCount over all entries.
 */
#include "platform/surface/picture_cache.h"

namespace qv {

PicturePtr PictureCache::find(const std::string& key, std::uintmax_t size, std::int64_t mtime)
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    // A stale entry stays until store replaces it.
    if (it == entries_.end() || it->second.size != size || it->second.mtime != mtime)
        return nullptr;
    return it->second.picture;
}

void PictureCache::store(const std::string& key, std::uintmax_t size, std::int64_t mtime, PicturePtr pic)
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        pixels_ -= it->second.pixelCount;
        // The list removal is linear in the number of entries.
        order_.remove(key);
        entries_.erase(it);
    }
    const std::int64_t count = static_cast<std::int64_t>(pic->width()) * pic->height();
    entries_[key] = {size, mtime, pic, count};
    order_.push_back(key);
    pixels_ += count;
    // size()>1 keeps the newest entry. With budget 100, storing 80 then 50 gives 130, so the 80 is
    // dropped and 50 remains.
    while (pixels_ > budgetPixels_ && order_.size() > 1) {
        const std::string oldest = order_.front();
        order_.pop_front();
        pixels_ -= entries_[oldest].pixelCount;
        entries_.erase(oldest);
    }
}

} // namespace qv
