/*
 * Turns a map's XML tree into a playable level inside the scene s. build clears what the level
 * before left, seeds the random streams, walks the map's objects five times and then finishes the
 * level. The passes build on each other: candies and disco balls come first, the design that may
 * join them second, the map's size third, and grabs, which tie ropes to existing points, fourth.
 * The scene's systems take part through levelSystems at named places and through loadSystems in
 * passes two to five.
 */
#include "scene/LevelBuilder.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "framework/Preferences.h"
#include "game/DelayedDispatcher.h"
#include "game/GameObject.h"
#include "game/LevelRandom.h"
#include "game/Mover.h"
#include "game/PathDrawer.h"
#include "game/TargetMover.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "platform/host/TerminationSignal.h"
#include "progress/MainPreferences.h"
#include "resources/ElementScenes.h"
#include "resources/YMapLoader.h"
#include "scene/Creatures.h"
#include "scene/FingerCut.h"
#include "scene/GameScene.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using scenekit::CLEAR_WHITE;
using scenekit::intPosition;
using scenekit::ordinal;
using scenekit::WHITE;

namespace {

// A null node or a node without a name gives an empty tag, which matches none of the tags compared
// here.
std::string tagOf(XMLNode* node)
{
    return node && node->name ? node->name->asUtf8() : std::string();
}

// Calls visit(object, tag) for every object of every layer, in document order.
template <class F> void forEachObject(XMLNode* root, F visit)
{
    // The tree is read exactly two levels deep: the root's children are layers and their children
    // are objects. Anything nested deeper is not visited, and null entries are skipped.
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

int candyQuad(int quad)
{
    return QUAD(SET_IMG_OBJ_CANDY_01, quad);
}

int discoQuad(int quad)
{
    return QUAD(SET_IMG_OBJ_DISCOBALL, quad);
}

// A timeline that turns its element from `from` to `to` degrees in `seconds`, over and over.
Timeline* turning(float from, float to, float seconds)
{
    // With 0, 360 and 8 seconds this turns 45 degrees a second. A full turn ends where it began,
    // so the replay shows no jump.
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
    t->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, from));
    t->addKeyFrame(makeRotationKeyFrame(seconds, TRANSITION_LINEAR, to));
    t->setTimelineLoopType(LOOP_REPLAY);
    return t;
}

void centre(BaseElement* e)
{
    e->setAnchors(CENTER);
}

} // namespace

// Loads the level and returns true, or returns false with the level emptied when the program was
// asked to end during the passes. The order of the steps matters: old values and elements go
// before the first object is read, and the finishing steps run only on a complete level.
bool LevelBuilder::build(XMLNode* root)
{
    // 1. Nothing scheduled by the level before reaches this one.
    releaseAndClear(s.dispatcher);
    releaseAndClear(s.elementDispatcher);
    s.dispatcher = DelayedDispatcher::alloc()->init();
    s.elementDispatcher = DelayedDispatcher::alloc()->init();
    // 2. The level start counts for the session.
    if (MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs))
        preferences->gamesStarted++;
    // 3. The powers still on from the level before go off.
    s.levelSystems(LevelPlace::Switch);
    resetLevelValues();
    retainInto(s.mapNode, root);
    // Must come before the passes: it makes the lists into which createCandy and loadGrab put
    // their objects.
    emptyLevel();
    // The level draws the same numbers on every load.
    constexpr uint64_t LEVEL_SEED = 0x5eed;
    // Seeding belongs before the first pass, because loading itself draws numbers: createLasso
    // takes one for its turning period.
    s.levelRandom.seed(LEVEL_SEED);
    s.decorationRandom.seed(LEVEL_SEED);
    s.system<Creatures>().readLevelAncestorLook(root);
    if (!runPasses(root)) {
        // The program is asked to end: nothing half built is left to step or draw.
        emptyLevel();
        return false;
    }
    finishLoad();
    return true;
}

