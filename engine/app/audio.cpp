/*
 * Pauses the playing channels when the app leaves and resumes just those on its return;
 * suspendedNow_ pairs the two calls.
 */
#include "app/audio.hpp"

namespace sw {

void Audio::suspend() {
    if (suspendedNow_) return;
    suspendedNow_ = true;
    suspended_.clear();
    for (int channel = 1; channel <= channels; ++channel) {
        // With channel 2 playing and 5 paused, only 2 is noted.
        if (isPlaying(channel) && !isPaused(channel)) {
            pause(channel);
            suspended_.push_back(channel);
        }
    }
}

void Audio::resumeSuspended() {
    if (!suspendedNow_) return;
    suspendedNow_ = false;
    for (const int channel : suspended_)
        resume(channel);
    suspended_.clear();
}

} // namespace sw
