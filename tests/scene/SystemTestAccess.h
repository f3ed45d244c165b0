#pragma once
// What the scene tests set inside the gadget systems, which keep their state private. Header only;
// scene tests only.
#include "scene/ClockSystem.h"
#include "scene/HiddenElementSystem.h"
#include "scene/SnowflakeSystem.h"
#include "scene/StarSystem.h"
#include "scene/SwitchSystem.h"

struct ClockSystemTestAccess {
    static void setHeld(ClockSystem& s, bool held) { s.held_ = held; }
    static void setTurn(ClockSystem& s, float turn) { s.turn_ = turn; }
    static void setSoundPlaying(ClockSystem& s, bool playing) { s.soundPlaying_ = playing; }
};

struct HiddenElementSystemTestAccess {
    static void setBlueStarTaken(HiddenElementSystem& s, bool taken) { s.blueStarTaken_ = taken; }
};

struct SwitchSystemTestAccess {
    static void setMagnetActive(SwitchSystem& s, bool active) { s.magnetActive_ = active; }
    static void setMagnetLatched(SwitchSystem& s, bool latched) { s.magnetLatched_ = latched; }
};

struct StarSystemTestAccess {
    static void setStarsCollected(StarSystem& s, int32_t n) { s.starsCollected_ = n; }
};

struct SnowflakeSystemTestAccess {
    static void setSnowflakesCollected(SnowflakeSystem& s, int32_t n) { s.snowflakesCollected_ = n; }
};
