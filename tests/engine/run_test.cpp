// Whole headless runs through sw::run: scripts, dumps, screenshots, exit codes, the busy clock.
#include "app/asset_error.hpp"
#include "sdl/run.hpp"
#include "display/factory.hpp"
#include "net/curl_global.hpp"
#include "net/http_client.hpp"
#include "scripted_http_server.hpp"
#include "support/sdl_test_support.hpp"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

// Drives sw::run from start to exit code against a temporary resource directory and checks what
// comes out: the code, the text on std::cerr, JSON dumps, PNG screenshots and what the app's
// callbacks recorded. RunFixture holds the options, which a test adjusts before it runs; they
// persist from one run to the next within a test, so a later run first clears what it must not
// inherit. Startup callbacks build the scene and register timers and listeners, which then fire
// inside sw::run, so the locals they capture by reference outlive them.
struct RunResult {
    int code = -1;
    std::string err;
};

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string, so a
// missing dump shows up as a failed comparison in the test.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RunFixture : ::testing::Test {
    swtest::TempDir dir{"sw_run"};
    sw::RunOptions options;

    // The defaults are a headless run that ends by itself after 1000 ms. The app name matters to
    // the tests, since error lines are expected to start with it.
    void SetUp() override {
        swtest::makeResources(dir / "res");
        options.headless = true;
        options.resourcesDir = (dir / "res").string();
        options.dataDir = (dir / "data").string();
        options.runMs = 1000;
        options.appName = "straatwaarde";
    }
    void script(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before a run reads it. A second call replaces the earlier script.
        std::ofstream(dir / "script.txt") << text;
        options.scriptPath = (dir / "script.txt").string();
    }
    RunResult run(const std::function<void(sw::Engine&)>& startup) {
        std::ostringstream err;
        // std::cerr writes into a local buffer for the length of the run. The old buffer has to go
        // back before err is destroyed, or std::cerr would point at a dead object.
        std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
        const int code = sw::run(options, startup);
        std::cerr.rdbuf(old);
        return {code, err.str()};
    }
};

TEST_F(RunFixture, ScriptedTouchesKeysDumpsAndShotsActAtTheirAppTimes) {
    std::vector<std::string> seen;
    script("100 tap 80 120\n"
           "150 down 80 120\n"
           "160 move 81 121\n"
           "170 up 82 122\n"
           "200 key back\n"
           "500 dump " +
           (dir / "d500.json").string() +
           "\n"
           "600 shot " +
           (dir / "s600.png").string() + "\n");
    // These two are written when the run ends, apart from the dump and the shot that the script
    // asks for at 500 and 600 ms.
    options.dumpPath = (dir / "end.json").string();
    options.screenshotPath = (dir / "end.png").string();
    const RunResult r = run([&](sw::Engine& engine) {
        EXPECT_EQ(engine.screenWidth(), 1280);
        auto image = sw::newImage(engine.stage(), "images/red.png", 80, 120, 100, 100);
        // Starting at 0 and reaching 1 after 1000 ms makes alpha equal to the time in seconds, so
        // the files written at 500, 600 and 1000 ms have known values to check.
        image->setAlpha(0.0f);
        engine.tweenTo(image, {.time = 1000, .alpha = 1.0f});
        image->setTouchListener([&](const sw::TouchEvent& e) {
            seen.push_back(std::string(sw::phaseName(e.phase)) + "@" +
                           std::to_string(engine.now()));
            return true;
        });
        engine.newText(engine.stage(), {.text = "Hallo"}, 640, 360);
        engine.setKeyHandler([&](const sw::KeyEvent& k) {
            seen.push_back(k.name + ":" + sw::keyPhaseName(k.phase) + "@" +
                           std::to_string(engine.now()));
            return true;
        });
    });
    // Stops here on failure, because the checks below read files that a failed run may not have
    // written.
    ASSERT_EQ(r.code, 0) << r.err;
    // Times fall on frames (133, 167, 200): 150 and 160 act at 167, 170 at 200.
    EXPECT_EQ(seen, (std::vector<std::string>{"began@100", "ended@100", "began@167", "moved@167",
                                              "ended@200", "back:down@200", "back:up@200"}));
    const std::string d500 = readFile(dir / "d500.json");
    // rfind with position 0 can only match at the very start, so a result of 0 means the text
    // begins with this prefix.
    EXPECT_EQ(d500.rfind("{\"time\": 500, \"screen\": [1280, 720], \"objects\": [", 0), 0u) << d500;
    EXPECT_NE(
        d500.find("\"image\": \"images/red.png\", \"x\": 80, \"y\": 120, \"w\": 100, \"h\": 100, "
                  "\"rotation\": 0, \"alpha\": 0.5,"),
        std::string::npos)
        << d500;
    EXPECT_NE(d500.find("\"kind\": \"text\", \"text\": \"Hallo\""), std::string::npos);
    EXPECT_EQ(readFile(dir / "end.json").rfind("{\"time\": 1000,", 0), 0u);

    const auto mid = swtest::loadPng(dir / "s600.png");
    const auto end = swtest::loadPng(dir / "end.png");
    EXPECT_EQ(mid->w, 1280);
    EXPECT_EQ(mid->h, 720);
    // Red is 255 * 0.6 = 153 over a background without red; the margin of 3 allows for rounding in
    // blending.
    EXPECT_NEAR(swtest::pixelAt(*mid, 80, 120).r, 153, 3); // alpha 0.6 at 600 ms
    EXPECT_EQ(swtest::pixelAt(*end, 80, 120).r, 255);
    EXPECT_GT(swtest::brightPixels(*end, 600, 340, 80, 40), 20); // the text
}

