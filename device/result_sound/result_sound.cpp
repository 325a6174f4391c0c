/*
 * Maps a task result to its stored wave path, and plays waves on the sound device, ignoring play
 * failures.
 */
#include "device/result_sound/result_sound.h"

#include "device/result_sound/result_sound_texts.h"
#include "platform/files/stored_path.h"
#include "platform/sound/sound_player.h"

namespace qv::device {

// One shared instance, built on the first call.
SilentResultSound& SilentResultSound::instance()
{
    static SilentResultSound player;
    return player;
}

void SoundDeviceResultSound::PlayWave(const std::filesystem::path& file)
{
    (void)player_.Play(file, SoundType::Wave); // a result sound that cannot play only stays silent
}

std::optional<std::filesystem::path> ResultSoundFile(const std::filesystem::path& baseDir, unsigned char result)
{
    // Results are bytes, and only 1 and 0 have a sound.
    switch (result) {
    case 1: return resolveStoredPath(baseDir, text::kTaskDoneSound);
    case 0: return resolveStoredPath(baseDir, text::kTaskFailedSound);
    default: return std::nullopt;
    }
}

} // namespace qv::device
