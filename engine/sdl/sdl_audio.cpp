#include "sdl/sdl_audio.hpp"

#include "app/asset_error.hpp"
#include "sdl/sdl_error.hpp"
#include "sdl/sdl_file.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

namespace sw {

SdlAudio::SdlAudio(Resources resources, std::ostream& log) : resources_(std::move(resources)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log << "audio: no sound (" << sdlErrorText() << "); carrying on silently\n";
        return;
    }
    // 44.1 kHz exactly (SDL converts for a device that differs): a device allowed to choose
    // may take half of it, which doubles the time one buffer of 512 samples lasts, and so
    // the wait for the audio thread when the device closes at exit.
    if (Mix_OpenAudioDevice(44100, MIX_DEFAULT_FORMAT, 2, 512, nullptr,
                            SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        log << "audio: no sound device (" << Mix_GetError() << "); carrying on silently\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(channelCount);
    // SDL_mixer marks a paused channel with the time of its pause, and a mark of 0 reads as
    // not paused: a pause in SDL's first millisecond would be lost. Let that millisecond pass.
    while (SDL_GetTicks64() == 0)
        SDL_Delay(1);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Everything stops before the memory it plays from is freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Mix_Chunk* chunk : chunks_) {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    for (Mix_Music* music : streams_) {
        if (music != nullptr) Mix_FreeMusic(music);
    }
    if (leaveDevice_) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::leaveDeviceToProcessEnd() {
    if (!open_) return;
    // Both take the device's lock: once they return, the mixer plays nothing more.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    leaveDevice_ = true;
}

SoundId SdlAudio::load(const std::string& resourcePath) {
    // Checked before open_, so a missing file fails on a silent machine too.
    if (!resources_.exists(resourcePath)) throw AssetError(resourcePath, "no such file");
    Mix_Chunk* chunk = nullptr;
    if (open_) {
        // The 1 hands the opened file to SDL_mixer, which closes it whether or not decoding
        // succeeds.
        chunk = Mix_LoadWAV_RW(openResource(resources_, resourcePath), 1);
        if (chunk == nullptr) throw AssetError(resourcePath, Mix_GetError());
    }
    // Both lists grow by one on every load, so an id fits either. The id is the size after the
    // push: the first sound is 1, which leaves 0 to mean no sound.
    chunks_.push_back(chunk);
    streams_.push_back(nullptr);
    return static_cast<SoundId>(chunks_.size());
}

SoundId SdlAudio::loadStream(const std::string& resourcePath) {
    if (!resources_.exists(resourcePath)) throw AssetError(resourcePath, "no such file");
    Mix_Music* music = nullptr;
    if (open_) {
        // Read through SDL's file access, so a package's assets serve as well as files.
        music = Mix_LoadMUS_RW(openResource(resources_, resourcePath), 1);
        if (music == nullptr) throw AssetError(resourcePath, Mix_GetError());
    }
    chunks_.push_back(nullptr);
    streams_.push_back(music);
    return static_cast<SoundId>(chunks_.size());
}

// SDL_mixer counts a music's plays where a chunk counts its repeats.
int SdlAudio::playStream(SoundId sound, const PlayOptions& options) {
    // play() has already checked the id and that its stream exists.
    Mix_Music* music = streams_[static_cast<std::size_t>(sound - 1)];
    // Channel 0 leaves the choice to the engine; a request for one of the chunk channels is
    // refused.
    if (options.channel != 0 && options.channel != streamChannel) return 0;
    const int loops = options.loops < 0 ? -1 : options.loops;
    // Loops 0 becomes 1 play, loops 2 becomes 3 plays, and any negative number becomes -1,
    // endless.
    const int plays = loops < 0 ? -1 : loops + 1;
    // There is one music stream, so a new one replaces the old. Halting first also spares a
    // fade-in from waiting for a running fade-out.
    Mix_HaltMusic();
    const int rc = options.fadeInMs > 0
                       ? Mix_FadeInMusic(music, plays, static_cast<int>(options.fadeInMs))
                       : Mix_PlayMusic(music, plays);
    if (rc != 0) return 0;
    stream_ = ChannelState{sound, plays};
    return streamChannel;
}

int SdlAudio::play(SoundId sound, const PlayOptions& options) {
    if (!open_ || sound <= 0 || sound > static_cast<SoundId>(chunks_.size())) return 0;
    if (streams_[static_cast<std::size_t>(sound - 1)] != nullptr) return playStream(sound, options);
    Mix_Chunk* chunk = chunks_[static_cast<std::size_t>(sound - 1)];
    if (chunk == nullptr) return 0;
    // The engine counts channels from 1 and SDL_mixer from 0, so channel 5 is the mixer's 4; -1
    // lets the mixer take a free one.
    int wanted = -1;
    if (options.channel != 0) {
        if (options.channel < 1 || options.channel > channelCount) return 0;
        wanted = options.channel - 1;
        Mix_HaltChannel(wanted);
    }
    const int loops = options.loops < -1 ? -1 : options.loops;
    const int got = options.fadeInMs > 0 ? Mix_FadeInChannel(wanted, chunk, loops,
                                                             static_cast<int>(options.fadeInMs))
                                         : Mix_PlayChannel(wanted, chunk, loops);
    // Negative when no channel is free, for example; the caller gets 0.
    if (got < 0) return 0;
    // Indexed by the engine's channel number, so mixer channel 0 is stored at 1 and entry 0 stays
    // unused.
    channels_[static_cast<std::size_t>(got + 1)] = ChannelState{sound, loops};
    return got + 1;
}

void SdlAudio::pause(int channel) {
    if (streaming(channel)) Mix_PauseMusic();
    if (validChannel(channel)) Mix_Pause(channel - 1);
}

void SdlAudio::resume(int channel) {
    if (streaming(channel)) Mix_ResumeMusic();
    if (validChannel(channel)) Mix_Resume(channel - 1);
}

void SdlAudio::rewind(int channel) {
    if (streaming(channel)) {
        // Seeks the stream to its start; a paused one stays paused.
        if (stream_.sound != 0 && Mix_PlayingMusic() != 0) Mix_RewindMusic();
        return;
    }
    if (!validChannel(channel)) return;
    const ChannelState state = channels_[static_cast<std::size_t>(channel)];
    // The entry outlives its sound, so the mixer is asked too; otherwise a finished sound would
    // start again.
    if (state.sound == 0 || Mix_Playing(channel - 1) == 0) return;
    // SDL_mixer cannot seek a chunk: start it again on the same channel.
    const bool paused = Mix_Paused(channel - 1) != 0;
    // The paused state is read before this, because the restart below begins unpaused.
    Mix_HaltChannel(channel - 1);
    Mix_PlayChannel(channel - 1, chunks_[static_cast<std::size_t>(state.sound - 1)], state.loops);
    if (paused) Mix_Pause(channel - 1);
}

void SdlAudio::stop(int channel) {
    if (streaming(channel)) Mix_HaltMusic();
    if (validChannel(channel)) Mix_HaltChannel(channel - 1);
}

bool SdlAudio::isPlaying(int channel) const {
    // A paused stream still counts as playing, and so does a paused chunk below.
    if (streaming(channel)) return Mix_PlayingMusic() != 0;
    return validChannel(channel) && Mix_Playing(channel - 1) != 0;
}

bool SdlAudio::isPaused(int channel) const {
    if (streaming(channel)) return Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0;
    // SDL_mixer may still report a channel as paused after it was halted, so it must be playing as
    // well.
    return validChannel(channel) && Mix_Playing(channel - 1) != 0 && Mix_Paused(channel - 1) != 0;
}

void SdlAudio::suspend() {
    Audio::suspend();
    // A stream the game paused itself is left out, so resumeSuspended() doesn't start it.
    if (open_ && !musicSuspended_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0) {
        Mix_PauseMusic();
        musicSuspended_ = true;
    }
}

void SdlAudio::resumeSuspended() {
    Audio::resumeSuspended();
    if (musicSuspended_) {
        Mix_ResumeMusic();
        musicSuspended_ = false;
    }
}

} // namespace sw