TEST_F(RunFixture, RunStopsAtExactlyRunMsOrWhenTheScriptOrTheAppQuits) {
    options.dumpPath = (dir / "end.json").string();
    // 50 ms lies between the frames at 33 and 67, so a dump time of 50 shows that the end is not
    // moved to a frame.
    options.runMs = 50;
    EXPECT_EQ(run([](sw::Engine&) {}).code, 0);
    EXPECT_EQ(readFile(dir / "end.json").rfind("{\"time\": 50,", 0), 0u);

    // Without a time limit only the script can end this run. Its quit at 400 comes before the key
    // at 900, and the dump time shows which one was reached.
    options.runMs.reset();
    script("400 quit\n900 key back\n");
    EXPECT_EQ(run([](sw::Engine&) {}).code, 0);
    EXPECT_EQ(readFile(dir / "end.json").rfind("{\"time\": 400,", 0), 0u);

    options.runMs = 5000;
    // Drops the quit at 400, leaving the app's own request at 300 as the only end before 5000 ms.
    // The three runs share one dump path but end at different times, so a stale file cannot pass.
    options.scriptPath.clear();
    EXPECT_EQ(run([](sw::Engine& e) { e.after(300, [&e] { e.requestQuit(3); }); }).code, 3);
    EXPECT_EQ(readFile(dir / "end.json").rfind("{\"time\": 300,", 0), 0u);
}

// The program's own end: the run stops what plays but leaves the sound device open, and
// endProcess ends the process at once with the run's code, losing nothing it wrote.
TEST_F(RunFixture, AProcessEndingWithTheRunKeepsTheCodeTheEndFilesAndTheOutput) {
    swtest::writeToneWav(dir / "res" / "tone.wav");
    options.processEndsAfterRun = true;
    options.runMs = 5000;
    options.dumpPath = (dir / "end.json").string();
    const std::string out = (dir / "out.txt").string();
    // GoogleTest runs this block in a child process, so redirecting stdout and ending the process
    // leave the test program itself alone. A failed redirect exits with 1, which cannot be
    // mistaken for the expected 3.
    EXPECT_EXIT(
        {
            if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::_Exit(1);
            const int code = sw::run(options, [](sw::Engine& e) {
                sw::Audio& audio = e.platform().audio();
                audio.play(audio.load("tone.wav"), {.loops = -1});
                // Still in the buffers when the process ends.
                std::cout << "cout ";
                std::printf("printf");
                e.after(300, [&e] { e.requestQuit(3); });
            });
            sw::endProcess(code);
        },
        ::testing::ExitedWithCode(3), "");
    // An exact match shows that both texts reached the file, once and in order, although nothing
    // flushed them explicitly.
    EXPECT_EQ(readFile(out), "cout printf");
    EXPECT_EQ(readFile(dir / "end.json").rfind("{\"time\": 300,", 0), 0u);
}

