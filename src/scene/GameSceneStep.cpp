// GameScene: the stage table. simulationStep runs the level's stages in their one order, each on
// its clock: the fixed step (ropes, points, paths, level time) or the frame's dt (fades,
// animations, timers, delayed calls). The core's own stages are in GameSceneStages.cpp, the ropes
// and grabs are RopeSystem's, the creatures' and the late stages GameSceneEating.cpp's. At the
// end: the systems and the order of every other walk of the scene.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "framework/ResourceLookup.h"
#include "framework/XMLNode.h"
#include "framework/media/SoundMgr.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "graphics/animation/Animation.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/BouncerSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/ClockSystem.h"
#include "scene/Creatures.h"
#include "scene/FanSystem.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/HiddenElementSystem.h"
#include "scene/LaserSystem.h"
#include "scene/PumpSystem.h"
#include "scene/RopeSystem.h"
#include "scene/SceneBlend.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SnailSystem.h"
#include "scene/SnowflakeSystem.h"
#include "scene/SockSystem.h"
#include "scene/SpikeSystem.h"
#include "scene/StarSystem.h"
#include "scene/StateWriter.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/TutorialSystem.h"
#include "scene/WaterSystem.h"
#include "scene/rockets/RocketSystem.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr int SET_SND_UFO_FLY = 329;
constexpr int SET_SND_UFO_IDLE = 330;

// One hook of each system in turn, in the order given.
template <class Hook, class... S> void forEachSystem(Hook hook, S&... systems)
{
    (hook(systems), ...);
}

} // namespace

// The scene's systems, one per gadget kind and the creatures, in the order they are built. The
// lists of each walk's order are at the end of this file.
struct GameScene::Systems {
    explicit Systems(GameScene& s) :
        clocks(s), shieldTriggers(s), hiddenElements(s), switches(s), spikes(s), bouncers(s), axes(s), bombs(s),
        lasers(s), water(s), fans(s), bubbles(s), socks(s), pumps(s), snails(s), rockets(s), superpowers(s),
        stars(s), snowflakes(s), tutorials(s), creatures(s), ropes(s)
    {
        // Every walk of the weights takes the bombs, then the axes; a grab's auto-rope looks at
        // the kinds the other way round.
        bombs.offerWeights();
        axes.offerWeights();
    }

    ClockSystem clocks;
    ShieldTriggerSystem shieldTriggers;
    HiddenElementSystem hiddenElements;
    SwitchSystem switches;
    SpikeSystem spikes;
    BouncerSystem bouncers;
    AxeSystem axes;
    BombSystem bombs;
    LaserSystem lasers;
    WaterSystem water;
    FanSystem fans;
    BubbleSystem bubbles;
    SockSystem socks;
    PumpSystem pumps;
    SnailSystem snails;
    RocketSystem rockets;
    SuperpowerSystem superpowers;
    StarSystem stars;
    SnowflakeSystem snowflakes;
    TutorialSystem tutorials;
    Creatures creatures;
    RopeSystem ropes;

    // Every system in its slot.
    template <class S> void put(SceneSystem** slots, S& system) { slots[S::SLOT] = &system; }
    void fill(SceneSystem** slots)
    {
        put(slots, clocks), put(slots, shieldTriggers), put(slots, hiddenElements), put(slots, switches);
        put(slots, spikes), put(slots, bouncers), put(slots, axes), put(slots, bombs), put(slots, lasers);
        put(slots, water), put(slots, fans), put(slots, bubbles), put(slots, socks), put(slots, pumps);
        put(slots, snails), put(slots, rockets), put(slots, superpowers), put(slots, stars);
        put(slots, snowflakes), put(slots, tutorials), put(slots, creatures);
    }

    // The systems whose lists a level makes at its start and lets go at its end, in that order.
    std::array<SceneSystem*, 19> levelLists()
    {
        return {&stars, &bubbles, &pumps, &spikes, &bouncers, &socks, &hiddenElements,
                &tutorials, &lasers, &bombs, &clocks, &rockets, &fans, &axes,
                &shieldTriggers, &switches, &snails, &snowflakes, &creatures};
    }
};

