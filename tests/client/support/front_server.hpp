#pragma once

// The real game server of the build (bin/straatwaarde-server) as a separate process on
// loopback, on a port the system picks and an SQLite file of its own, for tests that drive the
// front scenes against it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sw::client::testing {

class TijdelijkeMap;

class FrontServer {
  public:
    // Starts the server and waits until it listens. Throws std::runtime_error when it does
    // not come up (the message holds its log).
    FrontServer();
    // The same with more arguments for the server (such as "--rules", FILE).
    explicit FrontServer(std::vector<std::string> meerArgumenten);
    // Stops it with SIGTERM and waits for it.
    ~FrontServer();
    FrontServer(const FrontServer&) = delete;
    FrontServer& operator=(const FrontServer&) = delete;

    std::uint16_t port() const { return port_; }
    // The endpoint for the game's callAdres.
    std::string callAdres() const;
    // What the server wrote to its log so far.
    std::string log() const;

  private:
    std::unique_ptr<TijdelijkeMap> map_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace sw::client::testing
