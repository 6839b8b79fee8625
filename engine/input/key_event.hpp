#pragma once

#include <functional>
#include <string>

namespace sw {

enum class KeyPhase { down, up };

// "down", "up".
const char* keyPhaseName(KeyPhase phase);

// A hardware key. Names: "back" (Android's back key, and Escape on a computer), "volumeUp",
// "volumeDown", and the other sound keys "mute", "audioPlay", "audioStop", "audioNext",
// "audioPrev", "audioRewind", "audioFastForward"; any other key by SDL's key name ("Return",
// "Backspace", "Tab", "A", "F1", ...).
struct KeyEvent {
    std::string name;
    KeyPhase phase = KeyPhase::down;
    // The key that made the event, by SDL's key name ("Escape", "AC Back", "Return"), so a
    // listener can tell a computer's Escape from the phone's back key. "" for the phone's keys
    // as a script or a test names them ("back", "volumeUp", "volumeDown").
    std::string key;
};

// The event of a key named either way: the engine's own names ("back", "volumeUp",
// "volumeDown", the sound keys) are the phone's keys; any other name is SDL's, and "Escape"
// and "AC Back" become "back", "VolumeUp" and "VolumeDown" the volume keys, "Mute",
// "AudioMute", "AudioPlay", "AudioStop", "AudioNext", "AudioPrev", "AudioRewind" and
// "AudioFastForward" the other sound keys.
KeyEvent keyEventNamed(const std::string& name, KeyPhase phase);

// The keys of the system's sound (volume, mute, the media keys), which an app leaves to the
// system by not consuming them.
bool isSoundKey(const std::string& name);

// Returns true to consume the key; an unconsumed key is left to the system (volume keys).
using KeyHandler = std::function<bool(const KeyEvent&)>;

// Text typed on a computer's keyboard (SDL's text input), UTF-8. One press may type several
// characters (a dead key and its letter, an input method). Phones send none: the game types
// with keys of its own there.
struct TextEvent {
    std::string text;
};

// What an open input widget does with the computer's keyboard: its keys (return true to
// consume one, so the key handler does not see it) and the text typed. Either may be empty.
struct KeyListener {
    std::function<bool(const KeyEvent&)> key;
    std::function<bool(const TextEvent&)> text;
};

} // namespace sw
