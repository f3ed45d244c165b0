// GameScene: creation, clearing, release and the operations the elements and the game screen
// share.
#include "scene/GameScene.h"
#include "scene/SceneKit.h"

#include "framework/ResourceLookup.h"
#include "framework/YSet.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "framework/Touch.h"
#include "framework/XMLNode.h"
#include "game/Camera2D.h"
#include "game/DelayedDispatcher.h"
#include "game/GameObject.h"
#include "game/PathDrawer.h"
#include "game/TargetMover.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "resources/YMapLoader.h"
#include "resources/ElementScenes.h"
#include "scene/Creatures.h"
#include "scene/Curtains.h"
#include "scene/FingerCut.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/LaserSystem.h"
#include "scene/SwitchSystem.h"

using namespace sceneres;

using namespace scenekit;

namespace {

constexpr int SET_SND_UFO_FLY = 329;
constexpr int SET_SND_UFO_IDLE = 330;

// The background picture of each pack; pack 0's for any other value.
int backgroundForPack(int pack)
{
    // The bound of 12 below must match the number of entries: pack 11 gives 331, while pack 12 or
    // -1 falls back to 183.
    static const int BACKGROUNDS[] = {183, 195, 207, 221, 233, 246, 259, 271, 284, 296, 313, 331};
    return pack >= 0 && pack < 12 ? BACKGROUNDS[pack] : BACKGROUNDS[0];
}

// The caller owns the set it gets; the scene gives its four back in dealloc.
template <class T> YSet<T>* newSet()
{
    YSet<T>* set = YSet<T>::alloc();
    set->init();
    return set;
}

// The scene holds the pool as a child, so dealloc has no release of its own for the pools made
// here.
AnimationsPool* addUndrawnPool(GameScene* scene)
{
    AnimationsPool* pool = AnimationsPool::create();
    // The scene draws its pools itself, each at its place in the order.
    pool->visible = false;
    scene->addChild(pool);
    return pool;
}

} // namespace

GameScene* GameScene::initWithPack(int pack)
{
    curtains = Curtains::alloc()->initWith();
    if (!BaseElement::init())
        return this;
    width = ScreenSizeMgr::SCREEN.x;
    height = ScreenSizeMgr::SCREEN.y;
    replayTouchesBegan = newSet<YUITouch>();
    replayTouchesMoved = newSet<YUITouch>();
    replayTouchesEnded = newSet<YUITouch>();
    replayTouchesCancelled = newSet<YUITouch>();
    // The loop variable is a reference to the pointer, so the new array lands in fingerCuts
    // itself; a plain copy would leave the slots unset.
    for (YArray<FingerCut>*& trail : fingerCuts)
        trail = YArray<FingerCut>::alloc()->init();

    background = Image::createWithResID(backgroundForPack(pack));
    background->setAnchors(CENTER);
    ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    addChild(background);

    animations = addUndrawnPool(this);
    // Unlike the other three pools this one is not added as a child, so the scene keeps the
    // reference from alloc and dealloc must release it.
    overlayAnimations = AnimationsPool::alloc();
    overlayAnimations->init();
    lowerAnimations = addUndrawnPool(this);
    upperAnimations = addUndrawnPool(this);

    camera = Camera2D::alloc()->initWithSpeedandType(7.0f, 1);
    // The systems' creation step runs after the pools and the camera are made, so both already
    // exist for it.
    levelSystems(LevelPlace::Create);

    firstMapLoad = true;
    replayWaiting = false;
    return this;
}

void GameScene::dealloc()
{
    // The level's lists go first, while the systems, dispatchers and camera still exist.
    LevelBuilder::releaseLists(*this);
    releaseAndClear(connectingRope);
    levelSystems(LevelPlace::Dealloc);
    releaseAndClear(overlayAnimations);
    releaseAndClear(curtains);
    releaseAndClear(fireflyHint);
    releaseAndClear(replayTouchesBegan);
    releaseAndClear(replayTouchesMoved);
    releaseAndClear(replayTouchesEnded);
    releaseAndClear(replayTouchesCancelled);
    for (YArray<FingerCut>*& trail : fingerCuts)
        releaseAndClear(trail);
    releaseAndClear(levelLoader);
    // The generator is a member of this scene, so a binding left behind would point into freed
    // memory. The comparison leaves alone a binding that another owner has made since.
    if (ParticleRandom::bound() == &decorationRandom)
        ParticleRandom::bind(nullptr);
    releaseAndClear(camera);
    releaseAndClear(dispatcher);
    releaseAndClear(elementDispatcher);
    releaseAndClear(mapNode);
    // Last, because the steps above still read the scene's members.
    BaseElement::dealloc();
}