void GameScene::simulationStep(float dt, float step, bool checkCandyPairs)
{
    Systems& s = *systems_;
    stageTimers(dt, step);         // 1
    stageCutTrails(dt);            // 2
    stageDecor(dt);                // 3
    s.water.stageSplash(dt);         // 4
    s.ropes.stageConnectingRopeTurn(); // 5
    s.ropes.stageGrabs(step);      // 6
    stageWings();                  // 7
    if (!mapLoaded)
        return;
    s.fans.stage(dt, step);          // 8
    s.fans.markStreams();
    s.socks.stage(dt, step);         // 9
    s.hiddenElements.stage(dt, step); // 10
    if (s.spikes.stage(dt, step)) // 11
        return;
    s.shieldTriggers.stage(dt, step); // 12
    s.switches.stage(dt);       // 13
    s.clocks.stage(dt);        // 14
    s.rockets.stage(dt, step); // 15
    s.axes.stage(dt, step);    // 16
    s.bombs.stage(dt, step);   // 17
    s.bubbles.stage(dt);             // 18
    s.water.stage(dt, step);         // 19
    s.snails.stage(dt);              // 20
    s.bouncers.stage(dt, step); // 21
    s.pumps.stage(dt, step);         // 22
    s.stars.stage(step);            // 23
    stagePathDrawers(dt);          // 24
    s.bubbles.stageLift(step);       // 25
    if (!inputLocked && s.creatures.stageBasicCreature(dt)) // 26
        return;
    if (!inputLocked && s.creatures.stageAncestor(dt)) // 27
        return;
    s.superpowers.stageSuperpowerBounce(step); // 28
    if (!inputLocked)
        s.switches.stageMagnet(step); // 29
    s.superpowers.stageAntimagnet(dt, step); // 30
    if (checkCandyPairs)
        stageCandyContacts();      // 31
    stageCandies(dt);              // 32
    s.ropes.stageConnectingRope(step); // 33
    if (!timeStopped)
        s.creatures.stageCreatureAnimations(dt); // 34
    stageLayers(dt);               // 35
    stageWingedGlue();             // 36
    checkCandyIsOutOfScreen();     // 37
    stageIntegration(step);        // 38
    stageDispatchers(dt, step);    // 39
    s.superpowers.stageFlashes(dt); // 40
    stageFingerEffects(dt);
    s.stars.updateHud(dt);
    s.bouncers.stageWinged();  // 41
    stageFreeze();                 // 42
    s.superpowers.updateAura(dt);   // 43
    s.creatures.stageSupports(dt);
    s.lasers.stageLasers(dt, step); // 44
    s.snowflakes.stage(dt);         // 45
    if (s.lasers.stageLaserSound(dt)) // 46
        return;
    s.tutorials.stageTutorialSpecial(); // 47
    s.creatures.stageGlow(dt);      // 48
    s.creatures.stageTargetMovers(dt); // 49
}

// ---- the systems and their orders
//
// The one place that names every kind: the scene's systems, built with it, and the order in which
// each of the scene's walks runs their hooks. The shared files run a place of a walk and never
// name a kind.

// Every slot holds one system: two systems in one slot would hand one out as the other.
constexpr bool slotsFilledOnce(std::initializer_list<int> slots)
{
    uint32_t seen = 0;
    for (int slot : slots) {
        if (slot < 0 || slot >= SCENE_SYSTEM_SLOTS || (seen & (1u << slot)))
            return false;
        seen |= 1u << slot;
    }
    return seen == (1u << SCENE_SYSTEM_SLOTS) - 1;
}
static_assert(slotsFilledOnce({ClockSystem::SLOT, ShieldTriggerSystem::SLOT, HiddenElementSystem::SLOT,
                               SwitchSystem::SLOT, SpikeSystem::SLOT, BouncerSystem::SLOT, AxeSystem::SLOT,
                               BombSystem::SLOT, LaserSystem::SLOT, WaterSystem::SLOT, FanSystem::SLOT,
                               BubbleSystem::SLOT, SockSystem::SLOT, PumpSystem::SLOT, SnailSystem::SLOT,
                               RocketSystem::SLOT, SuperpowerSystem::SLOT, StarSystem::SLOT,
                               SnowflakeSystem::SLOT, TutorialSystem::SLOT, Creatures::SLOT}),
              "each system needs a slot of its own");

