#pragma once

// The city map and travel. A touch on a district's hit blocks asks the server for the trip
// ("verplaats"); its answer starts the marker's even-speed move over the travel time, and on
// arrival the client takes over the district and the money of that answer and reports the
// arrival ("aangekomen"), whose answer may start a fight.
//
// A trip: idle -> asked ("verplaats" sent; no second trip starts) -> moving (marker tweening,
// markerOnTheMove) -> arrived ("aangekomen" sent) -> idle. A teardown cancels the arrival
// timer, so a trip under way never acts on a removed screen.

#include "display/group.hpp"
#include "display/image.hpp"
#include "display/shapes.hpp"
#include "geometry/vec2.hpp"
#include "input/touch_event.hpp"
#include "net/xml_tree.hpp"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sw::client {

struct Wijk {
    int nummer;
    std::string_view sleutel;
    // The marker's place, in fractions of the map.
    float markerX;
    float markerY;
};

// The districts (`plaatsen`), in number order.
inline constexpr std::array<Wijk, 8> plaatsen{{
    {1, "spangen", 0.11f, 0.20f},
    {2, "tussendijken", 0.17f, 0.30f},
    {3, "cs", 0.44f, 0.07f},
    {4, "oudewesten", 0.41f, 0.19f},
    {5, "dijkzigt", 0.41f, 0.33f},
    {6, "tarwewijk", 0.58f, 0.69f},
    {7, "zuidplein", 0.61f, 0.85f},
    {8, "hillesluis", 0.85f, 0.69f},
}};

// The key of a district number, and back (`plaatstonr`); "" and 0 for what is no district.
std::string_view plaatsSleutel(int nummer);
int plaatstonr(std::string_view sleutel);
// Units of distance between two districts; 0 for the same or an unknown one.
int afstand(std::string_view van, std::string_view naar);
// The travel time in ms by the means of transport in use: 100 ms for the same district.
long long berekenSnelheid(std::string_view van, std::string_view naar);

struct KaartStaat {
    std::shared_ptr<Group> kaartLaag;
    // The map's frame on the screen.
    float kaartX = 0.0f;
    float kaartY = 0.0f;
    float kaartW = 0.0f;
    float kaartH = 0.0f;
    std::map<std::string, std::shared_ptr<Image>, std::less<>> mapPress;
    // The hit blocks per district number.
    std::map<int, std::vector<std::shared_ptr<Rect>>> square;
    std::shared_ptr<Image> marker;
    std::shared_ptr<Image> gameLogo;
    // What a rival took on the trip under way, told once the arrival names him.
    long long beroofd = 0;
};

KaartStaat& kaartStaat();

// A point of the map given in fractions, and one in map pixels (640 x 480).
Vec2 kaartFractie(float fx, float fy);
Vec2 kaartPixel(float px, float py);

// Builds the map in a new map layer on top of `scherm`.
void maakKaart(Group& scherm);
// Creates one district's hit blocks.
void plaatsBlokken(std::string_view sleutel);
// Makes `blok` one of district `wijk`'s hit blocks, a button: the district's pressed look while
// touched, the trip when the touch ends on it.
void maakWijkKnop(const std::shared_ptr<Object>& blok, int wijk);
// Asks for a trip to the district; nothing for the district the player is in.
void mapMover(int wijk);
void mapMoveListener(const net::XmlElement& root);
void mapAangekomen(const net::XmlElement& root);
// Moves the game logo back to the top centre, where the front scenes' logo stands.
void stuurGameLogoTerug(long long ms);

} // namespace sw::client
