#pragma once

#include "sdl/sdl_platform.hpp"

namespace sw {

// The system services in a browser: SDL's, but for what a page does otherwise. There is no
// native message box (the app's own alert shows it), addresses open in a new tab, and the
// documents live in the browser's IndexedDB, mounted at /documents by the page's start-up
// script (web/documents.js), which writes them back after every change.
class WebPlatform : public SdlPlatform {
  public:
    using SdlPlatform::SdlPlatform;

    // Opens http(s) addresses only, in a new tab that gets no handle on the game's page.
    void openUrl(const std::string& url) override;
    // Always the app's own alert (the fallback): a page has no modal box with the game's
    // buttons. Answers -1; the fallback acts on its own buttons later.
    int showAlert(const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons) override;
    // --data-dir, else /documents/.
    std::filesystem::path documentsDir() override;
};

} // namespace sw
