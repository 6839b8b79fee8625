/*
 * Starts the game on an engine with a recording platform and runs it one virtual frame at a time.
 * Input is queued on the engine and takes effect when a later frame steps it, after any request in
 * flight has finished. What the screen shows is read by walking the stage down to its leaves and
 * filtering them by kind, visibility and content. On-screen keys are found in a fixed table of the
 * layout instead, so that table has to agree with the keyboard the game draws.
 */
#include "test_spel.hpp"

#include "display/image.hpp"
#include "display/screen_box.hpp"
#include "opstart.hpp"
#include "widgets/alert.hpp"
#include "widgets/keyboard.hpp"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <system_error>

namespace sw::client::testing {

namespace {

// An object faded to alpha 0 does not count as shown, even when its visible flag holds.
bool zichtbaar(const Object& object) {
    return object.effectiveVisible() && object.effectiveAlpha() > 0.0f;
}

// The keyboard's layout as a player sees it: per row the labels and their centres in units of
// 0.07 W from the left edge.
struct Rij {
    std::vector<std::string> labels;
    // Runs parallel to labels: toetsPlek uses a label's index here, so both lists need the same
    // length.
    std::vector<float> middens;
};
const std::array<Rij, 4> layout{{
    {{"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "7", "8", "9"},
     {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 11.5f, 12.5f, 13.5f}},
    {{"A", "S", "D", "F", "G", "H", "J", "K", "L", "4", "5", "6"},
     {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 11.5f, 12.5f, 13.5f}},
    {{"Shift", "Z", "X", "C", "V", "B", "N", "M", "Backspace", "1", "2", "3"},
     {0.75f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.25f, 11.5f, 12.5f, 13.5f}},
    {{"Vorige", "Spatie", "Volgende", "0", "."}, {0.75f, 5.0f, 9.25f, 12.0f, 13.5f}},
}};
// The height of each row's centre as a fraction of H, in the order of the rows in layout.
constexpr std::array<float, 4> rijen{0.65f, 0.75f, 0.85f, 0.95f};

} // namespace

std::filesystem::path testResources() {
    return STRAATWAARDE_TEST_RESOURCES;
}
std::filesystem::path testBin() {
    return STRAATWAARDE_TEST_BIN;
}

// create_directory returns true only when it made the folder itself. A name that already exists
// therefore leads to another random number, and two tests cannot end up sharing a folder.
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

// The error_code form keeps a failed removal from throwing out of the destructor.
TijdelijkeMap::~TijdelijkeMap() {
    std::error_code fout;
    std::filesystem::remove_all(pad_, fout);
}

TestSpel::TestSpel(SpelOpties opties) {
    if (opties.documenten.empty()) {
        eigenMap_.emplace();
        documenten_ = eigenMap_->pad();
    } else {
        documenten_ = std::move(opties.documenten);
    }
    std::error_code fout;
    const auto resources = testResources();
    // Without a built resource folder the recording audio does not insist on the music file.
    const bool heeftResources = std::filesystem::is_directory(resources, fout);
    auto platform = std::make_unique<RecordingPlatform>(
        documenten_, heeftResources ? resources : std::filesystem::path());
    platform->language = opties.taal;
    platform->alertAnswer = opties.alertAntwoord;
    // Taken before the platform moves into the setup. The engine owns it from then on, so this
    // pointer is valid only as long as the engine.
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
    // The game gets a pointer to this member, so the stream has to outlive app_.
    config.debugLog = &debug_;
    // As the program does: alerts the system cannot show become the game's own.
    vervangSysteemAlerts(engine_->platform());
    // This overload builds the app from an engine and a config; the startSpel of the step helpers
    // taps a menu button in a running game.
    app_ = startSpel(*engine_, std::move(config));
}

// The game goes first, then the engine it ran on.
TestSpel::~TestSpel() {
    app_.reset();
    engine_.reset();
}

// The virtual clock is not advanced here, so however long an answer really takes, the game sees no
// time pass. The second check of busy skips the wait when the pollers have just finished the last
// request.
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

// Looks at the time of the next frame and stops before passing `tijd`. From time 0 with frames at
// 33, 67 and 100 ms, a target of 50 runs one frame and a target of 20 runs none.
void TestSpel::draaiTot(Ms tijd) {
    // The app's clock stands still in the background: no time would ever come.
    if (engine_->inBackground())
        throw std::logic_error("draaiTot in the background, where the app's clock stands still");
    // The loop's time less the time the app spent in the background is the app's time.
    while (VirtualClock::frameTime(klok_.frame() + 1) - engine_->timeAway() <= tijd)
        frame();
}

// Tests `klaar` before the first frame, so a condition that already holds returns without
// delivering queued input. The limit may be passed by one frame: from 0 with a limit of 100, the
// frame at 133 ms still runs and `klaar` is tested once more before it gives up.
bool TestSpel::draaiTotDat(const std::function<bool()>& klaar, Ms grens) {
    // On the loop's clock, which runs in the background too.
    const Ms tot = lusTijd() + grens;
    while (!klaar()) {
        if (lusTijd() > tot) return false;
        frame();
    }
    return true;
}

// Queues both phases with no frame between them. A test that needs the finger held down calls
// raakAan, runs frames and then calls laatLos.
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

void TestSpel::typEcht(const std::string& tekst) {
    engine_->input().pushText(tekst);
}

// The whole text has to match exactly, including case and spaces.
std::vector<std::shared_ptr<Text>> TestSpel::teksten(const std::string& tekst) const {
    std::vector<std::shared_ptr<Text>> uit;
    for (auto& object : bladeren(engine_->stage())) {
        if (object->kind() != Kind::text || !zichtbaar(*object)) continue;
        auto gevonden = std::static_pointer_cast<Text>(object);
        if (gevonden->text() == tekst) uit.push_back(std::move(gevonden));
    }
    return uit;
}

std::string TestSpel::t(const std::string& sleutel) const {
    return app_->lang.tekst(sleutel);
}

// The last match in draw order lies on top. Without a match the test is marked failed but goes on,
// and no frame is run.
void TestSpel::tikOpTekst(const std::string& tekst) {
    const auto gevonden = teksten(tekst);
    if (gevonden.empty()) {
        ADD_FAILURE() << "no text \"" << tekst << "\" on the screen";
        return;
    }
    const ScreenBox plek = screenBox(*gevonden.back());
    tik(plek.centre.x, plek.centre.y);
    frame();
}

bool TestSpel::wachtOpTekst(const std::string& tekst, Ms grens) {
    return draaiTotDat([&] { return toont(tekst); }, grens);
}

// The box may still be referenced after it has left the screen, so the pointer alone does not
// tell.
bool TestSpel::alertOpen() const {
    const auto& box = alertStaat().alertBox;
    return box && !box->isRemoved();
}

std::vector<std::shared_ptr<Object>> TestSpel::beelden(const std::string& pad) const {
    std::vector<std::shared_ptr<Object>> uit;
    for (auto& beeld : beeldenVan(engine_->stage(), pad)) {
        if (zichtbaar(*beeld)) uit.push_back(std::move(beeld));
    }
    return uit;
}

Vec2 TestSpel::toetsPlek(const std::string& label) const {
    return testing::toetsPlek(label, w(), h());
}

void TestSpel::tikToets(const std::string& label) {
    const Vec2 plek = toetsPlek(label);
    tik(plek.x, plek.y);
    frame();
}

// The capitals setting is read again for every letter, since a key just tapped may have changed
// it. With capitals off, "aB" taps A, Shift and B if the setting is still off after the A. Digits
// and the dot never touch Shift, and a character without a key makes toetsPlek throw.
void TestSpel::typ(const std::string& tekst) {
    for (const char c : tekst) {
        if (c == ' ') {
            tikToets("Spatie");
            continue;
        }
        const auto teken = static_cast<unsigned char>(c);
        if (std::isalpha(teken)) {
            const bool hoofdletter = std::isupper(teken) != 0;
            const bool capsAan = app_->state<KeyboardStaat>().keyboardCaps == "on";
            if (hoofdletter != capsAan) tikToets("Shift");
            tikToets(std::string(1, static_cast<char>(std::toupper(teken))));
        } else {
            tikToets(std::string(1, c));
        }
    }
}

// Goes depth first through the children in their order, so a group's leaves take the group's place
// among its siblings. An empty group adds nothing. The returned pointers keep the objects alive
// after they leave the stage.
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

// Labels are matched exactly, so "q" throws where "Q" is found. On 1280x720 "Q" lies at x = 0.5 *
// 0.07 * 1280 = 44.8 and y = 0.65 * 720 = 468.
Vec2 toetsPlek(const std::string& label, float w, float h) {
    for (std::size_t rij = 0; rij < layout.size(); ++rij) {
        for (std::size_t i = 0; i < layout[rij].labels.size(); ++i) {
            if (label == layout[rij].labels[i])
                return {layout[rij].middens[i] * 0.07f * w, rijen[rij] * h};
        }
    }
    throw std::invalid_argument("no key " + label);
}

} // namespace sw::client::testing
