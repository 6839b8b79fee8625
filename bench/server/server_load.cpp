// server_load: a load benchmark of the game server. Not a test: run it by hand.
//
// It starts the real HTTP layer, dispatcher and store in this process (SQLite in a
// temporary folder; PostgreSQL when STRAATWAARDE_BENCH_PG or STRAATWAARDE_TEST_PG names a
// database), and beside it a bare Beast server that answers a fixed text on the same
// number of threads. Closed-loop clients on keep-alive connections then measure requests
// per second and latency percentiles for "status" and for a trip ("verplaats" then
// "aangekomen", fleeing when a fight starts) over 1000 accounts, at 64 and at 1000
// connections; logins per second per hashing core; and the time a new connection's
// request takes while 1000 idle keep-alive connections are open. "per second" counts
// requests answered "ok", except for trips (2 or 3 requests each) and logins, which count
// themselves; refusals are counted apart;
// "cpu us" is what one of them cost the server's threads in CPU time (PostgreSQL's own
// processes not included), a figure that a busy machine disturbs far less than the rate.
// A trip that finds its account still in a fight flees again instead. A flight the server
// does not believe (the load claims every one as a success, which honest dice stop giving
// after some thirty fights) makes the account start a new game, and the trip counts as
// refused.
// The load's connections come from 127.0.0.1 to 127.0.0.8, so 1000 of them stay within the
// server's cap per address.
//
// --rate N is an open loop instead: "status" (or with --rate-action buy, buys and sells) at
// N requests per second on a fixed schedule, each request's latency counted from the time
// it was due.
//
// --check-kill9 starts the real program (straatwaarde-server) as a child on a SQLite file,
// and on PostgreSQL when --db or the variables above name one, kills it with SIGKILL in the
// middle of trips and purchases, restarts it on the same store and sends each account's
// newest answered writes again: an answer that went out was stored, so the same answer must
// come back.
//
// --target HOST:PORT (repeatable, loopback only) points the status, buy and trip runs at
// servers already running, such as those of scripts/cluster or its balancer's plain-HTTP
// listener, instead of one in this process; connection i goes to target i mod n. The "cpu
// us" column is then empty: the servers are other processes.
//
// --faults runs retrying writers through the first target while --fault-command runs (a
// shell command, e.g. "scripts/cluster kill 2"): a request whose connection fails, or that
// is answered "storing" or with an HTTP error, is sent again with the same request id, as
// the app does. It prints the requests answered, retried, answered with an error, given up,
// and the longest wait a writer saw for one answer; then each account's newest answered
// writes are sent again and must come back with the same answer.

#include "http/http_server.hpp"
#include "protocol/credentials.hpp"
#include "protocol/dispatcher.hpp"
#include "store/postgres_store.hpp"
#include "store/sqlite_store.hpp"

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <libpq-fe.h>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <signal.h>
#include <sodium.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The cores of a list such as "0-3,8"; throws std::runtime_error for one it cannot read.
cpu_set_t cpuSet(const std::string& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::size_t at = 0;
    try {
        while (at < list.size()) {
            std::size_t end = list.find(',', at);
            if (end == std::string::npos) end = list.size();
            const std::string part = list.substr(at, end - at);
            const auto dash = part.find('-');
            const int first = std::stoi(part.substr(0, dash));
            const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
            if (first < 0 || last < first || last >= CPU_SETSIZE) throw std::out_of_range(part);
            for (int c = first; c <= last; ++c)
                CPU_SET(c, &set);
            at = end + 1;
        }
    } catch (const std::logic_error&) {
        throw std::runtime_error("cannot read the list of cores \"" + list + "\"");
    }
    return set;
}

// Pins the calling thread (and the threads it starts later) to the cores of a list such as
// "0-3,8"; an empty list leaves it as it is.
void pinTo(const std::string& list) {
    if (list.empty()) return;
    const cpu_set_t set = cpuSet(list);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// The CPU time the server's threads of this process have used so far (those whose names
// begin with "sw-": the I/O threads, the store's and the hashing threads; the bare server
// names its own so), in nanoseconds, from the scheduler's own count per thread.
std::uint64_t serverCpuNs() {
    std::uint64_t total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (!name.starts_with("sw-")) continue;
        std::ifstream schedstat(task.path() / "schedstat");
        std::uint64_t ns = 0;
        if (schedstat >> ns) total += ns;
    }
    return total;
}

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Options {
    double seconds = 4.0;
    int serverThreads = 4;
    int clientThreads = 4;
    int accounts = 1000;
    int hashThreads = 2;
    std::string only; // "sqlite", "postgresql" or "" for both
    // Cores for the servers' threads and for the load's ("0-3,8"); empty: any.
    std::string serverCpus, clientCpus;
    std::string runs = "bare,status,buy,trip,idle,login";
    bool runsGiven = false;
    // The open loop: "status" requests per second (0: no such run) over this many connections.
    double rate = 0;
    int rateConnections = 256;
    std::string rateAction = "status"; // or "buy": what the open loop sends
    // The kill -9 check instead of the runs: rounds, and accounts written to at once.
    bool checkKill9 = false;
    int rounds = 3;
    int checkAccounts = 64;
    std::string db;     // a postgresql:// store (else STRAATWAARDE_BENCH_PG or _TEST_PG)
    std::string binary; // the server program the check starts
    // Servers already running (--target), and the fault run through the first of them.
    std::vector<tcp::endpoint> targets;
    bool faults = false;
    std::string faultCommand;
    // Accounts that play in the status, buy and trip runs.
    int players = 1000;
    // A SQLite store kept between runs (empty: a fresh one in a temporary folder), with at
    // least storeAccounts accounts made in it directly, of which `players` play.
    std::string sqliteFile;
    int storeAccounts = 0;
    std::int64_t sqliteCacheMiB = 0; // 0: the store's default
    bool wants(const std::string& run) const {
        return ("," + runs + ",").find("," + run + ",") != std::string::npos;
    }
};

std::string usage() {
    return "Usage: server_load [options]\n"
           "  --seconds S          length of each measured run (default 4)\n"
           "  --server-threads N   I/O threads of the servers (default 4)\n"
           "  --client-threads N   threads of the load generator (default 4, or one a core of\n"
           "                       --client-cpus)\n"
           "  --hash-threads N     Argon2id threads for the login run (default 2)\n"
           "  --store NAME         sqlite or postgresql only (default both when a\n"
           "                       database is named by STRAATWAARDE_BENCH_PG or\n"
           "                       STRAATWAARDE_TEST_PG)\n"
           "  --server-cpus LIST   cores of the servers' threads, as taskset takes them\n"
           "  --client-cpus LIST   cores of the load generator's threads (disjoint ones)\n"
           "  --runs LIST          some of bare,status,buy,trip,idle,login,rate (default\n"
           "                       all but rate; only rate when --rate is given)\n"
           "  --rate N             the open loop: N requests per second (\"status\", or as\n"
           "                       --rate-action says) on a fixed schedule, latency\n"
           "                       counted from the time each was due; prints p50, p99,\n"
           "                       p99.9 and how many went out late\n"
           "  --rate-conns N       connections of the open loop (default 256)\n"
           "  --rate-action WHAT   what the open loop sends: status (default) or buy (a\n"
           "                       unit bought, then sold, as the buy run does)\n"
           "  --check-kill9        instead of the runs: start the server program on a\n"
           "                       SQLite file and on PostgreSQL (as the runs: --db or the\n"
           "                       variables above; --store picks one of them), put\n"
           "                       trips and purchases on it, SIGKILL it mid-load, restart\n"
           "                       it on the same store and send the answered writes again:\n"
           "                       each must come back as answered, not applied twice\n"
           "  --rounds N           kills per store for --check-kill9 (default 3; each round\n"
           "                       kills at a random moment within --seconds)\n"
           "  --accounts N         accounts written to at once by --check-kill9 (default 64)\n"
           "  --db URL             the PostgreSQL store (postgresql://...) of the runs and\n"
           "                       the check; a schema of its own is made and dropped\n"
           "  --players N          accounts that play in the status, buy and trip runs\n"
           "                       (default 1000)\n"
           "  --sqlite-file PATH   the SQLite runs on this store, kept afterwards (default\n"
           "                       a fresh one in a temporary folder); the accounts are\n"
           "                       written into it directly, copies of one played game,\n"
           "                       once, so a big store is made only the first time\n"
           "  --store-accounts N   accounts in the --sqlite-file store (default --players);\n"
           "                       the players are spread evenly over them\n"
           "  --sqlite-cache MIB   the SQLite writer's page cache, as the server's option\n"
           "                       (default the server's default; 128 is what it had\n"
           "                       before the setting)\n"
           "  --server PATH        the server program for --check-kill9 (default\n"
           "                       straatwaarde-server beside this program)\n"
           "  --target HOST:PORT   run status, buy and trip against servers already\n"
           "                       running (repeatable; loopback addresses only), e.g. the\n"
           "                       plain-HTTP address scripts/cluster prints\n"
           "  --faults             instead of the runs: --accounts retrying writers through\n"
           "                       the first --target for --seconds while --fault-command\n"
           "                       runs once, a third of the way in; prints answered,\n"
           "                       retried, error answers, given up and the longest wait,\n"
           "                       then checks that every answered write was kept\n"
           "  --fault-command CMD  a shell command, e.g. \"scripts/cluster kill 2\"\n"
           "  --help\n";
}

