// GameScene: loading a level map. The map is checked first (a refused map leaves the scene as it
// was), the previous level is taken down, and the objects are built in five fixed passes over the
// layers, whatever their order in the document: candies; the level's design; the map's size,
// bombs, axes and tutorial pictures; gadgets, grabs and creatures; the shield.
#include <cfloat>
#include <cstdio>
#include <string>

#include "framework/ApplicationSettings.h"
#include "framework/ProblemReport.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/Application.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/particles/ParticleRandom.h"
#include "framework/Preferences.h"
#include "game/DelayedDispatcher.h"
#include "game/GameObject.h"
#include "game/LevelRandom.h"
#include "game/Mover.h"
#include "game/elements/Wumpet.h"
#include "game/effects/SuperpowerTip.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/PathDrawer.h"
#include "game/physics/Bungee.h"
#include "platform/host/TerminationSignal.h"
#include "progress/MainPreferences.h"
#include "resources/ElementScenes.h"
#include "resources/YMapLoader.h"
#include "scene/GameScene.h"
#include "scene/FingerCut.h"
#include "scene/GameScreenDelegate.h"
#include "scene/MapCheck.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using scenekit::attr;

namespace {

// The seed of the level's random streams: every load of a map draws the same numbers.
constexpr uint64_t LEVEL_SEED = 0x5eed;

std::string tagOf(XMLNode* node)
{
    return node && node->name ? node->name->asUtf8() : std::string();
}

// Calls visit(object, tag) for every object of every layer, in document order.
template <class F> void forEachObject(XMLNode* root, F visit)
{
    YArray<XMLNode>* layers = root->children();
    for (int i = 0; i < layers->count(); i++) {
        XMLNode* layer = layers->objectAtIndex(i);
        if (!layer)
            continue;
        YArray<XMLNode>* objects = layer->children();
        for (int j = 0; j < objects->count(); j++)
            if (XMLNode* object = objects->objectAtIndex(j))
                visit(object, tagOf(object));
    }
}

} // namespace

bool GameScene::loadMap(XMLNode* root)
{
    return loadMap(root, MapCheck::check(root));
}

bool GameScene::loadMap(XMLNode* root, const MapCheck::Result& verdict)
{
    // Whatever plays on this thread from now on draws its decorations from this level's stream.
    ParticleRandom::bind(&decorationRandom);
    if (!verdict.loadable()) {
        for (const MapCheck::Problem& p : verdict.problems) {
            if (p.severity == MapCheck::Severity::Error) {
                reportProblem("GameScene", "the map is refused: " +
                                               (p.line > 0 ? "line " + std::to_string(p.line) + ": " : std::string()) +
                                               p.reason);
                break;
            }
        }
        return false;
    }

    // 1. Nothing scheduled by the level before reaches this one.
    releaseAndClear(dispatcher);
    releaseAndClear(elementDispatcher);
    dispatcher = DelayedDispatcher::alloc()->init();
    elementDispatcher = DelayedDispatcher::alloc()->init();
    // 2. The level start counts for the session.
    if (MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs))
        preferences->gamesStarted++;
    // 3. Superpowers still on from the level before go off.
    if (superpowers != 0)
        toggleSuperpowers();
    resetLevelValues();
    retainInto(mapNode, root);
    emptyLevel();
    // The level draws the same numbers on every load.
    levelRandom.seed(LEVEL_SEED);
    decorationRandom.seed(LEVEL_SEED);
    creatures_.readLevelAncestorLook(root);
    if (!runPasses(root)) {
        // The program is asked to end: nothing half built is left to step or draw.
        emptyLevel();
        return false;
    }
    finishLoad();
    return true;
}

void GameScene::resetLevelValues()
{
    clockSystem_.reset();
    superpowerDrag = false;
    creatures_.reset();
    wingsParticlesActive = false;
    wingsParticles[0] = wingsParticles[1] = nullptr;
    levelWon = false;
    candyPairOffset = Vector{0, 0};
    sceneState = 1;
    switchSystem_.reset();
    adEventSent = false;
    adEventTimer = 0;
    starsCollected = 0;
    snowflakesCollected = 0;
    ropesCut = 0;
    chainsCut = 0;
    superpowersUsed = false;
    tiedTogetherWindow = 0;
    inputLocked = false;
    mapLoaded = false;
    drawPaths = false;
    timeStopped = false;
    levelTime = 0;
    stepCount = 0;
    starBonus = 0;
    timeBonus = 0;
    decidedStep = 0;
    decidedTime = 0;
}

