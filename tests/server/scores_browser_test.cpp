// The leaderboard page in a real browser: headless Chromium loads /scores from a real
// server on loopback, in Dutch and in English, and the test reads the page as Chromium
// built it (its DOM) and takes screenshots. Without Chromium the test is skipped (77).
//
//   scores_browser_test [SCREENSHOT_DIR]   the screenshots go to SCREENSHOT_DIR (default .)

#include "backend_test.hpp"
#include "game/rules.hpp"
#include "http/scores_page.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sw::test {
namespace {

std::filesystem::path screenshotDir = ".";

// Chromium on the PATH ("chromium", as Debian names it), or empty.
std::string findChromium() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        for (const char* name : {"chromium", "chromium-browser"}) {
            const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
    }
    return {};
}

// Runs Chromium headless on `url` with `extra` switches in a new empty profile; its
// standard output is returned. It is stopped (with everything it started) after two
// minutes, which fails the test rather than hanging it.
std::string runChromium(const std::string& url, std::vector<std::string> extra) {
    TempDir profile;
    const std::string output = (profile.path() / "stdout.txt").string();
    std::vector<std::string> args = {findChromium(),
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + (profile.path() / "profile").string()};
    // Chromium's sandbox refuses to run as root.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    for (auto& e : extra)
        args.push_back(std::move(e));
    args.push_back(url);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);

    int status = 0;
    bool exited = false;
    for (int waited = 0; waited < 1200 && !exited; ++waited) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        exited = done == pid;
        if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!exited) {
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "Chromium did not finish with " << url;
    }
    kill(-pid, SIGKILL); // whatever of its own is left
    std::ifstream in(output, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The width and height of a PNG file, {0, 0} when it is not one.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in || std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return {0, 0};
    const auto be = [&](int at) {
        return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
               std::uint32_t(head[at + 2]) << 8 | std::uint32_t(head[at + 3]);
    };
    return {be(16), be(20)};
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class ScoresBrowserTest : public BackendTest {
  protected:
    // Runs of two trips, so that one run is played out on the page.
    FixtureOptions options() override {
        FixtureOptions o;
        o.dispatcher.rules.scoreTrips = 2;
        return o;
    }
    // A trip to `district` and its arrival, with the cash set first; the fight it may
    // have met is left out of it.
    void tripWith(const Player& player, std::int64_t cash, int district) {
        changeGame(player, [cash](sw::game::Game& g) { g.cash = cash; });
        ASSERT_EQ(api->act(player, "verplaats", {{"naarwijk", std::to_string(district)}})->status(),
                  "ok");
        server->advance(60'000);
        ASSERT_EQ(api->act(player, "aangekomen")->status(), "ok");
        changeGame(player, [](sw::game::Game& g) { g.fight = {}; });
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(server->port()) + "/scores";
    }
};

TEST_P(ScoresBrowserTest, ThePageShowsTheRowsAndNamesAsText) {
    // Names the name rules allow, with figures far apart so that the order is known, whatever
    // a rival robs on the way (at most 30 %) and the opening debt.
    const std::vector<std::pair<std::string, std::int64_t>> players = {{"Henk", 4'250'000},
                                                                       {"Piet de Boer", 1'180'500},
                                                                       {"J.Jansen", 356'900},
                                                                       {"Anna 2", 62'000},
                                                                       {"Moos", 7'500}};
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Player p = newPlayer(players[i].first);
        tripWith(p, players[i].second, 2 + static_cast<int>(i % 6));
        // Piet plays his run out: it is on every board, and no longer being played.
        if (i == 1) tripWith(p, players[i].second, 8);
    }
    // One that the name rules would refuse, straight into the store, without a game: a run
    // of today, played out.
    const std::int64_t today = sw::game::dayOf(sw::game::builtInRules(), server->now());
    std::promise<bool> done;
    server->store().write({[today](store::Transaction& tx) {
                               const auto id = tx.createAccount(
                                   "<script>document.title='x'</script>", "<script>", "h", "", 1);
                               tx.recordRun(*id, store::RunUpdate{today, 20'000, 2, 1}, 2);
                           },
                           [&done](bool ok) { done.set_value(ok); }});
    ASSERT_TRUE(done.get_future().get());

    struct Case {
        std::string language, heading, playing, city, progress, complete, empty;
    };
    for (const Case& c : {Case{"nl-NL,nl", "Ranglijst", "speelt", "De stad van ", "rit 1 van 2",
                               "uitgespeeld", "Nog niemand speelt de stad van deze dag."},
                          Case{"en-GB,en", "Leaderboard", "playing", "The city of ", "trip 1 of 2",
                               "played out", "Nobody plays this day's city yet."}}) {
        SCOPED_TRACE(c.language);
        const std::string dom = runChromium(url(), {"--accept-lang=" + c.language, "--dump-dom"});
        ASSERT_NE(dom.find("<h2>" + c.heading + "</h2>"), std::string::npos) << dom;
        ASSERT_NE(dom.find("<h3>" + c.city), std::string::npos) << dom;
        // The day's six runs, then the best runs and each player's best: Piet's and the
        // injected one, both played out.
        EXPECT_EQ(count(dom, "<tr class=\"row"), 10u);
        EXPECT_EQ(count(dom, "<tr class=\"row playing\">"), 4u);
        EXPECT_EQ(count(dom, ">" + c.playing + "</span>"), 4u);
        EXPECT_EQ(count(dom, ">" + c.progress + "<"), 4u);
        EXPECT_EQ(count(dom, ">" + c.complete + "<"), 4u);
        // The day's board in order of the score: the injected name between Anna 2 and Moos.
        std::size_t last = 0;
        for (const char* name : {">Henk<", ">Piet de Boer<", ">J.Jansen<", ">Anna 2<",
                                 ">&lt;script&gt;document.title='x'&lt;/script&gt;<", ">Moos<"}) {
            const auto at = dom.find(name);
            ASSERT_NE(at, std::string::npos) << name;
            EXPECT_GT(at, last) << name;
            last = at;
        }
        // The name stayed text: no script element came of it, and the title is the page's.
        EXPECT_EQ(dom.find("<script"), std::string::npos);
        EXPECT_NE(dom.find("<title>Straatwaarde · " + c.heading + "</title>"), std::string::npos);

        // Yesterday's board: nobody played that city; the boards of all days stay.
        const std::string yesterday = url() + "?dag=" + sw::http::dayText(today - 1);
        const std::string past =
            runChromium(yesterday, {"--accept-lang=" + c.language, "--dump-dom"});
        EXPECT_NE(past.find("<h3>" + c.city + sw::http::dayText(today - 1) + "</h3>"),
                  std::string::npos)
            << past;
        EXPECT_NE(past.find(c.empty), std::string::npos) << past;
        EXPECT_EQ(count(past, "<tr class=\"row"), 4u);

        for (const auto& [width, height] : {std::pair{1280, 1000}, std::pair{412, 900}}) {
            const auto file = screenshotDir / ("scores_" + c.language.substr(0, 2) + "_" +
                                               std::to_string(width) + ".png");
            std::filesystem::remove(file);
            runChromium(url(),
                        {"--accept-lang=" + c.language, "--hide-scrollbars",
                         "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                         "--screenshot=" + file.string()});
            const auto size = pngSize(file);
            EXPECT_EQ(size.first, static_cast<std::uint32_t>(width)) << file;
            EXPECT_EQ(size.second, static_cast<std::uint32_t>(height)) << file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoresBrowserTest, ::testing::Values("sqlite"),
                         sw::test::backendName);

} // namespace
} // namespace sw::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) sw::test::screenshotDir = argv[1];
    if (sw::test::findChromium().empty()) {
        std::printf("chromium is not installed (Debian's package: chromium); skipped\n");
        return 77;
    }
    std::filesystem::create_directories(sw::test::screenshotDir);
    return RUN_ALL_TESTS();
}
