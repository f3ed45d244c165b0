/*
 * Stores the systems by value in a base class of the scene and hands them out by reference, one
 * accessor to a member. The scene passes its own type as the template argument, which lets the
 * base convert itself to that scene and give it to each constructor. Some constructors use the
 * scene at once: those of ShieldTriggerSystem and SnailSystem register on the core's events, so
 * the core has to be built before this base is.
 */
#pragma once
// Every system a scene owns: one per gadget kind, and the creatures. The scene derives from this;
// each system holds the scene it serves, so it is built with the scene and lives as long.
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/BouncerSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/ClockSystem.h"
#include "scene/Creatures.h"
#include "scene/FanSystem.h"
#include "scene/HiddenElementSystem.h"
#include "scene/LaserSystem.h"
#include "scene/PumpSystem.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SnailSystem.h"
#include "scene/SnowflakeSystem.h"
#include "scene/SockSystem.h"
#include "scene/SpikeSystem.h"
#include "scene/StarSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/TutorialSystem.h"
#include "scene/WaterSystem.h"
#include "scene/rockets/RocketSystem.h"

template <class Scene> class SceneSystems {
public:
    ClockSystem& clockSystem() { return clockSystem_; }
    ShieldTriggerSystem& shieldTriggerSystem() { return shieldTriggerSystem_; }
    HiddenElementSystem& hiddenElementSystem() { return hiddenElementSystem_; }
    SwitchSystem& switchSystem() { return switchSystem_; }
    SpikeSystem& spikeSystem() { return spikeSystem_; }
    BouncerSystem& bouncerSystem() { return bouncerSystem_; }
    AxeSystem& axeSystem() { return axeSystem_; }
    BombSystem& bombSystem() { return bombSystem_; }
    LaserSystem& lasers() { return laserSystem; }
    WaterSystem& waterSystem() { return water; }
    FanSystem& fanSystem() { return fans; }
    BubbleSystem& bubbleSystem() { return bubbles; }
    SockSystem& sockSystem() { return socks; }
    PumpSystem& pumpSystem() { return pumps; }
    SnailSystem& snailSystem() { return snails; }
    RocketSystem& rocketSystem() { return rocketSystem_; }
    SuperpowerSystem& superpowerSystem() { return superpowerSystem_; }
    StarSystem& starSystem() { return stars_; }
    SnowflakeSystem& snowflakeSystem() { return snowflakes_; }
    TutorialSystem& tutorialSystem() { return tutorials_; }
    Creatures& creatures() { return creatures_; }

protected:
    // Members are built in the order they are declared here and destroyed in reverse. What a
    // constructor registers on the core's events is therefore registered in this order too, and
    // moving a line moves its registration.
    ClockSystem clockSystem_{scene()};
    ShieldTriggerSystem shieldTriggerSystem_{scene()};
    HiddenElementSystem hiddenElementSystem_{scene()};
    SwitchSystem switchSystem_{scene()};
    SpikeSystem spikeSystem_{scene()};
    BouncerSystem bouncerSystem_{scene()};
    AxeSystem axeSystem_{scene()};
    BombSystem bombSystem_{scene()};
    LaserSystem laserSystem{scene()};
    WaterSystem water{scene()};
    FanSystem fans{scene()};
    BubbleSystem bubbles{scene()};
    SockSystem socks{scene()};
    PumpSystem pumps{scene()};
    SnailSystem snails{scene()};
    RocketSystem rocketSystem_{scene()};
    SuperpowerSystem superpowerSystem_{scene()};
    StarSystem stars_{scene()};
    SnowflakeSystem snowflakes_{scene()};
    TutorialSystem tutorials_{scene()};
    Creatures creatures_{scene()};

private:
    // The cast holds only when Scene itself derives from SceneSystems<Scene>. It runs from the
    // member initializers, before the scene's own members exist, so a system's constructor may
    // keep the reference but must not touch those members.
    Scene& scene() { return static_cast<Scene&>(*this); }
};