// Each case asks for an asset that is not there, by a different route: drawing, preloading, text,
// sound, or a picture that turns visible during the run. The outcome must be the same, code 2 and
// one line naming the asset, whether the failure comes in startup or in a later frame.
TEST_F(RunFixture, MissingAssetsEndTheRunWithExitCodeTwoAndAClearLine) {
    struct Case {
        std::string what;
        std::function<void(sw::Engine&)> startup;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"image drawn",
         [](sw::Engine& e) { sw::newImage(e.stage(), "images/logo.png", 1, 1, 1, 1); },
         "straatwaarde: cannot load images/logo.png: no such file\n"},
        {"image preloaded", [](sw::Engine& e) { e.platform().preloadImage("images/knoppen.png"); },
         "straatwaarde: cannot load images/knoppen.png: no such file\n"},
        {"font",
         [](sw::Engine& e) { e.newText(e.stage(), {.text = "x", .font = "grimdale"}, 0, 0); },
         "straatwaarde: cannot load fonts/grimdale.ttf: no such font (.ttf or .otf)\n"},
        {"sound", [](sw::Engine& e) { e.platform().audio().load("vervelend.mp3"); },
         "straatwaarde: cannot load vervelend.mp3: no such file\n"},
        {"image shown later",
         [](sw::Engine& e) {
             auto img = sw::newImage(e.stage(), "images/background.png", 1, 1, 1, 1);
             // Hidden at first, so the missing file does no harm until the timer shows the picture
             // at 500 ms, well inside the 1000 ms run. The timer copies img because startup has
             // returned by then.
             img->setVisible(false);
             e.after(500, [img] { img->setVisible(true); });
         },
         "straatwaarde: cannot load images/background.png: no such file\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.startup);
        EXPECT_EQ(r.code, 2) << c.what;
        // Searches instead of comparing the whole output, so other log lines may surround it. The
        // newline in the expected text still pins down the end of the line.
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.what << ": " << r.err;
    }
    // A hidden picture that never shows is never needed.
    const RunResult hidden = run([](sw::Engine& e) {
        sw::newImage(e.stage(), "images/background.png", 1, 1, 1, 1)->setVisible(false);
    });
    EXPECT_EQ(hidden.code, 0) << hidden.err;
}

TEST_F(RunFixture, BadScriptsAndUnwritableFilesFailWithExitCodeOne) {
    // The second line goes back from 100 to 50. The script is rejected before startup is called,
    // which is why started must stay false.
    script("100 tap 1 2\n50 tap 1 2\n");
    bool started = false;
    RunResult r = run([&](sw::Engine&) { started = true; });
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(started);
    EXPECT_NE(r.err.find("straatwaarde: script line 2: time 50 comes before"), std::string::npos)
        << r.err;

    options.scriptPath = (dir / "none.txt").string();
    r = run([](sw::Engine&) {});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot read script"), std::string::npos) << r.err;

    // Cleared so that the unreadable script does not fail the run first and hide the screenshot
    // error.
    options.scriptPath.clear();
    options.screenshotPath = (dir / "no" / "such" / "dir" / "s.png").string();
    r = run([](sw::Engine&) {});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot write the screenshot"), std::string::npos) << r.err;

    options.screenshotPath.clear();
    // An exception from startup does not escape sw::run; it becomes code 1 and a line with the
    // exception's text.
    r = run([](sw::Engine&) { throw std::runtime_error("the game broke"); });
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("straatwaarde: the game broke"), std::string::npos) << r.err;
}

