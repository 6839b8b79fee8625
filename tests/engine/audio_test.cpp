// Sound through SDL_mixer on SDL's dummy driver, and silence without a device.
#include "app/asset_error.hpp"
#include "sdl/run.hpp"
#include "sdl/sdl_audio.hpp"
#include "support/sdl_test_support.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

struct AudioFixture : ::testing::Test {
    swtest::TempDir dir{"sw_audio"};
    std::ostringstream log;
    void SetUp() override { swtest::writeToneWav(dir / "tone.wav"); }
};

TEST_F(AudioFixture, PlaysLoopingWithFadeInPausesRewindsAndResumesOnTheDummyDriver) {
    // Must come before the audio object, because SDL reads this variable when its audio starts.
    // Being declared first, it is also destroyed last, after the audio object.
    swtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    sw::SdlAudio audio(sw::Resources(dir.path()), log);
    ASSERT_TRUE(audio.available()) << log.str();
    const sw::SoundId tone = audio.load("tone.wav");
    EXPECT_GT(tone, 0);

    // Channel 0 leaves the choice to the audio object, so the test accepts whatever number from 1
    // to channelCount comes back. Looping with -1 keeps the tone from running out before the
    // checks below.
    const int ch = audio.play(tone, {.channel = 0, .loops = -1, .fadeInMs = 1000});
    ASSERT_GE(ch, 1);
    ASSERT_LE(ch, sw::SdlAudio::channelCount);
    EXPECT_TRUE(audio.isPlaying(ch));
    EXPECT_FALSE(audio.isPaused(ch));
    audio.pause(ch);
    EXPECT_TRUE(audio.isPaused(ch));
    audio.rewind(ch);
    EXPECT_TRUE(audio.isPlaying(ch));
    EXPECT_TRUE(audio.isPaused(ch)); // rewinding leaves a paused channel paused
    audio.resume(ch);
    EXPECT_FALSE(audio.isPaused(ch));
    EXPECT_TRUE(audio.isPlaying(ch));
    audio.stop(ch);
    EXPECT_FALSE(audio.isPlaying(ch));

    // A channel asked for by number is the one returned. Channel 17 and the id 99 are refused with
    // 0 rather than an exception.
    EXPECT_EQ(audio.play(tone, {.channel = 5, .loops = 0, .fadeInMs = 0}), 5);
    EXPECT_EQ(audio.play(tone, {.channel = 17}), 0);
    EXPECT_EQ(audio.play(99, {}), 0);
    // Out-of-range channels are ignored.
    audio.pause(0);
    audio.rewind(42);
    EXPECT_FALSE(audio.isPlaying(-1));
}

TEST_F(AudioFixture, SuspendPausesWhatPlaysAndTheReturnResumesOnlyThat) {
    swtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    sw::SdlAudio audio(sw::Resources(dir.path()), log);
    ASSERT_TRUE(audio.available()) << log.str();
    const sw::SoundId tone = audio.load("tone.wav");
    ASSERT_EQ(audio.play(tone, {.channel = 1}), 1);
    ASSERT_EQ(audio.play(tone, {.channel = 2}), 2);
    audio.pause(2);
    audio.suspend();
    // Suspending twice must work like suspending once. If the second call started its list afresh
    // from what is still sounding, channel 1 would be forgotten and stay paused after the return.
    audio.suspend();
    EXPECT_TRUE(audio.isPaused(1));
    EXPECT_TRUE(audio.isPaused(2));
    audio.resumeSuspended();
    EXPECT_FALSE(audio.isPaused(1));
    EXPECT_TRUE(audio.isPaused(2)) << "the game's own pause outlasts the trip away";
    EXPECT_TRUE(audio.isPlaying(1));
    // Nothing suspended: the return changes nothing.
    audio.resumeSuspended();
    EXPECT_TRUE(audio.isPaused(2));
}

// A streamed sound keeps the loaded one's behaviour: loops with a fade-in, pauses, rewinds
// (staying paused) and resumes, on a channel of its own; a second stream replaces the first.
TEST_F(AudioFixture, StreamsPauseRewindAndResumeOnTheirOwnChannel) {
    swtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    sw::SdlAudio audio(sw::Resources(dir.path()), log);
    ASSERT_TRUE(audio.available()) << log.str();
    const sw::SoundId music = audio.loadStream("tone.wav");
    const sw::SoundId tone = audio.load("tone.wav");
    ASSERT_GT(music, 0);
    // The same request for channel 0 that gives a loaded sound a numbered channel gives a stream
    // streamChannel.
    const int ch = audio.play(music, {.channel = 0, .loops = -1, .fadeInMs = 500});
    EXPECT_EQ(ch, sw::SdlAudio::streamChannel);
    EXPECT_TRUE(audio.isPlaying(ch));
    EXPECT_FALSE(audio.isPaused(ch));
    const int other = audio.play(tone, {.loops = 0}); // chunks play beside it
    EXPECT_GE(other, 1);
    EXPECT_LE(other, sw::SdlAudio::channelCount);
    audio.pause(ch);
    EXPECT_TRUE(audio.isPaused(ch));
    audio.rewind(ch);
    EXPECT_TRUE(audio.isPlaying(ch));
    EXPECT_TRUE(audio.isPaused(ch));
    audio.resume(ch);
    EXPECT_FALSE(audio.isPaused(ch));
    EXPECT_EQ(audio.play(music, {.channel = 3}), 0); // streams have their own channel only
    audio.stop(ch);
    EXPECT_FALSE(audio.isPlaying(ch));

    EXPECT_THROW(audio.loadStream("vervelend.mp3"), sw::AssetError);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // loadStream opens the file. This covers a file that exists but cannot be decoded, beside the
    // missing one above.
    std::ofstream(dir / "broken.mp3") << "no music in here";
    EXPECT_THROW(audio.loadStream("broken.mp3"), sw::AssetError);
}

