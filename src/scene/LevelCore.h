#pragma once
// LevelCore: the state every level has, whatever gadgets it holds: the ropes and candies, the
// level time, the level's random streams, the dispatchers, the touch slots, the scores, the map, the
// effect pools, the camera and the curtains. GameScene keeps it as a private base, so only the
// scene's own files, its systems (friends of GameScene) and the tests' SceneAccess reach it.
#include <cstdint>

#include "framework/YArray.h"
#include "game/LevelRandom.h"
#include "graphics/particles/ParticleRandom.h"
#include "math/ValueTypes.h"
#include "scene/LevelEvents.h"
#include "scene/PlayerPowers.h"
#include "scene/SceneState.h"

class AnimationsPool;
class BaseElement;
class Bungee;
class Camera2D;
class Candy;
class ConstraintedPoint;
class Curtains;
class DelayedDispatcher;
class FingerCut;
class FireflyTouchableHint;
class GameScreenDelegate;
class Grab;
class Image;
class ParticlesSystem;
class PathDrawer;
class XMLNode;
class YUITouch;
template <class T> class YSet;

// A candy's children by id.
enum {
    CANDY_CHILD_FIRST_HALF = 0,
    CANDY_CHILD_SECOND_HALF = 1,
    CANDY_CHILD_BLINK = 2,
    CANDY_CHILD_DRIVEN = 4,
    CANDY_CHILD_WINGS = CANDY_CHILD_DRIVEN, // a driven candy's wings
    CANDY_CHILD_DOOR = 5,
    CANDY_CHILD_DISCO_GLOW = 6,
    CANDY_CHILD_DISCO_RAYS = 7,
    CANDY_CHILD_DISCO_COUNTER_RAYS = 8,
    CANDY_CHILD_DISCO_SPARKLE = 9,
};

class LevelCore {
public:
    // --- the map and the level's flags ---
    SceneState sceneState;
    XMLNode* mapNode; // retained
    Vector mapSize;
    int32_t designSpecial;
    bool firstMapLoad;
    bool mapLoaded;
    bool levelWon;
    bool timeStopped;
    bool inputLocked;
    bool replayWaiting;
    bool drawPaths;
    bool adEventSent;
    float adEventTimer;
    GameScreenDelegate* gameController; // weak

    // --- the level time ---
    float levelTime;
    int32_t stepCount;
    float lastStepDelta;
    // The step that decided the level (0 while it is undecided) and its levelTime: the win's
    // when levelWon is set, else the loss's.
    int32_t decidedStep;
    float decidedTime;
    // Every frame steps exactly 1/60 s while set.
    bool fixedDelta;

    // --- random streams ---
    // The stream the level's elements draw from, seeded at each load.
    LevelRandom levelRandom;
    // The level's decoration stream (particles, sparkles), seeded at each load. Bound on the
    // loading thread from the load on, and on any thread while the scene steps, takes a touch or
    // draws.
    ParticleRandom decorationRandom;

    // --- ropes, grabs and candies ---
    YArray<Grab>* grabs;
    YArray<Candy>* candies;
    YArray<ConstraintedPoint>* candyPoints;
    YArray<PathDrawer>* pathDrawers;
    Bungee* connectingRope; // retained
    bool connectingRopeBreakable;
    bool candiesEnabled;
    bool hasLasso;
    Vector candyPairOffset;
    float tiedTogetherWindow;
    bool wingsParticlesActive;
    ParticlesSystem* wingsParticles[2]; // weak: in animations while they run

    // --- scores and counters ---
    int32_t ropesCut;
    int32_t chainsCut;
    int32_t candiesEaten; // on this attempt: every load starts it at 0
    int32_t score;
    float timeBonus;

    // --- touches ---
    Vector touchPos[5];
    Vector touchDownPos[5];
    Vector prevTouchPos[5];
    bool touchActive[5];
    YArray<FingerCut>* fingerCuts[5]; // retained; a finger's trail, oldest piece first
    YSet<YUITouch>* replayTouchesBegan;     // retained
    YSet<YUITouch>* replayTouchesMoved;     // retained
    YSet<YUITouch>* replayTouchesEnded;     // retained
    YSet<YUITouch>* replayTouchesCancelled; // retained
    FireflyTouchableHint* fireflyHint;      // retained

    // --- dispatchers, effect pools, camera, curtains ---
    DelayedDispatcher* dispatcher;        // retained
    DelayedDispatcher* elementDispatcher; // retained
    Image* background;                    // child
    AnimationsPool* lowerAnimations;      // child
    AnimationsPool* upperAnimations;      // child
    AnimationsPool* animations;           // child
    AnimationsPool* overlayAnimations;    // retained, not a child
    Camera2D* camera;                     // retained
    Curtains* curtains;                   // retained

    // --- the player's powers: a mode of the whole level that only their own system sets ---
    PlayerPowers powers;
    // The head-up display's button of the powers, or null.
    BaseElement* powersButton() const;

    // --- what the gadget systems answer, added as the scene is built ---
    LevelEvents events;
};