// Puts the scene's per-level values back to their start, after the systems have reset their own. A
// new field that changes during play needs its reset here, or it carries over into the next level.
// The lists and elements are left to emptyLevel.
void LevelBuilder::resetLevelValues()
{
    s.levelSystems(LevelPlace::Reset);
    s.wingsParticlesActive = false;
    s.wingsParticles[0] = s.wingsParticles[1] = nullptr;
    s.levelWon = false;
    s.candyPairOffset = Vector{0, 0};
    s.sceneState = SceneState::Locked;
    s.adEventSent = false;
    s.adEventTimer = 0;
    s.ropesCut = 0;
    s.chainsCut = 0;
    // Reported with the attempt's outcome, like the ropes cut: a one-candy level never says 2.
    s.candiesEaten = 0;
    s.tiedTogetherWindow = 0;
    s.inputLocked = false;
    s.mapLoaded = false;
    s.drawPaths = false;
    s.timeStopped = false;
    s.levelTime = 0;
    s.stepCount = 0;
    s.timeBonus = 0;
    s.decidedStep = 0;
    s.decidedTime = 0;
}

void LevelBuilder::emptyLevel()
{
    // Replaces the lists as well as clearing them, so pointers to the old lists must not be kept
    // across this call.
    dropLevelElements(s);
    // Trails outlive a cleared level, not a new one.
    for (YArray<FingerCut>* trail : s.fingerCuts)
        if (trail)
            trail->removeAllObjects();
    s.hasLasso = false;
    s.levelSystems(LevelPlace::Empty);
    // loadCandy and loadDiscoball count up from here to decide whether the ancestor starts.
    candyObjectsMade = 0;
}

bool LevelBuilder::runPasses(XMLNode* root)
{
    // A signal to end is looked at between objects, so that a large map does not hold the
    // program past it.
    bool whole = true;
    // Wraps a pass with the check for a request to end. Once whole is false it stays false: the
    // remaining objects of this and the later passes are still walked, but none is loaded.
    auto pass = [&whole, root](auto load) {
        forEachObject(root, [&whole, &load](XMLNode* o, const std::string& tag) {
            whole = whole && !platform::terminationRequested();
            if (whole)
                load(o, tag);
        });
    };
    // The order of the five passes is a rule, not a habit: joinCandies in pass two and loadGrab in
    // pass four look up points that pass one has made.
    pass([this](XMLNode* o, const std::string& tag) { loadPassOne(o, tag); });
    pass([this, root](XMLNode* o, const std::string& tag) { loadPassTwo(o, tag, root); });
    pass([this](XMLNode* o, const std::string& tag) { loadPassThree(o, tag); });
    pass([this](XMLNode* o, const std::string& tag) { loadPassFour(o, tag); });
    pass([this](XMLNode* o, const std::string& tag) { loadPassFive(o, tag); });
    return whole;
}

void LevelBuilder::loadPassOne(XMLNode* object, const std::string& tag)
{
    if (tag == "candy")
        loadCandy(object);
    else if (tag == "discoball")
        loadDiscoball(object);
}

// Finds the map's size without loading it or changing the scene. Without a "map" object the
// scene's present size is returned; with several, the last one counts. Map units are doubled, so a
// width of 320 gives 640.
Vector LevelBuilder::mapSizeOf(const GameScene& scene, XMLNode* root)
{
    Vector size = scene.mapSize;
    forEachObject(root, [&size](XMLNode* o, const std::string& tag) {
        if (tag == "map")
            size = Vector{2 * o->floatAttr(ascii("width")), 2 * o->floatAttr(ascii("height"))};
    });
    return size;
}

void LevelBuilder::loadPassTwo(XMLNode* object, const std::string& tag, XMLNode* root)
{
    // Objects with other tags are ignored in this pass; the systems see the "gameDesign" object
    // alone, together with the root, from which they can look up the rest of the map.
    if (tag != "gameDesign")
        return;
    s.designSpecial = object->intAttr(ascii("special"));
    s.loadSystems(2, object, tag, root);

    // The candies' points exist since pass one, so the rope can be tied to them here.
    if (object->boolAttr(ascii("candiesConnected")))
        joinCandies(object);
    s.system<Creatures>().loadDesign(object);
    // Set at the end of the pass: finishMover draws paths only for movers it finishes from here
    // on, and until then it finds the false set by resetLevelValues.
    s.drawPaths = object->boolAttr(ascii("drawPathForElement"));
}