GameScene::GameScene() : systems_(new Systems(*this))
{
    systems_->fill(slots_);
}

GameScene::~GameScene()
{
    delete systems_;
}

void GameScene::syncSystems(SyncPlace place)
{
    Systems& s = *systems_;
    switch (place) {
    case SyncPlace::Carriers:
        s.rockets.followLoads();
        break;
    case SyncPlace::Weights:
        // Drawn at their points, unless a sock holds them; an exploded bomb shows until its debris.
        s.bombs.placeOnPoints();
        s.axes.placeOnPoints();
        break;
    case SyncPlace::FirstElements:
        s.stars.syncDrawState();
        break;
    case SyncPlace::Elements:
        for (SceneSystem* system : std::initializer_list<SceneSystem*>{
                 &s.bubbles, &s.pumps, &s.spikes, &s.bouncers, &s.socks, &s.hiddenElements, &s.bombs,
                 &s.shieldTriggers, &s.switches, &s.clocks, &s.rockets, &s.tutorials, &s.fans, &s.snails, &s.axes,
                 &s.snowflakes, &s.lasers})
            system->syncDrawState();
        break;
    case SyncPlace::Last:
        s.water.syncDrawState();
        break;
    }
}

void GameScene::digestSystems(StateWriter& w, DigestPlace place)
{
    Systems& s = *systems_;
    switch (place) {
    case DigestPlace::Flags:
        s.superpowers.digest(w);
        s.tutorials.digestLesson(w);
        s.switches.digestState(w);
        s.stars.digestCount(w);
        s.snowflakes.digestCount(w);
        w.i(score);
        w.f(timeBonus);
        w.f(s.stars.starBonus());
        break;
    case DigestPlace::Timers:
        s.water.digest(w);
        s.hiddenElements.digestState(w);
        s.clocks.digestState(w);
        s.shieldTriggers.digestTimers(w);
        break;
    case DigestPlace::Lists: {
        auto digest = [&w](auto& system) { system.digest(w); };
        forEachSystem(digest, s.bombs, s.axes, s.rockets, s.stars, s.bubbles, s.snails, s.snowflakes, s.pumps,
                      s.spikes, s.bouncers, s.socks, s.hiddenElements, s.shieldTriggers);
        s.switches.digestPauseList(w);
        forEachSystem(digest, s.clocks, s.fans, s.lasers);
        s.switches.digestMagnetList(w);
        break;
    }
    }
}

void GameScene::digestCandyHolds(StateWriter& w, Candy* c) const
{
    w.b(c->bubble != nullptr);
    w.b(c->rocket != nullptr);
    w.b(c->teleportSock != nullptr);
    w.f(c->teleportSpeed);
    w.b(c->inShieldTrigger);
    w.b(c->inWater);
    w.b(events.switchedOff(c));
}