void GameScene::emptyLevel()
{
    dropLevelElements();
    // Trails outlive a cleared level, not a new one.
    for (YArray<FingerCut>* trail : fingerCuts)
        if (trail)
            trail->removeAllObjects();
    releaseAndClear(spTutorialBlackout);
    spTutorialActive = false;

    for (int i = 0; i < 4; i++) {
        if (!hudStars[i])
            continue;
        hudStars[i]->setToInitialStateOfTimeline(FX_HUD_STAR_STARS);
        hudStars[i]->visible = i < 3;
    }
    starsCollected = 0;
    snowflakesCollected = 0;
    hasLasso = false;

    // A level builds its own water and creatures: none of the level before stays.
    water.reset();
    creatures_.clear();
    candyObjectsMade = 0;
}

bool GameScene::runPasses(XMLNode* root)
{
    // A signal to end is looked at between objects, so that a large map does not hold the
    // program past it.
    bool whole = true;
    auto pass = [&whole, root](auto load) {
        forEachObject(root, [&whole, &load](XMLNode* o, const std::string& tag) {
            whole = whole && !platform::terminationRequested();
            if (whole)
                load(o, tag);
        });
    };
    pass([this](XMLNode* o, const std::string& tag) { loadPassOne(o, tag); });
    pass([this, root](XMLNode* o, const std::string& tag) { loadPassTwo(o, tag, root); });
    pass([this](XMLNode* o, const std::string& tag) { loadPassThree(o, tag); });
    pass([this](XMLNode* o, const std::string& tag) { loadPassFour(o, tag); });
    pass([this](XMLNode* o, const std::string& tag) { loadPassFive(o, tag); });
    return whole;
}

void GameScene::loadPassOne(XMLNode* object, const std::string& tag)
{
    if (tag == "candy")
        loadCandy(object);
    else if (tag == "discoball")
        loadDiscoball(object);
}

Vector GameScene::mapSizeOf(XMLNode* root)
{
    Vector size = mapSize;
    forEachObject(root, [&size](XMLNode* o, const std::string& tag) {
        if (tag == "map")
            size = Vector{2 * o->floatAttr(attr("width")), 2 * o->floatAttr(attr("height"))};
    });
    return size;
}

void GameScene::loadPassTwo(XMLNode* object, const std::string& tag, XMLNode* root)
{
    if (tag != "gameDesign")
        return;
    designSpecial = object->intAttr(attr("special"));
    water.load(object, root);

    if (object->boolAttr(attr("candiesConnected")))
        joinCandies(object);
    drawPaths = object->boolAttr(attr("drawPathForElement"));
    creatures_.loadDesign(object);
}

void GameScene::loadPassThree(XMLNode* object, const std::string& tag)
{
    if (tag == "map")
        mapSize = Vector{2 * object->floatAttr(attr("width")), 2 * object->floatAttr(attr("height"))};
    else if (tag == "bomb")
        bombSystem_.load(object);
    else if (tag == "axe")
        axeSystem_.load(object);
    else if (tag.size() == 10 && tag.compare(0, 8, "tutorial") == 0 && tag[8] >= '0' && tag[8] <= '1' &&
             tag[9] >= '0' && tag[9] <= '9') {
        // The check refuses the numbers without a picture.
        const int number = (tag[8] - '0') * 10 + (tag[9] - '0');
        if (number >= 1 && number <= 10)
            loadTutorialImage(object, number);
    }
}

void GameScene::loadPassFour(XMLNode* object, const std::string& tag)
{
    if (tag == "pump")
        pumps.load(object);
    else if (tag == "star")
        loadStar(object);
    else if (tag == "pauseSwitcher")
        switchSystem_.load(object, false);
    else if (tag == "p_magnetSwitcher")
        switchSystem_.load(object, true);
    else if (tag == "clock")
        clockSystem_.load(object);
    else if (tag == "fan")
        fans.load(object);
    else if (tag == "rocket")
        loadRocket(object);
    else if (tag == "spike1" || tag == "spike2" || tag == "spike3" || tag == "spike4")
        spikeSystem_.load(object);
    else if (tag == "sock")
        socks.load(object);
    else if (tag == "snail")
        snails.load(object);
    else if (tag == "bouncer1" || tag == "bouncer2")
        bouncerSystem_.load(object);
    else if (tag == "grab")
        loadGrab(object);
    else if (tag == "hiddenElement")
        hiddenElementSystem_.load(object);
    else if (tag == "tutorialText")
        loadTutorialText(object);
    else if (tag == "bubble")
        bubbles.load(object);
    else if (tag == "laser")
        laserSystem.loadLaser(object);
    else if (tag == "snowflake")
        loadSnowflake(object);
    else if (tag == "target")
        creatures_.loadTarget(object);
}

