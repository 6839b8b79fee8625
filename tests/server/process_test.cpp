// The real program: its command line, its log, SIGTERM, and what survives kill -9.

#include "server_fixture.hpp"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sw::test {
namespace {

// straatwaarde-server as a child process, its stderr collected through a pipe.
class ServerProcess {
  public:
    // `fileSizeLimit`: the child's RLIMIT_FSIZE in bytes (0: as inherited).
    explicit ServerProcess(std::vector<std::string> args, rlim_t fileSizeLimit = 0) {
        int pipeFds[2] = {-1, -1};
        if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            dup2(pipeFds[1], STDERR_FILENO);
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
            if (fileSizeLimit > 0) {
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = fileSizeLimit;
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<char*> argv{const_cast<char*>(SERVER_BINARY)};
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(SERVER_BINARY, argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // Reads output until `pattern` matches (its first group is returned) or the output
    // ends. Gives up after 30 s of silence.
    std::optional<std::string> waitFor(const std::regex& pattern) {
        for (;;) {
            std::smatch m;
            if (std::regex_search(log_, m, pattern)) return m.size() > 1 ? m[1].str() : m[0].str();
            if (!readMore()) return std::nullopt;
        }
    }
    std::uint16_t waitForPort() {
        const auto port = waitFor(std::regex(R"(listening on 127\.0\.0\.1:(\d+))"));
        if (!port) throw std::runtime_error("the server did not start: " + log_);
        return static_cast<std::uint16_t>(std::stoi(*port));
    }
    // Sends a signal and waits for the exit; the exit status (or 128 + signal).
    int stop(int signal) {
        kill(pid_, signal);
        while (readMore()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& log() const { return log_; }

  private:
    bool readMore() {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 30'000) <= 0) return false;
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        log_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string log_;
};

// The exit status and output of a run that ends by itself.
std::pair<int, std::string> runToEnd(std::vector<std::string> args) {
    ServerProcess p(std::move(args));
    const int status = p.stop(0); // signal 0: only wait
    return {status, p.log()};
}

TEST(ProcessTest, HelpAndBadOptions) {
    const auto [helpStatus, help] = runToEnd({"--help"});
    EXPECT_EQ(helpStatus, 0);
    for (const char* option :
         {"--listen", "--db", "--threads", "--log-level", "--rules", "--web", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    const auto [badStatus, bad] = runToEnd({"--threads", "zero"});
    EXPECT_EQ(badStatus, 2);
    EXPECT_NE(bad.find("--threads"), std::string::npos);
    const auto [dbStatus, db] =
        runToEnd({"--db", "sqlite:/nonexistent/dir/x.db", "--listen", "127.0.0.1:0"});
    EXPECT_EQ(dbStatus, 1);
    EXPECT_NE(db.find("cannot open the store"), std::string::npos) << db;
}

// A rules file that does not parse, names an unknown key or holds an impossible value stops
// the start with a message naming it; the shipped default starts the server.
TEST(ProcessTest, RulesFileIsCheckedAtStart) {
    TempDir dir;
    const auto write = [&](const std::string& name, const std::string& text) {
        const auto path = (dir.path() / name).string();
        std::ofstream(path) << text;
        return path;
    };
    const std::vector<std::pair<std::string, std::string>> bad{
        {write("broken.toml", "policeShare = [\n"), "line 1"},
        {write("unknown.toml", "fightChance = 100\n"), "fightChance"},
        {write("chance.toml", "policeShare = 120\n"), "policeShare"},
        {write("price.toml", "weaponPrice = -1\n"), "weaponPrice"},
        {write("held.toml", "shotChanceBase = 45\n"), "shotChanceBase: is held by the app"},
        {write("order.toml", "rivalDamageLo = 20\nrivalDamageHi = 10\n"), "rivalDamageLo"},
        {(dir.path() / "missing.toml").string(), "missing.toml"},
        // Files that are not rules at all: refused without reading them, none blocks.
        {dir.path().string(), "is a directory"},
        {"/proc/self/mem", "cannot be read"},
        {"/dev/zero", "not a regular file"},
        {[&] {
             const auto fifo = (dir.path() / "fifo.toml").string();
             mkfifo(fifo.c_str(), 0600);
             return fifo;
         }(),
         "not a regular file"},
        {write("huge.toml", "policeShare = 1\n" + std::string(300 * 1024, '#')), "larger than"},
    };
    const std::string db = "sqlite:" + (dir.path() / "x.db").string();
    for (const auto& [file, named] : bad) {
        const auto [status, log] =
            runToEnd({"--rules", file, "--db", db, "--listen", "127.0.0.1:0"});
        EXPECT_EQ(status, 1) << file;
        EXPECT_NE(log.find(named), std::string::npos) << log;
        EXPECT_EQ(log.find("listening"), std::string::npos) << log;
    }
    ServerProcess good(
        {"--rules", RULES_DIR "/default.toml", "--db", db, "--listen", "127.0.0.1:0"});
    EXPECT_GT(good.waitForPort(), 0);
    EXPECT_EQ(good.stop(SIGTERM), 0);
}

// A --web folder that is missing or no folder stops the start (status 1) with a message
// naming it; a real one is logged once and served at "/" beside the API.
TEST(ProcessTest, WebFolderIsCheckedAtStart) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "web");
    std::ofstream(dir.path() / "web" / "index.html") << "<!doctype html>";
    std::ofstream(dir.path() / "file") << "not a folder";
    const std::string db = "sqlite:" + (dir.path() / "x.db").string();
    for (const auto& [web, said] : std::vector<std::pair<std::string, std::string>>{
             {(dir.path() / "missing").string(), "No such file or directory"},
             {(dir.path() / "file").string(), "not a directory"}}) {
        const auto [status, log] = runToEnd({"--web", web, "--db", db, "--listen", "127.0.0.1:0"});
        EXPECT_EQ(status, 1) << log;
        EXPECT_NE(log.find("cannot serve the web client from " + web + ": " + said),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("listening"), std::string::npos) << log;
    }
    EXPECT_EQ(runToEnd({"--web", "", "--listen", "127.0.0.1:0"}).first, 2);

    ServerProcess server({"--web", (dir.path() / "web").string(), "--db", db, "--listen",
                          "127.0.0.1:0", "--threads", "1"});
    Protocol api(server.waitForPort());
    const auto page = api.client().request("GET", "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html>");
    EXPECT_EQ(api.send({{"actie", "status"}})->status(), "sessie");
    EXPECT_EQ(server.stop(SIGTERM), 0);
    const std::string& log = server.log();
    const std::string served =
        "web client served from " + std::filesystem::canonical(dir.path() / "web").string() + "\n";
    EXPECT_NE(log.find(served), std::string::npos) << log;
    EXPECT_EQ(log.find(served), log.rfind(served)) << log; // once
    EXPECT_NE(log.find("request action=web status=200 ms="), std::string::npos) << log;
}

// Past a file-size limit (a disk quota does the same) the store's writes fail: those are
// answered "storing", the failure is logged, and the server goes on serving. (The log
// starts again within the limit, so it is the database that fills it: the new file is
// 80 KiB.)
TEST(ProcessTest, AFileSizeLimitIsAnsweredStoringAndTheServerGoesOn) {
    TempDir dir;
    // The accounts that fill the file all come from one address.
    ServerProcess server({"--listen", "127.0.0.1:0", "--db",
                          "sqlite:" + (dir.path() / "server.db").string(), "--threads", "1",
                          "--registrations-per-ip", "0"},
                         128 * 1024);
    Protocol api(server.waitForPort());
    const auto first = api.registerAccount("eerste", "geheim1");
    ASSERT_TRUE(first);
    std::string status;
    int made = 0;
    for (int i = 0; i < 300 && status != "storing"; ++i) {
        const auto answer = api.send({{"actie", "maakaccount"},
                                      {"name", "vuller" + std::to_string(i)},
                                      {"pass", md5("geheim1")},
                                      {"gratis", "1"}});
        status = answer->status();
        if (status == "ok") ++made;
    }
    EXPECT_EQ(status, "storing");
    EXPECT_GT(made, 0);
    EXPECT_EQ(api.client().request("GET", "/healthz").status, 200);
    EXPECT_EQ(api.act(*first, "checklogin")->status(), "ok"); // reads still work
    EXPECT_EQ(api.send({{"actie", "status"}})->status(), "sessie");
    EXPECT_EQ(server.stop(SIGTERM), 0);
    EXPECT_NE(server.log().find("store: write batch rolled back"), std::string::npos)
        << server.log();
}

// A file-size limit below the length at which the log is started again: a write that finds
// no room starts the log again from its beginning and is made there, so the writes go on
// for as long as the database itself has room.
TEST(ProcessTest, ALogThatReachesAFileSizeLimitStartsAgain) {
    TempDir dir;
    // At "warn", so that 1500 requests write no log lines to the pipe nobody reads yet.
    ServerProcess server({"--listen", "127.0.0.1:0", "--db",
                          "sqlite:" + (dir.path() / "server.db").string(), "--threads", "1",
                          "--log-level", "warn"},
                         1024 * 1024);
    Protocol api(server.waitForPort());
    const auto player = api.registerAccount("schrijver", "geheim1");
    ASSERT_TRUE(player);
    int written = 0;
    std::string status = "ok";
    for (; written < 1500 && status == "ok"; ++written)
        status = api.act(*player, "nieuwspel")->status();
    EXPECT_EQ(status, "ok") << "after " << written << " writes";
    EXPECT_EQ(written, 1500);
    EXPECT_LE(std::filesystem::file_size(dir.path() / "server.db-wal"), 1024u * 1024u);
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

// A bus error (here: the SQLite -shm file cut short under the server) cannot be turned into
// an error; the server says what happened and exits with a failure, not with the signal.
TEST(ProcessTest, ABusErrorEndsTheServerWithAClearLine) {
    TempDir dir;
    const std::string db = (dir.path() / "server.db").string();
    ServerProcess server({"--listen", "127.0.0.1:0", "--db", "sqlite:" + db, "--threads", "1"});
    Protocol api(server.waitForPort());
    const auto player = api.registerAccount("geheugen", "geheim1");
    ASSERT_TRUE(player);
    ASSERT_EQ(truncate((db + "-shm").c_str(), 0), 0);
    try {
        api.act(*player, "checklogin");
        api.act(*player, "nieuwspel");
    } catch (const std::exception&) {
        // The connection closes with the process.
    }
    EXPECT_EQ(server.stop(0), 1);
    EXPECT_NE(server.log().find("bus error (SIGBUS)"), std::string::npos) << server.log();
    EXPECT_NE(server.log().find(db + "-shm"), std::string::npos) << server.log();
}

std::string backendName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

class RestartTest : public ::testing::TestWithParam<std::string> {};

// An answered purchase is on disk: after kill -9 a new server on the same database knows
// the session and the game as the answer left them. SIGTERM then stops it cleanly, and its
// log has a line per request without any secret.
TEST_P(RestartTest, AnAnsweredActionSurvivesKillNine) {
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<PgSchema> schema;
    std::string db;
    if (GetParam() == "postgresql") {
        const auto base = PgSchema::baseUrl();
        if (!base) GTEST_SKIP() << "STRAATWAARDE_TEST_PG is not set; PostgreSQL tests skipped";
        schema = std::make_unique<PgSchema>(*base);
        db = schema->url();
    } else {
        dir = std::make_unique<TempDir>();
        db = "sqlite:" + (dir->path() / "server.db").string();
    }
    const std::vector<std::string> args{"--listen", "127.0.0.1:0", "--db", db, "--threads", "2"};

    Player player;
    std::string cash;
    {
        ServerProcess first(args);
        Protocol api(first.waitForPort());
        player = api.registerAccount("blijvertje", "geheim1").value();
        ASSERT_EQ(api.act(player, "nieuwspel")->status(), "ok");
        const auto market = api.act(player, "status");
        const auto prices = market->doc.document_element().child("drugs").first_child();
        int drug = 0;
        int i = 0;
        for (auto entry = prices.first_child(); entry; entry = entry.next_sibling()) {
            ++i;
            const long price = std::stol(entry.text().get());
            if (price > 0 && price <= 2000 && drug == 0) drug = i;
        }
        ASSERT_GT(drug, 0);
        const auto answer =
            api.act(player, "koopdrugs", {{"drugsnummer", std::to_string(drug)}, {"aantal", "1"}});
        ASSERT_EQ(answer->status(), "ok") << answer->raw;
        cash = answer->child(2);
        EXPECT_EQ(first.stop(SIGKILL), 128 + SIGKILL);
    }
    ServerProcess second(args);
    Protocol api(second.waitForPort());
    EXPECT_EQ(api.act(player, "checklogin")->status(), "ok");
    const auto status = api.act(player, "status");
    EXPECT_EQ(status->named("geldcontant"), cash);
    EXPECT_EQ(second.stop(SIGTERM), 0);

    const std::string& log = second.log();
    EXPECT_NE(log.find("request action=status account="), std::string::npos) << log;
    EXPECT_NE(log.find("status=ok ms="), std::string::npos) << log;
    EXPECT_NE(log.find("stopped"), std::string::npos) << log;
    for (const std::string& secret : {player.pass, player.session, md5("geheim1")})
        EXPECT_EQ(log.find(secret), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stores, RestartTest, ::testing::Values("sqlite", "postgresql"),
                         backendName);

} // namespace
} // namespace sw::test