// ---------------------------------------------------------------------------------------
// The bare server: read a request, answer a fixed text, keep the connection.

class BareConnection : public std::enable_shared_from_this<BareConnection> {
  public:
    explicit BareConnection(tcp::socket socket) : stream_(std::move(socket)) {
        beast::error_code ec;
        stream_.socket().set_option(tcp::no_delay(true), ec);
    }
    void start() { read(); }

  private:
    void read() {
        request_ = {};
        bhttp::async_read(stream_, buffer_, request_,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return;
                              self->answer();
                          });
    }
    void answer() {
        response_ = {};
        response_.result(bhttp::status::ok);
        response_.version(11);
        response_.set(bhttp::field::content_type, "text/xml; charset=utf-8");
        response_.keep_alive(request_.keep_alive());
        response_.body() =
            R"(<?xml version="1.0" encoding="UTF-8"?><antwoord><status>ok</status></antwoord>)";
        response_.prepare_payload();
        bhttp::async_write(stream_, response_,
                           [self = shared_from_this()](beast::error_code ec, std::size_t) {
                               if (ec || !self->response_.keep_alive()) return;
                               self->read();
                           });
    }
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    bhttp::request<bhttp::string_body> request_;
    bhttp::response<bhttp::string_body> response_;
};

class BareServer {
  public:
    explicit BareServer(int threads) {
        for (int i = 0; i < threads; ++i)
            contexts_.push_back(std::make_unique<net::io_context>(1));
        acceptor_.emplace(*contexts_.front(), tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
        port_ = acceptor_->local_endpoint().port();
        accept();
        for (auto& c : contexts_) {
            works_.emplace_back(c->get_executor());
            threads_.emplace_back([io = c.get()] {
                pthread_setname_np(pthread_self(), "sw-bare");
                io->run();
            });
        }
    }
    ~BareServer() {
        net::post(*contexts_.front(), [this] { acceptor_->close(); });
        for (auto& c : contexts_)
            c->stop();
        for (auto& t : threads_)
            t.join();
    }
    std::uint16_t port() const { return port_; }

  private:
    void accept() {
        auto& next = *contexts_[next_++ % contexts_.size()];
        acceptor_->async_accept(next, [this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;
            std::make_shared<BareConnection>(std::move(socket))->start();
            accept();
        });
    }
    std::vector<std::unique_ptr<net::io_context>> contexts_;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> works_;
    std::optional<tcp::acceptor> acceptor_;
    std::vector<std::thread> threads_;
    std::size_t next_ = 0;
    std::uint16_t port_ = 0;
};

// ---------------------------------------------------------------------------------------
// The game server under test, in this process.

struct Player {
    std::string name, pass, session;
    int district = 1;
    int drug = 1;         // the drug the buy run trades
    bool holding = false; // one unit of it bought, to be sold next
};

class GameServer {
  public:
    GameServer(const std::string& store, int threads, sw::protocol::PasswordCost cost,
               int hashThreads, const std::string& pgUrl, const std::string& sqliteFile = {},
               std::int64_t cacheMiB = 0) {
        if (store == "postgresql") {
            schema_ = "bench_" + sw::protocol::randomToken(10);
            for (char& c : schema_)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            pgExec(pgUrl, "CREATE SCHEMA " + schema_);
            pgBase_ = pgUrl;
            const std::string url = pgUrl + (pgUrl.find('?') == std::string::npos ? "?" : "&") +
                                    "options=-csearch_path%3D" + schema_;
            store_ = std::make_unique<sw::store::PostgresStore>(url); // the server's pool
        } else if (!sqliteFile.empty()) {
            store_ = std::make_unique<sw::store::SqliteStore>(sqliteFile, threads, 512,
                                                              sw::store::ErrorLog{}, cacheMiB);
        } else {
            dir_ = std::filesystem::temp_directory_path() /
                   ("straatwaarde-bench-" + sw::protocol::randomToken(8));
            std::filesystem::create_directories(dir_);
            store_ = std::make_unique<sw::store::SqliteStore>(
                (dir_ / "server.db").string(), threads, 512, sw::store::ErrorLog{}, cacheMiB);
        }
        hashes_ = std::make_unique<sw::protocol::HashPool>(hashThreads, 4096);
        sw::protocol::DispatcherOptions options;
        options.passwordCost = cost;
        // Every player registers from loopback.
        options.registrationsPerAddress = std::numeric_limits<int>::max();
        options.registrationsPerPrefix = std::numeric_limits<int>::max();
        dispatcher_ = std::make_unique<sw::protocol::Dispatcher>(
            *store_, *hashes_, sw::protocol::systemClockMs, options);
        logFile_ = std::fopen("/dev/null", "w");
        // The default level: every request writes its line (to /dev/null here).
        logger_ = std::make_unique<sw::http::Logger>(sw::http::LogLevel::info, logFile_);
        sw::http::HttpOptions http;
        http.port = 0;
        http.threads = threads;
        server_ = std::make_unique<sw::http::HttpServer>(http, *dispatcher_, metrics_, *logger_);
        server_->start();
    }
    ~GameServer() {
        server_->stop();
        hashes_->stop();
        store_->stop();
        store_.reset();
        if (!schema_.empty()) pgExec(pgBase_, "DROP SCHEMA " + schema_ + " CASCADE");
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        if (logFile_) std::fclose(logFile_);
    }
    std::uint16_t port() const { return server_->port(); }
    // The SQLite store's page cache counts (zero on PostgreSQL).
    sw::store::SqliteStore::CacheCounts cacheCounts() const {
        const auto* sqlite = dynamic_cast<const sw::store::SqliteStore*>(store_.get());
        return sqlite ? sqlite->cacheCounts() : sw::store::SqliteStore::CacheCounts{};
    }
    sw::store::SqliteStore::LogRestarts logRestarts() const {
        const auto* sqlite = dynamic_cast<const sw::store::SqliteStore*>(store_.get());
        return sqlite ? sqlite->logRestarts() : sw::store::SqliteStore::LogRestarts{};
    }

    static void pgExec(const std::string& url, const std::string& sql) {
        PGconn* conn = PQconnectdb(url.c_str());
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* r = PQexec(conn, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string message = PQerrorMessage(conn);
        PQclear(r);
        PQfinish(conn);
        if (!ok) throw std::runtime_error(sql + ": " + message);
    }

  private:
    std::filesystem::path dir_;
    std::string schema_, pgBase_;
    std::unique_ptr<sw::store::Store> store_;
    std::unique_ptr<sw::protocol::HashPool> hashes_;
    std::unique_ptr<sw::protocol::Dispatcher> dispatcher_;
    sw::http::Metrics metrics_;
    std::FILE* logFile_ = nullptr;
    std::unique_ptr<sw::http::Logger> logger_;
    std::unique_ptr<sw::http::HttpServer> server_;
};

std::string element(const std::string& xml, const std::string& name) {
    const auto open = xml.find("<" + name + ">");
    if (open == std::string::npos) return {};
    const auto start = open + name.size() + 2;
    const auto end = xml.find("</" + name + ">", start);
    return end == std::string::npos ? std::string() : xml.substr(start, end - start);
}

// A kept-alive form post to /api with `body`.
bhttp::request<bhttp::string_body> formPost(std::string body) {
    bhttp::request<bhttp::string_body> request{bhttp::verb::post, "/api", 11};
    request.set(bhttp::field::host, "127.0.0.1");
    request.set(bhttp::field::content_type, "application/x-www-form-urlencoded");
    request.keep_alive(true);
    request.body() = std::move(body);
    request.prepare_payload();
    return request;
}

std::string statusOf(const std::string& xml) {
    return element(xml, "status");
}

// ---------------------------------------------------------------------------------------
// The load generator: closed-loop keep-alive connections, one scenario each.

enum class Scenario { status, trip, buy, login, bare };

// The server lets one address hold at most 256 connections at once (as it ships), so the
// load's connections come from 127.0.0.1 to 127.0.0.8 in turn: 1000 of them stay within it.
net::ip::address_v4 sourceAddress(int index) {
    return net::ip::make_address_v4("127.0.0." + std::to_string(1 + index % 8));
}

void bindSource(tcp::socket& socket, int index) {
    socket.open(tcp::v4());
    socket.bind(tcp::endpoint(sourceAddress(index), 0));
}

struct Stats {
    std::vector<double> latencyMs;
    std::uint64_t behind = 0; // sent later than scheduled (open loop)
    std::uint64_t done = 0;
    std::uint64_t refused = 0;                     // answered, but not "ok"
    std::uint64_t failed = 0;                      // connection errors
    std::map<std::string, std::uint64_t> refusals; // by action and status
};

struct Run {
    Scenario scenario = Scenario::status;
    std::vector<tcp::endpoint> endpoints; // connection i goes to endpoints[i mod n]
    std::vector<Player>* players = nullptr;
    Clock::time_point measureFrom{};
    Clock::time_point until{};
    int connections = 0;
    // Request ids are unique over the whole program: a session that saw an id before
    // gets the stored answer back, as a retrying app would.
    std::atomic<std::uint64_t>* sequence = nullptr;
    std::string password = "geheim1";
};

class LoadConnection : public std::enable_shared_from_this<LoadConnection> {
  public:
    LoadConnection(net::io_context& io, Run& run, int index, Stats& stats)
        : socket_(io), run_(run), index_(index), stats_(stats) {}

