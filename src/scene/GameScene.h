#pragma once
// GameScene: the play field of one level. The game screen makes one per visit of a pack and
// builds every level, restart and next level into it with loadMap; the level's elements, ropes and
// creatures live in its lists until the next load. Main thread only.
//
// The class is split by concern:
//   GameScene.cpp           creation, clearing, release, sounds, the shared operations
//   GameSceneLoading.cpp    loadMap, its steps and passes, the mover and tutorial helpers
//   GameSceneCandies.cpp    candies, disco balls, the lasso and the rope joining two candies
//   GameSceneElements.cpp   the other kinds of the passes: grabs, stars, gadgets, …
//   GameSceneGadgets.cpp    rockets
//   GameSceneEffects.cpp    tutorials
//   GameSceneDraw.cpp       the frame's layers, back to front
//   GameSceneRockets.cpp    rockets
//   GameSceneUpdate.cpp     the frame: the replay hook around one fixed step
//   GameSceneStep.cpp       the fixed step: its stages in order, ropes, grabs, contacts
//   GameSceneStepWeights.cpp the step's rockets
//   GameSceneLoss.cpp       candy loss, rope release and the small shared handlers
//   GameSceneEating.cpp     stars, the late stages
//   GameSceneWin.cpp        win, loss and the timeline callbacks
//   GameSceneSync.cpp       what drawing sets that the rules read, without drawing
//   GameSceneDigest.cpp     the digest of the logic state
//   GameSceneTouches.cpp    fingers on the gadgets and the lasso; the shared operations
//                           touches start (angles)
//   GameSceneCutting.cpp    swipes cutting ropes, and the trails they leave
//   GameSceneSuperpowers.cpp switching superpowers on and off, the frame, the bounce at the edges
//   GameSceneAnalytics.cpp  the level's analytics parameters, its loss event, the chains' action
//   GameSceneSPTutorial.cpp the superpower tutorial of a level
// and one system per gadget kind (ClockSystem, ShieldTriggerSystem, HiddenElementSystem,
// SwitchSystem, SpikeSystem, BouncerSystem, AxeSystem, BombSystem, WaterSystem, FanSystem,
// BubbleSystem, SockSystem, PumpSystem, SnailSystem, LaserSystem), each with its own list, stages, touches,
// drawing and part of the digest, and the creatures (Creatures), with their own stages and part of the digest.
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
#include "scene/PumpSystem.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SnailSystem.h"
#include "scene/SockSystem.h"
#include "scene/SpikeSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/LaserSystem.h"
#include "scene/WaterSystem.h"

class AnimationsPool;
class AntimagnetFlash;
class BlackoutElement;
class BounceFlash;
class Bungee;
class Camera2D;
class Candy;
class ConstraintedPoint;
class Curtains;
class DelayedDispatcher;
class FingerCut;
class FlashAnimation;
class GameScreenDelegate;
class Grab;
class Image;
class Laser;
class LevelHint;
class Mover;
class ParticlesSystem;
class PathDrawer;
class Rocket;
class Snowflake;
class Star;
class SuperpowerTip;
class TutorialImage;
class TutorialText;
class XMLNode;
class YMapLoader;
class YDictionary;
class YString;
class YUITouch;
template <class T> class YSet;

namespace MapCheck {
struct Result;
}

// A candy's children by id.
enum {
    CANDY_CHILD_FIRST_HALF = 0,
    CANDY_CHILD_SECOND_HALF = 1,
    CANDY_CHILD_BLINK = 2,
    CANDY_CHILD_DRIVEN = 4,
    CANDY_CHILD_DOOR = 5,
    CANDY_CHILD_DISCO_GLOW = 6,
    CANDY_CHILD_DISCO_RAYS = 7,
    CANDY_CHILD_DISCO_COUNTER_RAYS = 8,
    CANDY_CHILD_DISCO_SPARKLE = 9,
};

