#pragma once

// The game's own on-screen keyboard: four rows of keys that slide up over the lower part of
// the screen and type into an input field of the caller's (the login and register forms).
//
// On a computer the real keyboard types into the field too, while the on-screen keyboard is
// open, by the same rules as touching its keys: a letter is its key (a capital when the
// capitals are on, or when it was typed as one), digits, "." and the space are theirs,
// Backspace is "Backspace", Tab and Enter are "Volgende" (when the field offers it). Other
// characters are not on the keys and type nothing; Escape stays the back key.
//
// The field shows the end of its text: a text wider than its frame scrolls to the left, so
// the last characters typed stay in view and nothing runs past the frame.

#include "display/group.hpp"
#include "display/shapes.hpp"
#include "display/text.hpp"
#include "geometry/color.hpp"
#include "geometry/vec2.hpp"
#include "input/key_event.hpp"
#include "input/touch_event.hpp"
#include "time/timer_group.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sw::client {

// An input field: the text object on the screen and the properties the keyboard reads.
// The screen that owns the field fills them in; the keyboard changes `keyboardtext` and the
// shown text, its anchor and position.
struct KeyboardVeld {
    // The shown text.
    std::shared_ptr<Text> tekst;
    // The real text typed so far.
    std::string keyboardtext;
    // "text", or "password" for a masked field.
    std::string keyboardtype = "text";
    // The field's frame; the keyboard sets its outline colour.
    std::shared_ptr<Object> keyboardBack;
    Color keyboardBackStroke = Color::black();
    Color keyboardBackStrokeActive = Color::rgb(1.0f, 0.0f, 0.0f);
    bool keyboardPrevActive = false;
    std::function<void()> keyboardPrevAction;
    bool keyboardNextActive = false;
    std::function<void()> keyboardNextAction;
    // The most characters the field takes; 0 = no limit. Keys typed past it type nothing.
    std::size_t keyboardMaxLengte = 0;
};

// The labels of the four rows of keys, left to right.
extern const std::array<std::vector<std::string>, 4> keyboardKeysArr;

// The keyboard's state; keyboardActive, which other modules read, lives in app().hoofd.
struct KeyboardStaat {
    std::shared_ptr<KeyboardVeld> keyboardInputTarget;
    // The field's alignment point (0..1 of its box) and where that point stays.
    Vec2 keyboardinputAlign;
    float keyboardinputX = 0.0f;
    float keyboardinputY = 0.0f;
    bool keyboardPrevActive = false;
    std::function<void()> keyboardPrevAction;
    bool keyboardNextActive = false;
    std::function<void()> keyboardNextAction;
    // "on": the next letter is a capital.
    std::string keyboardCaps = "off";
    std::shared_ptr<Group> keybGroup;
    std::shared_ptr<Rect> keyboardCloseBack;
    // Per row and key: the face, its three bevel rectangles and its label (a text or an image).
    std::vector<std::vector<std::shared_ptr<Rect>>> keyboardKeys;
    std::vector<std::vector<std::shared_ptr<Rect>>> keyboardKeysShadowA;
    std::vector<std::vector<std::shared_ptr<Rect>>> keyboardKeysShadowB;
    std::vector<std::vector<std::shared_ptr<Rect>>> keyboardKeysShadowC;
    std::vector<std::vector<std::shared_ptr<Object>>> keyboardKeysText;
    // True for 100 ms after the keyboard was opened or moved to another field.
    bool maakKeyboardOpen = false;
    // Every pending timer of the keyboard: the one that clears maakKeyboardOpen, the close
    // that a touch above the keyboard asks for, and a closed keyboard's last steps. Opening a
    // keyboard cancels the step that forgets the closed one's field, so it touches only the
    // keyboard that was closed.
    TimerGroup timers;
    TimerHandle maakOpenTimer;
    TimerHandle vergeetTimer;
    // The computer's keyboard, held while the keyboard is open.
    std::shared_ptr<const KeyListener> echtToetsenbord;

    KeyboardStaat();
    KeyboardStaat(const KeyboardStaat&) = delete;
    KeyboardStaat& operator=(const KeyboardStaat&) = delete;
};

// The keyboard state of the running app. keyboardActive lives with the app-level variables
// (app().hoofd), since the back key and the screens read it.
KeyboardStaat& toetsenbord();

// The top-left alignment point, as the login screens use it.
inline constexpr Vec2 uitlijningLinksBoven{0.0f, 0.0f};

// Opens the keyboard for `veld`, or moves the open keyboard to it. `uitlijning`, x and y say
// where the field's text stays fixed when it changes.
void showKeyboard(const std::shared_ptr<KeyboardVeld>& veld, Vec2 uitlijning, float x, float y);
// Closes the keyboard; does nothing when it is closed.
void killKeyboard();
// The touch handler of every key.
bool touchKeyboardButton(const TouchEvent& event);
// What a key does when a touch ends on it, by its label ("Q", "7", "Shift", "Backspace",
// "Spatie", "Vorige", "Volgende"); the computer's keyboard types through it too.
void drukToets(const std::string& label);

} // namespace sw::client