    void start() {
        bindSource(socket_, index_);
        const auto& to = run_.endpoints[static_cast<std::size_t>(index_) % run_.endpoints.size()];
        socket_.async_connect(to, [self = shared_from_this()](beast::error_code ec) {
            if (ec) {
                ++self->stats_.failed;
                return;
            }
            self->socket_.set_option(tcp::no_delay(true), ec);
            self->next();
        });
    }

  private:
    Player& player() { return (*run_.players)[static_cast<std::size_t>(account_)]; }

    std::string envelope(const std::string& actie) {
        Player& p = player();
        return "actie=" + actie + "&versie=1.13&name=" + p.name + "&pass=" + p.pass +
               "&sessie=" + p.session + "&currentscreen=&verzoekid=b" +
               std::to_string(run_.sequence->fetch_add(1));
    }

    void next() {
        const auto now = Clock::now();
        if (now >= run_.until) return;
        began_ = now;
        step_ = 0;
        const int accounts = static_cast<int>(run_.players->size());
        // Connection i serves accounts i, i + C, i + 2C, … in turn (C connections): an
        // account is never used by two connections, and every account gets its turn.
        if (accounts > 0) {
            if (index_ >= accounts) {
                account_ = index_ % accounts;
            } else {
                const int owned = (accounts - index_ + run_.connections - 1) / run_.connections;
                account_ =
                    index_ +
                    run_.connections * static_cast<int>(round_ % static_cast<std::uint64_t>(owned));
            }
        }
        ++round_;
        switch (run_.scenario) {
        case Scenario::bare:
            return send("actie=status&versie=1.13");
        case Scenario::status:
            return send(envelope("status"));
        case Scenario::login: {
            const Player& p = player();
            return send("actie=login&versie=1.13&gratis=1&sessie=&name=" + p.name +
                        "&pass=" + sw::protocol::md5Hex(run_.password));
        }
        case Scenario::buy: {
            const Player& p = player();
            return send(envelope(p.holding ? "verkoopdrugs" : "koopdrugs") +
                        "&drugsnummer=" + std::to_string(p.drug) + "&aantal=1");
        }
        case Scenario::trip: {
            Player& p = player();
            const int to = p.district == 2 ? 3 : 2;
            return send(envelope("verplaats") + "&naarwijk=" + std::to_string(to));
        }
        }
    }

    void send(std::string body) {
        request_ = formPost(std::move(body));
        bhttp::async_write(
            socket_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) {
                    ++self->stats_.failed;
                    return;
                }
                self->response_ = {};
                bhttp::async_read(self->socket_, self->buffer_, self->response_,
                                  [self](beast::error_code e, std::size_t) { self->onAnswer(e); });
            });
    }

    void onAnswer(beast::error_code ec) {
        if (ec) {
            ++stats_.failed;
            return;
        }
        const std::string& body = response_.body();
        const bool ok = statusOf(body) == "ok";
        if (run_.scenario == Scenario::buy) {
            // A unit bought is sold next; a drug not on sale here (or too dear) makes way
            // for the next one.
            Player& p = player();
            if (ok)
                p.holding = !p.holding;
            else if (!p.holding)
                p.drug = p.drug % 11 + 1;
        }
        if (run_.scenario == Scenario::trip && step_ == 2 && statusOf(body) == "nietgevlucht") {
            // The server no longer believes this game's flights (the load claims every one
            // as a success): a new game starts the record again, as the trip's last request.
            lastRefusal_ = "2:nietgevlucht";
            step_ = 3;
            return send(envelope("nieuwspel"));
        }
        if (run_.scenario == Scenario::trip && step_ == 3) return finish(false);
        if (run_.scenario == Scenario::trip && step_ == 0 && statusOf(body) == "gevecht") {
            // A flight that failed left the account in its fight: it flees again first.
            step_ = 2;
            return send(envelope("vlucht") + "&gevlucht=ja");
        }
        if (run_.scenario == Scenario::trip && ok) {
            if (step_ == 0) {
                player().district =
                    std::stoi(element(body, "plaats").empty() ? "1" : element(body, "plaats"));
                step_ = 1;
                return send(envelope("aangekomen"));
            }
            const bool fight =
                element(body, "gevechtpolitie") != "0" || !element(body, "gevechtnaam").empty();
            if (step_ == 1 && fight) {
                step_ = 2;
                return send(envelope("vlucht") + "&gevlucht=ja");
            }
        }
        if (!ok) lastRefusal_ = std::to_string(step_) + ":" + statusOf(body);
        finish(ok);
    }

    void finish(bool ok) {
        const auto now = Clock::now();
        if (began_ >= run_.measureFrom && now <= run_.until) {
            stats_.latencyMs.push_back(
                std::chrono::duration<double, std::milli>(now - began_).count());
            ++(ok ? stats_.done : stats_.refused);
            if (!ok) ++stats_.refusals[lastRefusal_];
        }
        next();
    }

    tcp::socket socket_;
    Run& run_;
    int index_;
    Stats& stats_;
    beast::flat_buffer buffer_;
    bhttp::request<bhttp::string_body> request_;
    bhttp::response<bhttp::string_body> response_;
    Clock::time_point began_{};
    int account_ = 0;
    std::uint64_t round_ = 0;
    int step_ = 0;
    std::string lastRefusal_;
};

struct Result {
    double perSecond = 0, p50 = 0, p99 = 0, p999 = 0;
    // The server threads' CPU time per counted request (or trip, or login) in the measured
    // time: what a request costs, whatever else the machine is doing.
    double cpuMicros = 0;
    // The share of the SQLite store's page reads found in a connection's page cache, warm-up
    // included (negative: not measured).
    double cacheHits = -1;
    // The SQLite log's restarts in the run (warm-up included), the writer's time in them
    // (waiting for a checkpoint under way included) and the longest restart since the store
    // opened; the writer's short waits for the checkpointer while the log was due.
    std::uint64_t restarts = 0;
    double restartMs = 0, longestRestartMs = 0, pacedMs = 0;
    std::uint64_t refused = 0, failed = 0;
    std::map<std::string, std::uint64_t> refusals;
};

double percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

Result runLoad(Scenario scenario, std::vector<tcp::endpoint> endpoints,
               std::vector<Player>& players, int connections, const Options& options,
               double seconds, std::atomic<std::uint64_t>& sequence) {
    Run run;
    run.sequence = &sequence;
    run.scenario = scenario;
    run.endpoints = std::move(endpoints);
    run.players = &players;
    run.connections = connections;
    const auto start = Clock::now();
    const auto warmup = std::chrono::milliseconds(500);
    run.measureFrom = start + warmup;
    run.until = run.measureFrom +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));

    const int threads = std::max(1, std::min(options.clientThreads, connections));
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<Stats> stats(static_cast<std::size_t>(connections));
    for (int t = 0; t < threads; ++t)
        contexts.push_back(std::make_unique<net::io_context>(1));
    for (int i = 0; i < connections; ++i)
        std::make_shared<LoadConnection>(*contexts[static_cast<std::size_t>(i % threads)], run, i,
                                         stats[static_cast<std::size_t>(i)])
            ->start();
    std::vector<std::thread> workers;
    for (auto& c : contexts)
        workers.emplace_back([io = c.get(), &options] {
            pinTo(options.clientCpus);
            io->run();
        });
    std::uint64_t cpuFrom = 0, cpuUntil = 0;
    std::thread sampler([&] {
        pinTo(options.clientCpus);
        std::this_thread::sleep_until(run.measureFrom);
        cpuFrom = serverCpuNs();
        std::this_thread::sleep_until(run.until);
        cpuUntil = serverCpuNs();
    });
    for (auto& w : workers)
        w.join();
    sampler.join();

    Result result;
    std::vector<double> all;
    std::uint64_t done = 0;
    for (auto& s : stats) {
        all.insert(all.end(), s.latencyMs.begin(), s.latencyMs.end());
        done += s.done;
        result.refused += s.refused;
        result.failed += s.failed;
        for (const auto& [why, n] : s.refusals)
            result.refusals[why] += n;
    }
    std::sort(all.begin(), all.end());
    // Only what went through counts: a refused flight is not a trip, and a refused
    // purchase wrote nothing.
    result.perSecond = static_cast<double>(done) / seconds;
    if (done > 0)
        result.cpuMicros =
            static_cast<double>(cpuUntil - cpuFrom) / 1000.0 / static_cast<double>(done);
    result.p50 = percentile(all, 0.50);
    result.p99 = percentile(all, 0.99);
    result.p999 = percentile(all, 0.999);
    return result;
}

Result runLoad(Scenario scenario, std::uint16_t port, std::vector<Player>& players, int connections,
               const Options& options, double seconds, std::atomic<std::uint64_t>& sequence) {
    return runLoad(scenario, {tcp::endpoint(net::ip::make_address("127.0.0.1"), port)}, players,
                   connections, options, seconds, sequence);
}

