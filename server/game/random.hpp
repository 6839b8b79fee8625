#pragma once
// The rules' only source of chance. Seeded explicitly, so a test replays a game exactly;
// the server seeds one per request from libsodium.

#include <cstdint>

namespace sw::game {

class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // A whole number from lo to hi, both included, each equally likely (lo when hi <= lo).
    int between(int lo, int hi);

    // True with the given chance in percent (0 never, 100 always).
    bool percent(int chance) { return between(1, 100) <= chance; }

  private:
    std::uint64_t next();
    std::uint64_t state_;
};

} // namespace sw::game