void GameScene::drawSystems(DrawPlace place)
{
    using namespace sceneblend;
    Systems& s = *systems_;
    auto draw = [](auto& system) { system.draw(); };
    switch (place) {
    case DrawPlace::Back:
        s.superpowers.drawLayer();
        premultiplied();
        s.bubbles.drawBack();
        s.water.drawBack();
        drawIfVisible(s.creatures.ancestorSupport());
        drawIfVisible(s.creatures.ancestorWumpet());
        whitenCharacter(s.creatures.ancestorWumpet());
        drawIfVisible(s.creatures.basicSupport());
        s.superpowers.drawAntimagnetFlash();
        drawIfVisible(s.creatures.spiralFlash());
        s.superpowers.drawAura();
        break;
    case DrawPlace::UnderGrabs:
        s.tutorials.drawBack();
        break;
    case DrawPlace::Fixed:
        forEachSystem(draw, s.clocks, s.shieldTriggers);
        premultiplied();
        forEachSystem(draw, s.bubbles, s.pumps, s.spikes, s.bouncers, s.socks, s.switches);
        break;
    case DrawPlace::Carried:
        // Rockets, those flying a candy kept for above the candy's rope; then hidden elements.
        forEachSystem(draw, s.rockets, s.hiddenElements);
        break;
    case DrawPlace::Weights:
        forEachSystem(draw, s.bombs, s.axes);
        s.snails.drawFree();
        s.stars.drawInFanStreams();
        break;
    case DrawPlace::UnderJoiningRope:
        s.fans.draw();
        break;
    case DrawPlace::UnderCandies:
        s.rockets.drawFlyingCandies();
        break;
    case DrawPlace::OverCandies:
        s.superpowers.drawBounceFlash();
        s.snails.drawOnCandies();
        s.stars.drawOutOfFanStreams();
        forEachSystem(draw, s.lasers, s.snowflakes);
        break;
    case DrawPlace::Waves:
        s.superpowers.drawWaves();
        s.water.draw();
        break;
    case DrawPlace::Interface:
        if (s.switches.drawWaves())
            premultiplied();
        s.tutorials.drawFront();
        s.tutorials.drawBlackout();
        s.superpowers.drawTip();
        break;
    case DrawPlace::Hud:
        s.stars.drawHud();
        break;
    }
}

bool GameScene::touchSystems(TouchPlace place, const SceneTouch& t)
{
    Systems& s = *systems_;
    switch (place) {
    case TouchPlace::Any:
        s.water.touch(t.w);
        return false;
    case TouchPlace::First:
        return s.bubbles.touchCandies(t.x, t.y) || s.fans.touchDown(t.w, t.index) ||
               s.rockets.touchDown(t.w, t.index);
    case TouchPlace::OnCandy:
        return s.snails.touchCandy(t.w, t.candy, t.point);
    case TouchPlace::Gadgets:
        return s.bubbles.touchWeights(t.w) || s.pumps.touchDown(t.w) ||
               s.clocks.touchDown(t.w, t.index);
    case TouchPlace::DownNoted:
        // A switch acts when the finger lifts; it only remembers which finger went down on it.
        s.switches.touchDown(t.w, t.index);
        return false;
    case TouchPlace::DownLast:
        s.superpowers.touchDown(t.index);
        return false;
    case TouchPlace::MoveFirst:
        return s.rockets.touchMove(t.w, t.index) || s.fans.touchMove(t.w, t.index);
    case TouchPlace::MoveHeld:
        // A finger that holds a clock turns it wherever it goes, and neither swipes nor leaves a
        // trail: its point only follows it.
        return s.clocks.touchMove(t.w, t.index);
    case TouchPlace::MoveDrag:
        s.pumps.touchMove(t.from, t.w);
        return false;
    case TouchPlace::UpTaken:
        // A switch is pressed by the finger that went down on it and lifts on it, with no other
        // finger lifting in between.
        return s.switches.takeSwitchTouch() == t.index;
    case TouchPlace::UpReleased:
        s.clocks.touchUp(t.index);
        return false;
    case TouchPlace::Playing:
        // The last finger of the level's start lifted: the power button takes touches.
        if (BaseElement* button = powersButton())
            button->setTouchMode(YTOUCH_TOUCHABLE, true);
        return false;
    case TouchPlace::UpFirst:
        return s.rockets.touchUp(t.w, t.index) || s.fans.touchUp(t.w, t.index);
    case TouchPlace::UpPressed:
        s.switches.press(t.w, t.from);
        return false;
    case TouchPlace::UpLast:
        s.superpowers.touchUp(t.index);
        return false;
    }
    return false;
}

namespace {

// "tutorial01" to "tutorial10": the picture's number; 0 for any other tag.
int tutorialPicture(const std::string& tag)
{
    if (tag.size() != 10 || tag.compare(0, 8, "tutorial") != 0 || tag[8] < '0' || tag[8] > '1' || tag[9] < '0' ||
        tag[9] > '9')
        return 0;
    // The check refuses the numbers without a picture.
    const int number = (tag[8] - '0') * 10 + (tag[9] - '0');
    return number >= 1 && number <= 10 ? number : 0;
}

} // namespace