void GameScene::loadPassFive(XMLNode* object, const std::string& tag)
{
    if (tag == "shieldTrigger")
        shieldTriggerSystem_.load(object);
}

void GameScene::finishLoad()
{
    finishElements();

    // The aura of the creature's superpowers, shown while they are on.
    releaseAndClear(superpowerAura);
    superpowerAura = sceneart::element(SET_FX_SP_AURA);
    superpowerAura->retain();
    superpowerAura->setTimelineLoopType(FX_SP_AURA_CHAR_ANIMATION_SP_IDLE_ACTIVE, LOOP_REPLAY);
    superpowerAura->playTimeline(FX_SP_AURA_CHAR_ANIMATION_SP_IDLE_ACTIVE);
    superpowerAura->setAnchors(CENTER);
    superpowerAura->blendingMode = BLENDING_ADDITIVE;
    if (creatures_.basicWumpet())
        superpowerAura->setPos(creatures_.basicWumpet()->getPos());
    superpowerAura->scaleY = 0.8f;
    makeSuperpowerFlashes();
    releaseAndClear(superpowerTip);
    superpowerTip = SuperpowerTip::alloc()->init();

    mapLoaded = true;
    firstMapLoad = false;
    update(0.016f);

    // The level's try counter: "try<level>_<pack>", both from 0. A map picked by name is no level
    // of the player's: its tries would count against whatever level the loader last stood on.
    YMapLoader* loader = levelLoader;
    if (prefs && loader && !loader->isManualMode()) {
        YString* key = YString::format("try%1_%2", loader->getCurrentLevel(), loader->getCurrentPack());
        prefs->setIntForKey(prefs->getIntForKey(key) + 1, key, false);
    }
}

// ---- supporting operations

void GameScene::applyLogicResolution(Vector* points, int count)
{
    if (!points || count < 2)
        return;
    const Vector first = points[0];
    for (int i = 1; i < count; i++)
        points[i] = Vector{first.x + 2 * (points[i].x - first.x), first.y + 2 * (points[i].y - first.y)};
}

void GameScene::addPathDrawer(Mover* mover, bool circle, bool closeLoop)
{
    if (!mover || !pathDrawers)
        return;
    PathDrawer* drawer = PathDrawer::alloc()->initWith();
    for (int i = 0; i + 1 < mover->pathLen; i++)
        drawer->fillPathDrawer(i, i + 1, mover->path[i], mover->path[i + 1]);
    if (mover->pathLen >= 3 && closeLoop)
        drawer->fillPathDrawer(0, mover->pathLen - 1, mover->path[0], mover->path[mover->pathLen - 1]);
    pathDrawers->addObject(drawer);
    drawer->release();
}

void GameScene::finishMover(Mover* mover, XMLNode* node)
{
    if (!mover)
        return;
    // Doubling about the first point keeps the direction the mover set off in.
    applyLogicResolution(mover->path, mover->pathLen);
    if (drawPaths) {
        YString* path = node->stringAttr(attr("path"));
        addPathDrawer(mover, path && path->length() > 0 && path->characterAtIndex(0) == U'R', true);
    }
}

int GameScene::candyIndexFromString(YString* word)
{
    if (!word)
        return -1;
    const std::string w = word->asUtf8();
    return w == "first" ? 0 : w == "second" ? 1 : -1;
}

bool GameScene::shouldSkipTutorialElement(XMLNode* node)
{
    YString* locale = node ? node->stringAttr(attr("locale")) : nullptr;
    ApplicationSettings* settings = Application::sharedAppSettings();
    YString* interface = settings ? settings->getString(APP_SETTING_LOCALE) : nullptr;
    return !locale || !interface || !locale->isEqualToString(interface);
}
