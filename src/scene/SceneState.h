#pragma once
// Whether the level takes touches. The digest writes it as its int.
#include <cstdint>

enum class SceneState : int32_t {
    Play = 0,
    // Until the creature's start ends (on a level that teaches the powers, until they are on),
    // and after the level is decided.
    Locked = 1,
    // Unlocked while a finger was down: play resumes when the last finger lifts.
    WaitingForTouchEnd = 2,
};
