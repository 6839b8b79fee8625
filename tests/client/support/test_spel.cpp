#include "test_spel.hpp"

#include "display/image.hpp"

#include <chrono>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <system_error>

namespace sw::client::testing {

std::filesystem::path testResources() {
    return STRAATWAARDE_TEST_RESOURCES;
}
std::filesystem::path testBin() {
    return STRAATWAARDE_TEST_BIN;
}

TijdelijkeMap::TijdelijkeMap() {
    std::random_device bron;
    const auto basis = std::filesystem::temp_directory_path();
    for (int poging = 0; poging < 100; ++poging) {
        auto kandidaat = basis / ("straatwaarde-test-" + std::to_string(bron()));
        std::error_code fout;
        if (std::filesystem::create_directory(kandidaat, fout)) {
            pad_ = std::move(kandidaat);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TijdelijkeMap::~TijdelijkeMap() {
    std::error_code fout;
    std::filesystem::remove_all(pad_, fout);
}

TestSpel::TestSpel(SpelOpties opties) {
    std::error_code fout;
    const auto resources = testResources();
    // Without a built resource folder the recording audio does not insist on the music file.
    const bool heeftResources = std::filesystem::is_directory(resources, fout);
    auto platform = std::make_unique<RecordingPlatform>(
        map_.pad(), heeftResources ? resources : std::filesystem::path());
    platform->language = opties.taal;
    platform->alertAnswer = opties.alertAntwoord;
    platform_ = platform.get();

    EngineSetup setup;
    setup.screenWidth = opties.breedte;
    setup.screenHeight = opties.hoogte;
    setup.platform = std::move(platform);
    engine_ = std::make_unique<Engine>(std::move(setup));

    AppConfig config = standaardConfig();
    config.callAdres = opties.callAdres;
    config.eersteScene = opties.eersteScene;
    config.controleerAssets = opties.assets;
    config.debugLog = &debug_;
    app_ = std::make_unique<App>(*engine_, std::move(config));
}

// The game goes first, then the engine it ran on.
TestSpel::~TestSpel() {
    app_.reset();
    engine_.reset();
}

void TestSpel::wachtOpNet() {
    // The cap only keeps a broken build from hanging the suite; no test measures it.
    const auto grens = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (engine_->busy()) {
        engine_->runPollers();
        if (!engine_->busy()) break;
        if (std::chrono::steady_clock::now() > grens)
            throw std::runtime_error("a request stayed in flight for a minute");
        engine_->waitWhileBusy(10);
    }
}

void TestSpel::frame() {
    wachtOpNet();
    engine_->step(klok_.advance());
}

void TestSpel::draaiTot(Ms tijd) {
    while (VirtualClock::frameTime(klok_.frame() + 1) <= tijd)
        frame();
}

bool TestSpel::draaiTotDat(const std::function<bool()>& klaar, Ms grens) {
    while (!klaar()) {
        if (nu() > grens) return false;
        frame();
    }
    return true;
}

void TestSpel::tik(float x, float y) {
    raakAan(x, y);
    laatLos(x, y);
}

void TestSpel::raakAan(float x, float y) {
    engine_->input().pushTouch(TouchPhase::began, x, y);
}

void TestSpel::laatLos(float x, float y) {
    engine_->input().pushTouch(TouchPhase::ended, x, y);
}

void TestSpel::toets(const std::string& naam) {
    engine_->input().pushKey(naam, KeyPhase::down);
    engine_->input().pushKey(naam, KeyPhase::up);
}

std::vector<std::shared_ptr<Object>> bladeren(const Group& groep) {
    std::vector<std::shared_ptr<Object>> uit;
    for (const auto& kind : groep.children()) {
        if (kind->kind() == Kind::group) {
            for (auto& blad : bladeren(static_cast<const Group&>(*kind)))
                uit.push_back(std::move(blad));
        } else {
            uit.push_back(kind);
        }
    }
    return uit;
}

std::vector<std::shared_ptr<Object>> beeldenVan(const Group& groep, const std::string& pad) {
    std::vector<std::shared_ptr<Object>> uit;
    for (auto& blad : bladeren(groep)) {
        if (blad->kind() == Kind::image && static_cast<const Image&>(*blad).path() == pad)
            uit.push_back(std::move(blad));
    }
    return uit;
}

} // namespace sw::client::testing
