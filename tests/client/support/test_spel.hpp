#pragma once

// A started game on a fresh engine with a recording platform, driven frame by frame the way
// the headless loop drives it: frames at round(n * 1000 / 30) ms of a virtual clock, which
// stands still while a request is in flight.

#include "app.hpp"
#include "app/engine.hpp"
#include "app/recording_platform.hpp"
#include "headless/virtual_clock.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sw::client::testing {

// The build's resource folder and program folder.
std::filesystem::path testResources();
std::filesystem::path testBin();

// A fresh directory under the system's temporary folder, removed with its contents.
class TijdelijkeMap {
  public:
    TijdelijkeMap();
    ~TijdelijkeMap();
    TijdelijkeMap(const TijdelijkeMap&) = delete;
    TijdelijkeMap& operator=(const TijdelijkeMap&) = delete;
    const std::filesystem::path& pad() const { return pad_; }

  private:
    std::filesystem::path pad_;
};

struct SpelOpties {
    int breedte = 1280;
    int hoogte = 720;
    // A port nobody listens on, for tests that send nothing.
    std::string callAdres = "http://127.0.0.1:9/api";
    // "" starts no scene.
    std::string eersteScene;
    bool assets = false;
    // What the system locale says.
    std::string taal = "en";
    // The answer of the native alert: 0 is its "Ok".
    int alertAntwoord = 0;
};

class TestSpel {
  public:
    explicit TestSpel(SpelOpties opties = {});
    ~TestSpel();
    TestSpel(const TestSpel&) = delete;
    TestSpel& operator=(const TestSpel&) = delete;

    Engine& engine() { return *engine_; }
    RecordingPlatform& platform() { return *platform_; }
    App& spel() { return *app_; }
    const std::filesystem::path& documenten() const { return map_.pad(); }
    // What the game wrote to its debug console.
    std::string debug() const { return debug_.str(); }
    Ms nu() const { return engine_->now(); }

    // One frame of the headless loop: first waits (clock still) while a request is in flight,
    // then steps the next frame.
    void frame();
    // Frames until the clock reaches `tijd`.
    void draaiTot(Ms tijd);
    void draaiVoor(Ms duur) { draaiTot(nu() + duur); }
    // Frames until `klaar` holds or the clock passes `grens`; returns whether it held.
    bool draaiTotDat(const std::function<bool()>& klaar, Ms grens);

    // A touch that begins and ends at (x, y), delivered in the next frame.
    void tik(float x, float y);
    void raakAan(float x, float y);
    void laatLos(float x, float y);
    // A hardware key going down and up, delivered in the next frame.
    void toets(const std::string& naam);

  private:
    void wachtOpNet();

    TijdelijkeMap map_;
    RecordingPlatform* platform_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::ostringstream debug_;
    VirtualClock klok_;
    std::unique_ptr<App> app_;
};

// The leaf objects of the stage in draw order (groups left out), as the dump lists them.
std::vector<std::shared_ptr<Object>> bladeren(const Group& groep);
// The leaves that are images of this resource path.
std::vector<std::shared_ptr<Object>> beeldenVan(const Group& groep, const std::string& pad);

} // namespace sw::client::testing
