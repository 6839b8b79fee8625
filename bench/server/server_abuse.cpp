// server_abuse: the game server under abuse, one run per kind. Not a test: run it by hand.
//
// Each run starts the real program (straatwaarde-server, or the one given by --server) on
// loopback with an SQLite file in a temporary folder, abuses it from this process and
// prints what an honest player saw meanwhile. Every run is bounded in connections and in
// time and stops by itself; "other addresses" are further loopback addresses (127.0.0.2, …).
//
//   flood      10,000 silent or trickling sockets from 127.0.0.1; fresh connections from
//              127.0.0.2 ask /healthz and "checklogin": answered share, p50, p99
//   keepalive  10,000 idle kept-alive connections from 40 addresses (the connection cap);
//              fresh connections from 127.0.0.2 as above
//   timing     login time for an unknown name, a known one with a wrong password, and a
//              known one refused by the throttle
//   replies    5,000 request ids from one session: the answers stored; then 1,000,000 old
//              answers in the file, a restart (maintenance runs at start) and 16
//              connections writing: the longest a write waited, p99, and what was left
//   wal        48 connections writing and 16 reading: the log file's largest size
//   spread     12,000 silent sockets from 60 addresses (127.0.1.1 … 127.0.1.60, 200 each),
//              past the connection cap of 10,000, every closed one made again each second;
//              then the same trickling a header byte a second each; fresh connections
//              from 127.0.0.2 as above
//   scores     16 players making trips (a move and its arrival) for 3 s alone, then again
//              while 64 clients from 64 addresses fetch /scores 37 times a second each:
//              the trips' p50 and p99, and the pages served and refused
//   register   8 connections from 127.0.0.1 registering as fast as they can for 3 s, with
//              no limit and with the default budget; then 127.0.0.3 of the same /24 and
//              127.0.1.1 of another: accounts made, and made a second

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Starts a game server as a child process, puts one kind of load on it at a time and prints how it
// answered. main prepares the process and calls the chosen Bench methods one after the other; each
// makes a folder, starts a ServerProcess there and registers its players through a blocking
// Client. The load then comes from plain sockets or from threads with a Client each, while
// latencies, open sockets or file sizes are gathered and reduced to counts and percentiles.
// Players must be registered before any game request, because those requests carry the session and
// the password hash that registration yields.
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Returns the digest as lower-case hex, high half of each byte first: byte 0x3a becomes "3a". The
// 16 bytes of an MD5 give 32 characters.
std::string md5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        out += "0123456789abcdef"[digest[i] >> 4];
        out += "0123456789abcdef"[digest[i] & 15];
    }
    return out;
}

// Finds the first element of this name by plain text search, so a tag with attributes is not
// found, and a missing element looks the same as an empty one. In "<a><status>ok</status></a>" the
// tag status opens at 3, its text starts at 3 + 6 + 2 = 11 and ends at 13, which gives "ok".
std::string element(const std::string& xml, const std::string& name) {
    const auto open = xml.find("<" + name + ">");
    if (open == std::string::npos) return {};
    const auto start = open + name.size() + 2;
    const auto end = xml.find("</" + name + ">", start);
    return end == std::string::npos ? std::string() : xml.substr(start, end - start);
}

// Takes its values by copy, so sorting leaves the caller's order alone. The index is rounded down
// and nothing is interpolated: for 300 values and p = 0.99 it is 0.99 x 299 = 296.01, so element
// 296. An empty list gives 0, which also keeps size() - 1 from wrapping round.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// ---------------------------------------------------------------------------------------
// The server as a child process.

