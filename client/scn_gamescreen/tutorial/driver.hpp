#pragma once

// The guided tour's driver: the overlay in which the loan shark speaks, the typewriter that
// types his lines on a fixed schedule, the buttons under them, the two pointers that show
// where to touch, the lock on the game screen and the ways the tour ends. What the tour says
// and which step follows which lives in stappen.*.
//
// The tour is idle, talking (introStap 0, only its own buttons act), guided (introStap 1-20:
// single controls of the game screen act at their steps) or closing (the 100 ms after a
// Close). Every timer of the tour is in its TimerGroup: a new stage cancels those of the
// stage before it, stopIntro cancels them all. It registers as the overlay "intro", so the
// back key ends it before the game screen goes.
//
// A stage's schedule, all times counted from the moment it begins: line 1 starts at the
// first-line delay f, line k at S(k-1) x typeTime + its offset (S being the running sum of
// the lines' lengths in bytes), and the closing event at Sn x typeTime + its offset. A line
// of L bytes types one byte every typeTime ms; a tick that ends inside a character of several
// bytes shows the text up to the character before it.

#include "display/group.hpp"
#include "display/image.hpp"
#include "display/shapes.hpp"
#include "display/sprite.hpp"
#include "display/text.hpp"
#include "geometry/vec2.hpp"
#include "input/touch_event.hpp"
#include "time/frame_handlers.hpp"
#include "time/ms.hpp"
#include "time/timer_group.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::client {

// The typewriter's tick.
inline constexpr Ms typeTime = 10;
// The overlay's growth at the start and every change of layout.
inline constexpr Ms introTweenMs = 500;
// After a Close, the game screen is given back this much later.
inline constexpr Ms introSluitMs = 100;
// The longest line of the tour, in characters; the lines' font is sized so that it fits.
inline constexpr std::size_t introMaxTekens = 47;

// Where the overlay stands, so that the part of the game screen the player needs stays free.
enum class IntroIndeling { midden, links, rechtsBoven, rechts };

// One line of a stage: its text and whether a paragraph break comes before it.
struct IntroRegel {
    std::string tekst;
    bool alineaErvoor = false;
};

// One screenful of the loan shark's talk.
struct IntroStadium {
    std::vector<IntroRegel> regels;
    IntroIndeling indeling = IntroIndeling::midden;
    // The first line's delay, the offsets of the later lines, and that of the closing event
    // (none: the stage ends only when something else begins the next one).
    Ms eersteVertraging = typeTime;
    std::vector<Ms> offsets;
    std::optional<Ms> sluitOffset;
    // Done at the start, after the stage before has been cleared.
    std::function<void()> bijStart;
    // Done when line `regel` (from 0) starts.
    std::optional<std::size_t> bijRegelIndex;
    std::function<void()> bijRegel;
    // The closing event: a button, a pointer or a step.
    std::function<void()> bijSluiten;
};

// When each line starts and when the closing event comes, from the stage's start.
struct IntroSchema {
    std::vector<Ms> regelStarts;
    std::optional<Ms> sluiten;
};
IntroSchema introSchema(const std::vector<std::size_t>& lengtes, Ms eersteVertraging,
                        const std::vector<Ms>& offsets, std::optional<Ms> sluitOffset);
// What a line shows after `bytes` ticks: its first bytes, ending before a character that is
// not complete yet.
std::string getypteTekst(std::string_view tekst, std::size_t bytes);

struct TutorialStaat {
    // The overlay and what stands in it.
    std::shared_ptr<Group> introGroup;
    std::shared_ptr<RoundedRect> introBack;
    std::shared_ptr<Image> loansharkPic;
    // The current stage's lines and buttons (sprites and their labels).
    std::vector<std::shared_ptr<Text>> regels;
    std::vector<std::shared_ptr<Object>> knoppen;
    IntroIndeling indeling = IntroIndeling::midden;
    float tekstGrootte = 0.0f;
    // The two pointers while they are shown; not part of the overlay.
    std::shared_ptr<Image> handPointer;
    std::shared_ptr<Image> trafficPointer;
    // The market's close began at step 4: its end moves the tour on (poort.cpp).
    bool marktSluitOpStap4 = false;
    // Talking, guided or closing.
    bool actief = false;
    // Every pending timer of the tour.
    TimerGroup timers;
    // Keeps the lock and steps the overlay behind a screen that opens over the game screen.
    FrameHandlerId wacht;

    TutorialStaat();

    TutorialStaat(const TutorialStaat&) = delete;
    TutorialStaat& operator=(const TutorialStaat&) = delete;
};

TutorialStaat& tutorialStaat();
bool introLoopt();

// Builds the overlay, locks the game screen and plays stage A. Does nothing while a tour
// runs. The game screen calls it 1000 ms after a new game is shown.
void showIntroduction();
// Clears the stage before and plays `stadium`.
void speelStadium(const IntroStadium& stadium);
// Clears the current stage: its pending timers, its lines and its buttons.
void wisStadium();

// The buttons of a stage's closing event, under the overlay's text column.
void maakIntroKnop(const std::string& label, std::function<void()> actie);
void maakJaNeeKnoppen(std::function<void()> ja, std::function<void()> nee);

// The final Close: the overlay goes, and 100 ms later the game screen is free again.
void sluitIntro(const TouchEvent& event);
// The Close after No: as sluitIntro, and the introduction is not offered again.
void touchIntroCloseNo(const TouchEvent& event);
// Ends a running tutorial at once: its timers, overlay and pointers go and introStap is 0.
// The setting `introduction` keeps its value.
void stopIntro();

// The hand pointer: its fingertip at `doel`, pointing in `richting` degrees (0 to the right,
// 90 down, 180 to the left, -90 up). Replaces the one shown, drawn above everything of the
// game screen, the keypad and the places included.
void toonHandPointer(Vec2 doel, float richting);
// Removes the hand pointer if one is shown.
void verwijderHandPointer();
// The point a player touches when following the hand pointer: just beyond its fingertip.
std::optional<Vec2> handPointerDoel();
// The road-sign arrow, its point at `doel`, pointing to the left.
void toonTrafficPointer(Vec2 doel);
void verwijderTrafficPointer();

} // namespace sw::client