void LevelBuilder::loadPassThree(XMLNode* object, const std::string& tag)
{
    // The "map" object is used up here and is not offered to the systems; the same goes for "grab"
    // in pass four.
    if (tag == "map")
        s.mapSize = Vector{2 * object->floatAttr(ascii("width")), 2 * object->floatAttr(ascii("height"))};
    else
        s.loadSystems(3, object, tag, nullptr);
}

void LevelBuilder::loadPassFour(XMLNode* object, const std::string& tag)
{
    if (tag == "grab")
        loadGrab(object);
    else
        s.loadSystems(4, object, tag, nullptr);
}

void LevelBuilder::loadPassFive(XMLNode* object, const std::string& tag)
{
    s.loadSystems(5, object, tag, nullptr);
}

void LevelBuilder::finishLoad()
{
    // The elements must be finished before the level is marked as loaded, and both before the
    // first step below.
    finishElements();

    s.mapLoaded = true;
    s.firstMapLoad = false;
    // One step of 0.016 s, about a frame at 60 a second, runs while still loading, so build
    // returns with a level that has already been stepped.
    s.update(0.016f);

    // The level's try counter: "try<level>_<pack>", both from 0. A map picked by name is no level
    // of the player's: its tries would count against whatever level the loader last stood on.
    YMapLoader* loader = s.levelLoader;
    if (prefs && loader && !loader->isManualMode()) {
        // Level 3 of pack 0 counts under "try3_0": the level comes first, then the pack.
        YString* key = YString::format("try%1_%2", loader->getCurrentLevel(), loader->getCurrentPack());
        prefs->incrementIntForKey(key);
    }
}

// ---- the lists

void LevelBuilder::makeLists(GameScene& scene)
{
    // Releasing first lets makeLists be called again and again without leaking the lists of the
    // level before.
    releaseLists(scene);
    scene.candyPoints = YArray<ConstraintedPoint>::alloc()->init();
    scene.candies = YArray<Candy>::alloc()->init();
    scene.grabs = YArray<Grab>::alloc()->init();
    scene.pathDrawers = YArray<PathDrawer>::alloc()->init();
    scene.levelSystems(LevelPlace::Make);
}

// Leaves the scene without lists; addPathDrawer checks for that, while createCandy and loadGrab
// count on makeLists having run.
void LevelBuilder::releaseLists(GameScene& scene)
{
    releaseAndClear(scene.candyPoints);
    releaseAndClear(scene.candies);
    releaseAndClear(scene.grabs);
    releaseAndClear(scene.pathDrawers);
    scene.levelSystems(LevelPlace::Release);
}

// Takes a level's elements out of the scene and leaves it with new, empty lists rather than none.
// The animation layers are emptied first, then the lists are replaced and the rope between the
// candies goes; the systems are called in between and at the end.
void LevelBuilder::dropLevelElements(GameScene& scene)
{
    scene.animations->removeAllChildren();
    scene.overlayAnimations->removeAllChildren();
    scene.lowerAnimations->removeAllChildren();
    scene.upperAnimations->removeAllChildren();
    scene.levelSystems(LevelPlace::ClearLayer);
    makeLists(scene);
    releaseAndClear(scene.connectingRope);
    scene.levelSystems(LevelPlace::Drop);
}

// ---- supporting operations

void LevelBuilder::applyLogicResolution(Vector* points, int count)
{
    // A path of one point has nothing to scale, since the first point stays where it is.
    if (!points || count < 2)
        return;
    // Distances from the first point are doubled: with a first point at (100, 50), a point at
    // (130, 50) moves to (160, 50). Calling this twice on the same path would double it twice.
    const Vector first = points[0];
    for (int i = 1; i < count; i++)
        points[i] = Vector{first.x + 2 * (points[i].x - first.x), first.y + 2 * (points[i].y - first.y)};
}

