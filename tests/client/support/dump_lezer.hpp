#pragma once

// Reads the display-list dump the game writes (JSON) into plain values for assertions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::client::testing {

// One object of the dump's "objects" list.
struct DumpObject {
    std::string kind;
    std::string image;
    std::string sequence;
    std::string text;
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
    double rotation = 0.0;
    double alpha = 0.0;
    bool visible = false;
};

struct Dump {
    long long time = 0;
    int screenW = 0;
    int screenH = 0;
    std::vector<DumpObject> objects;

    // The objects showing this image, in draw order.
    std::vector<DumpObject> beelden(std::string_view pad) const;
};

// Throws std::runtime_error for text that is not a dump.
Dump leesDump(std::string_view json);

} // namespace sw::client::testing