bool GameScene::loadSystems(int pass, XMLNode* object, const std::string& tag, XMLNode* root)
{
    Systems& s = *systems_;
    if (pass == 2) {
        // The design's water, before the joined candies.
        s.water.load(object, root);
        s.shieldTriggers.loadDesign(object);
        return true;
    }
    if (pass == 3) {
        if (tag == "bomb")
            s.bombs.load(object);
        else if (tag == "axe")
            s.axes.load(object);
        else if (const int number = tutorialPicture(tag))
            s.tutorials.loadTutorialImage(object, number);
        else
            return false;
        return true;
    }
    if (pass == 5) {
        if (tag != "shieldTrigger")
            return false;
        s.shieldTriggers.load(object);
        return true;
    }
    if (tag == "pump")
        s.pumps.load(object);
    else if (tag == "star")
        s.stars.load(object);
    else if (tag == "pauseSwitcher")
        s.switches.load(object, false);
    else if (tag == "p_magnetSwitcher")
        s.switches.load(object, true);
    else if (tag == "clock")
        s.clocks.load(object);
    else if (tag == "fan")
        s.fans.load(object);
    else if (tag == "rocket")
        s.rockets.load(object);
    else if (tag == "spike1" || tag == "spike2" || tag == "spike3" || tag == "spike4")
        s.spikes.load(object);
    else if (tag == "sock")
        s.socks.load(object);
    else if (tag == "snail")
        s.snails.load(object);
    else if (tag == "bouncer1" || tag == "bouncer2")
        s.bouncers.load(object);
    else if (tag == "hiddenElement")
        s.hiddenElements.load(object);
    else if (tag == "tutorialText")
        s.tutorials.loadTutorialText(object);
    else if (tag == "bubble")
        s.bubbles.load(object);
    else if (tag == "laser")
        s.lasers.loadLaser(object);
    else if (tag == "snowflake")
        s.snowflakes.load(object);
    else if (tag == "target")
        s.creatures.loadTarget(object);
    else
        return false;
    return true;
}

void GameScene::levelSystems(LevelPlace place)
{
    Systems& s = *systems_;
    switch (place) {
    case LevelPlace::Create:
        s.superpowers.create();
        s.stars.makeHud();
        break;
    case LevelPlace::Switch:
        // Superpowers still on from the level before go off.
        s.superpowers.switchOff();
        break;
    case LevelPlace::Reset:
        forEachSystem([](auto& system) { system.reset(); }, s.clocks, s.superpowers, s.creatures, s.shieldTriggers,
                      s.switches);
        s.stars.resetCount();
        s.snowflakes.resetCount();
        break;
    case LevelPlace::ClearLayer:
        s.superpowers.clearLayer();
        break;
    case LevelPlace::Make:
        for (SceneSystem* system : s.levelLists())
            system->makeLists();
        break;
    case LevelPlace::Drop:
        s.switches.releaseWaves();
        s.creatures.dropEffects();
        s.water.clear();
        break;
    case LevelPlace::Empty:
        s.tutorials.clearTutorial();
        s.stars.resetHud();
        s.snowflakes.resetCount();
        // A level builds its own water and creatures: none of the level before stays.
        s.water.reset();
        s.creatures.clear();
        break;
    case LevelPlace::Opening:
        s.hiddenElements.reset();
        break;
    case LevelPlace::Finish:
        // Time that a switch or a clock drives keeps the elements on their paths from hovering.
        if (s.switches.drivesTime() || s.clocks.drivesMovers()) {
            s.hiddenElements.stopHovering();
            s.stars.stopHovering();
        }
        s.rockets.dropLoads();
        s.shieldTriggers.finishLoad();
        s.creatures.finishLoad();
        s.superpowers.makeEffects();
        break;
    case LevelPlace::Release:
        for (SceneSystem* system : s.levelLists())
            system->releaseLists();
        break;
    case LevelPlace::Dealloc:
        s.switches.releaseWaves();
        s.water.clear();
        s.creatures.releaseCreatures();
        s.superpowers.release();
        s.tutorials.clearTutorial();
        s.stars.releaseHud();
        s.creatures.dropEffects();
        break;
    }
}