void LevelBuilder::addPathDrawer(GameScene& scene, Mover* mover, bool circle, bool closeLoop)
{
    if (!mover || !scene.pathDrawers)
        return;
    PathDrawer* drawer = PathDrawer::alloc()->initWith();
    // A path of n points gets n - 1 segments: four points give 0-1, 1-2 and 2-3.
    for (int i = 0; i + 1 < mover->pathLen; i++)
        drawer->fillPathDrawer(i, i + 1, mover->path[i], mover->path[i + 1]);
    // The closing segment needs three points or more; with two it would lie on the one segment
    // already there.
    if (mover->pathLen >= 3 && closeLoop)
        drawer->fillPathDrawer(0, mover->pathLen - 1, mover->path[0], mover->path[mover->pathLen - 1]);
    scene.pathDrawers->addObject(drawer);
    // The list keeps the drawer; this gives up the reference that alloc returned.
    drawer->release();
}

// Completes a mover whose path parseMover has just read, and is meant to run once for it. An
// object without a path has no mover and is passed over. Scaling comes before drawing, so that the
// drawn path matches the one travelled.
void LevelBuilder::finishMover(GameScene& scene, Mover* mover, XMLNode* node)
{
    if (!mover)
        return;
    // Doubling about the first point keeps the direction the mover set off in.
    applyLogicResolution(mover->path, mover->pathLen);
    if (scene.drawPaths) {
        YString* path = node->stringAttr(ascii("path"));
        addPathDrawer(scene, mover, path && path->length() > 0 && path->characterAtIndex(0) == U'R', true);
    }
}

// Turns a map's word into a slot: "first" is 0, "second" is 1, and null or another word is -1, on
// which the callers drop the object.
int LevelBuilder::candyIndexFromString(YString* word)
{
    if (!word)
        return -1;
    const std::string w = word->asUtf8();
    return w == "first" ? 0 : w == "second" ? 1 : -1;
}

// ---- candies