TEST_F(RunFixture, HeadlessPlatformLogsUrlsAndAlerts) {
    const RunResult r = run([](sw::Engine& e) {
        e.platform().openUrl("https://straatwaarde.example/full");
        // The alert returns without waiting for anyone: 0 is the index of its one button, and the
        // log names that button as the choice.
        EXPECT_EQ(e.platform().showAlert("Fout", "Geen verbinding", {"Opnieuw"}), 0);
        EXPECT_EQ(e.platform().documentsDir().filename(), "data");
    });
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("open URL https://straatwaarde.example/full\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("alert: Fout: Geen verbinding [Opnieuw] -> Opnieuw\n"), std::string::npos);
}

TEST_F(RunFixture, TheVirtualClockStandsStillWhileARequestIsInFlight) {
    sw::test::ScriptedHttpServer server;
    // The answer takes real time; in app time it takes none.
    server.enqueue(sw::test::ScriptedReply::answer(200, "<r><status>ok</status></r>")
                       .after(std::chrono::milliseconds(300)));
    // Declared before the client that uses it, so it is destroyed after it.
    sw::net::CurlGlobal curl;
    sw::net::HttpClient http(curl);
    // No app time is negative, so -1 left in either variable means its callback never ran.
    sw::Ms postedAt = -1;
    sw::Ms answeredAt = -1;
    std::int64_t framesAtPost = 0;
    std::int64_t framesAtAnswer = 0;
    std::string body;
    std::vector<sw::Ms> tapTimes;
    script("300 tap 80 120\n");
    options.runMs = 500;
    const RunResult r = run([&](sw::Engine& engine) {
        // The engine needs all three hooks here: the poller delivers finished answers, the probe
        // tells it that a request is pending, and the wait lets it sleep until there is network
        // activity.
        engine.addPoller([&http] { http.poll(); });
        engine.setBusyProbe([&http] { return http.inFlight() > 0; });
        engine.setBusyWait(
            [&http](sw::Ms ms) { http.waitForActivity(std::chrono::milliseconds(ms)); });
        auto image = sw::newImage(engine.stage(), "images/red.png", 80, 120, 100, 100);
        image->setTouchListener([&](const sw::TouchEvent& e) {
            // A tap yields began and ended; counting only began gives one entry per tap.
            if (e.phase == sw::TouchPhase::began) tapTimes.push_back(engine.now());
            return true;
        });
        engine.after(100, [&] {
            postedAt = engine.now();
            framesAtPost = engine.frameCount();
            http.post(server.url(), "actie=check", [&](const sw::net::HttpResult& res) {
                answeredAt = engine.now();
                framesAtAnswer = engine.frameCount();
                body = res.body;
            });
        });
    });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(body, "<r><status>ok</status></r>");
    EXPECT_EQ(postedAt, 100);
    EXPECT_EQ(answeredAt, 100);
    // No frame passed between post and answer. Had the 300 ms of real time counted, the clock
    // would have been near 400 at the answer, beyond the tap due at 300.
    EXPECT_EQ(framesAtAnswer, framesAtPost);
    EXPECT_EQ(tapTimes, (std::vector<sw::Ms>{300}));
}

TEST_F(RunFixture, WindowLoopRunsOnSdlsOffscreenVideoDriver) {
    // A window on the "offscreen" video driver: the 30 fps loop on SDL's clock, no display needed.
    swtest::ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    options.headless = false;
    options.width = 640;
    options.height = 360;
    options.runMs = 200;
    options.dumpPath = (dir / "end.json").string();
    options.screenshotPath = (dir / "end.png").string();
    int frames = 0;
    const RunResult r = run([&](sw::Engine& engine) {
        EXPECT_EQ(engine.screenWidth(), 640);
        sw::newImage(engine.stage(), "images/red.png", 320, 180, 200, 200);
        engine.addFrameHandler([&](const sw::FrameEvent&) { ++frames; });
    });
    ASSERT_EQ(r.code, 0) << r.err;
    // Only a lower bound, since this loop runs in real time and the number of frames in 200 ms
    // depends on the machine. The end time in the dump is still exactly 200.
    EXPECT_GT(frames, 0);
    EXPECT_EQ(readFile(dir / "end.json").rfind("{\"time\": 200, \"screen\": [640, 360],", 0), 0u);
    const auto shot = swtest::loadPng(dir / "end.png");
    EXPECT_EQ(shot->w, 640);
    // The picture is 200 wide and high around 320,180, so it covers the middle of the screen while
    // 10,10 keeps the background.
    EXPECT_EQ(swtest::pixelAt(*shot, 320, 180).r, 255);
    EXPECT_EQ(swtest::pixelAt(*shot, 10, 10).r, 0);
}

} // namespace