// A process that ends right after its sound (the program's own end): everything that plays
// stops, the sounds are freed while the device stays open, and the process ends with its code
// while SDL's audio thread still runs.
TEST_F(AudioFixture, LeftToTheProcessEndTheSoundStopsTheDeviceStaysAndTheProcessEndsCleanly) {
    swtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // The block runs in a child process, since it ends the process it runs in. Its checks cannot
    // report to the parent directly, so they are gathered in one flag that becomes the exit code:
    // 7 if all held, 1 if not. The inner scope destroys the audio object before SDL is asked
    // whether its audio is still up.
    EXPECT_EXIT(
        {
            bool right = false;
            {
                sw::SdlAudio audio(sw::Resources(dir.path()), log);
                const int chunk = audio.play(audio.load("tone.wav"), {.loops = -1});
                const int stream = audio.play(audio.loadStream("tone.wav"), {.loops = -1});
                right = audio.available() && chunk > 0 && stream > 0;
                audio.leaveDeviceToProcessEnd();
                right = right && !audio.isPlaying(chunk) && !audio.isPlaying(stream);
            }
            right = right && SDL_WasInit(SDL_INIT_AUDIO) != 0;
            sw::endProcess(right ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(AudioFixture, MissingOrBrokenSoundIsAnAssetError) {
    swtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    sw::SdlAudio audio(sw::Resources(dir.path()), log);
    ASSERT_TRUE(audio.available());
    EXPECT_THROW(audio.load("vervelend.mp3"), sw::AssetError);
    EXPECT_THROW(audio.load("../tone.wav"), sw::AssetError);
    // The file begins with the four letters of a WAV header but has no valid content after them,
    // so finding the right start must not be enough to load it.
    std::ofstream(dir / "broken.wav") << "RIFF but nothing else";
    EXPECT_THROW(audio.load("broken.wav"), sw::AssetError);
}

TEST_F(AudioFixture, LoadsAnMp3Whole) {
    // The game's music is an MP3; make one with lame when it is there.
    if (std::system("command -v lame >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "lame is not installed";
    // The single quotes keep each path one shell word even if the temporary directory has spaces
    // in its name.
    const std::string cmd =
        "lame --quiet '" + (dir / "tone.wav").string() + "' '" + (dir / "tone.mp3").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    swtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    sw::SdlAudio audio(sw::Resources(dir.path()), log);
    ASSERT_TRUE(audio.available());
    const sw::SoundId music = audio.load("tone.mp3");
    EXPECT_GE(audio.play(music, {.loops = -1, .fadeInMs = 500}), 1);
    const sw::SoundId streamed = audio.loadStream("tone.mp3");
    EXPECT_EQ(audio.play(streamed, {.loops = -1, .fadeInMs = 500}), sw::SdlAudio::streamChannel);
}

TEST_F(AudioFixture, WithoutADeviceEverythingIsSilentAndNothingFails) {
    swtest::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    sw::SdlAudio audio(sw::Resources(dir.path()), log);
    EXPECT_FALSE(audio.available());
    // Copied before any sound is loaded, so the single line counted below comes from construction
    // alone.
    const std::string said = log.str();
    EXPECT_NE(said.find("carrying on silently"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    const sw::SoundId tone = audio.load("tone.wav"); // still checked to exist
    EXPECT_GT(tone, 0);
    EXPECT_THROW(audio.load("vervelend.mp3"), sw::AssetError);
    EXPECT_GT(audio.loadStream("tone.wav"), 0);
    EXPECT_THROW(audio.loadStream("vervelend.mp3"), sw::AssetError);
    // Loading still hands out a positive id without a device, so callers need no special case;
    // only play tells them, with 0, that nothing sounds.
    EXPECT_EQ(audio.play(audio.loadStream("tone.wav"), {}), 0);
    EXPECT_FALSE(audio.isPlaying(sw::SdlAudio::streamChannel));
    EXPECT_EQ(audio.play(tone, {.loops = -1, .fadeInMs = 1000}), 0);
    // These calls return nothing to check; the test only needs them to come back without a throw
    // or crash when there is no device.
    audio.pause(1);
    audio.rewind(1);
    audio.resume(1);
    audio.stop(1);
    EXPECT_FALSE(audio.isPlaying(1));
    EXPECT_FALSE(audio.isPaused(1));
}

} // namespace
