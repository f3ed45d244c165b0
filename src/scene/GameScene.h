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
#include "platform/Invariant.h"
#include "game/GameSceneDelegate.h"
#include "scene/FireflyTouchableHint.h"
#include "scene/SceneKinds.h"
#include "scene/SceneSystem.h"
#include "scene/LevelBuilder.h"
#include "scene/LevelCore.h"

class AnimationsPool;
class Bungee;
class Candy;
class ConstraintedPoint;
class GameScreenDelegate;
class Grab;
class LevelHint;
class Mover;
class ParticlesSystem;
class StateWriter;
class Wumpet;
class XMLNode;
class YMapLoader;
class YDictionary;
class YString;

namespace MapCheck {
struct Result;
}

// Where a level stands, as the game screen, the level runs and the checks read it.
struct LevelStanding {
    int32_t stepCount = 0; // fixed steps run
    float levelTime = 0;
    // The step that decided the level (0 while undecided), its levelTime, and whether it was won.
    int32_t decidedStep = 0;
    float decidedTime = 0;
    bool won = false;
    int32_t score = 0;
    float timeBonus = 0;
    float starBonus = 0;
    bool superpowersUsed = false;
    int32_t ropesCut = 0;
    int32_t chainsCut = 0;
    int32_t candiesEaten = 0; // on this attempt
    bool inputLocked = false;
    bool replayWaiting = false; // a hint replay waits for the player
};

