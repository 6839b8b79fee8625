/*
 * Test doubles that record calls in plain containers and answer from them, so a test can set the
 * answers beforehand and inspect the calls afterwards. The audio half keeps one entry per channel,
 * created by play(); the other channel methods look entries up and do nothing for a channel never
 * played on. The platform half lends its resource folder to the audio half, so both check files
 * against the same place.
 */
#include "app/recording_platform.hpp"

#include "app/asset_error.hpp"

#include <system_error>

namespace sw {

SoundId RecordingAudio::load(const std::string& resourcePath) {
    if (resources_ != nullptr && !resources_->exists(resourcePath)) {
        throw AssetError(resourcePath, "no such file");
    }
    loaded_.push_back(resourcePath);
    // The id is the new count, so the first load gives 1 and 0 stays free to mean no sound.
    // Loading a path twice gives two ids.
    return static_cast<SoundId>(loaded_.size());
}

int RecordingAudio::play(SoundId sound, const PlayOptions& options) {
    if (sound <= 0 || sound > static_cast<SoundId>(loaded_.size())) return 0;
    int ch = options.channel;
    // Without a requested channel the lowest one not playing is taken: with 1 and 2 busy, 3. A
    // paused channel still counts as playing and is passed over.
    if (ch <= 0) {
        ch = 1;
        while (isPlaying(ch))
            ++ch;
    }
    // Covers a requested channel above 16 as well as a search that found the first 16 busy.
    if (ch > 16) return 0;
    // Reuses the entry of an earlier play, whose rewinds count carries on.
    Channel& c = channels_[ch];
    c.sound = sound;
    c.options = options;
    c.playing = true;
    c.paused = false;
    return ch;
}

void RecordingAudio::pause(int channel) {
    auto it = channels_.find(channel);
    if (it != channels_.end() && it->second.playing) it->second.paused = true;
}

void RecordingAudio::resume(int channel) {
    auto it = channels_.find(channel);
    if (it != channels_.end()) it->second.paused = false;
}

void RecordingAudio::rewind(int channel) {
    auto it = channels_.find(channel);
    if (it != channels_.end()) ++it->second.rewinds;
}

void RecordingAudio::stop(int channel) {
    auto it = channels_.find(channel);
    if (it != channels_.end()) {
        // The entry stays, so channel() still shows the last sound and options after a stop.
        it->second.playing = false;
        it->second.paused = false;
    }
}

bool RecordingAudio::isPlaying(int channel) const {
    auto it = channels_.find(channel);
    return it != channels_.end() && it->second.playing;
}

bool RecordingAudio::isPaused(int channel) const {
    auto it = channels_.find(channel);
    return it != channels_.end() && it->second.paused;
}

const RecordingAudio::Channel* RecordingAudio::channel(int channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : &it->second;
}

// audio_ keeps a pointer to resources_, so resources_ must be declared before it. An empty folder
// passes nullptr, which turns off the file check in load().
RecordingPlatform::RecordingPlatform(std::filesystem::path documentsDir,
                                     std::filesystem::path resourcesDir)
    : documentsDir_(std::move(documentsDir)), resources_(std::move(resourcesDir)),
      audio_(resources_.dir().empty() ? nullptr : &resources_) {}

int RecordingPlatform::showAlert(const std::string& title, const std::string& message,
                                 const std::vector<std::string>& buttons) {
    // Recorded before the fallback runs, so an alert raised from inside it comes later in the
    // list.
    alerts.push_back({title, message, buttons});
    if (alertsUnavailable) return alertToFallback(title, message, buttons);
    return alertAnswer;
}

std::filesystem::path RecordingPlatform::documentsDir() {
    if (documentsDir_.empty()) {
        throw std::runtime_error("this test platform has no documents folder");
    }
    std::error_code ec;
    std::filesystem::create_directories(documentsDir_, ec);
    return documentsDir_;
}

std::filesystem::path RecordingPlatform::resourcePath(const std::string& resourcePath) {
    return resources_.resolve(resourcePath);
}

void RecordingPlatform::preloadImage(const std::string& resourcePath) {
    if (!resources_.dir().empty() && !resources_.exists(resourcePath)) {
        throw AssetError(resourcePath, "no such file");
    }
}

} // namespace sw