Candy* LevelBuilder::createCandy(float x, float y, int slot, bool isDriven)
{
    // createCandy builds the physics point and the picture of one candy and files both under the
    // same slot. loadCandy uses slots 0 and 1, loadDiscoball 2 and 3, so both kinds share the same
    // two lists.
    constexpr float CANDY_SCALE = 0.71f;
    constexpr float CANDY_BOX = 70.0f;
    ConstraintedPoint* point = ConstraintedPoint::alloc();
    point->init();
    point->pos = Vector{x, y};
    // With both positions equal the point starts with no movement between them.
    point->prevPos = point->pos;
    // Placed by slot, not appended: the point and the candy must sit at the same index, because
    // the scene looks up a candy's point by the candy's number.
    s.candyPoints->setObjectAt(point, slot);
    point->release();

    Candy* candy = nullptr;
    Image* first = nullptr;
    Image* second = nullptr;
    Candy::createArt(candy, first, second);
    candy->candyIndex = slot;
    candy->isDriven = isDriven;
    candy->anchor = CENTER;
    candy->showBB = false;
    // The box is centred in the picture: at a width of 170 it begins at (170 - 70) / 2 = 50 and
    // ends at 120.
    candy->bb = Rectangle{(candy->width - CANDY_BOX) / 2, (candy->height - CANDY_BOX) / 2, CANDY_BOX, CANDY_BOX};
    // The halves and the other children are moved and scaled along with the candy.
    candy->passTransformationsToChildren = true;
    candy->setScale(Vector{CANDY_SCALE, CANDY_SCALE});
    candy->x = x;
    candy->y = y;

    centre(first);
    centre(second);
    candy->addChildwithID(first, CANDY_CHILD_FIRST_HALF);
    candy->addChildwithID(second, CANDY_CHILD_SECOND_HALF);

    // The blink: ten frames, then a last one that fades.
    Animation* blink = Animation::createWithResID(SET_IMG_OBJ_CANDY_01);
    blink->addAnimationWithIDDelayLoopFirstLast(0, 0.07f, LOOP_NONE, candyQuad(8), candyQuad(17));
    // The second animation holds a single quad; the key frames that fade it are added only if its
    // timeline was made.
    if (Timeline* fade = blink->addAnimationWithIDDelayLoopFirstLast(1, 0.3f, LOOP_NONE, candyQuad(18), candyQuad(18))) {
        fade->addKeyFrame(makeExtendedAction(blink, ACTION_SET_DRAWQUAD, float(candyQuad(18)), 0, 0, 0, 0.3f));
        fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, WHITE));
        fade->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, CLEAR_WHITE));
    }
    // Hidden for now; finishElements starts the blink once the whole level is loaded.
    blink->visible = false;
    centre(blink);
    blink->setScale(Vector{CANDY_SCALE, CANDY_SCALE});
    candy->addChildwithID(blink, CANDY_CHILD_BLINK);

    // The wings of a driven candy.
    Animation* wings = Animation::createWithResID(SET_IMG_OBJ_CANDY_01);
    wings->playTimeline(wings->addAnimationDelayLoopFirstLast(0.02f, LOOP_REPLAY, candyQuad(21), candyQuad(24)));
    // Each candy gets wings, shown or not, so the child CANDY_CHILD_DRIVEN can be found on candies
    // that are not driven too.
    wings->visible = isDriven;
    centre(wings);
    Image* marker = Image::createWithQuad(candyQuad(25));
    centre(marker);
    wings->addChild(marker);
    candy->addChildwithID(wings, CANDY_CHILD_DRIVEN);

    FlashAnimation* door = sceneart::element(SET_FX_CANDY_DOOR_TRIGGER);
    door->setTimelineLoopType(FX_CANDY_DOOR_TRIGGER_SCENE1, LOOP_NONE);
    centre(door);
    door->visible = false;
    candy->addChildwithID(door, CANDY_CHILD_DOOR);

    s.candies->setObjectAt(candy, slot);
    // The sound is for driven candies, and is left out when the scene is not being updated or
    // there is no sound manager.
    if (isDriven && s.updateable && soundMgr)
        soundMgr->play(SET_SND_SYNCHRO_IDLE, -1, 1.0f);

    // Settled where it stands, still.
    point->update(0);
    point->satisfyConstraints();
    // Cleared after the two calls above, so that nothing they leave in the velocity or
    // acceleration sets the candy moving.
    point->v = Vector{0, 0};
    point->a = Vector{0, 0};
    // Has to follow the position, size and anchor, from which the top left corner is worked out.
    calculateTopLeft(candy);
    return candy;
}

Image* LevelBuilder::createLasso()
{
    Image* ring = Image::createWithQuad(QUAD(SET_IMG_OBJ_LASSO, 0));
    Image* inner = Image::createWithQuad(QUAD(SET_IMG_OBJ_LASSO, 1));
    centre(ring);
    centre(inner);
    ring->addChild(inner);
    // A 32-bit draw divided by 2 to the power 32 gives u between 0 and 1, so the period lies
    // between 2.5 and 5.5 seconds. At u = 0.5 the inner picture turns once in 4 seconds and the
    // ring once in 8, the other way. The draw comes from the level's stream, so adding or moving
    // one changes the numbers drawn after it.
    const float u = static_cast<float>(s.levelRandom.next() / 4294967296.0);
    const float period = 2.5f + 3.0f * u;
    inner->playTimeline(inner->addTimeline(turning(0, 360, period)));
    ring->playTimeline(ring->addTimeline(turning(0, -360, 2 * period)));
    return ring;
}

void LevelBuilder::loadCandy(XMLNode* object)
{
    const int slot = candyIndexFromString(object->stringAttr(ascii("candyNumber")));
    if (slot < 0)
        return;
    Candy* candy = createCandy(2 * object->floatAttr(ascii("x")), 2 * object->floatAttr(ascii("y")), slot,
                               object->boolAttr(ascii("isDriven")));
    if (object->boolAttr(ascii("lasso"))) {
        candy->addChild(createLasso());
        s.hasLasso = true;
    }
    candyObjectsMade++;
    // True after the first and second object and false from the third on. Disco balls share the
    // count, so two candies and one ball already give false; the last call decides.
    s.system<Creatures>().setAncestorStarted(candyObjectsMade < 3);
}

