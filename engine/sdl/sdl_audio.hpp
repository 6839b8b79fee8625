#pragma once

#include "app/audio.hpp"
#include "app/resources.hpp"

#include <array>
#include <ostream>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace sw {

// Audio through SDL_mixer: sounds are decoded whole into memory and played on 16 channels;
// a streamed sound (loadStream) is SDL_mixer's music, decoded as it plays, on channel 17.
// The device's buffer is 512 samples (12 ms at 44.1 kHz): closing it waits while SDL's audio
// thread plays out two more (see leaveDeviceToProcessEnd for a process that ends right after).
// When no audio device can be opened (or SDL's audio cannot start) it writes one line to the
// log and carries on silently: load() still insists the file exists, play() returns 0 and the
// rest does nothing. Works with SDL_AUDIODRIVER=dummy.
class SdlAudio : public Audio {
  public:
    explicit SdlAudio(Resources resources, std::ostream& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool available() const override { return open_; }
    // Throws AssetError for a missing file, or one SDL_mixer cannot decode (when a device is
    // open; without one nothing is decoded).
    SoundId load(const std::string& resourcePath) override;
    // Opens the file for streaming (Mix_LoadMUS reads only its header); the same errors.
    SoundId loadStream(const std::string& resourcePath) override;
    int play(SoundId sound, const PlayOptions& options) override;
    void pause(int channel) override;
    void resume(int channel) override;
    // Starts the channel's sound again from the beginning (with the loops it was started with,
    // without the fade); a paused channel stays paused.
    void rewind(int channel) override;
    void stop(int channel) override;
    bool isPlaying(int channel) const override;
    bool isPaused(int channel) const override;

    static constexpr int channelCount = 16;
    // The channel a streamed sound plays on.
    static constexpr int streamChannel = channelCount + 1;

    // The app's trip to the background: the channels (Audio::suspend) and SDL_mixer's music
    // stream, if one plays, pause; on the return what was paused here plays on.
    void suspend() override;
    void resumeSuspended() override;

    // The process ends right after this object (see endProcess): every sound stops now, and
    // the destructor frees the sounds but leaves the device and SDL's audio open for the
    // process's end to close, instead of waiting for the audio thread to drain its buffers.
    // Until then that thread mixes silence from SDL_mixer's own state, which stays alive.
    void leaveDeviceToProcessEnd();

  private:
    struct ChannelState {
        SoundId sound = 0;
        int loops = 0;
    };
    bool validChannel(int channel) const {
        return open_ && channel >= 1 && channel <= channelCount;
    }
    bool streaming(int channel) const { return open_ && channel == streamChannel; }
    int playStream(SoundId sound, const PlayOptions& options);

    Resources resources_;
    bool open_ = false;
    // By sound id - 1; nullptr for sounds loaded while silent.
    std::vector<Mix_Chunk*> chunks_;
    // By sound id - 1 as well: the streamed ones, nullptr for the others.
    std::vector<_Mix_Music*> streams_;
    // The streamed sound on channel 17 (0: none) and the loops it was started with.
    ChannelState stream_{};
    std::array<ChannelState, channelCount + 1> channels_{};
    // suspend() paused SDL_mixer's music stream.
    bool musicSuspended_ = false;
    // The destructor leaves the device open (leaveDeviceToProcessEnd).
    bool leaveDevice_ = false;
};

} // namespace sw
