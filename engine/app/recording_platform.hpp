#pragma once

#include "app/platform.hpp"
#include "app/resources.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sw {

// Audio that plays nothing and remembers what it was asked, for tests.
class RecordingAudio : public Audio {
  public:
    struct Channel {
        SoundId sound = 0;
        PlayOptions options;
        bool playing = false;
        bool paused = false;
        int rewinds = 0;
    };

    // When `resources` is given, load() insists that the file exists (AssetError otherwise).
    explicit RecordingAudio(const Resources* resources = nullptr) : resources_(resources) {}

    bool available() const override { return false; }
    SoundId load(const std::string& resourcePath) override;
    int play(SoundId sound, const PlayOptions& options) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void rewind(int channel) override;
    void stop(int channel) override;
    bool isPlaying(int channel) const override;
    bool isPaused(int channel) const override;

    // Loaded resource paths, by sound id - 1.
    const std::vector<std::string>& loaded() const { return loaded_; }
    // The state of a channel that has been played on; nullptr otherwise.
    const Channel* channel(int channel) const;

  private:
    const Resources* resources_ = nullptr;
    std::vector<std::string> loaded_;
    std::map<int, Channel> channels_;
};

// A platform for tests: remembers opened addresses and alerts, answers alerts with a set
// button (or, with alertsUnavailable, acts as a system without message boxes), and keeps
// files in a given documents folder.
class RecordingPlatform : public Platform {
  public:
    struct Alert {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
    };

    explicit RecordingPlatform(std::filesystem::path documentsDir = {},
                               std::filesystem::path resourcesDir = {});

    void openUrl(const std::string& url) override { openedUrls.push_back(url); }
    int showAlert(const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons) override;
    std::filesystem::path documentsDir() override;
    std::string preferredLanguage() override { return language; }
    Audio& audio() override { return audio_; }
    std::filesystem::path resourcePath(const std::string& resourcePath) override;
    void preloadImage(const std::string& resourcePath) override;

    // What tests read and set.
    std::vector<std::string> openedUrls;
    std::vector<Alert> alerts;
    int alertAnswer = 0;
    // No message box on this system: every alert goes to the fallback (see Platform).
    bool alertsUnavailable = false;
    std::string language;
    RecordingAudio& recordingAudio() { return audio_; }

  private:
    std::filesystem::path documentsDir_;
    Resources resources_;
    RecordingAudio audio_;
};

} // namespace sw
