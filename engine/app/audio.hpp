#pragma once

#include "time/ms.hpp"

#include <string>
#include <vector>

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
    // Opens a long piece of music to be decoded while it plays, so that starting up does not
    // wait for all of it; it plays, pauses, rewinds and resumes as a loaded sound does. Only
    // one streamed sound plays at a time: playing another stops it. Throws AssetError when
    // the file is missing. By default the sound is loaded whole.
    virtual SoundId loadStream(const std::string& resourcePath) { return load(resourcePath); }
    // Starts a sound; returns the channel used (1..16), or 0 when nothing plays.
    virtual int play(SoundId sound, const PlayOptions& options) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    // Back to the start of the sound; a paused channel stays paused.
    virtual void rewind(int channel) = 0;
    virtual void stop(int channel) = 0;
    virtual bool isPlaying(int channel) const = 0;
    virtual bool isPaused(int channel) const = 0;

    // The app goes to the background: pauses every channel that plays (1..channels) and
    // remembers them. A channel the game had paused itself is left alone, so it stays paused
    // on the return. A second call before resumeSuspended() adds nothing.
    virtual void suspend();
    // Back from the background: resumes the channels suspend() paused, and forgets them.
    virtual void resumeSuspended();

    // The channels are 1..channels.
    static constexpr int channels = 16;

  private:
    std::vector<int> suspended_;
    bool suspendedNow_ = false;
};

} // namespace sw