void LevelBuilder::loadDiscoball(XMLNode* object)
{
    constexpr float DISCO_SCALE = 1.45f;
    // Seconds a turn of the ball's rays.
    constexpr float DISCO_TURN = 8.0f;
    const int ball = candyIndexFromString(object->stringAttr(ascii("ballNumber")));
    if (ball < 0)
        return;
    // Disco balls take the slots after the two candies: "first" goes to 2 and "second" to 3. The
    // ball is a Candy with extra children, so it gets the same point, blink and wings.
    Candy* candy = createCandy(2 * object->floatAttr(ascii("x")), 2 * object->floatAttr(ascii("y")), 2 + ball,
                               object->boolAttr(ascii("isDriven")));

    Image* glow = Image::createWithQuad(discoQuad(2));
    glow->blendingMode = BLENDING_PREMULTIPLIED;
    centre(glow);
    candy->addChildwithID(glow, CANDY_CHILD_DISCO_GLOW);
    GameScene::dressDiscoBall(candy);

    // The rays turn all the time and fill a large square mostly with gaps.
    Texture2D::coverWhenTurned(discoQuad(1));
    Image* rays = Image::createWithQuad(discoQuad(1));
    rays->blendingMode = BLENDING_ADDITIVE;
    rays->playTimeline(rays->addTimeline(turning(0, 360, DISCO_TURN)));
    candy->addChildwithID(rays, CANDY_CHILD_DISCO_RAYS);

    // The same quad as the rays, at half strength, turned the other way by its parent element,
    // which takes its size from this child so that it can be centred below.
    Image* counterImage = Image::createWithQuad(discoQuad(1));
    centre(counterImage);
    counterImage->color = RGBAColor{1, 1, 1, 0.5f};
    counterImage->blendingMode = BLENDING_ADDITIVE;
    BaseElement* counterRays = BaseElement::create();
    counterRays->addChild(counterImage);
    counterRays->setSizeToChildrenBounds();
    counterRays->playTimeline(counterRays->addTimeline(turning(0, -360, DISCO_TURN)));
    candy->addChildwithID(counterRays, CANDY_CHILD_DISCO_COUNTER_RAYS);

    Image* sparkle = Image::createWithQuad(discoQuad(7));
    sparkle->blendingMode = BLENDING_ADDITIVE;
    // Room for five key frames, as many as the rotation uses. Both scale and rotation end on their
    // first values, 1 and 0, so the replay runs on without a jump.
    Timeline* pulse = Timeline::createWithMaxKeyFramesOnTrack(5);
    pulse->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{1, 1}));
    pulse->addKeyFrame(makeScaleKeyFrame(0.5f, TRANSITION_LINEAR, Vector{1.5f, 1.5f}));
    pulse->addKeyFrame(makeScaleKeyFrame(0.5f, TRANSITION_LINEAR, Vector{1, 1}));
    pulse->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    pulse->addKeyFrame(makeRotationKeyFrame(0.5f, TRANSITION_EASE_OUT, 5));
    pulse->addKeyFrame(makeRotationKeyFrame(0.5f, TRANSITION_EASE_IN, 10));
    pulse->addKeyFrame(makeRotationKeyFrame(0.5f, TRANSITION_EASE_OUT, 5));
    pulse->addKeyFrame(makeRotationKeyFrame(0.5f, TRANSITION_EASE_IN, 0));
    pulse->setTimelineLoopType(LOOP_REPLAY);
    sparkle->playTimeline(sparkle->addTimeline(pulse));
    // Where the atlas puts the sparkle on the ball.
    const Vector offset = getRelativeQuadOffset(discoQuad(2), discoQuad(7));
    const Vector glowSize = getQuadSize(discoQuad(2));
    const Vector sparkleSize = getQuadSize(discoQuad(7));
    // The offset is between top left corners, while both pictures are placed by their centres.
    // With an offset of 30, a glow 100 wide and a sparkle 20 wide, x is 30 - 50 + 10 = -10, ten
    // left of the glow's centre.
    sparkle->x = offset.x - glowSize.x / 2 + sparkleSize.x / 2;
    sparkle->y = offset.y - glowSize.y / 2 + sparkleSize.y / 2;
    candy->addChildwithID(sparkle, CANDY_CHILD_DISCO_SPARKLE);

    // They show when the ball's light is on.
    for (BaseElement* e : {static_cast<BaseElement*>(rays), counterRays, static_cast<BaseElement*>(sparkle)}) {
        centre(e);
        e->color = CLEAR_WHITE;
    }
    // Multiplies the scale the ball already has: 0.71 becomes about 1.03. Both axes are taken from
    // scaleY, so the ball stays evenly scaled.
    candy->setScale(Vector{DISCO_SCALE * candy->scaleY, DISCO_SCALE * candy->scaleY});
    candyObjectsMade++;
    s.system<Creatures>().setAncestorStarted(candyObjectsMade < 3);
}

