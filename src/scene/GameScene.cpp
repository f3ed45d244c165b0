// GameScene: creation, clearing, release, the level's looped sounds and the operations the
// elements and the game screen share.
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
#include "graphics/element/BlackoutElement.h"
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
#include "game/elements/Snowflake.h"
#include "game/elements/Star.h"
#include "game/elements/Wumpet.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/SuperpowerTip.h"
#include "game/elements/Laser.h"
#include "game/elements/HiddenElement.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Tutorials.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "resources/YMapLoader.h"
#include "resources/ElementScenes.h"
#include "scene/Curtains.h"
#include "scene/FingerCut.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"

using namespace sceneres;

using namespace scenekit;

namespace {

// The background picture of each pack; pack 0's for any other value.
int backgroundForPack(int pack)
{
    static const int BACKGROUNDS[] = {183, 195, 207, 221, 233, 246, 259, 271, 284, 296, 313, 331};
    return pack >= 0 && pack < 12 ? BACKGROUNDS[pack] : BACKGROUNDS[0];
}

template <class T> YSet<T>* newSet()
{
    YSet<T>* set = YSet<T>::alloc();
    set->init();
    return set;
}

AnimationsPool* addHiddenPool(GameScene* scene)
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
    for (YArray<FingerCut>*& trail : fingerCuts)
        trail = YArray<FingerCut>::alloc()->init();

    background = Image::createWithResID(backgroundForPack(pack));
    background->setAnchors(CENTER);
    ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    addChild(background);

    animations = addHiddenPool(this);
    overlayAnimations = AnimationsPool::alloc();
    overlayAnimations->init();
    lowerAnimations = addHiddenPool(this);
    upperAnimations = addHiddenPool(this);

    camera = Camera2D::alloc()->initWithSpeedandType(7.0f, 1);
    superpowerLayer = BaseElement::alloc()->init();
    hudStarsLayer = BaseElement::alloc()->init();

    // The star counter: four stars in a row from the slot of quad 39:7, a quad 6-to-7 step apart.
    const float step = getRelativeQuadOffset(QUAD(SET_IMG_HUD, 7), QUAD(SET_IMG_HUD, 6)).x;
    for (int i = 0; i < 4; i++) {
        FlashAnimation* star = sceneart::element(SET_FX_HUD_STAR);
        setElementPositionWithQuadCenter(star, QUAD(SET_IMG_HUD, 7));
        star->anchor = LEFT | TOP;
        star->x += static_cast<float>(i) * step;
        ScreenSizeMgr::attach(star, ATTACH_LEFT | ATTACH_TOP);
        hudStarsLayer->addChild(star);
        hudStars[i] = star;
    }

    firstMapLoad = true;
    replayWaiting = false;
    return this;
}

void GameScene::dealloc()
{
    releaseLists();
    releaseAndClear(connectingRope);
    switchSystem_.releaseWaves();
    water.clear();
    releaseAndClear(antimagnetFlash);
    releaseAndClear(bounceFlash);
    releaseAndClear(overlayAnimations);
    releaseAndClear(curtains);
    releaseAndClear(fireflyHint);
    releaseAndClear(replayTouchesBegan);
    releaseAndClear(replayTouchesMoved);
    releaseAndClear(replayTouchesEnded);
    releaseAndClear(replayTouchesCancelled);
    for (YArray<FingerCut>*& trail : fingerCuts)
        releaseAndClear(trail);
    releaseAndClear(superpowerAura);
    releaseAndClear(superpowerTip);
    releaseAndClear(levelLoader);
    if (ParticleRandom::bound() == &decorationRandom)
        ParticleRandom::bind(nullptr);
    creatures_.releaseCreatures();
    releaseAndClear(camera);
    releaseAndClear(dispatcher);
    releaseAndClear(elementDispatcher);
    releaseAndClear(superpowerLayer);
    releaseAndClear(mapNode);
    releaseAndClear(hudStarsLayer);
    releaseAndClear(spTutorialBlackout);
    creatures_.dropEffects();
    BaseElement::dealloc();
}

void GameScene::dropLevelElements()
{
    animations->removeAllChildren();
    overlayAnimations->removeAllChildren();
    lowerAnimations->removeAllChildren();
    upperAnimations->removeAllChildren();
    superpowerLayer->removeAllChildren();
    makeLists();
    releaseAndClear(connectingRope);
    switchSystem_.releaseWaves();
    creatures_.dropEffects();
    water.clear();
}

void GameScene::clearScene()
{
    if (gameController)
        gameController->superPowersActivateHandler = [] {};
    dropLevelElements();
    creatures_.hide();
    draw();
}

