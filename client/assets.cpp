/*
 * Start-up reads the manifest, puts each listed path through one per-file check, then compares the
 * two button sheets' sizes and preloads the splash images. A check either returns silently or
 * throws AssetError, so the first failure ends the run and later files are not looked at. The
 * manifest itself passes the per-file check before its text is parsed, because the list of files
 * comes from it.
 */
#include "assets.hpp"

#include "app/asset_error.hpp"
#include "widgets/knoppen.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <system_error>

namespace sw::client {

namespace {

constexpr std::string_view manifestNaam = "manifest.txt";

// The images the splash shows from its first frame. The others (the button sheets, the
// alerts' and the wait clock's) are checked above and decoded when first drawn.
constexpr std::array<std::string_view, 4> startBeelden{"images/background.png", "images/logo.png",
                                                       "images/by.png", "images/studiologo.png"};

constexpr std::array<unsigned char, 8> pngHandtekening{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The size test must come first: with a shorter tekst the subtraction would wrap around and substr
// would throw.
bool eindigtOp(std::string_view tekst, std::string_view staart) {
    return tekst.size() >= staart.size() && tekst.substr(tekst.size() - staart.size()) == staart;
}

// '\r' counts as blank, so a manifest with Windows line endings gives the same paths.
std::string trim(std::string_view regel) {
    const auto begin = regel.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    const auto eind = regel.find_last_not_of(" \t\r");
    return std::string(regel.substr(begin, eind - begin + 1));
}

void controleerBestand(Platform& platform, const std::string& pad) {
    // Through the platform's file access, which on a phone reads the package's assets;
    // readResource refuses paths that leave the resource folder.
    const std::optional<std::string> kop = platform.readResource(pad, pngHandtekening.size());
    if (!kop) {
        // Why, where the file system can tell.
        std::error_code fout;
        const std::filesystem::path bestand = platform.resourcePath(pad);
        // The error_code overloads keep a failing query from throwing its own exception in place
        // of AssetError; such a failure counts as not found.
        if (!std::filesystem::exists(bestand, fout)) throw AssetError(pad, "file not found");
        if (!std::filesystem::is_regular_file(bestand, fout)) throw AssetError(pad, "not a file");
        throw AssetError(pad, "cannot be read");
    }
    if (kop->empty()) throw AssetError(pad, "the file is empty");
    if (eindigtOp(pad, ".png")) {
        // A file under eight bytes fails on size, before std::equal could read past the end of
        // kop. The cast matters where char is signed: 0x89 would otherwise compare as a negative
        // number.
        const bool png =
            kop->size() == pngHandtekening.size() &&
            std::equal(pngHandtekening.begin(), pngHandtekening.end(), kop->begin(),
                       [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
        if (!png) throw AssetError(pad, "not a PNG image");
    }
}

void controleerGrootte(Platform& platform, std::string_view pad, int breedte, int hoogte) {
    const ImageSize grootte = platform.imageSize(std::string(pad));
    if (grootte.width != breedte || grootte.height != hoogte) {
        throw AssetError(std::string(pad), "the sheet is " + std::to_string(grootte.width) + "x" +
                                               std::to_string(grootte.height) + ", not " +
                                               std::to_string(breedte) + "x" +
                                               std::to_string(hoogte));
    }
}

} // namespace

std::vector<std::string> leesManifest(std::string_view tekst) {
    std::vector<std::string> paden;
    std::size_t begin = 0;
    // With "a.png\n" (6 characters) a second pass starts at 6 and finds an empty line, which is
    // skipped; without the newline begin becomes 6, past the size of 5, and the loop ends.
    while (begin <= tekst.size()) {
        std::size_t eind = tekst.find('\n', begin);
        if (eind == std::string_view::npos) eind = tekst.size();
        const std::string regel = trim(tekst.substr(begin, eind - begin));
        begin = eind + 1;
        if (regel.empty() || regel.front() == '#') continue;
        // Without a blank, spatie is npos and substr keeps the whole line.
        const auto spatie = regel.find_first_of(" \t");
        paden.push_back(regel.substr(0, spatie));
    }
    return paden;
}

void controleerAssets(Platform& platform) {
    const std::string manifest(manifestNaam);
    controleerBestand(platform, manifest);
    const std::optional<std::string> tekst = platform.readResource(manifest);
    if (!tekst) throw AssetError(manifest, "cannot be read");
    for (const std::string& pad : leesManifest(*tekst))
        controleerBestand(platform, pad);

    controleerGrootte(platform, gameButtonImage, gameButtonImageW, gameButtonImageH);
    controleerGrootte(platform, menuButtonImage, menuButtonImageW, menuButtonImageH);
    for (const auto pad : startBeelden)
        platform.preloadImage(std::string(pad));
}

} // namespace sw::client