// ---------------------------------------------------------------------------------------
// The open loop: "status" at a fixed rate on a schedule. Connection i of C sends the
// requests due at start + (i + jC) / rate, one at a time; a request whose connection is
// still waiting for an earlier answer goes out late, and its latency counts from the time
// it was due, so a server that falls behind shows it in the percentiles.

struct RateRun {
    tcp::endpoint endpoint;
    std::vector<Player>* players = nullptr;
    bool buy = false; // buys and sells instead of "status"
    Clock::time_point start{}, measureFrom{}, until{};
    double rate = 0;
    int connections = 0;
    std::atomic<std::uint64_t>* sequence = nullptr;
};

// Later than this after its time counts as behind schedule.
constexpr auto kLateBy = std::chrono::milliseconds(1);

class RateConnection : public std::enable_shared_from_this<RateConnection> {
  public:
    RateConnection(net::io_context& io, RateRun& run, int index, Stats& stats)
        : socket_(io), timer_(io), run_(run), index_(index), stats_(stats) {}

    void start() {
        bindSource(socket_, index_);
        socket_.async_connect(run_.endpoint, [self = shared_from_this()](beast::error_code ec) {
            if (ec) {
                ++self->stats_.failed;
                return;
            }
            self->socket_.set_option(tcp::no_delay(true), ec);
            self->schedule();
        });
    }

  private:
    void schedule() {
        const double at = (static_cast<double>(index_) +
                           static_cast<double>(round_) * static_cast<double>(run_.connections)) /
                          run_.rate;
        due_ = run_.start +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at));
        if (due_ >= run_.until) return;
        ++round_;
        timer_.expires_at(due_);
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->send();
        });
    }

    void send() {
        const bool measured = due_ >= run_.measureFrom;
        if (measured && Clock::now() - due_ > kLateBy) ++stats_.behind;
        // Connection i of C serves accounts i, i + C, i + 2C, … in turn, as the closed loop.
        auto& players = *run_.players;
        const auto accounts = players.size();
        if (accounts == 0) return;
        const auto index = static_cast<std::size_t>(index_);
        const auto conns = static_cast<std::size_t>(run_.connections);
        account_ = index >= accounts
                       ? index % accounts
                       : index + conns * ((round_ - 1) % ((accounts - index + conns - 1) / conns));
        const Player& p = players[account_];
        const std::string action = !run_.buy ? "status" : p.holding ? "verkoopdrugs" : "koopdrugs";
        std::string body = "actie=" + action + "&versie=1.13&name=" + p.name + "&pass=" + p.pass +
                           "&sessie=" + p.session + "&currentscreen=&verzoekid=r" +
                           std::to_string(run_.sequence->fetch_add(1));
        if (run_.buy) body += "&drugsnummer=" + std::to_string(p.drug) + "&aantal=1";
        request_ = formPost(std::move(body));
        bhttp::async_write(
            socket_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) {
                    ++self->stats_.failed;
                    return;
                }
                self->response_ = {};
                bhttp::async_read(self->socket_, self->buffer_, self->response_,
                                  [self](beast::error_code e, std::size_t) { self->onAnswer(e); });
            });
    }

    void onAnswer(beast::error_code ec) {
        if (ec) {
            ++stats_.failed;
            return;
        }
        const bool ok = statusOf(response_.body()) == "ok";
        if (run_.buy) {
            Player& p = (*run_.players)[account_];
            if (ok)
                p.holding = !p.holding;
            else if (!p.holding)
                p.drug = p.drug % 11 + 1;
        }
        if (due_ >= run_.measureFrom) {
            stats_.latencyMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - due_).count());
            ++(ok ? stats_.done : stats_.refused);
        }
        schedule();
    }

    tcp::socket socket_;
    net::steady_timer timer_;
    RateRun& run_;
    int index_;
    Stats& stats_;
    beast::flat_buffer buffer_;
    bhttp::request<bhttp::string_body> request_;
    bhttp::response<bhttp::string_body> response_;
    Clock::time_point due_{};
    std::uint64_t round_ = 0;
    std::size_t account_ = 0;
};

struct RateResult {
    std::uint64_t scheduled = 0, answered = 0, refused = 0, failed = 0, behind = 0;
    double p50 = 0, p99 = 0, p999 = 0, worst = 0;
};

RateResult runRate(std::uint16_t port, std::vector<Player>& players, int connections,
                   const Options& options, std::atomic<std::uint64_t>& sequence) {
    RateRun run;
    run.endpoint = tcp::endpoint(net::ip::make_address("127.0.0.1"), port);
    run.players = &players;
    run.connections = connections;
    run.rate = options.rate;
    run.buy = options.rateAction == "buy";
    run.sequence = &sequence;
    // Connecting comes first, so the first requests are not late for it.
    run.start = Clock::now() + std::chrono::milliseconds(200);
    run.measureFrom = run.start + std::chrono::milliseconds(500);
    run.until = run.measureFrom + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options.seconds));

    const int threads = std::max(1, std::min(options.clientThreads, connections));
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<Stats> stats(static_cast<std::size_t>(connections));
    for (int t = 0; t < threads; ++t)
        contexts.push_back(std::make_unique<net::io_context>(1));
    for (int i = 0; i < connections; ++i)
        std::make_shared<RateConnection>(*contexts[static_cast<std::size_t>(i % threads)], run, i,
                                         stats[static_cast<std::size_t>(i)])
            ->start();
    std::atomic<int> running{threads};
    std::vector<std::thread> workers;
    for (auto& c : contexts)
        workers.emplace_back([io = c.get(), &options, &running] {
            pinTo(options.clientCpus);
            io->run();
            --running;
        });
    // A server that stops answering holds the run up no more than 5 s beyond its end.
    while (running > 0 && Clock::now() < run.until + std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (auto& c : contexts)
        c->stop();
    for (auto& w : workers)
        w.join();

    RateResult result;
    std::vector<double> all;
    for (auto& s : stats) {
        all.insert(all.end(), s.latencyMs.begin(), s.latencyMs.end());
        result.answered += s.done + s.refused;
        result.refused += s.refused;
        result.failed += s.failed;
        result.behind += s.behind;
    }
    result.scheduled = static_cast<std::uint64_t>(options.rate * options.seconds);
    std::sort(all.begin(), all.end());
    result.p50 = percentile(all, 0.50);
    result.p99 = percentile(all, 0.99);
    result.p999 = percentile(all, 0.999);
    result.worst = all.empty() ? 0 : all.back();
    return result;
}

// ---------------------------------------------------------------------------------------
// Setup and the runs without a closed loop.

// A blocking keep-alive client for the setup and the idle run.
class SyncClient {
  public:
    explicit SyncClient(std::uint16_t port, int source = 0)
        : SyncClient(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), source) {}
    explicit SyncClient(const tcp::endpoint& to, int source = 0) {
        bindSource(socket_, source);
        socket_.connect(to);
        socket_.set_option(tcp::no_delay(true));
    }
    // The HTTP status of the last answer.
    unsigned lastStatus() const { return lastStatus_; }
    std::string post(const std::string& body, const std::string& target = "/api") {
        bhttp::request<bhttp::string_body> req{
            target == "/api" ? bhttp::verb::post : bhttp::verb::get, target, 11};
        req.set(bhttp::field::host, "127.0.0.1");
        req.body() = body;
        req.prepare_payload();
        bhttp::write(socket_, req);
        bhttp::response<bhttp::string_body> res;
        bhttp::read(socket_, buffer_, res);
        lastStatus_ = res.result_int();
        return res.body();
    }

  private:
    unsigned lastStatus_ = 0;
    net::io_context io_;
    tcp::socket socket_{io_};
    beast::flat_buffer buffer_;
};

// Registers the accounts over a few connections at once and starts a game for each.
std::vector<Player> makePlayers(const tcp::endpoint& to, int count, const std::string& prefix) {
    std::vector<Player> players(static_cast<std::size_t>(count));
    std::atomic<int> nextIndex{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 16; ++w)
        workers.emplace_back([&] {
            SyncClient client(to);
            for (int i = nextIndex++; i < count; i = nextIndex++) {
                Player& p = players[static_cast<std::size_t>(i)];
                p.name = prefix + std::to_string(i);
                const std::string made =
                    client.post("actie=maakaccount&versie=1.13&gratis=1&sessie=&name=" + p.name +
                                "&pass=" + sw::protocol::md5Hex("geheim1"));
                p.session = element(made, "sessie");
                p.pass = sw::protocol::md5Hex(element(made, "tekst") + p.session);
                const std::string started =
                    client.post("actie=nieuwspel&versie=1.13&name=" + p.name + "&pass=" + p.pass +
                                "&sessie=" + p.session);
                if (statusOf(started) != "ok") ++failures;
            }
        });
    for (auto& w : workers)
        w.join();
    if (failures > 0)
        throw std::runtime_error("setting up the accounts failed " + std::to_string(failures) +
                                 " times");
    return players;
}

std::vector<Player> makePlayers(std::uint16_t port, int count, const std::string& prefix) {
    return makePlayers(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), count, prefix);
}

