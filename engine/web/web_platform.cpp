/*
 * Answers three of the platform's system calls the browser's way, logging to stderr each alert and
 * each address it refuses.
 */
#include "web/web_platform.hpp"

#include <emscripten.h>
#include <iostream>

namespace sw {

void WebPlatform::openUrl(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        std::cerr << "not opening " << url << ": only web addresses open in a browser\n";
        return;
    }
    // clang-format off
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
    // clang-format on
}

int WebPlatform::showAlert(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons) {
    std::cerr << "alert: " << title << ": " << message << "\n";
    return alertToFallback(title, message, buttons);
}

std::filesystem::path WebPlatform::documentsDir() {
    // A dataDir that was set leaves the choice of folder to the SDL base class.
    if (!setup().dataDir.empty()) return SdlPlatform::documentsDir();
    return "/documents/";
}

} // namespace sw
