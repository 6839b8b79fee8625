#pragma once

#include "app/audio.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace sw {

struct ImageSize {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(ImageSize, ImageSize) = default;
};

// Shows a native alert's title, message and buttons some other way (the app's own alert) when
// the system has no message box to show it in; acts on its buttons itself.
using AlertFallback = std::function<void(const std::string& title, const std::string& message,
                                         const std::vector<std::string>& buttons)>;

// The services of the system the game reaches through engine.platform(). The window and
// headless runs provide SDL-backed ones; tests use RecordingPlatform.
class Platform {
  public:
    virtual ~Platform() = default;

    // Where showAlert sends an alert the system cannot show; empty: nowhere.
    void setAlertFallback(AlertFallback fallback) { alertFallback_ = std::move(fallback); }

    // Opens a web address in the system's browser (headless: writes "open URL <url>" to
    // stderr).
    virtual void openUrl(const std::string& url) = 0;

    // A native modal alert; returns the index of the button pressed, -1 when the box was
    // closed without one. When the system cannot show it (no message box), the alert goes to
    // the fallback, if one is set, and the answer is -1: no button has been pressed, the
    // fallback acts on its own buttons later. Without a fallback such an alert answers 0.
    // Headless: writes the title and the message to stderr and answers 0.
    virtual int showAlert(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons) = 0;

    // The app's private documents folder (created if needed): --data-dir, or SDL's per-user
    // preference path for the run's documentsName (~/.local/share/<name>/ on Linux); on
    // Android the app's internal storage (SDL_AndroidGetInternalStoragePath).
    virtual std::filesystem::path documentsDir() = 0;

    // The language of the system locale, such as "nl" or "en"; "" when none is known.
    virtual std::string preferredLanguage() = 0;

    virtual Audio& audio() = 0;

    // The resource folder's file for "images/logo.png" and the like (see Resources).
    virtual std::filesystem::path resourcePath(const std::string& resourcePath) = 0;

    // A resource file's bytes (the manifest, a text), at most `maxBytes` of them; nothing when
    // it cannot be read. Throws AssetError for a path that leaves the resource folder. By
    // default through the file system; the SDL platform reads through SDL's file access, so
    // the same code reads an Android package's assets.
    virtual std::optional<std::string>
    readResource(const std::string& resourcePath,
                 std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

    // Loads an image now so a missing or broken one shows at start-up; throws AssetError.
    // (Test platforms only check that the file exists.)
    virtual void preloadImage(const std::string& resourcePath) = 0;

    // The pixel size of an image resource (for placing a picture in its own proportions).
    // Throws AssetError when it is missing or not an image. By default it reads the header of
    // a PNG file; the SDL platform asks SDL_image (any format it reads).
    virtual ImageSize imageSize(const std::string& resourcePath);

  protected:
    // For showAlert when the system cannot show an alert: hands it to the fallback and
    // answers -1, or answers 0 without one.
    int alertToFallback(const std::string& title, const std::string& message,
                        const std::vector<std::string>& buttons);

  private:
    AlertFallback alertFallback_;
};

} // namespace sw
