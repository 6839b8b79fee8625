#pragma once

// The client's own dice: the player's shots and flights are rolled here. A test puts in a
// worp of its own to choose every roll.
//
//     if (gooiDobbelsteen() <= kans) raak();

#include <functional>
#include <random>

namespace sw::client {

struct Dobbelsteen {
    // Answers 1 to 100; empty = the app's own random source.
    std::function<int()> worp;
    std::mt19937 bron{std::random_device{}()};
};

// A whole number from 1 to 100. A test's worp outside that range is clamped into it.
int gooiDobbelsteen();

} // namespace sw::client
