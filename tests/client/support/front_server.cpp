/*
 * Starts the server program in a child process and learns its port by reading the log. The
 * constructor forks, sends the child's output to a file in map_ and polls that file for the
 * listening line; the destructor asks the child to stop and waits. They share pid_, which is
 * positive while there is a child to stop and reap, and -1 once a failed start has reaped it.
 */
#include "support/front_server.hpp"

#include "support/proces.hpp"
#include "support/test_spel.hpp"

#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sw::client::testing {

namespace {

const char* const luisterRegel = "listening on 127.0.0.1:";

} // namespace

FrontServer::FrontServer() : FrontServer(std::vector<std::string>{}) {}

FrontServer::FrontServer(std::vector<std::string> meerArgumenten)
    : map_(std::make_unique<TijdelijkeMap>()) {
    const std::filesystem::path programma = testBin() / "straatwaarde-server";
    const std::string db = "sqlite:" + (map_->pad() / "server.db").string();
    const std::string logPad = (map_->pad() / "server.log").string();
    std::vector<std::string> argumenten{programma.string(), "--listen", "127.0.0.1:0", "--db", db,
                                        "--threads",        "2"};
    argumenten.insert(argumenten.end(), meerArgumenten.begin(), meerArgumenten.end());

    // Everything the child needs is made before the fork: only async-signal-safe calls follow.
    std::vector<char*> argv;
    // argv points into the strings of argumenten, which must not change or move from here to
    // execv.
    for (auto& a : argumenten)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start the game server");
    if (pid_ == 0) {
        const int log = open(logPad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            close(log);
        }
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and stream buffers copied from
        // the parent by fork, and the parent's waitpid then notices the stop.
        _exit(127);
    }

    // The cap only keeps a broken build from hanging the suite.
    const auto grens = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < grens) {
        const std::string tekst = log();
        if (const auto plek = tekst.find(luisterRegel); plek != std::string::npos) {
            const std::size_t begin = plek + std::char_traits<char>::length(luisterRegel);
            std::size_t eind = begin;
            while (eind < tekst.size() && tekst[eind] >= '0' && tekst[eind] <= '9')
                ++eind;
            // A character after the digits proves the port is complete; without it, a half-written
            // 45123 could be read as 451.
            if (eind > begin && eind < tekst.size()) {
                port_ = static_cast<std::uint16_t>(std::stoi(tekst.substr(begin, eind - begin)));
                return;
            }
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the game server stopped at start:\n" + log());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string tekst = log();
    // The destructor does not run when the constructor throws, so the child is killed and reaped
    // here.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("the game server did not come up:\n" + tekst);
}

FrontServer::~FrontServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // 500 waits of 10 ms give the server about 5 seconds to end by itself before SIGKILL.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
}

std::string FrontServer::callAdres() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/api";
}

std::string FrontServer::log() const {
    return leesBestand(map_->pad() / "server.log");
}

} // namespace sw::client::testing
