#pragma once

#include "app/platform.hpp"
#include "app/resources.hpp"
#include "sdl/sdl_audio.hpp"
#include "sdl/texture_cache.hpp"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

struct SDL_Window;

namespace sw {

struct SdlPlatformSetup {
    // Headless: addresses and alerts go to the log instead of the system.
    bool headless = false;
    // --data-dir; empty = SDL's per-user preference path.
    std::filesystem::path dataDir;
    // The window alerts belong to (nullptr: none).
    SDL_Window* window = nullptr;
    // The folder under the user's data directory for the documents (SDL_GetPrefPath's app).
    std::string documentsName = "app";
};

// The system services over SDL: SDL_OpenURL, SDL_ShowMessageBox, SDL_GetPrefPath,
// SDL_GetPreferredLocales, SDL_mixer audio, and images through the renderer's texture cache.
class SdlPlatform : public Platform {
  public:
    // `textures` must outlive the platform; `log` is where headless output and audio
    // warnings go (standard error in the app).
    SdlPlatform(SdlPlatformSetup setup, TextureCache& textures, std::ostream& log);

    void openUrl(const std::string& url) override;
    int showAlert(const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons) override;
    std::filesystem::path documentsDir() override;
    std::string preferredLanguage() override;
    SdlAudio& audio() override { return audio_; }
    std::filesystem::path resourcePath(const std::string& resourcePath) override;
    std::optional<std::string> readResource(const std::string& resourcePath,
                                            std::size_t maxBytes) override;
    void preloadImage(const std::string& resourcePath) override;
    ImageSize imageSize(const std::string& resourcePath) override;

  protected:
    const SdlPlatformSetup& setup() const { return setup_; }

  private:
    SdlPlatformSetup setup_;
    TextureCache& textures_;
    std::ostream& log_;
    SdlAudio audio_;
};

// The language part of SDL's preferred locales, lower case ("nl" for nl_NL.UTF-8); "" when
// the system names none (or only "C"/"POSIX").
std::string systemLanguage();

} // namespace sw