// The accounts of a --sqlite-file store: "bulkN", each with one session and a copy of one
// game played through the server (its stored answers too), so that every row is as large
// as a played one. They are written straight into the file, since registering a million
// accounts through Argon2id would take an hour.
constexpr const char* bulkText = "bulktekst";

std::string bulkSession(int index) {
    char id[40];
    std::snprintf(id, sizeof id, "bulk%028d", index);
    return id;
}

void sqliteExec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw std::runtime_error(sql + ": " + text);
    }
}

// Makes the file's accounts up to `wanted` (the first time) and gives `count` players
// spread evenly over them; prints the rows' mean sizes.
std::vector<Player> bulkPlayers(const std::string& file, int wanted, int count) {
    sqlite3* db = nullptr;
    const auto close = [&] { sqlite3_close(db); };
    int have = 0;
    {
        // Opening the store once makes its schema; a model game is played through it.
        GameServer server("sqlite", 1, {1, 8192}, 1, {}, file);
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM accounts WHERE name LIKE 'bulk%'", -1, &st,
                           nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) have = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (have < wanted) {
            std::printf("writing accounts %d to %d into %s\n", have, wanted - 1, file.c_str());
            std::fflush(stdout);
            auto model = makePlayers(server.port(), 1, "model" + sw::protocol::randomToken(6));
            SyncClient client(server.port());
            const Player& p = model.front();
            const std::string envelope =
                "versie=1.13&name=" + p.name + "&pass=" + p.pass + "&sessie=" + p.session;
            // Trades until the account keeps as many answers as a played one does.
            int drug = 1, kept = 0;
            bool holding = false;
            for (int i = 0; i < 200 && kept < 12; ++i) {
                const std::string answer =
                    client.post("actie=" + std::string(holding ? "verkoopdrugs" : "koopdrugs") +
                                "&" + envelope + "&drugsnummer=" + std::to_string(drug) +
                                "&aantal=1&verzoekid=m" + std::to_string(i));
                if (statusOf(answer) == "ok") {
                    holding = !holding;
                    ++kept;
                } else if (!holding)
                    drug = drug % 11 + 1;
            }
            // Every copy of the model game has its market: the players trade what it did.
            sqlite3* note = nullptr;
            sqlite3_open(file.c_str(), &note);
            sqliteExec(note, "CREATE TABLE IF NOT EXISTS bench_model (drug INTEGER NOT NULL)");
            sqliteExec(note, "DELETE FROM bench_model");
            sqliteExec(note, "INSERT INTO bench_model VALUES (" + std::to_string(drug) + ")");
            sqlite3_close(note);
        }
    }
    if (have < wanted) {
        sqliteExec(db, "PRAGMA cache_size=-1048576");
        sqliteExec(db, "BEGIN IMMEDIATE");
        sqliteExec(db, "CREATE TEMP TABLE model AS SELECT a.password_hash, g.game, g.replies "
                       "FROM accounts a JOIN games g ON g.account_id = a.id WHERE a.name LIKE "
                       "'model%' ORDER BY a.id DESC LIMIT 1");
        sqlite3_stmt* account = nullptr;
        sqlite3_stmt* session = nullptr;
        sqlite3_stmt* game = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO accounts (name, name_key, password_hash, created_request, "
                           "created_ms) SELECT ?1, ?1, password_hash, '', 0 FROM model",
                           -1, &account, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO sessions (id, account_id, pass_hash, created_ms, "
                           "last_used_ms) VALUES (?, last_insert_rowid(), ?, 0, 0)",
                           -1, &session, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO games (account_id, game, replies, updated_ms) SELECT "
                           "?, game, replies, 0 FROM model",
                           -1, &game, nullptr);
        if (!account || !session || !game) {
            const std::string why = sqlite3_errmsg(db);
            close();
            throw std::runtime_error("preparing the bulk accounts: " + why);
        }
        for (int i = have; i < wanted; ++i) {
            const std::string name = "bulk" + std::to_string(i);
            const std::string id = bulkSession(i);
            const std::string hash =
                sw::protocol::sha256Hex(sw::protocol::md5Hex(std::string(bulkText) + id));
            sqlite3_bind_text(account, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(session, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(session, 2, hash.c_str(), -1, SQLITE_TRANSIENT);
            bool ok = sqlite3_step(account) == SQLITE_DONE;
            sqlite3_bind_int64(game, 1, sqlite3_last_insert_rowid(db));
            ok = ok && sqlite3_step(session) == SQLITE_DONE;
            ok = ok && sqlite3_step(game) == SQLITE_DONE;
            for (auto* st : {account, session, game})
                sqlite3_reset(st);
            if (!ok) {
                const std::string why = sqlite3_errmsg(db);
                for (auto* st : {account, session, game})
                    sqlite3_finalize(st);
                close();
                throw std::runtime_error("writing the bulk accounts: " + why);
            }
        }
        for (auto* st : {account, session, game})
            sqlite3_finalize(st);
        sqliteExec(db, "COMMIT");
        have = wanted;
    }
    // Sessions not used for a while have run out: the bulk ones count as used just now.
    sqliteExec(db, "UPDATE sessions SET last_used_ms = CAST((julianday('now') - 2440587.5) * "
                   "86400000 AS INTEGER), created_ms = CAST((julianday('now') - 2440587.5) * "
                   "86400000 AS INTEGER) WHERE id LIKE 'bulk%'");
    sqliteExec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_stmt* sizes = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT avg(length(game)), avg(length(replies)) FROM games WHERE "
                       "account_id = (SELECT id FROM accounts WHERE name = 'bulk1')",
                       -1, &sizes, nullptr);
    if (sizes && sqlite3_step(sizes) == SQLITE_ROW)
        std::printf("%s: %d accounts, %d playing; a game row holds %.0f bytes of game and "
                    "%.0f of stored answers\n",
                    file.c_str(), have, count, sqlite3_column_double(sizes, 0),
                    sqlite3_column_double(sizes, 1));
    sqlite3_finalize(sizes);
    int drug = 1;
    sqlite3_stmt* model = nullptr;
    sqlite3_prepare_v2(db, "SELECT drug FROM bench_model", -1, &model, nullptr);
    if (model && sqlite3_step(model) == SQLITE_ROW) drug = sqlite3_column_int(model, 0);
    sqlite3_finalize(model);
    close();
    std::vector<Player> players(static_cast<std::size_t>(count));
    const int stride = std::max(1, have / count);
    for (int j = 0; j < count; ++j) {
        Player& p = players[static_cast<std::size_t>(j)];
        const int index = j * stride;
        p.name = "bulk" + std::to_string(index);
        p.session = bulkSession(index);
        p.pass = sw::protocol::md5Hex(std::string(bulkText) + p.session);
        p.drug = drug;
    }
    return players;
}

struct IdleResult {
    double p50 = 0, p99 = 0;
};

// A fresh connection's first "status" (connect included), 300 times in a row, while
// `idle` other connections stay open without a word.
IdleResult newRequestLatency(std::uint16_t port, const Player& player, int idle) {
    std::vector<std::unique_ptr<SyncClient>> quiet;
    for (int i = 0; i < idle; ++i) {
        quiet.push_back(std::make_unique<SyncClient>(port, i));
        quiet.back()->post("", "/healthz"); // accepted and served once, then idle
    }
    std::vector<double> ms;
    const std::string body = "actie=status&versie=1.13&name=" + player.name +
                             "&pass=" + player.pass + "&sessie=" + player.session;
    for (int i = 0; i < 300; ++i) {
        const auto t0 = Clock::now();
        SyncClient fresh(port);
        const std::string answer = fresh.post(body);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (statusOf(answer) != "ok") throw std::runtime_error("status failed: " + answer);
    }
    std::sort(ms.begin(), ms.end());
    return {percentile(ms, 0.5), percentile(ms, 0.99)};
}

// ---------------------------------------------------------------------------------------
// The kill -9 check: the real program as a child, killed in the middle of writes.

class ServerProcess {
  public:
    ServerProcess(const std::string& binary, const std::string& db,
                  const std::filesystem::path& log, int threads) {
        std::vector<std::string> args{binary,
                                      "--listen",
                                      "127.0.0.1:0",
                                      "--db",
                                      db,
                                      "--threads",
                                      std::to_string(threads),
                                      "--log-level",
                                      "warn",
                                      "--registrations-per-ip",
                                      "0"};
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
        while (Clock::now() - t0 < std::chrono::seconds(20)) {
            std::ifstream in(log);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const auto at = text.rfind("listening on 127.0.0.1:");
            if (at != std::string::npos) {
                port_ = static_cast<std::uint16_t>(std::stoi(text.substr(at + 23)));
                return;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        stop(SIGKILL);
        throw std::runtime_error("the server did not start; see " + log.string());
    }
    ~ServerProcess() { stop(SIGTERM); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    std::uint16_t port() const { return port_; }
    void stop(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

// One answered request: what was sent (the same text is the retry) and what came back.
struct Answered {
    std::string request, answer;
    bool write = false; // "ok": the game changed, and the answer is kept for a retry
};

// The newest writes of an account's log whose answers the server still keeps for sure. It
// keeps a session's newest 4 answers of requests that changed the game, and refusals change
// it too (a refused flight books its claim, a fight's actions play the opponent's rounds
// first, any action ends a fight left alone), so each refusal may have pushed an older
// write out; so may the request on its way when the server died. Of the newest 3 answers
// that may be kept, the writes are checked. Only a trip or a trade refused in a fight
// ("gevecht") is refused before anything is played, and a store that failed ("storing")
// kept nothing.
std::vector<const Answered*> keptWrites(const std::vector<Answered>& log) {
    std::vector<const Answered*> writes;
    int places = 3;
    for (auto it = log.rbegin(); it != log.rend() && places > 0; ++it) {
        const std::string status = it->write ? "ok" : statusOf(it->answer);
        if (status == "gevecht" || status == "storing") continue;
        --places;
        if (it->write) writes.push_back(&*it);
    }
    std::reverse(writes.begin(), writes.end());
    return writes;
}

// One account's writes, on a connection of its own, until the server goes away: a trip
// (fleeing a fight) and one unit bought and sold, over and over; a new game when this one
// refuses everything (it ended).
void writeLoad(std::uint16_t port, Player& p, int index, std::atomic<std::uint64_t>& sequence,
               std::vector<Answered>& log, const Options& options) {
    pinTo(options.clientCpus);
    try {
        SyncClient client(port, index);
        int refusedInRow = 0;
        const auto act = [&](const std::string& actie, const std::string& extra) {
            const std::string request = "actie=" + actie + "&versie=1.13&name=" + p.name +
                                        "&pass=" + p.pass + "&sessie=" + p.session +
                                        "&currentscreen=&verzoekid=k" +
                                        std::to_string(sequence.fetch_add(1)) + extra;
            std::string answer = client.post(request);
            const bool ok = statusOf(answer) == "ok";
            refusedInRow = ok ? 0 : refusedInRow + 1;
            log.push_back({request, answer, ok});
            return log.back();
        };
        for (;;) {
            const int to = p.district == 2 ? 3 : 2;
            const Answered trip = act("verplaats", "&naarwijk=" + std::to_string(to));
            if (statusOf(trip.answer) == "gevecht") act("vlucht", "&gevlucht=ja");
            if (trip.write) {
                p.district = to;
                const Answered& arrived = act("aangekomen", "");
                if (arrived.write && (element(arrived.answer, "gevechtpolitie") != "0" ||
                                      !element(arrived.answer, "gevechtnaam").empty()))
                    act("vlucht", "&gevlucht=ja");
            }
            const std::string unit = "&drugsnummer=" + std::to_string(p.drug) + "&aantal=1";
            if (act("koopdrugs", unit).write)
                act("verkoopdrugs", unit);
            else
                p.drug = p.drug % 11 + 1;
            if (refusedInRow >= 8) act("nieuwspel", "");
        }
    } catch (const std::exception&) {
        // The server is gone: the request on the way has no answer and is not counted.
    }
}

struct CheckCounts {
    std::uint64_t answered = 0, writes = 0, storing = 0, retried = 0, verified = 0, lost = 0;
};

// A round: write load on every account, SIGKILL at a random moment, a restart on the same
// store, and each account's newest answered writes sent again (keptWrites()). A write that
// reached the store has its answer kept there and comes back the same; one that was lost is
// applied anew and answers otherwise. They stand for the older ones: the game row is
// written whole, in order. The store never fails here, so an answer "storing" (such as every
// request of an account whose stored game cannot be read gets) fails the round too.
CheckCounts killRound(std::unique_ptr<ServerProcess>& server,
                      const std::function<std::unique_ptr<ServerProcess>()>& restart,
                      std::vector<Player>& players, std::atomic<std::uint64_t>& sequence,
                      const Options& options, std::mt19937& random) {
    std::vector<std::vector<Answered>> logs(players.size());
    std::vector<std::thread> load;
    for (std::size_t i = 0; i < players.size(); ++i)
        load.emplace_back(writeLoad, server->port(), std::ref(players[i]), static_cast<int>(i),
                          std::ref(sequence), std::ref(logs[i]), std::cref(options));
    std::uniform_real_distribution<double> when(0.3, 1.0);
    std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds * when(random)));
    server->stop(SIGKILL);
    for (auto& t : load)
        t.join();
    server = restart();

    CheckCounts counts;
    int shown = 0;
    for (std::size_t i = 0; i < players.size(); ++i) {
        for (const Answered& a : logs[i]) {
            ++counts.answered;
            if (a.write) ++counts.writes;
            if (statusOf(a.answer) == "storing") ++counts.storing;
        }
        SyncClient client(server->port(), static_cast<int>(i));
        for (const Answered* write : keptWrites(logs[i])) {
            ++counts.retried;
            const std::string again = client.post(write->request);
            if (again == write->answer) {
                ++counts.verified;
                continue;
            }
            ++counts.lost;
            if (shown++ < 3)
                std::printf("    lost: %s\n      answered %s\n      now      %s\n",
                            write->request.c_str(), write->answer.c_str(), again.c_str());
        }
    }
    return counts;
}

// Returns false when a round lost an answered write or answered "storing".
bool checkKill9(const std::string& store, const Options& options, const std::string& binary,
                std::atomic<std::uint64_t>& sequence) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("straatwaarde-kill9-" + sw::protocol::randomToken(8));
    std::filesystem::create_directories(dir);
    std::string db = "sqlite:" + (dir / "server.db").string(), schema;
    if (store == "postgresql") {
        schema = "kill9_" + sw::protocol::randomToken(10);
        for (char& c : schema)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        GameServer::pgExec(options.db, "CREATE SCHEMA " + schema);
        db = options.db + (options.db.find('?') == std::string::npos ? "?" : "&") +
             "options=-csearch_path%3D" + schema;
    }
    bool clean = true;
    try {
        int starts = 0;
        const auto start = [&] {
            return std::make_unique<ServerProcess>(
                binary, db, dir / ("server-" + std::to_string(starts++) + ".log"),
                options.serverThreads);
        };
        auto server = start();
        auto players = makePlayers(server->port(), options.checkAccounts, "kill");
        std::mt19937 random(std::random_device{}());
        for (int round = 1; round <= options.rounds; ++round) {
            const CheckCounts c = killRound(server, start, players, sequence, options, random);
            std::printf("%s kill -9 round %d: answered %llu (writes %llu, storing %llu), "
                        "retried %llu, verified %llu, lost %llu\n",
                        store.c_str(), round, static_cast<unsigned long long>(c.answered),
                        static_cast<unsigned long long>(c.writes),
                        static_cast<unsigned long long>(c.storing),
                        static_cast<unsigned long long>(c.retried),
                        static_cast<unsigned long long>(c.verified),
                        static_cast<unsigned long long>(c.lost));
            std::fflush(stdout);
            if (c.lost > 0 || c.storing > 0) clean = false;
        }
    } catch (...) {
        if (!schema.empty()) GameServer::pgExec(options.db, "DROP SCHEMA " + schema + " CASCADE");
        throw;
    }
    if (!schema.empty()) GameServer::pgExec(options.db, "DROP SCHEMA " + schema + " CASCADE");
    if (clean)
        std::filesystem::remove_all(dir);
    else
        std::printf("the store and the server's logs are kept in %s\n", dir.c_str());
    return clean;
}

// ---------------------------------------------------------------------------------------
// The fault run: retrying writers through a balancer while a fault is made.

struct FaultCounts {
    std::uint64_t answered = 0, writes = 0, retried = 0, storing = 0, errors = 0, gaveUp = 0;
    double longestMs = 0; // from a request's first sending to its answer
    std::vector<Answered> log;
};

// One account's trips and purchases until done(), each request sent again with the same
// id (on a new connection when the old one failed) until it is answered, at most 200 times
// 50 ms apart; "storing" and HTTP errors are retried too, as the app does.
void faultWriter(const tcp::endpoint& target, Player& p, int index,
                 std::atomic<std::uint64_t>& sequence, const std::function<bool()>& done,
                 FaultCounts& c) {
    std::unique_ptr<SyncClient> client;
    int refusedInRow = 0;
    const auto act = [&](const std::string& actie, const std::string& extra) -> const Answered* {
        const std::string request = "actie=" + actie + "&versie=1.13&name=" + p.name +
                                    "&pass=" + p.pass + "&sessie=" + p.session +
                                    "&currentscreen=&verzoekid=f" +
                                    std::to_string(sequence.fetch_add(1)) + extra;
        const auto first = Clock::now();
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (attempt > 0) {
                ++c.retried;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            std::string answer;
            try {
                if (!client) client = std::make_unique<SyncClient>(target, index);
                answer = client->post(request);
            } catch (const std::exception&) {
                client.reset();
                continue;
            }
            if (client->lastStatus() != 200) {
                ++c.errors;
                client.reset();
                continue;
            }
            if (statusOf(answer) == "storing") {
                ++c.storing;
                continue;
            }
            c.longestMs =
                std::max(c.longestMs,
                         std::chrono::duration<double, std::milli>(Clock::now() - first).count());
            ++c.answered;
            const bool ok = statusOf(answer) == "ok";
            refusedInRow = ok ? 0 : refusedInRow + 1;
            c.writes += ok ? 1 : 0;
            c.log.push_back({request, answer, ok});
            return &c.log.back();
        }
        ++c.gaveUp;
        return nullptr;
    };
    while (!done()) {
        // A flight the server does not believe (the load claims every one) leaves the
        // account in its fight: a new game starts the record again.
        const auto flee = [&] {
            const Answered* fled = act("vlucht", "&gevlucht=ja");
            if (fled && statusOf(fled->answer) == "nietgevlucht") act("nieuwspel", "");
        };
        const int to = p.district == 2 ? 3 : 2;
        const Answered* trip = act("verplaats", "&naarwijk=" + std::to_string(to));
        if (!trip) continue;
        if (statusOf(trip->answer) == "gevecht") flee();
        if (trip->write) {
            p.district = to;
            const Answered* arrived = act("aangekomen", "");
            if (arrived && arrived->write &&
                (element(arrived->answer, "gevechtpolitie") != "0" ||
                 !element(arrived->answer, "gevechtnaam").empty()))
                flee();
        }
        const std::string unit = "&drugsnummer=" + std::to_string(p.drug) + "&aantal=1";
        const Answered* bought = act("koopdrugs", unit);
        if (bought && bought->write)
            act("verkoopdrugs", unit);
        else
            p.drug = p.drug % 11 + 1;
        if (refusedInRow >= 8) act("nieuwspel", "");
    }
}

// Returns false when an answered write was not kept or a request was given up.
bool runFaults(const Options& options, std::atomic<std::uint64_t>& sequence) {
    const tcp::endpoint to = options.targets.front();
    auto players = makePlayers(to, options.checkAccounts, "f" + sw::protocol::randomToken(6));
    std::vector<FaultCounts> counts(players.size());
    const auto start = Clock::now();
    std::atomic<Clock::rep> until{(start + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(options.seconds)))
                                      .time_since_epoch()
                                      .count()};
    // The writers run until the later of --seconds and two seconds after the command.
    std::atomic<bool> commandDone{options.faultCommand.empty()};
    double commandSeconds = 0;
    int commandStatus = 0;
    std::thread fault([&] {
        if (options.faultCommand.empty()) return;
        std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds / 3));
        const auto t0 = Clock::now();
        std::fflush(stdout);
        commandStatus = std::system(options.faultCommand.c_str());
        commandSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        const auto after = (Clock::now() + std::chrono::seconds(2)).time_since_epoch().count();
        if (after > until.load()) until = after;
        commandDone = true;
    });
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < players.size(); ++i)
        writers.emplace_back([&, i] {
            pinTo(options.clientCpus);
            const std::function<bool()> done = [&] {
                return commandDone &&
                       Clock::now() >= Clock::time_point{Clock::duration(until.load())};
            };
            faultWriter(to, players[i], static_cast<int>(i), sequence, done, counts[i]);
        });
    fault.join();
    for (auto& w : writers)
        w.join();

    FaultCounts all;
    std::uint64_t verified = 0, lost = 0;
    int shown = 0;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const FaultCounts& c = counts[i];
        all.answered += c.answered;
        all.writes += c.writes;
        all.retried += c.retried;
        all.storing += c.storing;
        all.errors += c.errors;
        all.gaveUp += c.gaveUp;
        all.longestMs = std::max(all.longestMs, c.longestMs);
        // The newest writes stand for the older ones (the game row is written whole).
        SyncClient client(to, static_cast<int>(i));
        for (const Answered* write : keptWrites(c.log)) {
            const std::string again = client.post(write->request);
            if (again == write->answer) {
                ++verified;
                continue;
            }
            ++lost;
            if (shown++ < 3)
                std::printf("    lost: %s\n      answered %s\n      now      %s\n",
                            write->request.c_str(), write->answer.c_str(), again.c_str());
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(
        "faults [%s]: %zu writers, %.1f s; answered %llu (%llu writes, %.0f/s), "
        "retried %llu, answered storing %llu, HTTP errors %llu, given up %llu, longest "
        "wait %.0f ms; the command took %.2f s (status %d); newest writes sent again: "
        "%llu the same, %llu not\n",
        options.faultCommand.c_str(), players.size(), seconds,
        static_cast<unsigned long long>(all.answered), static_cast<unsigned long long>(all.writes),
        static_cast<double>(all.answered) / seconds, static_cast<unsigned long long>(all.retried),
        static_cast<unsigned long long>(all.storing), static_cast<unsigned long long>(all.errors),
        static_cast<unsigned long long>(all.gaveUp), all.longestMs, commandSeconds, commandStatus,
        static_cast<unsigned long long>(verified), static_cast<unsigned long long>(lost));
    std::fflush(stdout);
    return lost == 0 && all.gaveUp == 0;
}