void GameScene::clearScene()
{
    // An empty function instead of the old handler: an activation after the level's elements are
    // dropped then does nothing.
    if (gameController)
        gameController->superPowersActivateHandler = [] {};
    LevelBuilder::dropLevelElements(*this);
    system<Creatures>().hide();
    // Drawn after the elements are dropped and the creatures hidden, so this pass shows the
    // emptied scene.
    draw();
}

void GameScene::setPauseEnabled(bool paused)
{
    system<Creatures>().setPauseEnabled(paused);
}

void GameScene::setMapLoader(YMapLoader* loader)
{
    // The scene holds its own reference to the loader, which dealloc gives back.
    retainInto(levelLoader, loader);
}

bool GameScene::currentPackAndLevel(int& pack, int& level)
{
    // On false both outputs keep the caller's values, so the result must be checked before they
    // are read.
    if (!levelLoader)
        return false;
    pack = levelLoader->getCurrentPack();
    level = levelLoader->getCurrentLevel();
    return true;
}

ConstraintedPoint* GameScene::getCandyMatPoint(int i)
{
    // Indices 0 to 6 pass; -1 or 7 gives null, as does a scene without its points array.
    if (i < 0 || i > 6 || !candyPoints)
        return nullptr;
    // Asked many times a step; the array's read is never overridden.
    return candyPoints->YArray<ConstraintedPoint>::objectAtIndex(i);
}

void GameScene::setCandiesEnabled(bool enabled)
{
    // The flag is stored even when there are no candies yet; of those present, entries 0 and 1 are
    // told.
    candiesEnabled = enabled;
    for (int i = 0; i < 2; i++)
        if (Candy* candy = candies ? candies->objectAtIndex(i) : nullptr)
            candy->setEnabled(enabled);
}

void GameScene::doCandyBlink(int i)
{
    Candy* candy = candies ? candies->objectAtIndex(i) : nullptr;
    // A missing candy or a candy without the blink child makes this a quiet no-op.
    if (BaseElement* blink = candy ? candy->getChild(CANDY_CHILD_BLINK) : nullptr)
        blink->playTimeline(0);
}

void GameScene::stopGameSounds()
{
    stopSound(SET_SND_SP_TELEKINESIS, 1);
    // These two ids are looked up first and skipped when the resource manager is absent or does
    // not have them.
    for (int id : {SET_SND_UFO_FLY, SET_SND_UFO_IDLE})
        if (resourceMgr && resourceMgr->hasResource(id))
            stopSound(id, 1);
    system<SwitchSystem>().stopSounds();
    stopCandySounds();
    // Systems not called by name above are reached through this walk, so one with sounds to
    // silence must be in the StopSounds order.
    for (int slot : walkOrder<Walk::StopSounds>)
        slots_[slot]->stopSounds();
}

void GameScene::onResume()
{
    // While a pause switch holds time the loops stay off.
    if (timeStopped)
        return;
    system<LaserSystem>().onResume();
    for (int i = 0; candies && i < candies->count(); i++) {
        if (Candy* candy = candies->objectAtIndex(i)) {
            // Each loop started here has its stop in stopCandySounds under the same condition;
            // change the two together.
            if (candy->isDriven)
                playSound(SET_SND_SYNCHRO_IDLE, -1);
            if (candy->rocket)
                playSound(SET_SND_ROCKET_FLY, -1);
        }
    }
    for (int slot : walkOrder<Walk::ResumeSounds>)
        slots_[slot]->resumeSounds();
}

// The candies' present fields choose what to stop, so call this while isDriven and rocket are
// still set: once a candy's rocket is cleared, its fly loop is no longer stopped on that candy's
// account.
void GameScene::stopCandySounds()
{
    for (int i = 0; candies && i < candies->count(); i++) {
        if (Candy* candy = candies->objectAtIndex(i)) {
            // A driven candy wears the wings.
            if (candy->isDriven)
                stopSound(SET_SND_SYNCHRO_IDLE, 1);
            // Tested apart from the wings, so a driven candy with a rocket has both loops stopped.
            if (candy->rocket)
                stopSound(SET_SND_ROCKET_FLY, 1);
        }
    }
}