class ServerProcess {
  public:
    ServerProcess(const std::string& binary, const fs::path& db, const fs::path& log,
                  std::vector<std::string> extra = {}) {
        std::vector<std::string> args{
            binary,      "--listen", "127.0.0.1:0", "--db", "sqlite:" + db.string(),
            "--threads", "4",        "--log-level", "warn", "--registrations-per-ip",
            "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(fd, STDERR_FILENO);
            dup2(fd, STDOUT_FILENO);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        const auto t0 = Clock::now();
        while (msSince(t0) < 20'000) {
            std::ifstream in(log);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const auto at = text.rfind("listening on 127.0.0.1:");
            if (at != std::string::npos) {
                port_ = static_cast<std::uint16_t>(std::stoi(text.substr(at + 23)));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        throw std::runtime_error("the server did not start; see " + log.string());
    }
    ~ServerProcess() { stop(); }
    std::uint16_t port() const { return port_; }
    // SIGTERM and the exit status.
    int stop() {
        if (pid_ <= 0) return 0;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

// ---------------------------------------------------------------------------------------
// A blocking keep-alive client from a chosen loopback address; reads give up after 2 s.

class Client {
  public:
    Client(std::uint16_t port, const std::string& from) {
        socket_.open(tcp::v4());
        // The source address has to be bound before connecting, or the kernel would choose it.
        // Port 0 leaves the local port free.
        socket_.bind(tcp::endpoint(net::ip::make_address(from), 0));
        timeval limit{2, 0};
        setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(socket_.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        socket_.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        // Sends small requests at once instead of holding them back to be joined with later data,
        // which would show up in the measured times.
        socket_.set_option(tcp::no_delay(true));
    }
    // The answer's body, or nullopt when the connection failed or closed.
    std::optional<std::string> request(const std::string& target, const std::string& body = "") {
        // /api is posted to even with an empty body; another target without a body is fetched with
        // GET. Version 11 is HTTP/1.1, where a connection stays open by default, so one Client can
        // send several requests.
        bhttp::request<bhttp::string_body> req{
            body.empty() && target != "/api" ? bhttp::verb::get : bhttp::verb::post, target, 11};
        req.set(bhttp::field::host, "127.0.0.1");
        req.body() = body;
        // Sets the content length from the body, so it has to come after the body is assigned.
        req.prepare_payload();
        beast::error_code ec;
        bhttp::write(socket_, req, ec);
        if (ec) return std::nullopt;
        bhttp::response<bhttp::string_body> res;
        // buffer_ belongs to the client and not to this call: bytes read beyond the end of this
        // answer are kept for the next one.
        bhttp::read(socket_, buffer_, res, ec);
        if (ec) return std::nullopt;
        // The HTTP status is not looked at, so an error page comes back as a body too. Callers
        // judge an answer by its elements.
        return res.body();
    }

  private:
    // Declared before socket_, which is constructed from it and must be destroyed first.
    net::io_context io_;
    tcp::socket socket_{io_};
    beast::flat_buffer buffer_;
};

// pass is the hash that goes with requests inside a session. It is not the hash of the password
// used to register.
struct Player {
    std::string name, pass, session;
};

// Builds the form body shared by the game requests. Values are put in unescaped, so a name may not
// contain "&" or "=". It ends with an empty field, so a caller can append further ones, as in
// "&bedrag=1".
std::string envelope(const Player& p, const std::string& actie) {
    return "actie=" + actie + "&versie=1.13&name=" + p.name + "&pass=" + p.pass +
           "&sessie=" + p.session + "&currentscreen=";
}

// Makes the account, then starts a game for it, and throws when either step is not answered with
// ok. The client is left usable, so a run can register many players over one connection.
Player registerPlayer(Client& client, const std::string& name) {
    const auto made =
        client.request("/api", "actie=maakaccount&versie=1.13&gratis=1&sessie=&name=" + name +
                                   "&pass=" + md5("geheim1"));
    if (!made || element(*made, "resultaat") != "ok")
        throw std::runtime_error("cannot register " + name + ": " + made.value_or("no answer"));
    Player p{name, "", element(*made, "sessie")};
    // The text returned by the registration and the new session together make the hash, so session
    // has to be filled in first.
    p.pass = md5(element(*made, "tekst") + p.session);
    const auto started = client.request("/api", envelope(p, "nieuwspel"));
    if (!started || element(*started, "status") != "ok")
        throw std::runtime_error("nieuwspel failed for " + name);
    return p;
}

// Fresh connections from another address, one after the other: each asks /healthz and
// "checklogin". Counts those answered in full.
void honestRequests(std::uint16_t port, const Player& player, int count) {
    // Holds the times of complete successes and no others: a failed connection lowers the answered
    // count but does not move the percentiles. Each time covers connecting and both requests.
    std::vector<double> ms;
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        const auto t0 = Clock::now();
        bool ok = false;
        // A refused connection makes the Client constructor throw. That is one of the outcomes
        // being counted, so it must not end the run.
        try {
            Client c(port, "127.0.0.2");
            const auto health = c.request("/healthz");
            const auto check = c.request("/api", envelope(player, "checklogin"));
            ok = health && *health == "ok\n" && check && element(*check, "status") == "ok";
        } catch (const std::exception&) {
        }
        if (ok) {
            ++answered;
            ms.push_back(msSince(t0));
        }
    }
    std::printf("  other address: %d of %d fresh connections answered; p50 %.2f ms, p99 %.2f ms, "
                "max %.2f ms\n",
                answered, count, percentile(ms, 0.5), percentile(ms, 0.99),
                ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
}

// A plain socket from `from`, connected (-1 when that failed).
int rawConnect(std::uint16_t port, const char* from) {
    // Works without Client because the runs need thousands of sockets whose bytes they control
    // themselves. The local port stays 0 from the initialisation, so the kernel picks one. On
    // failure the descriptor is closed here, and the caller owns it otherwise.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// How many of these sockets the server has not closed.
int stillOpen(const std::vector<int>& fds) {
    // Peeks at one byte without waiting. "Would block" means open with nothing to read, and that
    // is what is counted; 0 means the server closed its side. A socket with unread bytes is not
    // counted either, so answers have to be read out before this is called. Peeking leaves the
    // data in place, so a socket can be checked more than once.
    int open = 0;
    for (int fd : fds) {
        char byte = 0;
        const ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) ++open;
    }
    return open;
}

// Runs one statement on the PostgreSQL of `url` with psql.
void psql(const std::string& url, const std::string& sql) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO); // the NOTICEs of a DROP … CASCADE
        execlp("psql", "psql", "-qAt", "-d", url.c_str(), "-c", sql.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("psql failed: " + sql);
}

struct Bench {
    std::string pgUrl; // --db: the timing run on PostgreSQL
    void registrations();
    void scores();
    std::string binary;
    fs::path dir;
    int honest = 300;
    double seconds = 10;

    fs::path fresh(const std::string& name) {
        // Emptied first, so that a run named twice starts without the earlier database, and
        // without the earlier log, from which ServerProcess would read an old port.
        const fs::path d = dir / name;
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }

    void flood() {
        const fs::path d = fresh("flood");
        ServerProcess server(binary, d / "server.db", d / "server.log");
        // The player is registered before the flood begins and from the other address, so the
        // setup does not depend on what the flood does to the server.
        Client setup(server.port(), "127.0.0.2");
        const Player p = registerPlayer(setup, "eerlijk");
        std::printf("flood: 10000 sockets from 127.0.0.1, half silent, half sending a header "
                    "byte a second\n");
        std::vector<int> fds;
        for (int i = 0; i < 10'000; ++i) {
            const int fd = rawConnect(server.port(), "127.0.0.1");
            if (fd >= 0) fds.push_back(fd);
        }
        std::atomic<bool> done{false};
        std::thread trickle([&] {
            // There is no empty line in these bytes, not even where the text starts again after
            // its last one, so the server never sees the header end and the request stays
            // unfinished.
            const std::string header = "POST /api HTTP/1.1\r\nHost: x\r\nX-Slow: ";
            std::size_t sent = 0;
            while (!done) {
                // Every second socket, from index 1 on, gets the same next byte; the even ones
                // stay silent. Sending neither waits nor raises a signal, so a socket the server
                // has closed just loses its byte.
                for (std::size_t i = 1; i < fds.size(); i += 2)
                    send(fds[i], &header[sent % header.size()], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                ++sent;
                // The second is slept in ten parts, so the thread notices done after about a tenth
                // of a second.
                for (int t = 0; t < 10 && !done; ++t)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        // Gives the server half a second to close the connections it does not want before they are
        // counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::printf("  flood connections the server kept open: %d of %zu\n", stillOpen(fds),
                    fds.size());
        honestRequests(server.port(), p, honest);
        // The thread has to be finished before the descriptors are closed, because it still sends
        // on them.
        done = true;
        trickle.join();
        for (int fd : fds)
            close(fd);
    }

    void spread() {
        for (const bool trickle : {false, true}) {
            const fs::path d = fresh(trickle ? "spread-trickle" : "spread-silent");
            ServerProcess server(binary, d / "server.db", d / "server.log");
            Client setup(server.port(), "127.0.0.2");
            const Player p = registerPlayer(setup, "eerlijk");
            std::printf("spread: 12000 %s sockets from 60 addresses, each closed one made "
                        "again every second\n",
                        trickle ? "trickling (a header byte a second)" : "silent");
            struct Flood {
                int fd;
                std::string from;
                std::size_t sent;
            };
            std::vector<Flood> fds;
            for (int a = 0; a < 60; ++a) {
                const std::string from = "127.0.1." + std::to_string(a + 1);
                for (int i = 0; i < 200; ++i)
                    fds.push_back({rawConnect(server.port(), from.c_str()), from, 0});
            }
            std::atomic<bool> done{false};
            std::atomic<long> remade{0};
            std::thread keeper([&] {
                const std::string header = "POST /api HTTP/1.1\r\nHost: x\r\nX-Slow: ";
                while (!done) {
                    for (auto& f : fds) {
                        char byte = 0;
                        const ssize_t n =
                            f.fd < 0 ? 0 : recv(f.fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
                        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                            if (f.fd >= 0) close(f.fd);
                            f.fd = rawConnect(server.port(), f.from.c_str());
                            f.sent = 0;
                            ++remade;
                        }
                        if (trickle && f.fd >= 0) {
                            send(f.fd, &header[f.sent % header.size()], 1,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
                            ++f.sent;
                        }
                    }
                    for (int t = 0; t < 10 && !done; ++t)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            std::vector<int> open;
            for (const auto& f : fds)
                open.push_back(f.fd);
            std::printf("  flood sockets the server kept open: %d of %zu\n", stillOpen(open),
                        fds.size());
            honestRequests(server.port(), p, honest);
            done = true;
            keeper.join();
            for (const auto& f : fds)
                if (f.fd >= 0) close(f.fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            Client m(server.port(), "127.0.0.9");
            const auto text = m.request("/metrics").value_or("");
            const auto at = text.find("\nstraatwaarde_refused_connections_total ");
            if (at != std::string::npos)
                std::printf("  connections refused at once: %s\n",
                            text.substr(at + 40, text.find('\n', at + 1) - at - 40).c_str());
            std::printf("  flood sockets made again after the server closed them: %ld\n",
                        remade.load());
        }
    }

    void keepalive() {
        const fs::path d = fresh("keepalive");
        ServerProcess server(binary, d / "server.db", d / "server.log");
        Client setup(server.port(), "127.0.0.2");
        const Player p = registerPlayer(setup, "eerlijk");
        std::printf("keepalive: 10000 connections from 40 addresses, each served once, then "
                    "idle\n");
        std::vector<int> idle;
        int served = 0;
        const std::string ask = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
        for (int a = 0; a < 40; ++a) {
            const std::string from = "127.0.1." + std::to_string(a + 1);
            for (int i = 0; i < 250; ++i) {
                const int fd = rawConnect(server.port(), from.c_str());
                if (fd < 0) continue;
                idle.push_back(fd);
                // A connection that is accepted but not answered costs a second here instead of
                // holding up the run for good.
                timeval limit{1, 0};
                setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                send(fd, ask.data(), ask.size(), MSG_NOSIGNAL);
                std::string got;
                char chunk[512];
                // An answer can arrive in pieces, so the end of the header and the body are
                // searched for in all that has been received so far. Reading it out completely
                // also matters to stillOpen, which does not count a socket with unread bytes.
                while (got.find("\r\n\r\nok\n") == std::string::npos) {
                    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
                    if (n <= 0) break;
                    got.append(chunk, static_cast<std::size_t>(n));
                }
                if (got.find("\r\n\r\nok\n") != std::string::npos) ++served;
            }
        }
        std::printf("  idle connections served once: %d, still open: %d\n", served,
                    stillOpen(idle));
        honestRequests(server.port(), p, honest);
        // Counted again, since the server may have closed idle connections to make room for the
        // fresh ones.
        std::printf("  idle connections still open after: %d\n", stillOpen(idle));
        for (int fd : idle)
            close(fd);
    }

    void timing() {
        const fs::path d = fresh("timing");
        // On PostgreSQL (--db) a schema of its own, so that every run starts empty.
        std::vector<std::string> extra;
        const std::string schema = "abuse_timing_" + std::to_string(getpid());
        if (!pgUrl.empty()) {
            psql(pgUrl, "CREATE SCHEMA " + schema);
            extra = {"--db", pgUrl + (pgUrl.find('?') == std::string::npos ? "?" : "&") +
                                 "options=-csearch_path%3D" + schema};
        }
        ServerProcess server(binary, d / "server.db", d / "server.log", extra);
        Client setup(server.port(), "127.0.0.2");
        for (int a = 0; a < 10; ++a)
            registerPlayer(setup, "bekend" + std::to_string(a + 1));
        const auto login = [&](const std::string& from, const std::string& name,
                               const std::string& password) {
            Client c(server.port(), from);
            const auto t0 = Clock::now();
            const auto answer =
                c.request("/api", "actie=login&versie=1.13&gratis=1&sessie=&name=" + name +
                                      "&pass=" + md5(password));
            const double ms = msSince(t0);
            if (!answer || element(*answer, "status") != "fout")
                throw std::runtime_error("unexpected login answer");
            return ms;
        };
        std::vector<double> unknown, checked, throttled;
        // Ten known names, each guessed four times from an address of its own, and forty
        // unknown names, four from each of ten addresses, turn about: all of them checked
        // (below every throttle); past that, one address's further guesses at a known name
        // are refused by the throttle.
        for (int a = 0; a < 10; ++a)
            for (int i = 0; i < 4; ++i) {
                const std::string from = std::to_string(a + 1);
                unknown.push_back(login("127.0.3." + from,
                                        "onbekend" + from + "x" + std::to_string(i), "fout123"));
                checked.push_back(login("127.0.4." + from, "bekend" + from, "fout123"));
            }
        for (int i = 0; i < 40; ++i)
            throttled.push_back(login("127.0.4.1", "bekend1", "fout123"));
        if (!pgUrl.empty()) psql(pgUrl, "DROP SCHEMA " + schema + " CASCADE");
        std::printf("timing: login answered \"fout\", p50 (p90) ms: unknown name %.2f (%.2f), "
                    "known name with a wrong password %.2f (%.2f), known name refused by the "
                    "throttle %.2f (%.2f)\n",
                    percentile(unknown, 0.5), percentile(unknown, 0.9), percentile(checked, 0.5),
                    percentile(checked, 0.9), percentile(throttled, 0.5),
                    percentile(throttled, 0.9));
    }

    // Opens the file on its own read-only connection, so it can count while the server is running,
    // and waits up to 5 s for a lock. The result is -1 when the query cannot be run.
    static std::int64_t count(const fs::path& db, const std::string& sql) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(h, 5000);
        sqlite3_stmt* s = nullptr;
        std::int64_t n = -1;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        // The statement has to go before the connection: sqlite3_close refuses to close one that
        // still has a statement.
        sqlite3_finalize(s);
        sqlite3_close(h);
        return n;
    }

    void replies() {
        const fs::path d = fresh("replies");
        const fs::path db = d / "server.db";
        std::vector<Player> players;
        std::printf("replies:\n");
        {
            // Lives in this block so that its destructor stops the server before the file is
            // filled directly below.
            ServerProcess server(binary, db, d / "server.log");
            Client c(server.port(), "127.0.0.2");
            for (int i = 0; i < 16; ++i)
                players.push_back(registerPlayer(c, "schrijver" + std::to_string(i)));
            const auto t0 = Clock::now();
            // Ids r0 to r4999, all in the session of the first player. The answers are not
            // checked; what counts is how many of them the file holds afterwards.
            for (int i = 0; i < 5000; ++i)
                c.request("/api", envelope(players[0], i % 2 ? "geldopnemen" : "geldstorten") +
                                      "&bedrag=1&verzoekid=r" + std::to_string(i));
            std::printf("  5000 request ids from one session in %.1f s: %lld answers "
                        "stored for it\n",
                        msSince(t0) / 1000,
                        static_cast<long long>(count(db, "SELECT count(*) FROM replies WHERE "
                                                         "session_id = '" +
                                                             players[0].session + "'")));
            // Measured before the old answers are added, as the figure to compare the restart
            // with.
            writeFor(server.port(), players, "no maintenance:");
        }
        // A million answers of two days ago, spread over a thousand sessions.
        {
            sqlite3* h = nullptr;
            sqlite3_open(db.c_str(), &h);
            // Now minus 172,800,000 ms. The insert adds the row number to it, at most 1,000,000 ms
            // or about 17 minutes, so the rows stay close to two days old and have different
            // times.
            const auto old = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count() -
                             2LL * 24 * 3600 * 1000;
            // The recursive query counts from 1 to 1,000,000 and makes a row of each number. The
            // remainder by 1000 spreads them over sessions oud0 to oud999, a thousand rows each,
            // under distinct request ids. As a single statement it is also a single transaction,
            // which keeps a million inserts quick.
            const std::string sql =
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                "1000000) INSERT INTO replies (session_id, request_id, answer, created_ms) "
                "SELECT 'oud' || (i % 1000), 'q' || i, '<antwoord><status>ok</status>"
                "<geldcontant>1</geldcontant></antwoord>', " +
                std::to_string(old) + " + i FROM n";
            char* error = nullptr;
            if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
                throw std::runtime_error(std::string("seeding: ") + (error ? error : "?"));
            sqlite3_close(h);
        }
        std::printf("  %lld stored answers in the file before the restart\n",
                    static_cast<long long>(count(db, "SELECT count(*) FROM replies")));
        // Uses the same database but a new log file: in the old one the constructor would find the
        // first server's line at once and take its port.
        ServerProcess server(binary, db, d / "restarted.log");
        writeFor(server.port(), players,
                 "restart over 1,000,000 old answers (maintenance "
                 "runs at start), then");
        // The prefix picks out the seeded sessions, leaving out the answers the writers have just
        // added.
        std::printf("  %lld old answers left\n",
                    static_cast<long long>(
                        count(db, "SELECT count(*) FROM replies WHERE session_id LIKE 'oud%'")));
    }

    // 16 connections writing for 4 s, each a request id of its own; what they waited.
    static void writeFor(std::uint16_t port, const std::vector<Player>& players,
                         const std::string& what) {
        // One list per thread, sized before the threads start, so each can append to its own
        // without a lock.
        std::vector<std::vector<double>> ms(players.size());
        std::atomic<int> failed{0};
        const auto until = Clock::now() + std::chrono::seconds(4);
        std::vector<std::thread> writers;
        for (std::size_t w = 0; w < players.size(); ++w)
            writers.emplace_back([&, w] {
                Client c(port, "127.0.0.2");
                for (int i = 0; Clock::now() < until; ++i) {
                    const auto t0 = Clock::now();
                    const auto a = c.request(
                        "/api", envelope(players[w], i % 2 ? "geldopnemen" : "geldstorten") +
                                    "&bedrag=1&verzoekid=" + what.substr(0, 1) + std::to_string(i));
                    // A failed write is counted and its time is kept as well, so the percentiles
                    // cover every attempt.
                    if (!a || element(*a, "status") != "ok") ++failed;
                    ms[w].push_back(msSince(t0));
                }
            });
        // The lists may be merged only when no thread is still adding to them.
        for (auto& t : writers)
            t.join();
        std::vector<double> all;
        for (auto& m : ms)
            all.insert(all.end(), m.begin(), m.end());
        std::printf("  %s 16 connections writing for 4 s: %zu writes, %d failed; p50 %.2f ms, "
                    "p99 %.2f ms, longest %.2f ms\n",
                    what.c_str(), all.size(), failed.load(), percentile(all, 0.5),
                    percentile(all, 0.99),
                    all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()));
    }

    void wal() {
        const fs::path d = fresh("wal");
        const fs::path db = d / "server.db";
        ServerProcess server(binary, db, d / "server.log");
        std::vector<Player> players;
        {
            Client c(server.port(), "127.0.0.2");
            // One player for each connection, so no two threads share a session.
            for (int i = 0; i < 64; ++i)
                players.push_back(registerPlayer(c, "speler" + std::to_string(i)));
        }
        std::atomic<bool> done{false};
        std::atomic<long> writes{0}, reads{0};
        std::vector<std::thread> load;
        for (int i = 0; i < 64; ++i)
            load.emplace_back([&, i] {
                Client c(server.port(), "127.0.0.2");
                const Player& p = players[static_cast<std::size_t>(i)];
                // Connections 0 to 47 write and 48 to 63 read.
                const bool writer = i < 48;
                for (long n = 0; !done; ++n) {
                    if (writer) {
                        c.request("/api",
                                  envelope(p, n % 2 ? "geldstorten" : "geldopnemen") + "&bedrag=1");
                        // Counts requests made, whatever the answer was.
                        ++writes;
                    } else {
                        c.request("/api", envelope(p, "status"));
                        ++reads;
                    }
                }
            });
        std::uintmax_t largest = 0;
        std::uintmax_t last = 0;
        const auto t0 = Clock::now();
        while (msSince(t0) < seconds * 1000) {
            std::error_code ec;
            // SQLite keeps its write-ahead log beside the database under this suffix. When the
            // file is missing, file_size returns the largest possible number, which would win the
            // maximum below if it were not set to 0.
            last = fs::file_size(db.string() + "-wal", ec);
            if (ec) last = 0;
            largest = std::max(largest, last);
            // The size is sampled 20 times a second, so a shorter peak between two samples can go
            // unseen.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Ends the load before the results are printed; last keeps the size from the final sample,
        // taken while the threads were still busy.
        done = true;
        for (auto& t : load)
            t.join();
        std::printf("wal: %.0f s of 48 connections writing, 16 reading: %ld writes, %ld reads; "
                    "log file largest %.1f MB, at the end %.1f MB\n",
                    seconds, writes.load(), reads.load(), static_cast<double>(largest) / 1e6,
                    static_cast<double>(last) / 1e6);
    }
};

// 8 connections from `from` registering new names for `seconds`: accounts made, refused.
std::pair<long, long> registrationFlood(std::uint16_t port, const std::string& from,
                                        const std::string& tag, double seconds) {
    std::atomic<long> made{0};
    std::atomic<long> refused{0};
    std::vector<std::thread> flood;
    const auto t0 = Clock::now();
    for (int t = 0; t < 8; ++t)
        flood.emplace_back([&, t] {
            Client c(port, from);
            for (long i = 0; msSince(t0) < seconds * 1000; ++i) {
                const auto answer =
                    c.request("/api", "actie=maakaccount&versie=1.13&gratis=1&sessie=&name=" + tag +
                                          std::to_string(t) + "x" + std::to_string(i) +
                                          "&pass=" + md5("geheim1"));
                if (!answer) return;
                if (element(*answer, "resultaat") == "ok")
                    ++made;
                else
                    ++refused;
            }
        });
    for (auto& t : flood)
        t.join();
    return {made.load(), refused.load()};
}

void Bench::scores() {
    const fs::path d = fresh("scores");
    ServerProcess server(binary, d / "server.db", d / "server.log");
    std::vector<Player> players;
    {
        Client setup(server.port(), "127.0.0.2");
        for (int i = 0; i < 16; ++i)
            players.push_back(registerPlayer(setup, "reiziger" + std::to_string(i)));
    }
    for (const bool flood : {false, true}) {
        std::atomic<bool> done{false};
        std::atomic<long> pages{0};
        std::atomic<long> refused{0};
        std::vector<std::thread> readers;
        if (flood)
            for (int r = 0; r < 64; ++r)
                readers.emplace_back([&, r] {
                    try {
                        Client c(server.port(), "127.0.2." + std::to_string(r + 1));
                        // 64 x 37 a second: the 2,400 pages a second of a measured flood.
                        auto due = Clock::now();
                        while (!done) {
                            due += std::chrono::microseconds(1'000'000 / 37);
                            std::this_thread::sleep_until(due);
                            const auto page = c.request("/scores");
                            if (!page) return;
                            if (page->find("<html") != std::string::npos)
                                ++pages;
                            else
                                ++refused;
                        }
                    } catch (const std::exception&) {
                    }
                });
        std::mutex mutex;
        std::vector<double> ms;
        std::vector<std::thread> writers;
        const auto t0 = Clock::now();
        for (int w = 0; w < 16; ++w)
            writers.emplace_back([&, w] {
                Client c(server.port(), "127.0.0.3");
                std::vector<double> own;
                for (int trip = 0; msSince(t0) < 3000; ++trip) {
                    const Player& p = players[static_cast<std::size_t>(w)];
                    const auto started = Clock::now();
                    const auto moved = c.request("/api", envelope(p, "verplaats") + "&naarwijk=" +
                                                             std::to_string(2 + trip % 2));
                    if (!moved) return;
                    // A fight met on the way: a new game instead of fleeing.
                    if (element(*moved, "status") != "ok") {
                        c.request("/api", envelope(p, "nieuwspel"));
                        continue;
                    }
                    c.request("/api", envelope(p, "aangekomen"));
                    own.push_back(msSince(started));
                }
                std::lock_guard lock(mutex);
                ms.insert(ms.end(), own.begin(), own.end());
            });
        for (auto& t : writers)
            t.join();
        done = true;
        for (auto& t : readers)
            t.join();
        std::printf("scores (%s): %zu trips in 3 s, p50 %.2f ms, p99 %.2f ms",
                    flood ? "64 clients fetching /scores 2,400 times a second" : "alone", ms.size(),
                    percentile(ms, 0.5), percentile(ms, 0.99));
        if (flood)
            std::printf("; %ld pages served (%.0f a second), %ld refused", pages.load(),
                        static_cast<double>(pages.load()) / 3, refused.load());
        std::printf("\n");
    }
}

void Bench::registrations() {
    for (const bool limited : {false, true}) {
        const fs::path d = fresh(limited ? "register-limited" : "register-open");
        std::vector<std::string> extra;
        if (limited) extra = {"--registrations-per-ip", "50"};
        ServerProcess server(binary, d / "server.db", d / "server.log", extra);
        const auto [made, refused] = registrationFlood(server.port(), "127.0.0.1", "a", 3);
        std::printf("register (%s): 127.0.0.1 made %ld accounts in 3 s (%.0f a second), %ld "
                    "refused\n",
                    limited ? "default budget, 50 an hour an address, 200 a /24" : "no limit", made,
                    static_cast<double>(made) / 3, refused);
        if (!limited) continue;
        for (const char* from : {"127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.1.1"}) {
            const auto [more, no] = registrationFlood(server.port(), from, from + 8, 1);
            std::printf("  then %s: %ld made, %ld refused\n", from, more, no);
        }
    }
}

std::string usage() {
    return "Usage: server_abuse [options] [RUN...]\n"
           "  RUN                flood, spread, keepalive, timing, replies, wal, scores, "
           "register (default all)\n"
           "  --server PATH      the program to abuse (default straatwaarde-server beside "
           "this one)\n"
           "  --seconds S        length of the wal run (default 10)\n"
           "  --db URL           the timing run on this PostgreSQL (postgresql://...), in a\n"
           "                     schema of its own, made and dropped\n"
           "  --honest N         fresh connections from the other address (default 300)\n"
           "  --help\n";
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Bench bench;
    bench.binary = (fs::path(argv[0]).parent_path() / "straatwaarde-server").string();
    std::vector<std::string> runs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::cout << usage();
            return 0;
        }
        if ((a == "--server" || a == "--seconds" || a == "--honest" || a == "--db") &&
            i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--server") bench.binary = fs::absolute(v).string();
            if (a == "--seconds") bench.seconds = std::stod(v);
            if (a == "--honest") bench.honest = std::stoi(v);
            if (a == "--db") bench.pgUrl = v;
        } else if (a == "flood" || a == "spread" || a == "keepalive" || a == "timing" ||
                   a == "replies" || a == "wal" || a == "scores" || a == "register") {
            runs.push_back(a);
        } else {
            std::cerr << "server_abuse: unknown argument " << a << "\n\n" << usage();
            return 2;
        }
    }
    if (runs.empty())
        runs = {"flood", "spread", "keepalive", "timing", "replies", "wal", "scores", "register"};
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    bench.dir = fs::temp_directory_path() / ("straatwaarde-abuse-" + std::to_string(getpid()));
    fs::create_directories(bench.dir);
    int status = 0;
    try {
        for (const auto& run : runs) {
            if (run == "flood") bench.flood();
            if (run == "spread") bench.spread();
            if (run == "keepalive") bench.keepalive();
            if (run == "timing") bench.timing();
            if (run == "replies") bench.replies();
            if (run == "wal") bench.wal();
            if (run == "scores") bench.scores();
            if (run == "register") bench.registrations();
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::cerr << "server_abuse: " << e.what() << "\n";
        status = 1;
    }
    fs::remove_all(bench.dir);
    return status;
}
