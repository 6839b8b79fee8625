#include "sdl/sdl_audio.hpp"

#include "app/asset_error.hpp"
#include "sdl/sdl_error.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

namespace sw {

SdlAudio::SdlAudio(Resources resources, std::ostream& log) : resources_(std::move(resources)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log << "audio: no sound (" << sdlErrorText() << "); carrying on silently\n";
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        log << "audio: no sound device (" << Mix_GetError() << "); carrying on silently\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(channelCount);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks_) {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundId SdlAudio::load(const std::string& resourcePath) {
    const std::filesystem::path file = resources_.resolve(resourcePath);
    if (!resources_.exists(resourcePath)) throw AssetError(resourcePath, "no such file");
    Mix_Chunk* chunk = nullptr;
    if (open_) {
        chunk = Mix_LoadWAV(file.string().c_str());
        if (chunk == nullptr) throw AssetError(resourcePath, Mix_GetError());
    }
    chunks_.push_back(chunk);
    return static_cast<SoundId>(chunks_.size());
}

int SdlAudio::play(SoundId sound, const PlayOptions& options) {
    if (!open_ || sound <= 0 || sound > static_cast<SoundId>(chunks_.size())) return 0;
    Mix_Chunk* chunk = chunks_[static_cast<std::size_t>(sound - 1)];
    if (chunk == nullptr) return 0;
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
    if (got < 0) return 0;
    channels_[static_cast<std::size_t>(got + 1)] = ChannelState{sound, loops};
    return got + 1;
}

void SdlAudio::pause(int channel) {
    if (validChannel(channel)) Mix_Pause(channel - 1);
}

void SdlAudio::resume(int channel) {
    if (validChannel(channel)) Mix_Resume(channel - 1);
}

void SdlAudio::rewind(int channel) {
    if (!validChannel(channel)) return;
    const ChannelState state = channels_[static_cast<std::size_t>(channel)];
    if (state.sound == 0 || Mix_Playing(channel - 1) == 0) return;
    // SDL_mixer cannot seek a chunk: start it again on the same channel.
    const bool paused = Mix_Paused(channel - 1) != 0;
    Mix_HaltChannel(channel - 1);
    Mix_PlayChannel(channel - 1, chunks_[static_cast<std::size_t>(state.sound - 1)], state.loops);
    if (paused) Mix_Pause(channel - 1);
}

void SdlAudio::stop(int channel) {
    if (validChannel(channel)) Mix_HaltChannel(channel - 1);
}

bool SdlAudio::isPlaying(int channel) const {
    return validChannel(channel) && Mix_Playing(channel - 1) != 0;
}

bool SdlAudio::isPaused(int channel) const {
    return validChannel(channel) && Mix_Playing(channel - 1) != 0 && Mix_Paused(channel - 1) != 0;
}

void SdlAudio::suspend() {
    Audio::suspend();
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
