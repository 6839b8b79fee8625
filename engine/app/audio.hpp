#pragma once

#include "time/ms.hpp"

#include <string>

namespace sw {

// A sound loaded whole; 0 = none.
using SoundId = int;

struct PlayOptions {
    // The channel to play on, 1..16; 0 = the first free one.
    int channel = 0;
    // How many times to repeat after the first play; -1 = without end.
    int loops = -1;
    // Fade in over this long.
    Ms fadeInMs = 0;
};

// Sound playback. When no audio device can be opened the platform logs one line and every
// call is a silent no-op (loading still checks that the file exists), so the game never
// fails for want of sound.
class Audio {
  public:
    virtual ~Audio() = default;
    // Whether sound is really played.
    virtual bool available() const = 0;
    // Loads a resource file ("vervelend.mp3") whole. Throws AssetError when it is missing or
    // unreadable.
    virtual SoundId load(const std::string& resourcePath) = 0;
    // Starts a sound; returns the channel used (1..16), or 0 when nothing plays.
    virtual int play(SoundId sound, const PlayOptions& options) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    // Back to the start of the sound; a paused channel stays paused.
    virtual void rewind(int channel) = 0;
    virtual void stop(int channel) = 0;
    virtual bool isPlaying(int channel) const = 0;
    virtual bool isPaused(int channel) const = 0;
};

} // namespace sw
