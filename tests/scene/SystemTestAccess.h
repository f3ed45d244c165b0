/*
 * Static setters write one value each straight into a system's private members, so a test can
 * begin from a state that would take long play to reach. Nothing else happens on such a write: no
 * sound, animation or event follows, and the effects show only when the test then presses, steps
 * or calls the system. The structs hold no state and sit in the global namespace; a system has to
 * befriend its struct by that exact name, so the two are renamed together.
 */
#pragma once
// What the scene tests set inside the gadget systems, which keep their state private. Header only;
// scene tests only.
#include "scene/ClockSystem.h"
#include "scene/Creatures.h"
#include "scene/HiddenElementSystem.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SnowflakeSystem.h"
#include "scene/StarSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/TutorialSystem.h"

struct ClockSystemTestAccess {
    static void setHeld(ClockSystem& s, bool held) { s.held_ = held; }
    static void setTurn(ClockSystem& s, float turn) { s.turn_ = turn; }
    static void setSoundPlaying(ClockSystem& s, bool playing) { s.soundPlaying_ = playing; }
};

struct HiddenElementSystemTestAccess {
    static void setBlueStarTaken(HiddenElementSystem& s, bool taken) { s.blueStarTaken_ = taken; }
};

struct SwitchSystemTestAccess {
    // Changes the flag only: unlike a press of the switch, it starts no idle loop and shows no
    // effect.
    static void setMagnetActive(SwitchSystem& s, bool active) { s.magnetActive_ = active; }
    // A press that switches the magnet on clears this again.
    static void setMagnetLatched(SwitchSystem& s, bool latched) { s.magnetLatched_ = latched; }
};

struct ShieldTriggerSystemTestAccess {
    static void setShieldedTarget(ShieldTriggerSystem& s, int32_t target) { s.shieldedTarget_ = target; }
    // The index must lie within shieldTimers_, as it is used as given.
    static void setShieldTimers(ShieldTriggerSystem& s, int which, float t) { s.shieldTimers_[which] = t; }
};

struct StarSystemTestAccess {
    static void setStarsCollected(StarSystem& s, int32_t n) { s.starsCollected_ = n; }
    static void setStarBonus(StarSystem& s, float bonus) { s.starBonus_ = bonus; }
};

struct SnowflakeSystemTestAccess {
    static void setSnowflakesCollected(SnowflakeSystem& s, int32_t n) { s.snowflakesCollected_ = n; }
};

struct CreaturesTestAccess {
    static void setChatPending(Creatures& c, bool pending) { c.chatPending_ = pending; }
    static void setChatDirection(Creatures& c, int32_t direction) { c.chatDirection_ = direction; }
    static void setGreetingPending(Creatures& c, bool pending) { c.greetingPending_ = pending; }
    static void setSleepAfterHat(Creatures& c, bool sleep) { c.sleepAfterHat_ = sleep; }
    static void setBasicMouthOpen(Creatures& c, bool open) { c.basicMouthOpen_ = open; }
    static void setBasicMouthTimer(Creatures& c, float t) { c.basicMouthTimer_ = t; }
    static void setBasicIdleCountdown(Creatures& c, int32_t n) { c.basicIdleCountdown_ = n; }
    // Once this is true, a press no longer switches the magnet on.
    static void setBasicAte(Creatures& c, bool ate) { c.basicAte_ = ate; }
    static void setAncestorAte(Creatures& c, bool ate) { c.ancestorAte_ = ate; }
    static void setGlowState(Creatures& c, int32_t state) { c.glowState_ = state; }
    static void setGlowTimer(Creatures& c, float t) { c.glowTimer_ = t; }
};

struct TutorialSystemTestAccess {
    static void setTutorialActive(TutorialSystem& s, bool active) { s.tutorialActive_ = active; }
};
