/*
 * Answers the app's requests for system services with SDL calls, and its requests for images and
 * resource files through the texture cache and the Resources behind it. A headless run writes
 * links and alerts to the log and goes on at once, so it never waits for a user. The documents
 * folder is the configured one if there is one, otherwise the platform's own place for user data.
 * Failures to find or make that folder are thrown, while a link or alert that cannot be shown is
 * only logged.
 */
#include "sdl/sdl_platform.hpp"

#include "sdl/sdl_error.hpp"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace sw {

// The audio takes its Resources from the texture cache, so sounds and images resolve their paths
// in the same way.
SdlPlatform::SdlPlatform(SdlPlatformSetup setup, TextureCache& textures, std::ostream& log)
    : setup_(std::move(setup)), textures_(textures), log_(log), audio_(textures.resources(), log) {}

void SdlPlatform::openUrl(const std::string& url) {
    if (setup_.headless) {
        log_ << "open URL " << url << "\n" << std::flush;
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        log_ << "cannot open " << url << ": " << sdlErrorText() << "\n";
}

int SdlPlatform::showAlert(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons) {
    // Headless answers as if the first button were pressed, and also returns 0 when there are no
    // buttons. Buttons Yes and No are logged as "[Yes | No] -> Yes".
    if (setup_.headless) {
        log_ << "alert: " << title << ": " << message;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            log_ << (i == 0 ? " [" : " | ") << buttons[i];
        log_ << (buttons.empty() ? "" : "]") << " -> " << (buttons.empty() ? "" : buttons.front())
             << "\n"
             << std::flush;
        return 0;
    }
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The id is the button's index, so what SDL reports as pressed is directly an index into
        // `buttons`. The text pointers borrow from `buttons`, which outlives the blocking call
        // below.
        data.push_back(SDL_MessageBoxButtonData{0, static_cast<int>(i), buttons[i].c_str()});
    }
    // An alert without buttons still needs one to close it, and front() below needs a non-empty
    // list. Pressing this OK returns 0.
    if (data.empty()) data.push_back(SDL_MessageBoxButtonData{0, 0, "OK"});
    data.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 setup_.window,
                                 title.c_str(),
                                 message.c_str(),
                                 static_cast<int>(data.size()),
                                 data.data(),
                                 nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        // No message system (a bare Wayland or KMS session, no zenity): the app shows it.
        log_ << "alert: " << title << ": " << message << " (no native box: " << sdlErrorText()
             << ")\n";
        return alertToFallback(title, message, buttons);
    }
    // -1: closed without a button, which is no answer; the caller treats it as no button.
    return pressed < 0 ? -1 : pressed;
}

std::filesystem::path SdlPlatform::documentsDir() {
    if (!setup_.dataDir.empty()) {
        std::error_code ec;
        // A folder that already exists is no error here; only a real failure sets `ec`.
        std::filesystem::create_directories(setup_.dataDir, ec);
        if (ec) {
            throw std::runtime_error("cannot make the data folder " + setup_.dataDir.string() +
                                     ": " + ec.message());
        }
        return setup_.dataDir;
    }
#ifdef __ANDROID__
    // The app's own internal storage (private to it), which SDL finds through the activity.
    const char* internal = SDL_AndroidGetInternalStoragePath();
    if (internal == nullptr) throwSdlError("cannot find the app's internal storage");
    // Joining with an empty path adds a trailing separator, the form SDL_GetPrefPath returns as
    // well.
    return std::filesystem::path(internal) / "";
#else
#ifdef __linux__
    // SDL takes XDG_DATA_HOME as it stands; the XDG rules (and the game's server, which keeps
    // its games in the same folder) ignore one that is not an absolute path.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Steps in only for a value that is set but not absolute, an empty one included. An unset or
    // absolute one goes on to SDL, and so does a relative one when HOME gives no absolute path to
    // build on.
    if (xdg != nullptr && xdg[0] != '/' && home != nullptr && home[0] == '/') {
        const std::filesystem::path dir =
            std::filesystem::path(home) / ".local" / "share" / setup_.documentsName;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            throw std::runtime_error("cannot make the data folder " + dir.string() + ": " +
                                     ec.message());
        }
        return dir / "";
    }
#endif
    char* pref = SDL_GetPrefPath("", setup_.documentsName.c_str());
    if (pref == nullptr) throwSdlError("cannot find the user's preference folder");
    std::filesystem::path dir(pref);
    // SDL allocated the string for the caller; `dir` has its own copy by now.
    SDL_free(pref);
    return dir;
#endif
}

std::string SdlPlatform::preferredLanguage() {
    return systemLanguage();
}

std::filesystem::path SdlPlatform::resourcePath(const std::string& resourcePath) {
    return textures_.resources().resolve(resourcePath);
}

std::optional<std::string> SdlPlatform::readResource(const std::string& resourcePath,
                                                     std::size_t maxBytes) {
    return textures_.resources().read(resourcePath, maxBytes);
}

void SdlPlatform::preloadImage(const std::string& resourcePath) {
    textures_.get(resourcePath);
}

// A PNG's size is in its header: the start-up checks the large button sheets without
// decoding them, and they are decoded when first drawn.
ImageSize SdlPlatform::imageSize(const std::string& resourcePath) {
    // An image already in the cache gives its size without touching the file.
    if (const auto* entry = textures_.find(resourcePath)) return {entry->width, entry->height};
    // The match is on the exact ending in lower case: "a.PNG" takes the path below, which loads
    // the whole image into the cache.
    const std::string_view png = ".png";
    if (resourcePath.size() >= png.size() &&
        resourcePath.compare(resourcePath.size() - png.size(), png.size(), png) == 0)
        return Platform::imageSize(resourcePath);
    const auto& entry = textures_.get(resourcePath);
    return {entry.width, entry.height};
}

std::string systemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return {};
    std::string language;
    // SDL lists the locales by preference and ends the array with an entry whose language is null.
    // The first real language wins, so "C" followed by "nl" gives "nl".
    for (const SDL_Locale* l = locales; l->language != nullptr; ++l) {
        std::string lang(l->language);
        // The unsigned char parameter matters: std::tolower is undefined for the negative values a
        // plain char may hold.
        std::transform(lang.begin(), lang.end(), lang.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!lang.empty() && lang != "c" && lang != "posix") {
            language = lang;
            break;
        }
    }
    // The entries and their strings are one allocation, so a single free releases them all;
    // `language` is a copy.
    SDL_free(locales);
    return language;
}

} // namespace sw