class GameScene : public BaseElement,
                  public TimelineDelegate,
                  public RocketElementDelegate,
                  public ParticleSystemDelegate,
                  public FireflyTouchableHintDelegate,
                  public GameSceneDelegate {
public:
    Y_OBJECT_ALLOC(GameScene)

    // --- BaseElement ---

    // Does nothing: a scene is made with initWithPack.
    GameScene* init() override { return this; }
    void dealloc() override;
    void draw() override;
    // The frame: the curtains, the hint replay around one fixed step of 1/60 s, then what drawing
    // would set (syncDrawState).
    void update(float dt) override;
    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    // --- its own operations ---

    // The background of the pack (pack 0's outside 0 to 11), the effect pools, camera, layers and
    // the star counter.
    virtual GameScene* initWithPack(int pack);
    // The creatures' idle cycles and their animations' ends, the scripted animations' ends.
    void timelinereachedKeyFramewithIndex(Timeline* timeline, KeyFrame* keyFrame, int index) override;
    void timelineFinished(Timeline* timeline) override;
    // Lets go of whatever the rocket still carries (GameSceneRockets.cpp).
    void exhausted(Rocket* rocket) override;
    // 0 while the superpowers are off.
    int getSuperpowerState() override { return superpowers; }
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
    // The lasers' share of the game screen: the disco tune fades out under the result screen, and
    // a pause silences it at once.
    void fadeOutLaserMusic(float dt);
    void setLaserPauseEnabled(bool paused);
    // Builds the level of the map into the scene. A map the check refuses leaves the scene as it
    // was and returns false, its first error said on stderr. A signal to end the program that
    // comes during the build leaves the scene empty, and false is returned without a word.
    bool loadMap(XMLNode* root);
    // The same for a map already checked: its verdict stands for the check.
    bool loadMap(XMLNode* root, const MapCheck::Result& verdict);
    // Empties the scene after a level: the lists, effects and single elements; the creatures stay,
    // hidden, until the next load.
    void clearScene();
    // Pauses or resumes the creatures' movers.
    void setPauseEnabled(bool paused);
    // Stops every looped sound of the level; onResume starts those of live elements again.
    void stopGameSounds();
    void onResume();

    // The physics point of candy slot i (0 to 6); null for any other i or an empty slot.
    ConstraintedPoint* getCandyMatPoint(int i) override;
    // Cuts every rope that holds object i (candies 0 to 6, bombs 7 to 11, axes 12 to 16) next to
    // the object, and for candies 0 and 1 the rope joining them; a rope already cut lets go of
    // that end. With `immediate` the cut ropes vanish at once instead of fading.
    void releaseRopeForTheCandy(int i, bool immediate) override;
    // Enables or disables candies 0 and 1.
    void setCandiesEnabled(bool enabled);
    // Plays candy i's blink (timeline 0 of its child 2); i names a candy that exists.
    void doCandyBlink(int i);
    // Stops the wings' and the carried rocket's loops of every candy.
    void stopCandySounds();

    // --- supporting operations of loading ---

    // Doubles the path about its first point, in place; fewer than two points are left alone.
    static void applyLogicResolution(Vector* points, int count);
    // The dotted trail of the mover's path, closed when the path has three points or more and
    // closeLoop is set; into pathDrawers.
    void addPathDrawer(Mover* mover, bool circle, bool closeLoop);
    // A candy of slot 0 to 6 at (x, y) with its physics point, into both slot lists.
    Candy* createCandy(float x, float y, int slot, bool isDriven);
    // The lasso ring a candy may wear, turning at a random pace.
    Image* createLasso();
    // "first" 0, "second" 1, anything else -1.
    static int candyIndexFromString(YString* word);
    // True when the tutorial object is not for the interface language (or names none).
    static bool shouldSkipTutorialElement(XMLNode* node);


    // --- fields ---

    bool adEventSent;
    float adEventTimer;
    bool firstMapLoad;
    Image* background; // child
    int32_t ropesCut;
    int32_t chainsCut;
    int32_t candiesEaten; // over the whole visit: loading never resets it
    bool hasLasso;
    Vector touchPos[5];
    Vector touchDownPos[5];
    int32_t sceneState; // 0 play, 1 locked, 2 waiting for an old touch to end
    AnimationsPool* lowerAnimations; // child
    AnimationsPool* upperAnimations; // child
    Vector candyPairOffset;
    bool wingsParticlesActive;
    int32_t designSpecial;
    bool levelWon;
    Vector mapSize;
    BaseElement* superpowerLayer; // retained
    bool mapLoaded;
    bool candiesEnabled;
    float tiedTogetherWindow;
    AnimationsPool* animations;        // child
    AnimationsPool* overlayAnimations; // retained, not a child
    DelayedDispatcher* dispatcher;        // retained
    DelayedDispatcher* elementDispatcher; // retained
    SuperpowerTip* superpowerTip;         // retained
    int32_t superpowers;
    float superpowerTimer;
    bool superpowersUsed;
    AntimagnetFlash* antimagnetFlash; // retained
    bool superpowerDrag;
    BounceFlash* bounceFlash; // retained
    YArray<Star>* stars;
    YArray<ConstraintedPoint>* candyPoints;
    YArray<Candy>* candies;
    YArray<Grab>* grabs;
    YArray<PathDrawer>* pathDrawers;
    GameScreenDelegate* gameController; // weak
    YArray<Rocket>* rockets;
    YArray<TutorialText>* tutorialTexts;
    YArray<TutorialImage>* backTutorialImages;
    YArray<BaseElement>* tutorialImages;
    YArray<Snowflake>* snowflakes;
    Bungee* connectingRope; // retained
    bool connectingRopeBreakable;
    bool timeStopped;
    bool drawPaths;
    bool spTutorialActive;
    FlashAnimation* superpowerAura;    // retained
    float levelTime;
    int32_t stepCount;
    float starBonus;
    float timeBonus;
    int32_t score;
    int32_t snowflakesCollected;
    float lastStepDelta;
    bool replayWaiting;
    Curtains* curtains; // retained
    YSet<YUITouch>* replayTouchesBegan;     // retained
    YSet<YUITouch>* replayTouchesMoved;     // retained
    YSet<YUITouch>* replayTouchesEnded;     // retained
    YSet<YUITouch>* replayTouchesCancelled; // retained
    Camera2D* camera; // retained
    XMLNode* mapNode; // retained
    bool inputLocked;
    bool touchActive[5];
    Vector prevTouchPos[5];
    FlashAnimation* hudStars[4]; // children of hudStarsLayer
    int32_t starsCollected;
    BaseElement* hudStarsLayer; // retained

    // --- Step ---

    // One fixed step of the level's rules (the stages below, in order): dt is the frame's
    // measured delta, step the fixed 1/60 s; checkCandyPairs tests candies against each other.
    void simulationStep(float dt, float step, bool checkCandyPairs);
    // While a hint replay waits for the player: only the cut trails fade and the firefly moves.
    // Takes dt only.
    void replaySimulationStep(float dt, float stepLength, bool flag);
    // While set (the game screen sets it while it records or replays a solution) every frame
    // steps exactly 1/60 s, whatever its dt.
    void setFixedDelta(bool fixed) { fixedDelta = fixed; }

    // Candy loss, rope release and the shared handlers.
    // Breaks the first candy (not a disco ball) found off the screen area, and starts the loss.
    void checkCandyIsOutOfScreen();
    // Out of the screen area: above -140, below H + 200, left of -W, right of 2W, the margins
    // doubled when strict is false or superpower bit 2 is set.
    bool pointOutOfScreen(Vector p, bool strict);
    void breakWingsForCandy(Candy* candy, bool withEffects);
    // The candy of the slot breaks and the level is lost, unless it is a disco ball. `unused` has
    // no effect.
    void breakCandy(int slot, bool unused, bool withEffects);
    // Pushes two points closer than minDistance apart, bouncing them off each other when they
    // meet fast enough. `unused` has no effect.
    void handleCandyIntersection(ConstraintedPoint* a, ConstraintedPoint* b, float unused, float minDistance);
    // Empties the candy slot for the rest of the level.
    void removeCandyPoint(int slot);
    // Nothing holds the candy of that point: no uncut grab rope, bubble or rocket.
    bool isCandyInFreeFall(ConstraintedPoint* p);
    // The fortieth snowflake of the season gives the creature its hat.
    void collectSnowflake(Snowflake* flake);

    // Win, loss and the scripted animations.
    void gameWonIm();
    void gameLoseIm();
    // The delayed calls: the result reaches the game screen (target) through these.
    static void gameWon(void* controller, YObject* scene);
    static void gameLose(void* controller, YObject* scene);

    // --- Superpowers and analytics ---

    // Switches superpowers off when they are on, else on when candies 0 and 1 are at least 32 px
    // inside the map and the level is not over. True when the mode changed.
    bool toggleSuperpowers();
    // What switching on and off does to the scene; toggleSuperpowers calls them.
    void activateSuperpowers();
    void deactivateSuperpowers();
    // The pulsing frame along the screen's edges ("bounds" in superpowerLayer); hiding flags it
    // for removal at the layer's next update.
    void showBoundsAnimation();
    void hideBoundsAnimation();
    // A candy point beyond the map's edges (32 px in, widened by the screen's margins) is thrown
    // back inward and, with bit 2 of superpowers, put back at the edge.
    void checkSPBounceForCandy(ConstraintedPoint* p, float step);
    // The level's analytics parameters: "level", "pack", "level_pack", "best_result", "tries".
    // Autoreleased; the flag has no effect.
    YDictionary* getLevelEventParams(bool unused);
    // At the end of every level: the chains cut go to the active challenge.
    void postLevelAnalytics();
    // The loss event, after the game screen has heard of the loss.
    void logLevelLost();
    // The superpower tutorial of a map's picture with "special" 4: the gift once per install, the
    // blackout, the finger at the button; the level stays locked until superpowers are on.
    void startSuperPowerTutorial(TutorialImage* image);
    // The finger taps at the superpower button, `repeats` cycles (0: without end), until the
    // button is pressed.
    void animateSuperPowerTutorial(TutorialImage* image, unsigned repeats) const;
    // The finger once more at the button, without a map object.
    void showSPFingerAnim();

    // What a draw of the level sets that the rules read, made for every element whether it is
    // drawn or not, in drawing's order: kicked grabs hang at their rope's head, flying rockets sit
    // on their load, candies, bombs and axes on their points, guns face their candy, ropes take
    // their stretch level, and every element, creature and support its top-left. Run at the end
    // of every update, so that a run plays the same painted or not.
    void syncDrawState();
    // MD5 (32 lower-case hex digits) of the state the rules read and write: every physics point,
    // each element's position, rotation, top-left and box, the ropes, the step's own members, the
    // pending delayed calls and the level's random stream. Two runs that play the same have the
    // same digest after every frame; drawing never changes it.
    std::string stateDigest();

    // The step that decided the level (0 while it is undecided) and its levelTime: the win's
    // when levelWon is set, else the loss's.
    int32_t decidedStep;
    float decidedTime;
    bool fixedDelta;
    FireflyTouchableHint* fireflyHint;   // retained
    ParticlesSystem* wingsParticles[2]; // weak: in animations while they run

    // --- Touches and cutting ---

    // Angles in degrees. The turn brought into [-180, 180], ±180 keeping their sign.
    static void recalcCandyRotateDelta(float* delta);
    // `angle` moved by whole turns to the one nearest to `target`.
    static float nearestAngleToFrom(float target, float angle);
    // The angle between a and b, 0 to 180.
    static float minAngleBetweenAandB(float a, float b);
    // Cuts every rope the swipe segment from start to end crosses; the number of cuts. With
    // `immediate` the cut parts go at once instead of after the rope's own delay.
    int cutWithLine1OrLine2Immediate(Vector start, Vector end, bool immediate);
    // The five fingers' trails as white ribbons, in world points.
    void drawCuts();
    // Fades the trails by dt of frame time; a piece lives 0.1 s.
    void fadeCutTrails(float dt);

    YArray<FingerCut>* fingerCuts[5]; // retained; a finger's trail, oldest piece first

    // --- Drawing and gadget handlers ---

    // Rockets: the rules of one rocket for every candy, every axe and every live bomb. The candy's
    // rules time everything by the step; the axe's and the bomb's pull, steer and burn by the
    // frame's delta and push by the step.
    void handleRocketAndCandy(Rocket* rocket, float frameDelta, float step);
    void handleRocketAndAxe(Rocket* rocket, float frameDelta, float step);
    void handleRocketAndBomb(Rocket* rocket, float frameDelta, float step);


    BlackoutElement* spTutorialBlackout; // retained

    // --- The level's own state ---

    // The lasers: their list, their music and their hooks.
    LaserSystem& lasers() { return laserSystem; }
    // The stream the level's elements draw from, seeded at each load.
    LevelRandom levelRandom;
    // Which of the three fan sounds plays next, over all the fans.
    uint32_t fanSoundTurn = 0;
    // The level's decoration stream (particles, sparkles), seeded at each load. Bound on the
    // loading thread from the load on, and on any thread while the scene steps, takes a touch or
    // draws.
    ParticleRandom decorationRandom;

    // --- Gadgets in the step ---


protected:
    // The gadgets' stages left on the scene (GameSceneStepWeights.cpp).
    // Those that can end the step say so.
    // What the fans' streams cover, after the fans' stage.
    void markFanStreams();
    void stageRockets(float dt, float step);

    // The stages with rules here.
    void stageTimers(float dt, float step);
    void stageCutTrails(float dt);
    void stageDecor(float dt);
    void stageConnectingRopeTurn();
    void stageGrabs(float step);
    void stageWings();
    void stageStars(float step);
    void stagePathDrawers(float dt);
    void stageSuperpowerBounce(float step);
    void stageAntimagnet(float dt, float step);
    void stageCandyContacts();
    void stageCandies(float dt);
    void stageConnectingRope(float step);
    void stageLayers(float dt);
    void stageWingedGlue();
    void stageIntegration(float step);
    void stageDispatchers(float dt, float step);
    void stageFingerEffects(float dt);
    void stageFreeze();
    void stageSnowflakes(float dt);
    void stageTutorialSpecial();

    // The object turns with the rope that holds it (stages 5 and 6).
    void followRope(Bungee* rope, float* rotation, float* spin, bool* turned);
    // Ties an auto-rope from the grab to the point of object `index`.
    void tieRope(Grab* grab, ConstraintedPoint* point, int index, float length);

    // The hint replay around the step.
    LevelHint* levelHint();
    void handOverReplayTouches();
    void recordOrForceCandies(LevelHint* hint);
    void collectReplayTouches(LevelHint* hint, float from, float to);



    // loadMap's steps, in their order.
    void resetLevelValues();
    void emptyLevel();
    // What clearing and emptying a level both take out: the layers' children, the lists, the
    // joining rope and the level's effects.
    void dropLevelElements();
    // False when a signal to end came before every object was built.
    bool runPasses(XMLNode* root);
    void finishLoad();
    // One object of each pass.
    void loadPassOne(XMLNode* object, const std::string& tag);
    void loadPassTwo(XMLNode* object, const std::string& tag, XMLNode* root);
    void loadPassThree(XMLNode* object, const std::string& tag);
    void loadPassFour(XMLNode* object, const std::string& tag);
    void loadPassFive(XMLNode* object, const std::string& tag);
    // The size the map's own `map` object gives, or the current size when it has none.
    Vector mapSizeOf(XMLNode* root);
    // Every list of the level, made anew and empty.
    void makeLists();
    void releaseLists();
    // Movers of map objects: doubled about their first point, with a trail when drawPaths.
    void finishMover(Mover* mover, XMLNode* node);
    // The kinds of the passes, one creation rule each.
    void loadCandy(XMLNode* object);
    void loadDiscoball(XMLNode* object);
    // The rope of the design's "candiesConnected".
    void joinCandies(XMLNode* design);
    void loadGrab(XMLNode* object);
    void loadStar(XMLNode* object);
    void loadSnowflake(XMLNode* object);
    void loadRocket(XMLNode* object);
    // `tutorial01` … `tutorial10`: picture `number`.
    void loadTutorialImage(XMLNode* object, int number);
    void loadTutorialText(XMLNode* object);
    void makeSuperpowerFlashes();
    // The physics point a rope of held-object slot `slot` holds; null when the level lacks it.
    ConstraintedPoint* heldPoint(int slot);
    // Loading's finishing steps that touch the elements.
    void finishElements();

    // Candies and disco balls made by this load so far.
    int32_t candyObjectsMade;

    // --- Touches and cutting ---
    // Touch down's gadget rules, in their order; true when one took the touch.
    bool offerTouchToGadgets(Vector w, float x, float y, int touchIndex);
    // The lasso thrown between candies 0 and 1 when the touch lands on one of them.
    void throwLassoFrom(Candy* candy, Vector w);
    // A move of a finger that owns no gadget: the new trail piece, and the trail's cuts.
    void swipe(Vector w, int touchIndex);

    // Drawing and gadget handlers: the rockets' rules for one cargo, whatever its kind.
    struct Cargo;
    void handleRocketCargo(Rocket* rocket, Cargo& cargo, float delta, float step);
    void steerRocketByRope(Rocket* rocket, Bungee* rope, float delta);
    void releaseCargo(Cargo& cargo);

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
    // systems: CRT
public:
    // The two creatures, their supports, movers, mouths, animations and shield.
    Creatures& creatures() { return creatures_; }

private:
    friend class Creatures;
    Creatures creatures_{*this};
};