// Ties the candies in slots 0 and 1 together with a rope whose map length is doubled like other
// distances. The scene keeps the rope, and dropLevelElements releases it with the level.
void LevelBuilder::joinCandies(XMLNode* design)
{
    ConstraintedPoint* first = s.getCandyMatPoint(0);
    ConstraintedPoint* second = s.getCandyMatPoint(1);
    // The map check refuses a join of candies the map lacks.
    if (!first || !second)
        return;
    s.connectingRopeBreakable = design->boolAttr(ascii("candiesConnectedBreakable"));
    // A second "gameDesign" object that joins the candies replaces the first rope instead of
    // leaking it.
    releaseAndClear(s.connectingRope);
    s.connectingRope = Bungee::alloc();
    s.connectingRope->initWithHeadAtXYTailAtTXTYandLength(first, first->pos.x, first->pos.y, second, second->pos.x,
                                                          second->pos.y,
                                                          2 * design->floatAttr(ascii("candiesConnectedLength")));
    // The rope must be initialised before it is made unbreakable.
    if (!s.connectingRopeBreakable)
        s.connectingRope->setUnBreakable();
    s.connectingRope->lineWidth = scenekit::ROPE_WIDTH;
}

// ---- grabs

void LevelBuilder::loadGrab(XMLNode* object)
{
    // The loose head of a kicked grab's rope.
    constexpr float KICKED_HEAD_WEIGHT = 0.12f;
    Grab* grab = Grab::alloc();
    grab->init();
    scenekit::placeAt(grab, intPosition(object));
    int pack = -1, level = -1;
    // Both must hold: the scene knows which level is played, and its pack is 0 or 2. Otherwise
    // pack keeps -1 or another number and the grab is not dark.
    grab->darkPack = s.currentPackAndLevel(pack, level) && (pack == 0 || pack == 2);

    grab->wheel = object->boolAttr(ascii("wheel"));
    grab->gun = object->boolAttr(ascii("gun"));
    grab->kickable = object->boolAttr(ascii("kickable"));
    grab->kicked = object->boolAttr(ascii("kicked"));
    grab->invisible = object->boolAttr(ascii("invisible"));
    grab->setSpider(object->boolAttr(ascii("spider")));
    // Absent is breakable; present and anything but "true" is a chain.
    grab->unbreakable = object->hasAttr(ascii("breakable")) && !object->boolAttr(ascii("breakable"));

    GameScene::readGrabHold(grab, object, ordinal(object->stringAttr(ascii("candyNumber"))));
    // Read after readGrabHold, which gets the map's candy number and settles what the grab holds.
    const int slot = grab->targetIndex;

    const float mapRadius = object->floatAttr(ascii("radius"));
    // -1 stands for no radius and must not be doubled: -2 would fail the comparison with -1 below,
    // and the grab would get no rope. A map radius of 50 becomes 100.
    const float radius = mapRadius == -1 ? -1 : 2 * mapRadius;
    const float length = 2.0f * static_cast<float>(object->intAttr(ascii("length")));
    const float moveLength = 2 * object->floatAttr(ascii("moveLength"));
    const float moveOffset = 2 * object->floatAttr(ascii("moveOffset"));
    const bool moveVertical = object->boolAttr(ascii("moveVertical"));

    ConstraintedPoint* held = heldPoint(s, slot);
    // A rope is tied at load only for a grab with no radius that is not a gun and whose target
    // exists. In the other cases the grab starts without one.
    if (radius == -1 && !grab->gun && held) {
        Bungee* rope = Bungee::alloc();
        rope->initWithHeadAtXYTailAtTXTYandLength(nullptr, grab->x, grab->y, held, held->pos.x, held->pos.y, length);
        rope->lineWidth = scenekit::ROPE_WIDTH;
        // Pins the rope's head where the grab stands; the kicked case below undoes this.
        rope->head->pin = rope->head->pos;
        grab->setRope(rope);
        if (grab->unbreakable)
            rope->setUnBreakable();
        if (grab->kicked) {
            // A pin of (-1, -1) means not pinned, so a kicked grab's head moves freely with the
            // small weight set next.
            rope->head->pin = Vector{-1, -1};
            rope->head->setWeight(KICKED_HEAD_WEIGHT);
        }
        // The grab keeps the rope; the reference from alloc is given up here.
        rope->release();
    }
    grab->setRadius(radius);
    grab->setMoveLengthVerticalOffset(moveLength, moveVertical, moveOffset);

    // A gun turns its cup toward what it holds, a gadget as well as a candy.
    if (grab->gun && held && grab->gunCup) {
        // The angle runs from the held point to the grab: a point level with the grab and to its
        // left gives 0 degrees, one to its right gives 180.
        const double degrees = std::atan2(static_cast<double>(grab->y - held->pos.y),
                                          static_cast<double>(grab->x - held->pos.x)) * 180.0 / M_PI;
        grab->gunCup->rotation = static_cast<float>(degrees);
    }
    s.grabs->addObject(grab);
    grab->release();
}

