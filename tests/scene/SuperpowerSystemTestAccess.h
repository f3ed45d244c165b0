#pragma once
// What the scene tests set inside the superpower system, which keeps its state private. Header
// only; tests only.
#include <cstdint>

#include "framework/YObject.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/SuperpowerTip.h"
#include "graphics/animation/FlashAnimation.h"
#include "scene/SceneAccess.h"
#include "scene/SuperpowerSystem.h"

struct SuperpowerSystemTestAccess {
    // The bits alone, without what switching on or off does.
    static void setPowers(SuperpowerSystem& s, int32_t bits) { levelCore(s.scene_).powers = PlayerPowers::fromBits(bits); }
    static void setTimer(SuperpowerSystem& s, float timer) { s.timer_ = timer; }
    static void setDrag(SuperpowerSystem& s, bool drag) { s.drag_ = drag; }
    static void setUsed(SuperpowerSystem& s, bool used) { s.used_ = used; }
    // The flashes, the tip and the aura gone, as before a level is built.
    static void releaseEffects(SuperpowerSystem& s)
    {
        releaseAndClear(s.antimagnetFlash_);
        releaseAndClear(s.bounceFlash_);
        releaseAndClear(s.tip_);
        releaseAndClear(s.aura_);
    }
};