class GameScene : public BaseElement,
                  public TimelineDelegate,
                  public ParticleSystemDelegate,
                  public FireflyTouchableHintDelegate,
                  public GameSceneDelegate,
                  private LevelCore {
public:
    Y_OBJECT_ALLOC(GameScene)

    // --- BaseElement; a scene is made with initWithPack ---
    GameScene();
    ~GameScene() override;
    GameScene* init() override { return this; }
    void dealloc() override;
    void draw() override;
    // The curtains, the hint replay around one fixed 1/60 s step, then syncDrawState.
    void update(float dt) override;
    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    // --- its own operations ---
    // The pack's background, the effect pools, camera, layers and the systems' own pieces.
    virtual GameScene* initWithPack(int pack);
    // The creatures' idle cycles and their animations' ends, the scripted animations' ends.
    void timelinereachedKeyFramewithIndex(Timeline* timeline, KeyFrame* keyFrame, int index) override;
    void timelineFinished(Timeline* timeline) override;
    // 0 while the superpowers are off.
    int getSuperpowerState() override;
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
    // False, the scene untouched, for a map the check refuses; empty when a signal to end came.
    bool loadMap(XMLNode* root);
    // The same for a map already checked: its verdict stands for the check.
    bool loadMap(XMLNode* root, const MapCheck::Result& verdict);
    // Empties the scene after a level; the creatures stay, out of sight, until the next load.
    void clearScene();
    // Pauses or resumes the creatures' movers.
    void setPauseEnabled(bool paused);
    // Stops every looped sound of the level; onResume starts those of live elements again.
    void stopGameSounds();
    void onResume();
    // The physics point of candy slot i (0 to 6); null for any other i or an empty slot.
    ConstraintedPoint* getCandyMatPoint(int i) override;
    // Cuts the ropes of held-object slot i (candies 0 to 6, the gadgets' slots above; 0 and 1 the
    // joining rope).
    void releaseRopeForTheCandy(int i, bool immediate) override;
    void setCandiesEnabled(bool enabled);
    // Plays candy i's blink; i names a candy that exists.
    void doCandyBlink(int i);
    // Stops the loops of what carries each candy: its wings, or a gadget.
    void stopCandySounds();
    // "first" 0, "second" 1, anything else -1.
    static int candyIndexFromString(YString* word) { return LevelBuilder::candyIndexFromString(word); }

    // --- Step ---
    // One fixed step (the order of the stages): dt the frame's delta, step the fixed 1/60 s.
    void simulationStep(float dt, float step, bool checkCandyPairs);
    // While a hint replay waits for the player: only the trails fade and the firefly moves.
    void replaySimulationStep(float dt);
    // Every frame steps exactly 1/60 s while set (recording or replaying a solution).
    void setFixedDelta(bool fixed) { fixedDelta = fixed; }
    // Breaks the first candy (not a disco ball) found off the screen area, and starts the loss.
    void checkCandyIsOutOfScreen();
    // Above -140, below H + 200, left of -W, right of 2W; wider margins unless strict.
    bool pointOutOfScreen(Vector p, bool strict);
    void breakWingsForCandy(Candy* candy, bool withEffects);
    // The candy of the slot breaks and the level is lost, unless it is a disco ball.
    void breakCandy(int slot, bool withEffects);
    // Pushes two points closer than minDistance apart; fast ones bounce off each other.
    void handleCandyIntersection(ConstraintedPoint* a, ConstraintedPoint* b, float minDistance);
    void removeCandyPoint(int slot);
    // Nothing holds the candy of that point: no uncut grab rope and no gadget that carries it.
    bool isCandyInFreeFall(ConstraintedPoint* p);
    void gameWonIm();
    void gameLoseIm();
    // The delayed calls: the result reaches the game screen (target) through these.
    static void gameWon(void* controller, YObject* scene);
    static void gameLose(void* controller, YObject* scene);

    // --- analytics, the draw-state sync and the digest ---
    // "level", "pack", "level_pack", "best_result", "tries"; autoreleased.
    YDictionary* getLevelEventParams();
    // At the end of every level: the chains cut go to the active challenge.
    void postLevelAnalytics();
    // The loss event, after the game screen has heard of the loss.
    void logLevelLost();
    // What drawing sets that the rules read, drawn or not: a run plays the same painted or not.
    void syncDrawState();
    // MD5 (32 lower-case hex digits) of the state the rules read and write.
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

    // --- what the game screen, the level runs and the checks ask of a level ---
    // Where the level stands now.
    LevelStanding standing() const;
    bool blueStarTaken() const;
    int32_t starsCollected() const;
    BaseElement* hudStarsLayer() const;
    int32_t snowflakesCollected() const;
    // The game screen's button of the powers.
    bool toggleSuperpowers();
    // The game screen's resets: no replay waits for the player; no finger is down.
    void clearReplayWait() { replayWaiting = false; }
    void clearTouches() { for (bool& down : touchActive) down = false; }
    // Movers of map objects: doubled about their first point, with a trail when drawPaths.
    void finishMover(Mover* mover, XMLNode* node) { LevelBuilder::finishMover(*this, mover, node); }
    // 0 to bound - 1 from the level's stream.
    int randomInt(uint32_t bound) { return static_cast<int>(levelRandom.uniform(bound)); }
    // The owning game screen, or null.
    GameScreenDelegate* getGameController() const { return gameController; }
    // The pool the level's effects play in, or null before initWithPack.
    AnimationsPool* animationsPool() const { return animations; }
    // The delayed calls of the level (the win or loss on its way among them) dropped.
    void cancelDelayedCalls();
    // The frame of a hint replay; nothing without curtains.
    void showCurtains();
    void hideCurtains(bool immediately);
    // The replay's firefly while a hint replay waits for the player, else null.
    FireflyTouchableHint* waitingHint() const { return replayWaiting ? fireflyHint : nullptr; }
    // Play going on after the pause menu: the antimagnet's flash off, every finger up unless
    // keepTouches (a replay holds them), the loops on again, and no moving grab keeps a finger.
    void resumeAfterPause(bool keepTouches);
    // The creatures, or null while the level has none.
    Wumpet* basicWumpet() const;
    Wumpet* ancestorWumpet() const;

protected:
    void stageTimers(float dt, float step);
    void stageCutTrails(float dt);
    void stageDecor(float dt);
    void stageWings();
    void stagePathDrawers(float dt);
    void stageCandyContacts();
    void stageCandies(float dt);
    void stageLayers(float dt);
    void stageWingedGlue();
    void stageIntegration(float step);
    void stageDispatchers(float dt, float step);
    void stageFingerEffects(float dt);
    void stageFreeze();
    // The hint replay around the step.
    LevelHint* levelHint();
    void handOverReplayTouches();
    void recordOrForceCandies(LevelHint* hint);
    void collectReplayTouches(LevelHint* hint, float from, float to);

    // --- Touches and cutting ---
    // Touch down's gadget rules, in their order; true when one took the touch.
    bool offerTouchToGadgets(SceneTouch t);
    // The lasso thrown between candies 0 and 1 when the touch lands on one of them.
    void throwLassoFrom(Candy* candy, Vector w);
    // A move of a finger that owns no gadget: the new trail piece, and the trail's cuts.
    void swipe(Vector w, int touchIndex);

private:
    // The level core and the systems, for the scene's own parts and the tests only: everything
    // above the scene asks through the operations above.
    const LevelCore& core() const { return *this; }
    // The system of class S, in the slot of its row of the kinds' table.
    template <class S> S& system()
    {
        constexpr int slot = SceneKinds::slotOf<S>();
        static_assert(slot >= 0, "a system of the kinds' table");
        WUMPET_INVARIANT(slots_[slot] != nullptr);
        return static_cast<S&>(*slots_[slot]);
    }
    template <class S> const S& system() const { return const_cast<GameScene*>(this)->system<S>(); }
    // The scene's parts that reach the core or another system, and the tests' way in.
    friend class Creatures;
    friend class LevelBuilder;
    friend class SceneSystem;
    friend class BombSystem;
    friend class RocketSystem;
    friend class ShieldTriggerSystem;
    friend class SnowflakeSystem;
    friend class StarSystem;
    friend class SuperpowerSystem;
    friend class SwitchSystem;
    friend struct SceneAccess;
    YMapLoader* levelLoader = nullptr; // retained
    // The walks' places (GameSceneStep.cpp, touches and loads in their own files): the systems'
    // hooks of one place, in their order.
    void syncSystems(SyncPlace place);
    void digestSystems(StateWriter& w, DigestPlace place);
    void digestCandyHolds(StateWriter& w, Candy* candy) const;
    void drawSystems(DrawPlace place);
    bool touchSystems(TouchPlace place, const SceneTouch& t);
    // Pass 2 to 5 of a load: true when a system built the object.
    bool loadSystems(int pass, XMLNode* object, const std::string& tag, XMLNode* root);
    // Pass 4: the system whose TAGS hold the tag builds the object; false when none does.
    bool loadTagged(XMLNode* object, const std::string& tag);
    void levelSystems(LevelPlace place);
    // The disco ball's own look of the gadgets that can hold it.
    static void dressDiscoBall(Candy* ball);
    // The slot a grab's rope holds, from the map's marks, and the grab's flags that go with it.
    static void readGrabHold(Grab* grab, XMLNode* object, int number);
    // The point of a held-object slot above the candies'.
    ConstraintedPoint* gadgetHeldPoint(int slot);

    // The systems, made in the kinds' table's order (GameSceneStep.cpp), and their slots.
    struct Systems;
    Systems* systems_ = nullptr; // owned
    SceneSystem* slots_[SceneKinds::size] = {};
};

inline LevelCore& SceneSystem::core(GameScene& scene)
{
    return scene;
}