// Finds the point a grab holds: a negative slot means nothing, 0 to 6 are looked up among the
// candies' points and higher ones among the gadgets. The result can be null, which loadGrab takes
// as nothing to hold.
ConstraintedPoint* LevelBuilder::heldPoint(GameScene& scene, int slot)
{
    if (slot < 0)
        return nullptr;
    if (slot <= 6)
        return scene.getCandyMatPoint(slot);
    return scene.gadgetHeldPoint(slot);
}

// ---- the finishing steps

void LevelBuilder::finishElements()
{
    // Every candy blinks as the level opens.
    for (int i = 0; i < s.candies->count(); i++)
        if (s.candies->objectAtIndex(i))
            s.doCandyBlink(i);

    s.levelSystems(LevelPlace::Opening);
    s.setCandiesEnabled(true);
    Candy* first = s.candies->objectAtIndex(0);
    Candy* second = s.candies->objectAtIndex(1);
    // Only slots 0 and 1 matter for the offset; disco balls sit in slots 2 and 3. Both points can
    // be used unchecked, since createCandy fills a candy's slot and its point's slot together.
    if (first && second) {
        const Vector p0 = s.getCandyMatPoint(0)->pos;
        const Vector p1 = s.getCandyMatPoint(1)->pos;
        // The offset is the driven candy's position minus the other's: with the first at (100, 50)
        // and the second at (160, 50), a driven first gives (-60, 0). If both are driven, the
        // second's offset replaces the first's.
        if (first->isDriven)
            s.candyPairOffset = Vector{p0.x - p1.x, p0.y - p1.y};
        if (second->isDriven)
            s.candyPairOffset = Vector{p1.x - p0.x, p1.y - p0.y};
    }

    // Comes last, so the systems find the candies enabled and the pair's offset set.
    s.levelSystems(LevelPlace::Finish);
}
