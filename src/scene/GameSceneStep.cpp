// GameScene: the order of the stages. simulationStep runs the level's stages in their one order,
// each on its clock: the fixed step (ropes, points, paths, level time) or the frame's dt (fades,
// animations, timers, delayed calls). The kinds' own stages run as one walk of the kinds' table
// (SceneKinds.h); the core's stages are in GameSceneStages.cpp, the ropes and grabs are
// RopeSystem's, the creatures' and the late stages GameSceneEating.cpp's. At the end: the order
// of every other walk of the scene.
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/BouncerSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/ClockSystem.h"
#include "scene/Creatures.h"
#include "scene/FanSystem.h"
#include "scene/GameScene.h"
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

// The scene's systems: the table's in their slots, then the ropes.
struct GameScene::Systems : scenekinds::KindStorage<GameScene, SceneKinds> {
    explicit Systems(GameScene& scene) : KindStorage(scene), ropes(scene)
    {
        each<Walk::Weights>([](auto& kind) { kind.offerWeights(); });
    }

    RopeSystem ropes;
};

void GameScene::simulationStep(float dt, float step, bool checkCandyPairs)
{
    Systems& s = *systems_;
    Creatures& creatures = system<Creatures>();
    SuperpowerSystem& superpowers = system<SuperpowerSystem>();
    stageTimers(dt, step); // 1
    stageCutTrails(dt); // 2
    stageDecor(dt); // 3
    system<WaterSystem>().stageSplash(dt); // 4
    s.ropes.stageConnectingRopeTurn(); // 5
    s.ropes.stageGrabs(step); // 6
    stageWings(); // 7
    if (!mapLoaded)
        return;
    // The fans first: what their air covers holds for every later stage.
    system<FanSystem>().stage(dt, step); // 8
    system<FanSystem>().markStreams();
    // 9 to 23: the kinds' stages by their rank in the table; a spike that breaks a candy ends the
    // step.
    if (s.any<Walk::Stage>([dt, step](auto& kind) { return scenekinds::runStage(kind, dt, step); }))
        return;
    stagePathDrawers(dt); // 24
    system<BubbleSystem>().stageLift(step); // 25
    if (!inputLocked && creatures.stageBasicCreature(dt)) // 26
        return;
    if (!inputLocked && creatures.stageAncestor(dt)) // 27
        return;
    superpowers.stageSuperpowerBounce(step); // 28
    if (!inputLocked)
        system<SwitchSystem>().stageMagnet(step); // 29
    superpowers.stageAntimagnet(dt, step); // 30
    if (checkCandyPairs)
        stageCandyContacts(); // 31
    stageCandies(dt); // 32
    s.ropes.stageConnectingRope(step); // 33
    if (!timeStopped)
        creatures.stageCreatureAnimations(dt); // 34
    stageLayers(dt); // 35
    stageWingedGlue(); // 36
    checkCandyIsOutOfScreen(); // 37
    stageIntegration(step); // 38
    stageDispatchers(dt, step); // 39
    superpowers.stageFlashes(dt); // 40
    stageFingerEffects(dt);
    system<StarSystem>().updateHud(dt);
    system<BouncerSystem>().stageWinged(); // 41
    stageFreeze(); // 42
    superpowers.updateAura(dt); // 43
    creatures.stageSupports(dt);
    system<LaserSystem>().stageLasers(dt, step); // 44
    system<SnowflakeSystem>().stage(dt); // 45
    if (system<LaserSystem>().stageLaserSound(dt)) // 46
        return;
    system<TutorialSystem>().stageTutorialSpecial(); // 47
    creatures.stageGlow(dt); // 48
    creatures.stageTargetMovers(dt); // 49
}

// ---- the order of every other walk of the scene
//
// A walk of the table runs its rows by rank; around it, the hooks that only one kind has, in their
// places. The shared files run a place of a walk; only the loader's tags (GameSceneLoading.cpp)
// and the touch rules (GameSceneTouches.cpp) name kinds besides this file and the table.

GameScene::GameScene() : systems_(new Systems(*this))
{
    systems_->fill(slots_);
}

GameScene::~GameScene()
{
    delete systems_;
}

bool GameScene::loadTagged(XMLNode* object, const std::string& tag)
{
    return systems_->anyKind([&](auto& kind) { return scenekinds::loadByTag(kind, tag, object, 0); });
}

void GameScene::syncSystems(SyncPlace place)
{
    Systems& s = *systems_;
    switch (place) {
    case SyncPlace::Carriers:
        system<RocketSystem>().followLoads();
        break;
    case SyncPlace::Weights:
        // Drawn at their points, unless a sock holds them; an exploded bomb shows until its debris.
        s.each<Walk::Weights>([](auto& kind) { kind.placeOnPoints(); });
        break;
    case SyncPlace::FirstElements:
        system<StarSystem>().syncDrawState();
        break;
    case SyncPlace::Elements:
        for (int slot : walkOrder<Walk::Sync>)
            slots_[slot]->syncDrawState();
        break;
    case SyncPlace::Last:
        system<WaterSystem>().syncDrawState();
        break;
    }
}