// "127.0.0.1:8080" (a loopback address: the load goes nowhere else).
tcp::endpoint parseTarget(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("--target wants HOST:PORT");
    const auto address = net::ip::make_address(text.substr(0, colon));
    if (!address.is_loopback() || !address.is_v4())
        throw std::runtime_error("--target takes IPv4 loopback addresses only: " + text);
    const int port = std::stoi(text.substr(colon + 1));
    if (port < 1 || port > 65535) throw std::runtime_error("--target: no such port: " + text);
    return {address, static_cast<std::uint16_t>(port)};
}

void printRow(const std::string& what, int connections, const Result& r) {
    char hits[16] = "-";
    if (r.cacheHits >= 0) std::snprintf(hits, sizeof hits, "%.1f", 100 * r.cacheHits);
    std::printf("%-28s %6d %11.0f %9.2f %9.2f %9.2f %8llu %7llu %8.1f %7s\n", what.c_str(),
                connections, r.perSecond, r.p50, r.p99, r.p999,
                static_cast<unsigned long long>(r.refused),
                static_cast<unsigned long long>(r.failed), r.cpuMicros, hits);
    if (r.restarts > 0)
        std::printf("    log restarts: %llu, the writer %.1f ms in them, the longest %.1f ms; "
                    "held back %.1f ms for the checkpointer\n",
                    static_cast<unsigned long long>(r.restarts), r.restartMs, r.longestRestartMs,
                    r.pacedMs);
    for (const auto& [why, n] : r.refusals)
        std::printf("    refused at step %s: %llu\n", why.c_str(),
                    static_cast<unsigned long long>(n));
    std::fflush(stdout);
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    bool clientThreadsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help") return std::nullopt;
        if (a == "--seconds")
            o.seconds = std::stod(value());
        else if (a == "--server-threads")
            o.serverThreads = std::stoi(value());
        else if (a == "--client-threads") {
            o.clientThreads = std::stoi(value());
            clientThreadsGiven = true;
        } else if (a == "--hash-threads")
            o.hashThreads = std::stoi(value());
        else if (a == "--store")
            o.only = value();
        else if (a == "--server-cpus")
            o.serverCpus = value();
        else if (a == "--client-cpus")
            o.clientCpus = value();
        else if (a == "--runs") {
            o.runs = value();
            o.runsGiven = true;
        } else if (a == "--rate")
            o.rate = std::stod(value());
        else if (a == "--rate-conns")
            o.rateConnections = std::stoi(value());
        else if (a == "--rate-action")
            o.rateAction = value();
        else if (a == "--check-kill9")
            o.checkKill9 = true;
        else if (a == "--rounds")
            o.rounds = std::stoi(value());
        else if (a == "--accounts")
            o.checkAccounts = std::stoi(value());
        else if (a == "--db")
            o.db = value();
        else if (a == "--players")
            o.players = std::stoi(value());
        else if (a == "--sqlite-file")
            o.sqliteFile = std::filesystem::absolute(value()).string();
        else if (a == "--sqlite-cache")
            o.sqliteCacheMiB = std::stoll(value());
        else if (a == "--store-accounts")
            o.storeAccounts = std::stoi(value());
        else if (a == "--server")
            o.binary = std::filesystem::absolute(value()).string();
        else if (a == "--target")
            o.targets.push_back(parseTarget(value()));
        else if (a == "--faults")
            o.faults = true;
        else if (a == "--fault-command")
            o.faultCommand = value();
        else
            throw std::runtime_error("unknown option " + a);
    }
    for (const std::string* list : {&o.serverCpus, &o.clientCpus}) {
        if (list->empty()) continue;
        const cpu_set_t cores = cpuSet(*list);
        if (CPU_COUNT(&cores) == 0)
            throw std::runtime_error("--server-cpus and --client-cpus want at least one core");
    }
    // More generator threads than its cores would make them take turns, which shows in the
    // tail as milliseconds the server never spent (a bare server's p99.9 at 64 connections:
    // 4.3 ms with 4 threads on 3 cores, 0.4 ms with 3).
    if (!clientThreadsGiven && !o.clientCpus.empty()) {
        const cpu_set_t cores = cpuSet(o.clientCpus);
        o.clientThreads = CPU_COUNT(&cores);
    }
    if (o.storeAccounts < o.players) o.storeAccounts = o.players;
    if (o.players < 1) throw std::runtime_error("--players wants a positive number");
    if (o.rate > 0 && !o.runsGiven) o.runs = "rate";
    if (o.rateAction != "status" && o.rateAction != "buy")
        throw std::runtime_error("--rate-action wants status or buy");
    if (o.wants("rate") && o.rate <= 0) throw std::runtime_error("the rate run needs --rate N");
    if (o.rateConnections < 1 || o.rounds < 1 || o.checkAccounts < 1 || o.seconds <= 0)
        throw std::runtime_error("--rate-conns, --rounds, --accounts and --seconds want a "
                                 "positive number");
    if (!o.db.empty() && !o.db.starts_with("postgresql://") && !o.db.starts_with("postgres://"))
        throw std::runtime_error("--db wants postgresql://...");
    if (o.faults && o.targets.empty()) throw std::runtime_error("--faults needs a --target");
    return o;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        const auto parsed = parse(argc, argv);
        if (!parsed) {
            std::cout << usage();
            return 0;
        }
        options = *parsed;
    } catch (const std::exception& e) {
        std::cerr << "server_load: " << e.what() << "\n\n" << usage();
        return 2;
    }
    if (sodium_init() < 0) return 1;
    // Two sockets per connection (both ends are here), 1000 connections and more.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    std::string pgUrl = options.db;
    for (const char* name : {"STRAATWAARDE_BENCH_PG", "STRAATWAARDE_TEST_PG"})
        if (const char* v = std::getenv(name); v && *v && pgUrl.empty()) pgUrl = v;
    std::vector<std::string> stores;
    if (options.only.empty() || options.only == "sqlite") stores.push_back("sqlite");
    if ((options.only.empty() && !pgUrl.empty()) || options.only == "postgresql")
        stores.push_back("postgresql");

    // The servers' threads are started from here and keep these cores; the load's threads
    // move to their own.
    pinTo(options.serverCpus);
    if (options.checkKill9) {
        if (options.binary.empty())
            options.binary =
                (std::filesystem::path(argv[0]).parent_path() / "straatwaarde-server").string();
        std::atomic<std::uint64_t> sequence{0};
        bool clean = true;
        try {
            options.db = pgUrl;
            for (const std::string& store : stores) {
                if (store == "postgresql" && pgUrl.empty())
                    throw std::runtime_error("the check on postgresql needs --db or "
                                             "STRAATWAARDE_TEST_PG");
                clean = checkKill9(store, options, options.binary, sequence) && clean;
            }
        } catch (const std::exception& e) {
            std::cerr << "server_load: " << e.what() << "\n";
            return 1;
        }
        return clean ? 0 : 1;
    }
    if (options.faults) {
        std::atomic<std::uint64_t> sequence{0};
        try {
            return runFaults(options, sequence) ? 0 : 1;
        } catch (const std::exception& e) {
            std::cerr << "server_load: " << e.what() << "\n";
            return 1;
        }
    }
    if (!options.targets.empty()) {
        // Servers already running: only the game's runs, through the targets.
        std::printf("%zu targets, client threads %d, %u cores, %.1f s per run (cpu us: not "
                    "measured, the servers are other processes)\n\n",
                    options.targets.size(), options.clientThreads,
                    std::thread::hardware_concurrency(), options.seconds);
        std::printf("%-28s %6s %11s %9s %9s %8s %7s %8s\n", "run", "conns", "per second", "p50 ms",
                    "p99 ms", "refused", "errors", "cpu us");
        std::atomic<std::uint64_t> sequence{0};
        try {
            auto players = makePlayers(options.targets.front(), options.accounts,
                                       "l" + sw::protocol::randomToken(6));
            const std::vector<std::pair<std::string, Scenario>> runs{
                {"status", Scenario::status}, {"buy", Scenario::buy}, {"trip", Scenario::trip}};
            for (const auto& [name, scenario] : runs)
                for (int c : {64, 1000})
                    if (options.wants(name))
                        printRow(name == "buy"    ? "buy or sell one unit"
                                 : name == "trip" ? "trip (2 or 3 requests)"
                                                  : name,
                                 c,
                                 runLoad(scenario, options.targets, players, c, options,
                                         options.seconds, sequence));
        } catch (const std::exception& e) {
            std::cerr << "server_load: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    std::printf("server threads %d, client threads %d, %u cores, %.1f s per run\n\n",
                options.serverThreads, options.clientThreads, std::thread::hardware_concurrency(),
                options.seconds);
    std::atomic<std::uint64_t> sequence{0};
    std::printf("%-28s %6s %11s %9s %9s %9s %8s %7s %8s %7s\n", "run", "conns", "per second",
                "p50 ms", "p99 ms", "p99.9 ms", "refused", "errors", "cpu us", "cache%");
    try {
        if (options.wants("bare")) {
            BareServer bare(options.serverThreads);
            std::vector<Player> none;
            for (int c : {64, 1000})
                printRow("bare beast, fixed text", c,
                         runLoad(Scenario::bare, bare.port(), none, c, options, options.seconds,
                                 sequence));
        }
        for (const auto& store : stores) {
            if (!options.wants("status") && !options.wants("buy") && !options.wants("trip") &&
                !options.wants("idle") && !options.wants("rate"))
                break;
            // Light hashing for the setup; the login run below pays the real price.
            const bool kept = store == "sqlite" && !options.sqliteFile.empty();
            std::vector<Player> players;
            if (kept)
                players = bulkPlayers(options.sqliteFile, options.storeAccounts, options.players);
            GameServer server(store, options.serverThreads, {1, 8192}, 4, pgUrl,
                              kept ? options.sqliteFile : std::string(), options.sqliteCacheMiB);
            if (!kept) players = makePlayers(server.port(), options.players, "speler");
            const auto measured = [&](Scenario scenario, int connections) {
                const auto before = server.cacheCounts();
                const auto restartsBefore = server.logRestarts();
                Result r = runLoad(scenario, server.port(), players, connections, options,
                                   options.seconds, sequence);
                const auto after = server.cacheCounts();
                const auto hits = static_cast<double>(after.hits - before.hits);
                const auto misses = static_cast<double>(after.misses - before.misses);
                if (hits + misses > 0) r.cacheHits = hits / (hits + misses);
                const auto restartsAfter = server.logRestarts();
                r.restarts = restartsAfter.count - restartsBefore.count;
                r.restartMs =
                    static_cast<double>(restartsAfter.micros - restartsBefore.micros) / 1000;
                r.longestRestartMs = static_cast<double>(restartsAfter.longestMicros) / 1000;
                r.pacedMs =
                    static_cast<double>(restartsAfter.pacedMicros - restartsBefore.pacedMicros) /
                    1000;
                return r;
            };
            for (int c : {64, 1000})
                if (options.wants("status"))
                    printRow(store + " status", c, measured(Scenario::status, c));
            for (int c : {64, 1000})
                if (options.wants("buy"))
                    printRow(store + " buy or sell one unit", c, measured(Scenario::buy, c));
            for (int c : {64, 1000})
                if (options.wants("trip"))
                    printRow(store + " trip (2 or 3 requests)", c, measured(Scenario::trip, c));
            // As in play: each game row now keeps its last answers beside the game.
            if (options.wants("status") && (options.wants("buy") || options.wants("trip")))
                printRow(store + " status after play", 64, measured(Scenario::status, 64));
            if (options.wants("rate")) {
                const RateResult r =
                    runRate(server.port(), players, options.rateConnections, options, sequence);
                std::printf("%s %s open loop at %.0f/s, %d conns: %llu due, %llu answered "
                            "(%llu refused), %llu errors; latency from the time due p50 %.2f ms, "
                            "p99 %.2f ms, p99.9 %.2f ms, worst %.2f ms; %llu sent more than "
                            "1 ms late\n",
                            store.c_str(), options.rateAction.c_str(), options.rate,
                            options.rateConnections, static_cast<unsigned long long>(r.scheduled),
                            static_cast<unsigned long long>(r.answered),
                            static_cast<unsigned long long>(r.refused),
                            static_cast<unsigned long long>(r.failed), r.p50, r.p99, r.p999,
                            r.worst, static_cast<unsigned long long>(r.behind));
                std::fflush(stdout);
            }
            if (!options.wants("idle")) continue;
            const IdleResult quiet = newRequestLatency(server.port(), players.front(), 0);
            const IdleResult busy = newRequestLatency(server.port(), players.front(), 1000);
            std::printf("%s new connection + status: p50 %.2f ms, p99 %.2f ms with no idle "
                        "connections; p50 %.2f ms, p99 %.2f ms with 1000 idle keep-alive ones\n",
                        store.c_str(), quiet.p50, quiet.p99, busy.p50, busy.p99);
        }
        if (options.wants("login")) {
            GameServer server(stores.front(), options.serverThreads, sw::protocol::PasswordCost{},
                              options.hashThreads, pgUrl);
            auto players = makePlayers(server.port(), 32, "inlogger");
            const Result logins = runLoad(Scenario::login, server.port(), players, 32, options,
                                          options.seconds, sequence);
            printRow(stores.front() + " login (Argon2id)", 32, logins);
            const sw::protocol::PasswordCost cost;
            std::printf("logins per second per hashing core: %.1f (%d hashing threads, "
                        "opslimit %llu, memlimit %zu MiB)\n",
                        logins.perSecond / options.hashThreads, options.hashThreads, cost.opsLimit,
                        cost.memLimit / (1024 * 1024));
        }
    } catch (const std::exception& e) {
        std::cerr << "server_load: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
