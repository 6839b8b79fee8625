/*
 * Turns key names into KeyEvents through one table, soundKeys: keyEventNamed() searches it by SDL
 * name to translate a key, and isSoundKey() searches it by engine name to recognise one. Names
 * must match exactly, case included.
 */
#include "input/key_event.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace sw {

const char* keyPhaseName(KeyPhase phase) {
    return phase == KeyPhase::down ? "down" : "up";
}

namespace {

struct SoundKey {
    std::string_view engine;
    std::string_view sdl;
};

// The sound keys by the engine's name and SDL's.
constexpr std::array<SoundKey, 10> soundKeys{{{"volumeUp", "VolumeUp"},
                                              {"volumeDown", "VolumeDown"},
                                              {"mute", "Mute"},
                                              {"mute", "AudioMute"},
                                              {"audioPlay", "AudioPlay"},
                                              {"audioStop", "AudioStop"},
                                              {"audioNext", "AudioNext"},
                                              {"audioPrev", "AudioPrev"},
                                              {"audioRewind", "AudioRewind"},
                                              {"audioFastForward", "AudioFastForward"}}};

} // namespace

bool isSoundKey(const std::string& name) {
    return std::any_of(soundKeys.begin(), soundKeys.end(),
                       [&name](const SoundKey& k) { return k.engine == name; });
}

KeyEvent keyEventNamed(const std::string& name, KeyPhase phase) {
    // Engine names are tested first and leave key empty, which sets them apart from translated
    // ones: "back" gives {"back", phase, ""}, while "Escape" gives {"back", phase, "Escape"}.
    if (name == "back" || isSoundKey(name)) return {name, phase, ""};
    if (name == "Escape" || name == "AC Back") return {"back", phase, name};
    for (const SoundKey& k : soundKeys) {
        // "Mute" and "AudioMute" both give the name "mute"; key still tells which of the two it
        // was.
        if (k.sdl == name) return {std::string(k.engine), phase, name};
    }
    return {name, phase, name};
}

} // namespace sw
