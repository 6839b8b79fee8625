#pragma once
// A real server on loopback for the tests: the HTTP layer, the dispatcher and a store
// (an SQLite file in a temporary folder, or a schema of its own in the PostgreSQL
// database named by STRAATWAARDE_TEST_PG), with a clock the test moves by hand.

#include "http/http_server.hpp"
#include "protocol/credentials.hpp"
#include "protocol/dispatcher.hpp"
#include "store/postgres_store.hpp"
#include "store/store.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace sw::test {

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A PostgreSQL schema of its own for one test, dropped afterwards.
// Runs one job on the store (a write, or a read) and waits for it: whether it committed.
bool runStoreJob(store::Store& store, bool write, std::function<void(store::Transaction&)> run);

class PgSchema {
  public:
    // nullopt when STRAATWAARDE_TEST_PG is not set.
    static std::optional<std::string> baseUrl();
    explicit PgSchema(std::string baseUrl);
    ~PgSchema();
    PgSchema(const PgSchema&) = delete;
    PgSchema& operator=(const PgSchema&) = delete;
    // The base URL with the schema as search path.
    const std::string& url() const { return url_; }

  private:
    std::string base_;
    std::string schema_;
    std::string url_;
};

// The store a test runs on: "sqlite" or "postgresql".
struct Backend {
    std::string name;
    bool available() const;
};

// Tests hash with the least Argon2id work libsodium allows; the scheme stays the same.
inline protocol::DispatcherOptions testDispatcherOptions() {
    protocol::DispatcherOptions options;
    options.passwordCost = protocol::PasswordCost{1, 64u * 1024u};
    return options;
}

// The leaderboard read afresh at every request, so a test sees each write on the page at
// once; the tests of its cache set their own.
inline http::HttpOptions testHttpOptions() {
    http::HttpOptions options;
    options.scoresMaxAge = std::chrono::milliseconds(0);
    return options;
}

struct FixtureOptions {
    http::HttpOptions http = testHttpOptions();
    protocol::DispatcherOptions dispatcher = testDispatcherOptions();
    // PostgreSQL only: the store's time-outs, and the URL the store connects to made from
    // the schema's own (to put a relay in between).
    store::PostgresTimeouts pgTimeouts;
    std::function<std::string(const std::string& schemaUrl)> pgAddress;
};

class TestServer {
  public:
    // `backend` "sqlite" or "postgresql" (the latter needs STRAATWAARDE_TEST_PG).
    explicit TestServer(const std::string& backend, FixtureOptions options = {});
    ~TestServer();

    std::uint16_t port() const { return server_->port(); }
    void advance(std::int64_t ms) { now_ += ms; }
    std::int64_t now() const { return now_; }
    store::Store& store() { return *store_; }
    protocol::HashPool& hashes() { return *hashes_; }
    // The --db value of this server's store, so that a spawned program can open it.
    const std::string& dbSpec() const { return dbSpec_; }
    void stop();

    // Straight to the store, for setting up and checking what the protocol cannot show.
    std::int64_t accountId(const std::string& name);
    std::optional<std::string> storedGame(std::int64_t accountId);
    void putGame(std::int64_t accountId, const std::optional<std::string>& encoded);
    std::string metrics() const { return metrics_->render(); }
    // Runs the periodic maintenance now and waits for it.
    void maintain();

  private:
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<PgSchema> schema_;
    std::string dbSpec_;
    std::atomic<std::int64_t> now_{1'700'000'000'000};
    std::unique_ptr<store::Store> store_;
    std::unique_ptr<protocol::HashPool> hashes_;
    std::unique_ptr<protocol::Dispatcher> dispatcher_;
    std::unique_ptr<http::Metrics> metrics_;
    std::unique_ptr<http::Logger> logger_;
    std::unique_ptr<http::HttpServer> server_;
    std::FILE* logFile_ = nullptr;
};

// Holds both threads of the fixture's hashing pool on jobs of its own until release(), so that
// what is submitted next waits in the queue.
class HashPoolHold {
  public:
    explicit HashPoolHold(protocol::HashPool& pool);
    ~HashPoolHold() { release(); }
    HashPoolHold(const HashPoolHold&) = delete;
    HashPoolHold& operator=(const HashPoolHold&) = delete;
    void release();

  private:
    std::promise<void> release_;
    bool released_ = false;
};

struct HttpAnswer {
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers;
};

// A keep-alive HTTP/1.1 connection to 127.0.0.1:port, optionally from another loopback
// address (127.0.0.2, …).
class Client {
  public:
    explicit Client(std::uint16_t port, const std::string& fromAddress = "");
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    HttpAnswer request(const std::string& method, const std::string& target,
                       const std::string& body = "",
                       const std::map<std::string, std::string>& headers = {});
    HttpAnswer post(const std::string& body) { return request("POST", "/api", body); }
    // Writes bytes as they are (a load balancer's PROXY line before the first request).
    void sendRaw(const std::string& bytes);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The form body of these fields, percent-encoded as the client sends it.
std::string formBody(const std::map<std::string, std::string>& fields);

// An XML answer read back: the status and the root's children by position (1 = status).
struct Answer {
    pugi::xml_document doc;
    std::string raw;
    std::string status() const { return child(1); }
    // Text of the root's n-th child element (from 1), "" past the end.
    std::string child(int n) const;
    // Text of the first child element with this name, nullopt when there is none.
    std::optional<std::string> named(const std::string& name) const;
    int count() const;
};
std::unique_ptr<Answer> readAnswer(const std::string& xml);

std::string md5(const std::string& text);

// One account's login as the client keeps it.
struct Player {
    std::string name;
    std::string pass; // MD5(T + S)
    std::string session;
};

// Speaks the protocol over one connection.
class Protocol {
  public:
    explicit Protocol(std::uint16_t port, const std::string& fromAddress = "")
        : client_(port, fromAddress) {}

    std::unique_ptr<Answer> send(std::map<std::string, std::string> fields);
    // "maakaccount"; the player when it answered ok/ok.
    std::optional<Player> registerAccount(const std::string& name, const std::string& password,
                                          const std::string& requestId = "");
    std::optional<Player> login(const std::string& name, const std::string& password);
    // An action with the player's envelope and these fields.
    std::unique_ptr<Answer> act(const Player& player, const std::string& actie,
                                std::map<std::string, std::string> fields = {});
    Client& client() { return client_; }

  private:
    Client client_;
};

} // namespace sw::test
