/*
 * Plays sound through SDL2_mixer: one music stream for files or in-memory wave data, and one mixer
 * channel kept for cached key clicks. A process-wide flag lets only the first player take the
 * mixer. That player's audio device is opened lazily by EnsureDeviceLocked on its first sound and
 * torn down in its destructor. Every other public member takes mutex_ and then uses the Locked
 * helpers, which rely on it being held.
 */
#include "platform/sound/mixer_player.h"

#include "platform/files/atomic_file.h"
#include "platform/files/files_texts.h"
#include "platform/text/gbk.h"
#include "platform/text/system_error.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdio>
#include <string>

namespace qv {
namespace {

// SDL_mixer keeps one music stream and one set of channels per process.
std::atomic<bool> g_mixerTaken{false};

// The only channel EnsureDeviceLocked allocates, so clicks never touch the music stream.
constexpr int kClickChannel = 0;

// Maps 0..100 onto the mixer's 0..MIX_MAX_VOLUME: 50 gives 50 * 128 / 100 = 64.
int MixerVolume(int percent) { return percent * MIX_MAX_VOLUME / 100; }

// A sound file opened by the one road that refuses what is no regular file (a named pipe
// would hold the caller, a worker or the user-interface thread, until a writer came); null,
// with `error` saying why, otherwise. The stream owns the file.
SDL_RWops* OpenSoundFile(const std::filesystem::path& file, std::string& error)
{
    Result<UniqueFd> fd = openRegularFile(file);
    if (!fd) {
        error = gbkToUtf8Lossy(fd.Message()); // the player's error is UTF-8, for logs
        return nullptr;
    }
    // fd keeps the descriptor until fdopen succeeds; only then is it released to the stream.
    FILE* stream = ::fdopen(fd->get(), "rb");
    if (!stream) {
        error = gbkToUtf8Lossy(fileFailureText(files::text::kCannotRead, file, systemErrorGbk(errno)));
        return nullptr;
    }
    (void)fd->release(); // the stream has it now
    // With SDL_TRUE, the RWops closes the stream when it is freed. When the RWops cannot be made,
    // the stream is closed here instead.
    SDL_RWops* source = SDL_RWFromFP(stream, SDL_TRUE);
    if (!source) {
        error = SDL_GetError();
        std::fclose(stream);
    }
    return source;
}

} // namespace

MixerSoundPlayer::MixerSoundPlayer()
{
    bool expected = false;
    // Only the player that flips the flag from false to true owns the mixer, and the destructor
    // gives the flag back only when owned.
    ownsMixer_ = g_mixerTaken.compare_exchange_strong(expected, true);
}

MixerSoundPlayer::~MixerSoundPlayer()
{
    std::lock_guard lock(mutex_);
    CloseLocked();
    if (deviceOpen_) {
        // Every channel is halted before the cached click chunks are freed, so no chunk is freed
        // while sounding.
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : clicks_)
            Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (ownsMixer_)
        g_mixerTaken.store(false);
}

bool MixerSoundPlayer::EnsureDeviceLocked()
{
    if (deviceOpen_)
        return true;
    if (!ownsMixer_) {
        lastError_ = "another sound player holds the audio device";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        lastError_ = SDL_GetError();
        return false;
    }
    // Stereo output at the mixer's default rate and format, with a 1024-sample buffer.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        lastError_ = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    // One channel, number 0, which is the click channel.
    Mix_AllocateChannels(1);
    // A volume set before the device opened is applied now.
    Mix_VolumeMusic(MixerVolume(volume_));
    deviceOpen_ = true;
    return true;
}

void MixerSoundPlayer::CloseLocked()
{
    if (music_) {
        Mix_HaltMusic();
        // The music is freed before musicBytes_ is cleared, because a sound played from memory
        // reads straight from that vector.
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicBytes_.clear();
}

bool MixerSoundPlayer::StartLocked(SDL_RWops* source, SoundType type)
{
    if (!source) {
        lastError_ = SDL_GetError();
        return false;
    }
    // The last argument hands source over to the music, so it is not freed here.
    music_ = Mix_LoadMUSType_RW(source, type == SoundType::Mpeg ? MUS_MP3 : MUS_WAV, 1);
    if (!music_) {
        lastError_ = Mix_GetError();
        musicBytes_.clear();
        return false;
    }
    if (Mix_PlayMusic(music_, 1) != 0) {
        lastError_ = Mix_GetError();
        // Frees the loaded music and its bytes, leaving no sound open.
        CloseLocked();
        return false;
    }
    lastError_.clear();
    return true;
}

bool MixerSoundPlayer::Play(const std::filesystem::path& file, SoundType type)
{
    std::lock_guard lock(mutex_);
    CloseLocked();
    if (!EnsureDeviceLocked())
        return false;
    std::string error;
    SDL_RWops* source = OpenSoundFile(file, error);
    if (!source) {
        lastError_ = error;
        return false;
    }
    return StartLocked(source, type);
}

bool MixerSoundPlayer::PlayWaveBytes(std::vector<std::uint8_t> riff)
{
    std::lock_guard lock(mutex_);
    CloseLocked();
    if (!EnsureDeviceLocked() || riff.empty())
        return false;
    musicBytes_ = std::move(riff);
    // SDL_RWFromConstMem reads musicBytes_ in place, so the vector must stay untouched until
    // CloseLocked.
    return StartLocked(SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size())), SoundType::Wave);
}

void MixerSoundPlayer::Close()
{
    std::lock_guard lock(mutex_);
    CloseLocked();
}

bool MixerSoundPlayer::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return music_ != nullptr;
}

std::optional<SoundStatus> MixerSoundPlayer::Status() const
{
    std::lock_guard lock(mutex_);
    if (!music_)
        return std::nullopt;
    const double length = Mix_MusicDuration(music_);
    if (length < 0)
        return std::nullopt;
    // Once playback has ended, the position is reported as the full length.
    if (!Mix_PlayingMusic())
        return SoundStatus{length, length};
    const double position = Mix_GetMusicPosition(music_);
    if (position < 0)
        return std::nullopt;
    // Clamped so that a decoder position slightly past the end never exceeds the length.
    return SoundStatus{length, std::min(position, length)};
}

void MixerSoundPlayer::SetVolume(int percent)
{
    std::lock_guard lock(mutex_);
    // Stored even without a device, for EnsureDeviceLocked to apply later.
    volume_ = std::clamp(percent, 0, 100);
    if (deviceOpen_)
        Mix_VolumeMusic(MixerVolume(volume_));
}

int MixerSoundPlayer::Volume() const
{
    std::lock_guard lock(mutex_);
    return volume_;
}

void MixerSoundPlayer::PlayClick(const std::filesystem::path& wave)
{
    std::lock_guard lock(mutex_);
    if (!EnsureDeviceLocked())
        return;
    auto found = clicks_.find(wave);
    // Chunks stay cached per path for the player's life. A failed load is not cached, so the next
    // click tries the file again.
    if (found == clicks_.end()) {
        std::string error;
        SDL_RWops* source = OpenSoundFile(wave, error);
        Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
        if (!chunk) {
            lastError_ = source ? Mix_GetError() : error;
            return;
        }
        found = clicks_.emplace(wave, chunk).first;
    }
    // Playing on the fixed channel cuts a click that is still sounding there.
    Mix_PlayChannel(kClickChannel, found->second, 0);
}

std::string MixerSoundPlayer::LastError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}

} // namespace qv
