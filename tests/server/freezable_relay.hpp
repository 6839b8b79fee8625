#pragma once
// A TCP relay on loopback in front of a unix socket (the test PostgreSQL cluster's) that a
// test can freeze: frozen, it still takes connections but forwards nothing either way, as
// a stopped database process or a network that drops everything would. Thawed, the bytes
// held meanwhile go on; a side that closed is closed on the other side too.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sw::test {

class FreezableRelay {
  public:
    // Listens on 127.0.0.1 at a free port and forwards to the unix socket `target`.
    explicit FreezableRelay(std::string target);
    ~FreezableRelay();
    FreezableRelay(const FreezableRelay&) = delete;
    FreezableRelay& operator=(const FreezableRelay&) = delete;

    std::uint16_t port() const { return port_; }
    void freeze() { frozen_ = true; }
    void thaw() { frozen_ = false; }
    // Closes every connection relayed so far at both ends, as a database that restarts
    // closes its clients'; returns once they are closed.
    void dropAll();

  private:
    struct Pair {
        int client = -1;
        int server = -1;
    };
    void run();

    std::string target_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> frozen_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> dropping_{false};
    std::vector<Pair> pairs_; // the relay thread's own
    std::thread thread_;
};

// The unix socket of a libpq URL that names a socket folder as its host
// ("…?host=/path&port=5432" gives "/path/.s.PGSQL.5432"); empty when it names none.
std::string pgSocketPath(const std::string& url);

// The URL with the host and port replaced by 127.0.0.1:port (libpq takes a parameter's
// last value).
std::string pgUrlThrough(const std::string& url, std::uint16_t port);

} // namespace sw::test