void GameScene::setPauseEnabled(bool paused)
{
    creatures_.setPauseEnabled(paused);
}

void GameScene::stopGameSounds()
{
    stopSound(SET_SND_SP_TELEKINESIS, 1);
    for (int id : {SET_SND_UFO_FLY, SET_SND_UFO_IDLE})
        if (resourceMgr && resourceMgr->hasResource(id))
            stopSound(id, 1);
    switchSystem_.stopSounds();
    stopCandySounds();
    bombSystem_.stopSounds();
    axeSystem_.stopSounds();
    clockSystem_.stopSounds();
    creatures_.stopSounds();
}

void GameScene::onResume()
{
    // While a pause switch holds time the loops stay off.
    if (timeStopped)
        return;
    laserSystem.onResume();
    for (int i = 0; candies && i < candies->count(); i++) {
        if (Candy* candy = candies->objectAtIndex(i)) {
            if (candy->isDriven)
                playSound(SET_SND_SYNCHRO_IDLE, -1);
            if (candy->rocket)
                playSound(SET_SND_ROCKET_FLY, -1);
        }
    }
    bombSystem_.resumeSounds();
    axeSystem_.resumeSounds();
    switchSystem_.resumeSounds();
}

void GameScene::setMapLoader(YMapLoader* loader)
{
    retainInto(levelLoader, loader);
}

bool GameScene::currentPackAndLevel(int& pack, int& level)
{
    if (!levelLoader)
        return false;
    pack = levelLoader->getCurrentPack();
    level = levelLoader->getCurrentLevel();
    return true;
}

void GameScene::fadeOutLaserMusic(float dt)
{
    laserSystem.fadeOutMusic(dt);
}

void GameScene::setLaserPauseEnabled(bool paused)
{
    laserSystem.setPauseEnabled(paused);
}

ConstraintedPoint* GameScene::getCandyMatPoint(int i)
{
    if (i < 0 || i > 6 || !candyPoints)
        return nullptr;
    return candyPoints->objectAtIndex(i);
}

void GameScene::setCandiesEnabled(bool enabled)
{
    candiesEnabled = enabled;
    for (int i = 0; i < 2; i++)
        if (Candy* candy = candies ? candies->objectAtIndex(i) : nullptr)
            candy->setEnabled(enabled);
}

void GameScene::doCandyBlink(int i)
{
    Candy* candy = candies ? candies->objectAtIndex(i) : nullptr;
    if (BaseElement* blink = candy ? candy->getChild(CANDY_CHILD_BLINK) : nullptr)
        blink->playTimeline(0);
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

void GameScene::makeLists()
{
    releaseLists();
    stars = YArray<Star>::alloc()->init();
    candyPoints = YArray<ConstraintedPoint>::alloc()->init();
    candies = YArray<Candy>::alloc()->init();
    grabs = YArray<Grab>::alloc()->init();
    bubbles.clear();
    pathDrawers = YArray<PathDrawer>::alloc()->init();
    pumps.clear();
    spikeSystem_.makeList();
    bouncerSystem_.makeList();
    socks.clear();
    hiddenElementSystem_.makeList();
    tutorialTexts = YArray<TutorialText>::alloc()->init();
    backTutorialImages = YArray<TutorialImage>::alloc()->init();
    tutorialImages = YArray<BaseElement>::alloc()->init();
    laserSystem.clear();
    bombSystem_.makeList();
    clockSystem_.makeList();
    rockets = YArray<Rocket>::alloc()->init();
    fans.clear();
    axeSystem_.makeList();
    shieldTriggerSystem_.makeList();
    switchSystem_.makeLists();
    snails.clear();
    snowflakes = YArray<Snowflake>::alloc()->init();
    creatures_.makeList();
}

void GameScene::releaseLists()
{
    releaseAndClear(stars);
    releaseAndClear(candyPoints);
    releaseAndClear(candies);
    releaseAndClear(grabs);
    bubbles.release();
    releaseAndClear(pathDrawers);
    pumps.release();
    spikeSystem_.releaseList();
    bouncerSystem_.releaseList();
    socks.release();
    hiddenElementSystem_.releaseList();
    releaseAndClear(tutorialTexts);
    releaseAndClear(backTutorialImages);
    releaseAndClear(tutorialImages);
    laserSystem.clear();
    bombSystem_.releaseList();
    clockSystem_.releaseList();
    releaseAndClear(rockets);
    fans.release();
    axeSystem_.releaseList();
    shieldTriggerSystem_.releaseList();
    switchSystem_.releaseLists();
    snails.release();
    releaseAndClear(snowflakes);
    creatures_.releaseList();
}
