#pragma once
// GameScene: the play field of one level. The game screen makes one per visit of a pack and
// builds every level, restart and next level into it with loadMap; the level's elements, ropes and
// creatures live in its lists until the next load. Main thread only.
// Its files by concern, the level core and the gadget systems: src/scene/README.md.
#include <cstdint>
#include <string>

#include "framework/YArray.h"
#include "graphics/element/BaseElement.h"
#include "graphics/particles/ParticleSystemDelegate.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "math/ValueTypes.h"
#include "game/GameSceneDelegate.h"
#include "game/LevelRandom.h"
#include "graphics/particles/ParticleRandom.h"
#include "game/gadgets/RocketElementDelegate.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/BouncerSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/ClockSystem.h"
#include "scene/Creatures.h"
#include "scene/FanSystem.h"
#include "scene/FireflyTouchableHint.h"
#include "scene/HiddenElementSystem.h"
#include "scene/LevelBuilder.h"
#include "scene/LevelCore.h"
#include "scene/PumpSystem.h"
#include "scene/SceneState.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SnailSystem.h"
#include "scene/SnowflakeSystem.h"
#include "scene/SockSystem.h"
#include "scene/SpikeSystem.h"
#include "scene/StarSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/TutorialSystem.h"
#include "scene/LaserSystem.h"
#include "scene/WaterSystem.h"
#include "scene/rockets/RocketSystem.h"

class Bungee;
class Candy;
class ConstraintedPoint;
class FlashAnimation;
class GameScreenDelegate;
class Grab;
class Image;
class Laser;
class LevelHint;
class Mover;
class ParticlesSystem;
class Rocket;
class TutorialImage;
class XMLNode;
class YMapLoader;
class YDictionary;
class YString;

namespace MapCheck {
struct Result;
}