void GameScene::digestSystems(StateWriter& w, DigestPlace place)
{
    Systems& s = *systems_;
    switch (place) {
    case DigestPlace::Flags:
        system<SuperpowerSystem>().digest(w);
        system<TutorialSystem>().digestLesson(w);
        system<SwitchSystem>().digestState(w);
        system<StarSystem>().digestCount(w);
        system<SnowflakeSystem>().digestCount(w);
        w.i(score);
        w.f(timeBonus);
        w.f(system<StarSystem>().starBonus());
        break;
    case DigestPlace::Timers:
        system<WaterSystem>().digest(w);
        system<HiddenElementSystem>().digestState(w);
        system<ClockSystem>().digestState(w);
        system<ShieldTriggerSystem>().digestTimers(w);
        break;
    case DigestPlace::Lists: {
        auto digest = [&w](auto& kind) { kind.digest(w); };
        s.each<Walk::Digest>(digest);
        system<SwitchSystem>().digestPauseList(w);
        s.each<Walk::DigestLate>(digest);
        system<SwitchSystem>().digestMagnetList(w);
        break;
    }
    }
}

void GameScene::drawSystems(DrawPlace place)
{
    using namespace sceneblend;
    Systems& s = *systems_;
    SuperpowerSystem& superpowers = system<SuperpowerSystem>();
    Creatures& creatures = system<Creatures>();
    TutorialSystem& tutorials = system<TutorialSystem>();
    auto draw = [](auto& kind) { kind.draw(); };
    switch (place) {
    case DrawPlace::Back:
        superpowers.drawLayer();
        premultiplied();
        system<BubbleSystem>().drawBack();
        system<WaterSystem>().drawBack();
        drawIfVisible(creatures.ancestorSupport());
        drawIfVisible(creatures.ancestorWumpet());
        whitenCharacter(creatures.ancestorWumpet());
        drawIfVisible(creatures.basicSupport());
        superpowers.drawAntimagnetFlash();
        drawIfVisible(creatures.spiralFlash());
        superpowers.drawAura();
        break;
    case DrawPlace::UnderGrabs:
        tutorials.drawBack();
        break;
    case DrawPlace::Fixed:
        s.each<Walk::DrawFixed>(draw);
        premultiplied();
        s.each<Walk::DrawPremultiplied>(draw);
        break;
    case DrawPlace::Carried:
        // Rockets, those flying a candy kept for above the candy's rope; then hidden elements.
        s.each<Walk::DrawCarried>(draw);
        break;
    case DrawPlace::Weights:
        s.each<Walk::DrawWeights>(draw);
        system<SnailSystem>().drawFree();
        system<StarSystem>().drawInFanStreams();
        break;
    case DrawPlace::UnderJoiningRope:
        system<FanSystem>().draw();
        break;
    case DrawPlace::UnderCandies:
        system<RocketSystem>().drawFlyingCandies();
        break;
    case DrawPlace::OverCandies:
        superpowers.drawBounceFlash();
        system<SnailSystem>().drawOnCandies();
        system<StarSystem>().drawOutOfFanStreams();
        s.each<Walk::DrawOverCandies>(draw);
        break;
    case DrawPlace::Waves:
        superpowers.drawWaves();
        system<WaterSystem>().draw();
        break;
    case DrawPlace::Interface:
        if (system<SwitchSystem>().drawWaves())
            premultiplied();
        tutorials.drawFront();
        tutorials.drawBlackout();
        superpowers.drawTip();
        break;
    case DrawPlace::Hud:
        system<StarSystem>().drawHud();
        break;
    }
}

void GameScene::levelSystems(LevelPlace place)
{
    Systems& s = *systems_;
    switch (place) {
    case LevelPlace::Create:
        system<SuperpowerSystem>().create();
        system<StarSystem>().makeHud();
        break;
    case LevelPlace::Switch:
        // Superpowers still on from the level before go off.
        system<SuperpowerSystem>().switchOff();
        break;
    case LevelPlace::Reset:
        s.each<Walk::Reset>([](auto& kind) { kind.reset(); });
        system<StarSystem>().resetCount();
        system<SnowflakeSystem>().resetCount();
        break;
    case LevelPlace::ClearLayer:
        system<SuperpowerSystem>().clearLayer();
        break;
    case LevelPlace::Make:
        for (int slot : walkOrder<Walk::Lists>)
            slots_[slot]->makeLists();
        break;
    case LevelPlace::Drop:
        system<SwitchSystem>().releaseWaves();
        system<Creatures>().dropEffects();
        system<WaterSystem>().clear();
        break;
    case LevelPlace::Empty:
        system<TutorialSystem>().clearTutorial();
        system<StarSystem>().resetHud();
        system<SnowflakeSystem>().resetCount();
        // A level builds its own water and creatures: none of the level before stays.
        system<WaterSystem>().reset();
        system<Creatures>().clear();
        break;
    case LevelPlace::Opening:
        system<HiddenElementSystem>().reset();
        break;
    case LevelPlace::Finish:
        // Time that a switch or a clock drives keeps the elements on their paths from hovering.
        if (system<SwitchSystem>().drivesTime() || system<ClockSystem>().drivesMovers()) {
            system<HiddenElementSystem>().stopHovering();
            system<StarSystem>().stopHovering();
        }
        system<RocketSystem>().dropLoads();
        system<ShieldTriggerSystem>().finishLoad();
        system<Creatures>().finishLoad();
        system<SuperpowerSystem>().makeEffects();
        break;
    case LevelPlace::Release:
        for (int slot : walkOrder<Walk::Lists>)
            slots_[slot]->releaseLists();
        break;
    case LevelPlace::Dealloc:
        system<SwitchSystem>().releaseWaves();
        system<WaterSystem>().clear();
        system<Creatures>().releaseCreatures();
        system<SuperpowerSystem>().release();
        system<TutorialSystem>().clearTutorial();
        system<StarSystem>().releaseHud();
        system<Creatures>().dropEffects();
        break;
    }
}