void GameScene::dressDiscoBall(Candy* ball)
{
    if (Animation* bubble = ball->bubbleAnimation) {
        bubble->blendingMode = BLENDING_PREMULTIPLIED;
        bubble->setScale(Vector{bubble->scaleX * 1.1f, bubble->scaleY * 1.1f});
    }
}

void GameScene::readGrabHold(Grab* grab, XMLNode* object, int n)
{
    grab->bombsHighPriority = object->boolAttr(ascii("bombsHighPriority"));
    int slot;
    if (object->boolAttr(ascii("bombed")))
        slot = n < 0 ? -1 : 7 + n;
    else if (object->boolAttr(ascii("axed")))
        slot = n < 0 ? -1 : 12 + n;
    else if (object->boolAttr(ascii("disco")))
        slot = n < 0 ? -1 : 2 + n;
    else
        slot = n == 0 || n == 1 ? n : -1;
    grab->targetIndex = slot;
}

ConstraintedPoint* GameScene::gadgetHeldPoint(int slot)
{
    // Of several weights of one number the last in map order.
    if (slot <= 11)
        return systems_->bombs.heldPoint(slot);
    return systems_->axes.heldPoint(slot);
}

// ---- the façade's handlers that belong to one system

int GameScene::getSuperpowerState()
{
    return powers.bits();
}

BaseElement* LevelCore::powersButton() const
{
    return gameController ? gameController->getSuperpowerButton() : nullptr;
}

bool GameScene::toggleSuperpowers()
{
    return systems_->superpowers.toggleSuperpowers();
}

bool GameScene::blueStarTaken() const
{
    return systems_->hiddenElements.blueStarTaken();
}

int32_t GameScene::starsCollected() const
{
    return systems_->stars.starsCollected();
}

BaseElement* GameScene::hudStarsLayer() const
{
    return systems_->stars.hudStarsLayer();
}

int32_t GameScene::snowflakesCollected() const
{
    return systems_->snowflakes.snowflakesCollected();
}

void GameScene::fadeOutLaserMusic(float dt)
{
    systems_->lasers.fadeOutMusic(dt);
}

void GameScene::setLaserPauseEnabled(bool paused)
{
    systems_->lasers.setPauseEnabled(paused);
}

void GameScene::stopGameSounds()
{
    stopSound(SET_SND_SP_TELEKINESIS, 1);
    for (int id : {SET_SND_UFO_FLY, SET_SND_UFO_IDLE})
        if (resourceMgr && resourceMgr->hasResource(id))
            stopSound(id, 1);
    Systems& s = *systems_;
    s.switches.stopSounds();
    stopCandySounds();
    for (SceneSystem* system : std::initializer_list<SceneSystem*>{&s.rockets, &s.clocks, &s.creatures})
        system->stopSounds();
}

void GameScene::onResume()
{
    // While a pause switch holds time the loops stay off.
    if (timeStopped)
        return;
    Systems& s = *systems_;
    s.lasers.onResume();
    for (int i = 0; candies && i < candies->count(); i++) {
        if (Candy* candy = candies->objectAtIndex(i)) {
            if (candy->isDriven)
                playSound(SET_SND_SYNCHRO_IDLE, -1);
            if (candy->rocket)
                playSound(SET_SND_ROCKET_FLY, -1);
        }
    }
    for (SceneSystem* system : std::initializer_list<SceneSystem*>{&s.rockets, &s.switches})
        system->resumeSounds();
}

void GameScene::stopCandySounds()
{
    for (int i = 0; candies && i < candies->count(); i++) {
        if (Candy* candy = candies->objectAtIndex(i)) {
            // A driven candy wears the wings.
            if (candy->isDriven)
                stopSound(SET_SND_SYNCHRO_IDLE, 1);
            if (candy->rocket)
                stopSound(SET_SND_ROCKET_FLY, 1);
        }
    }
}