class GameScene : public BaseElement,
                  public TimelineDelegate,
                  public RocketElementDelegate,
                  public ParticleSystemDelegate,
                  public FireflyTouchableHintDelegate,
                  public GameSceneDelegate,
                  private LevelCore {
public:
    Y_OBJECT_ALLOC(GameScene)

    // --- BaseElement ---

    // Does nothing: a scene is made with initWithPack.
    GameScene* init() override { return this; }
    void dealloc() override;
    void draw() override;
    // The curtains, the hint replay around one fixed 1/60 s step, then syncDrawState.
    void update(float dt) override;
    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    // --- its own operations ---

    // The pack's background, the effect pools, camera, layers and the star counter.
    virtual GameScene* initWithPack(int pack);
    // The creatures' idle cycles and their animations' ends, the scripted animations' ends.
    void timelinereachedKeyFramewithIndex(Timeline* timeline, KeyFrame* keyFrame, int index) override;
    void timelineFinished(Timeline* timeline) override;
    // Lets go of whatever the rocket still carries.
    void exhausted(Rocket* rocket) override { rocketSystem_.exhausted(rocket); }
    // 0 while the superpowers are off.
    int getSuperpowerState() override { return superpowerSystem_.powers().bits(); }
    YArray<Candy>* getCandies() override { return candies; }
    // The end of the wing-break particles: the effects pool lets them go.
    void particlesFinished(ParticlesSystem* particles) override;
    // A segment of a replay firefly's flight, drawn as a cut trail of touch index touchIndex.
    void onFlyTail(Vector from, Vector to, int touchIndex) override;

    // The owning game screen (weak).
    void setGameController(GameScreenDelegate* controller) { gameController = controller; }
    // The map loader of the level this scene plays, retained; its pack and level are the scene's.
    void setMapLoader(YMapLoader* loader);
    bool currentPackAndLevel(int& pack, int& level) override;
    // The disco tune fades under the result screen; a pause silences it at once.
    void fadeOutLaserMusic(float dt);
    void setLaserPauseEnabled(bool paused);
    // False, the scene untouched, for a map the check refuses (first error on stderr); false and
    // an empty scene when a signal to end came during the build.
    bool loadMap(XMLNode* root);
    // The same for a map already checked: its verdict stands for the check.
    bool loadMap(XMLNode* root, const MapCheck::Result& verdict);
    // Empties the scene after a level; the creatures stay, hidden, until the next load.
    void clearScene();
    // Pauses or resumes the creatures' movers.
    void setPauseEnabled(bool paused);
    // Stops every looped sound of the level; onResume starts those of live elements again.
    void stopGameSounds();
    void onResume();

    // The physics point of candy slot i (0 to 6); null for any other i or an empty slot.
    ConstraintedPoint* getCandyMatPoint(int i) override;
    // Cuts the ropes of object i (candies 0-6, bombs 7-11, axes 12-16) and, for candies 0 and 1,
    // the joining rope; `immediate` drops them at once instead of fading.
    void releaseRopeForTheCandy(int i, bool immediate) override;
    // Enables or disables candies 0 and 1.
    void setCandiesEnabled(bool enabled);
    // Plays candy i's blink; i names a candy that exists.
    void doCandyBlink(int i);
    // Stops the wings' and the carried rocket's loops of every candy.
    void stopCandySounds();

    // --- supporting operations of loading ---

    // "first" 0, "second" 1, anything else -1.
    static int candyIndexFromString(YString* word) { return LevelBuilder::candyIndexFromString(word); }


    // --- fields ---

    SceneState sceneState;

    // --- Step ---

    // One fixed step (the stage table): dt the frame's delta, step the fixed 1/60 s.
    void simulationStep(float dt, float step, bool checkCandyPairs);
    // While a hint replay waits for the player: only the trails fade and the firefly moves.
    void replaySimulationStep(float dt);
    // Every frame steps exactly 1/60 s while set (recording or replaying a solution).
    void setFixedDelta(bool fixed) { fixedDelta = fixed; }

    // Candy loss, rope release and the shared handlers.
    // Breaks the first candy (not a disco ball) found off the screen area, and starts the loss.
    void checkCandyIsOutOfScreen();
    // Above -140, below H + 200, left of -W, right of 2W; wider margins unless strict.
    bool pointOutOfScreen(Vector p, bool strict);
    void breakWingsForCandy(Candy* candy, bool withEffects);
    // The candy of the slot breaks and the level is lost, unless it is a disco ball.
    void breakCandy(int slot, bool withEffects);
    // Pushes two points closer than minDistance apart, bouncing them off each other when they
    // meet fast enough.
    void handleCandyIntersection(ConstraintedPoint* a, ConstraintedPoint* b, float minDistance);
    // Empties the candy slot for the rest of the level.
    void removeCandyPoint(int slot);
    // Nothing holds the candy of that point: no uncut grab rope, bubble or rocket.
    bool isCandyInFreeFall(ConstraintedPoint* p);

    // Win, loss and the scripted animations.
    void gameWonIm();
    void gameLoseIm();
    // The delayed calls: the result reaches the game screen (target) through these.
    static void gameWon(void* controller, YObject* scene);
    static void gameLose(void* controller, YObject* scene);

    // --- Superpowers and analytics ---

    // The level's analytics parameters: "level", "pack", "level_pack", "best_result", "tries".
    // Autoreleased.
    YDictionary* getLevelEventParams();
    // At the end of every level: the chains cut go to the active challenge.
    void postLevelAnalytics();
    // The loss event, after the game screen has heard of the loss.
    void logLevelLost();

    // What drawing sets that the rules read, for every element drawn or not, at the end of every
    // update: a run plays the same painted or not.
    void syncDrawState();
    // MD5 (32 lower-case hex digits) of the state the rules read and write; drawing never
    // changes it.
    std::string stateDigest();

    // --- Touches and cutting ---

    // Angles in degrees. The turn brought into [-180, 180], ±180 keeping their sign.
    static void recalcCandyRotateDelta(float* delta);
    // `angle` moved by whole turns to the one nearest to `target`.
    static float nearestAngleToFrom(float target, float angle);
    // The angle between a and b, 0 to 180.
    static float minAngleBetweenAandB(float a, float b);
    // Cuts the ropes the swipe from start to end crosses; the number cut.
    int cutWithLine1OrLine2Immediate(Vector start, Vector end, bool immediate);
    // The five fingers' trails as white ribbons, in world points.
    void drawCuts();
    // Fades the trails by dt of frame time; a piece lives 0.1 s.
    void fadeCutTrails(float dt);

    // --- Drawing and gadget handlers ---



    // --- The level's own state ---

    // The lasers: their list, their music and their hooks.
    LaserSystem& lasers() { return laserSystem; }

    // --- Gadgets in the step ---


protected:
    // The stages with rules here.
    void stageTimers(float dt, float step);
    void stageCutTrails(float dt);
    void stageDecor(float dt);
    void stageConnectingRopeTurn();
    void stageGrabs(float step);
    void stageWings();
    void stagePathDrawers(float dt);
    void stageCandyContacts();
    void stageCandies(float dt);
    void stageConnectingRope(float step);
    void stageLayers(float dt);
    void stageWingedGlue();
    void stageIntegration(float step);
    void stageDispatchers(float dt, float step);
    void stageFingerEffects(float dt);
    void stageFreeze();

    // The object turns with the rope that holds it (stages 5 and 6).
    void followRope(Bungee* rope, float* rotation, float* spin, bool* turned);
    // Ties an auto-rope from the grab to the point of object `index`.
    void tieRope(Grab* grab, ConstraintedPoint* point, int index, float length);

    // The hint replay around the step.
    LevelHint* levelHint();
    void handOverReplayTouches();
    void recordOrForceCandies(LevelHint* hint);
    void collectReplayTouches(LevelHint* hint, float from, float to);



    // Movers of map objects: doubled about their first point, with a trail when drawPaths.
    void finishMover(Mover* mover, XMLNode* node) { LevelBuilder::finishMover(*this, mover, node); }
    // The kinds of the passes, one creation rule each.

    // --- Touches and cutting ---
    // Touch down's gadget rules, in their order; true when one took the touch.
    bool offerTouchToGadgets(Vector w, float x, float y, int touchIndex);
    // The lasso thrown between candies 0 and 1 when the touch lands on one of them.
    void throwLassoFrom(Candy* candy, Vector w);
    // A move of a finger that owns no gadget: the new trail piece, and the trail's cuts.
    void swipe(Vector w, int touchIndex);

    // systems: traps, switches, weights
public:
    ClockSystem& clockSystem() { return clockSystem_; }
    ShieldTriggerSystem& shieldTriggerSystem() { return shieldTriggerSystem_; }
    HiddenElementSystem& hiddenElementSystem() { return hiddenElementSystem_; }
    SwitchSystem& switchSystem() { return switchSystem_; }
    SpikeSystem& spikeSystem() { return spikeSystem_; }
    BouncerSystem& bouncerSystem() { return bouncerSystem_; }
    AxeSystem& axeSystem() { return axeSystem_; }
    BombSystem& bombSystem() { return bombSystem_; }
    // Whether a candy took the level's blue star.
    bool blueStarTaken() const { return hiddenElementSystem_.blueStarTaken(); }

    // 0 to bound - 1 from the level's stream.
    int randomInt(uint32_t bound) { return static_cast<int>(levelRandom.uniform(bound)); }

private:
    friend class ShieldTriggerSystem;
    friend class HiddenElementSystem;
    friend class SwitchSystem;
    friend class SpikeSystem;
    friend class BouncerSystem;
    friend class AxeSystem;
    friend class BombSystem;
    friend class LaserSystem;

    ClockSystem clockSystem_{*this};
    ShieldTriggerSystem shieldTriggerSystem_{*this};
    HiddenElementSystem hiddenElementSystem_{*this};
    SwitchSystem switchSystem_{*this};
    SpikeSystem spikeSystem_{*this};
    BouncerSystem bouncerSystem_{*this};
    AxeSystem axeSystem_{*this};
    BombSystem bombSystem_{*this};

    YMapLoader* levelLoader = nullptr; // retained
    LaserSystem laserSystem{*this};
    // systems: air, socks, rockets
public:
    WaterSystem& waterSystem() { return water; }
    FanSystem& fanSystem() { return fans; }
    BubbleSystem& bubbleSystem() { return bubbles; }
    SockSystem& sockSystem() { return socks; }
    PumpSystem& pumpSystem() { return pumps; }
    SnailSystem& snailSystem() { return snails; }

private:
    // Loading's helpers they use: the map's size, the finish of a mover.
    friend class WaterSystem;
    friend class SockSystem;
    friend class PumpSystem;
    WaterSystem water{*this};
    FanSystem fans{*this};
    BubbleSystem bubbles{*this};
    SockSystem socks{*this};
    PumpSystem pumps{*this};
    SnailSystem snails{*this};
    // systems: LOAD
private:
    // Builds each level loadMap accepts.
    friend class LevelBuilder;
    // systems: ROCK
public:
    RocketSystem& rocketSystem() { return rocketSystem_; }

private:
    // Loading's helper it uses: the finish of a mover.
    friend class RocketSystem;
    RocketSystem rocketSystem_{*this};

    // systems: CORE
public:
    // The level core, to read: the map, the clock, the scores, the ropes and candies, the flags.
    const LevelCore& core() const { return *this; }
    // The game screen's resets: no replay waits for the player; no finger is down.
    void clearReplayWait() { replayWaiting = false; }
    void clearTouches() { for (bool& down : touchActive) down = false; }

private:
    friend class ClockSystem;
    friend class FanSystem;
    friend class BubbleSystem;
    friend class SnailSystem;
    friend struct SceneAccess; // the tests' fixture
    // systems: SUPR
public:
    SuperpowerSystem& superpowerSystem() { return superpowerSystem_; }
    // The game screen's superpower button.
    bool toggleSuperpowers() { return superpowerSystem_.toggleSuperpowers(); }

private:
    friend class SuperpowerSystem;
    SuperpowerSystem superpowerSystem_{*this};

    // systems: STT
public:
    StarSystem& starSystem() { return stars_; }
    int32_t starsCollected() const { return stars_.starsCollected(); }
    BaseElement* hudStarsLayer() const { return stars_.hudStarsLayer(); }
    SnowflakeSystem& snowflakeSystem() { return snowflakes_; }
    int32_t snowflakesCollected() const { return snowflakes_.snowflakesCollected(); }
    TutorialSystem& tutorialSystem() { return tutorials_; }

private:
    friend class StarSystem;
    friend class SnowflakeSystem;
    friend class TutorialSystem;
    StarSystem stars_{*this};
    SnowflakeSystem snowflakes_{*this};
    TutorialSystem tutorials_{*this};
    // systems: CRT
public:
    // The two creatures, their supports, movers, mouths, animations and shield.
    Creatures& creatures() { return creatures_; }

private:
    friend class Creatures;
    Creatures creatures_{*this};
};
