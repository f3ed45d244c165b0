// Creatures: the creatures of a level, built from its `target` objects: the basic creature in its
// costume packs with its appearance on the first level of a visit, the ancestor in the look of the
// pack, each on the pack's support, and the movers that carry them after a candy; what the scene
// asks of them when it loads, clears, syncs and digests.
#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/LevelRandom.h"
#include "game/TargetMover.h"
#include "game/effects/BounceFlash.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BaseElement.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/TiledImage.h"
#include "resources/ElementScenes.h"
#include "scene/Creatures.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;

// Turns a map's `target` nodes into live creatures: loadTarget picks a builder, which replaces the
// creature and support held so far, puts both at the node's position and, when the node names a
// candy, adds a mover for the pair. The order of calls matters: the ancestor's look must be read
// from the map beforehand, because the basic creature's support is adjusted beside one of the
// looks, and the movers' list must already exist. The movers get their candy points last, in
// finishLoad. Creatures, supports and effects are retained in members and replaced through
// releaseAndClear, and the scene is the delegate of the figures, so their timeline events go to
// it.
YString* const Creatures::DELAYED_ANIM_WUMPET_APPEAR = makePermanentString("DELAYED_ANIM_WUMPET_APPEAR");
YString* const Creatures::DELAYED_ANIM_WUMPET_DISAPPEAR = makePermanentString("DELAYED_ANIM_WUMPET_DISAPPEAR");
YString* const Creatures::DELAYED_ANIM_WUMPET_SPIRAL = makePermanentString("DELAYED_ANIM_WUMPET_SPIRAL");
YString* const Creatures::DELAYED_ANIM_WUMPET_SCREEN_FLASH = makePermanentString("DELAYED_ANIM_WUMPET_SCREEN_FLASH");
YString* const Creatures::DELAYED_ANIM_WUMPET_SOUND_APPEAR = makePermanentString("DELAYED_ANIM_WUMPET_SOUND_APPEAR");
YString* const Creatures::DELAYED_ANIM_WUMPET_SOUND_DISAPPEAR =
    makePermanentString("DELAYED_ANIM_WUMPET_SOUND_DISAPPEAR");
// The name and the text differ: the ancestor's failure is its sad scene.
YString* const Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_FAIL = makePermanentString("DELAYED_ANIM_WUMPET_ANCESTOR_SAD");
YString* const Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_EXCITED =
    makePermanentString("DELAYED_ANIM_WUMPET_ANCESTOR_EXCITED");
YString* const Creatures::DELAYED_ANIM_WUMPET_ORIGINAL_CHAT = makePermanentString("DELAYED_ANIM_WUMPET_ORIGINAL_CHAT");
YString* const Creatures::DELAYED_ANIM_WUMPET_ANCESTOR_CHAT = makePermanentString("DELAYED_ANIM_WUMPET_ANCESTOR_CHAT");
YString* const Creatures::DELAYED_ANIM_WUMPET_SNOWFLAKE = makePermanentString("DELAYED_ANIM_WUMPET_SNOWFLAKE");
YString* const Creatures::STR_WUMPET_ORIGINAL = makePermanentString("STR_WUMPET_ORIGINAL");
YString* const Creatures::STR_WUMPET_ANCESTOR = makePermanentString("STR_WUMPET_ANCESTOR");

namespace {

// The channels are divided by 255 when the shadow is tinted: 131, 48, 12 becomes about 0.51, 0.19,
// 0.05.
struct Support {
    int resource;
    int r, g, b; // the shadow's colour, of 255
};

// By pack; the last row for any other pack.
const Support SUPPORTS[13] = {
    {184, 131, 48, 12}, {196, 29, 0, 89},   {208, 50, 5, 0},   {222, 115, 19, 0}, {234, 177, 104, 38},
    {247, 101, 14, 2},  {260, 96, 12, 6},   {272, 40, 20, 15}, {285, 50, 60, 80}, {297, 60, 60, 60},
    {314, 60, 70, 90},  {332, 60, 70, 90},  {184, 255, 255, 255},
};
// Packs count from 0, so pack 4 is the fifth row of SUPPORTS and goes with the element numbered
// 05.
constexpr int PACK_WITH_LID = 4;
constexpr int PACK_KEEPING_TRANSFORMS = 5;

// Translates the roles of the header's enums into one figure's own numbers: anims[role] is a
// timeline of `element`, sounds[role] a sound resource. Both arrays must keep the enum order,
// because buildAncestor copies them index by index. The same role can sit on different timelines:
// mouth open is timeline 2 in the first row and 5 in the second.
struct Look {
    int element;
    int anims[ANCESTOR_ANIMS];   // by role: idle, excited, mouth open, mouth close, puzzled, fail, chew,
                                 // chew to sleep, sleep, chat
    int sounds[ANCESTOR_SOUNDS]; // excited, mouth open, mouth close, chew, fail, three sleeps, chat
};

// The ancestor's looks by number; the first row (the viking) for 0, 11 and any other number.
const Look LOOKS[11] = {
    {185, {0, 1, 2, 3, 4, 5, 6, 9, 7, 8}, {187, 188, 189, 186, 190, 191, 192, 193, 194}},  // viking
    {197, {0, 1, 5, 6, 2, 7, 8, 9, 3, 4}, {199, 200, 201, 198, 202, 203, 204, 205, 206}},  // artist
    {210, {0, 1, 2, 3, 4, 5, 6, 9, 7, 8}, {213, 214, 215, 212, 216, 217, 218, 219, 220}},  // pirate
    {223, {0, 1, 2, 3, 4, 5, 6, 9, 7, 8}, {225, 226, 227, 224, 228, 229, 230, 231, 232}},  // pharaon
    {236, {0, 1, 2, 3, 4, 5, 6, 9, 8, 7}, {238, 239, 240, 237, 241, 242, 243, 244, 245}},  // caesar
    {249, {0, 7, 10, 11, 8, 12, 6, 3, 1, 2}, {251, 252, 253, 250, 254, 255, 256, 257, 258}}, // prehistoric
    {261, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {263, 264, 265, 262, 266, 267, 268, 269, 270}},  // disco
    {273, {0, 1, 2, 3, 4, 5, 6, 9, 7, 8}, {275, 276, 277, 274, 278, 279, 280, 281, 282}},  // sherif
    {286, {0, 1, 2, 3, 4, 5, 6, 9, 7, 8}, {288, 289, 290, 287, 291, 292, 293, 294, 295}},  // emperor
    {299, {0, 1, 2, 3, 4, 5, 6, 9, 7, 8}, {305, 306, 307, 304, 308, 309, 310, 311, 312}},  // inventor
    {319, {0, 1, 2, 3, 4, 5, 6, 9, 7, 8}, {321, 322, 323, 320, 324, 325, 326, 327, 328}},  // cyborg
};

// The range test is also the bounds check: LOOKS has rows 0 to 10, so look 10 takes the last row
// while 11 would read past the end.
const Look& lookFor(int look)
{
    return look >= 1 && look <= 10 ? LOOKS[look] : LOOKS[0];
}

// The basic creature's scenes that repeat; every other one plays once.
bool repeatingScene(int scene)
{
    return scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE || scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP ||
           scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE2 || scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP;
}
// Scenes 0 to 27 of each costume get their loop type in buildBasicCreature; a scene numbered 28 or
// more would be left out of that pass.
constexpr int BASIC_SCENES = 28;

} // namespace

Creatures::Creatures(GameScene& scene) : scene_(scene)
{
    // The air can carry the creatures, the basic one first.
    using Lists = ElementLists<GameObject>;
    // The lambda captures nothing and gets this object back through `owner`. It reads the two
    // pointers at the time of the visit, so creatures rebuilt by a later load are found without
    // offering again.
    core(scene).events.airCarried.offer(this, [](const void* owner, Lists::Visit visit, void* ctx) {
        const Creatures* c = static_cast<const Creatures*>(owner);
        GameObject* const creatures[] = {c->basicWumpet_, c->ancestorWumpet_};
        // A creature that is not there counts as Go. Any answer other than Go ends the walk at
        // once, and the result is true just for Stop.
        for (GameObject* creature : creatures) {
            const Lists::Next next = creature ? visit(creature, ctx) : Lists::Next::Go;
            if (next != Lists::Next::Go)
                return next == Lists::Next::Stop;
        }
        return false;
    });
}

// The caller has to retain the result. A pack outside 0 to 11, negative ones included, takes row
// 12: the first pack's picture with a white shadow. Each call overwrites supportColor_, which
// buildBasicCreature later uses as the final colour of the shadow's fade.
Image* Creatures::getSupportForPack(int pack)
{
    const Support& s = SUPPORTS[pack >= 0 && pack < 12 ? pack : 12];
    Image* support = Image::createWithResID(s.resource);
    if (pack == PACK_WITH_LID) {
        // Both lid scenes play once and neither is started here. The lid hangs by its top left
        // corner from the centre of the support, and the scene is its delegate so that it can hear
        // when a scene ends.
        FlashAnimation* lid = sceneart::element(SET_FX_SUPPORT_05_ANI);
        lid->setTimelineLoopType(FX_SUPPORT_05_ANI_OPEN, LOOP_NONE);
        lid->setTimelineLoopType(FX_SUPPORT_05_ANI_CLOSE, LOOP_NONE);
        lid->anchor = LEFT | TOP;
        lid->parentAnchor = CENTER;
        lid->setDelegate(&scene_);
        support->addChildwithID(lid, 0);
    }
    supportColor_ = RGBAColor{s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, 1};
    Image* shadow = Image::createWithQuad(QUAD(SET_IMG_OBJ_SUPPORT_SHADOW, 0));
    // buildBasicCreature finds the shadow by this name to shift and animate it; with another name
    // those steps would be skipped silently.
    shadow->setName(ascii("shadow"));
    shadow->doRestoreCutTransparency();
    shadow->setAnchors(CENTER);
    shadow->color = supportColor_;
    support->addChild(shadow);
    // The flag belongs to the support, so it holds for the shadow and also for a child added
    // later, such as the engine from createTargetMover.
    if (pack == PACK_KEEPING_TRANSFORMS)
        support->passTransformationsToChildren = false;
    return support;
}

// Expects the list from makeLists and a creature and support that already stand in their final
// places. The mover takes the candy by slot number alone; its physics point follows in finishLoad.
void Creatures::createTargetMover(Wumpet* target, Image* support, int slot)
{
    TargetMover* mover = TargetMover::alloc();
    mover->initWithTargetSupportCandyNumber(target, support, slot);
    targetMovers_->addObject(mover);
    // Gives up the reference from alloc, which leaves the list as the mover's holder.
    mover->release();

    // The slot may be empty. The signal over the candy is then left out, while the mover and the
    // engine are still made.
    if (Candy* candy = core(scene_).candies->objectAtIndex(slot)) {
        FlashAnimation* signal = sceneart::element(SET_FX_CANDY_RADIOSIGNAL_YELLOW);
        signal->setTimelineLoopType(FX_CANDY_RADIOSIGNAL_YELLOW_SCENE1, LOOP_REPLAY);
        signal->playTimeline(FX_CANDY_RADIOSIGNAL_YELLOW_SCENE1);
        signal->setAnchors(CENTER);
        candy->addChild(signal);
    }
    FlashAnimation* engine = sceneart::element(SET_FX_SUPPORT_11_YELLOW);
    engine->setTimelineLoopType(FX_SUPPORT_11_YELLOW_SCENE1, LOOP_REPLAY);
    engine->playTimeline(FX_SUPPORT_11_YELLOW_SCENE1);
    engine->setAnchors(CENTER);
    support->addChild(engine);
    // Only the flying support shows.
    support->color = CLEAR_WHITE;
    // With colour passing on, the clear colour set above would also hide the engine, which is a
    // child of this support.
    support->passColorToChildren = false;
}

// Walks the root's children and their children, looking for `target` objects of type "special".
// The choice of number must match buildAncestor: the pack itself, except in pack 11, where a
// targetLook of 1 or more wins. Pack 3 with targetLook 7 gives 3, pack 11 with 7 gives 7, and pack
// 11 with 0 gives 11.
int Creatures::mapAncestorLook(XMLNode* root)
{
    int pack = 0;
    int level = 0;
    scene_.currentPackAndLevel(pack, level);
    int look = -1;
    YArray<XMLNode>* layers = root->children();
    for (int i = 0; i < layers->count(); i++) {
        YArray<XMLNode>* objects = layers->objectAtIndex(i) ? layers->objectAtIndex(i)->children() : nullptr;
        for (int j = 0; objects && j < objects->count(); j++) {
            XMLNode* o = objects->objectAtIndex(j);
            YString* type =
                o && o->name && o->name->asUtf8() == "target" ? o->stringAttr(ascii("targetType")) : nullptr;
            if (!type || type->asUtf8() != "special")
                continue;
            // The search goes on after a match, so the last special target decides, just as
            // buildAncestor replaces an ancestor built earlier in the load.
            look = pack;
            const int chosen = o->intAttr(ascii("targetLook"));
            if (pack == 11 && chosen >= 1)
                look = chosen;
        }
    }
    return look;
}

// A missing or unknown type is compared as ordinary text, matches neither kind and builds nothing.
void Creatures::loadTarget(XMLNode* object)
{
    YString* type = object->stringAttr(ascii("targetType"));
    const std::string kind = type ? type->asUtf8() : std::string();
    if (kind == "basic")
        buildBasicCreature(object);
    else if (kind == "special")
        buildAncestor(object);
}

// Builds in a fixed order: the creature with its costumes, the support, their places, then either
// the appearance or an immediate start, and last the glow and the mover. levelAncestorLook_ must
// already belong to this map, because the support's size and the shadow's path depend on it.
void Creatures::buildBasicCreature(XMLNode* object)
{
    int pack = 0;
    int level = 0;
    scene_.currentPackAndLevel(pack, level);

    releaseAndClear(basicWumpet_);
    basicWumpet_ = Wumpet::createDefault();
    basicWumpet_->retain();
    // The creature itself is clear and keeps that colour from its children, so what shows is the
    // costume inside it. hide() turns this around.
    basicWumpet_->color = CLEAR_WHITE;
    basicWumpet_->passColorToChildren = false;
    basicWumpet_->doRestoreCutTransparency();
    basicWumpet_->showBB = false;

    const int costumes[Wumpet::PACKS] = {SET_FX_WUMPET_ORIGINAL, SET_FX_WUMPET_HAT, SET_FX_WUMPET_HALLOWEEN_HAT};
    for (int i = 0; i < Wumpet::PACKS; i++) {
        // A copy of the level's own: the creature's timelines step with the level, and its delegate
        // is this scene, so no two levels may share one.
        FlashAnimation* costume = FlashAnimation::createWithRes(costumes[i]);
        // A costume that could not be created leaves its pack number without an animation pack,
        // and the others still load.
        if (!costume)
            continue;
        costume->stopAllTimelines();
        costume->setToInitialStateOfTimeline(0);
        for (int scene = 0; scene < BASIC_SCENES; scene++)
            costume->setTimelineLoopType(scene, repeatingScene(scene) ? LOOP_REPLAY : LOOP_NONE);
        costume->setAnchors(CENTER);
        costume->setDelegate(&scene_);
        basicWumpet_->addAnimationPack(costume, i);
        // Each costume leaves the loop stopped. The idle scene is started further down, for the
        // current costume and just when there is no appearance.
        costume->stopAllTimelines();
    }
    // Done after the loop so that the chosen id can refer to any of the costumes. The choice is
    // asked of the Wumpet class, not of the map.
    basicWumpet_->setAnimationPack(Wumpet::getAnimationPackId());

    releaseAndClear(basicSupport_);
    basicSupport_ = getSupportForPack(pack);
    basicSupport_->retain();
    basicSupport_->doRestoreCutTransparency();
    basicSupport_->premultiplyColor = false;
    basicSupport_->setAnchors(CENTER);
    basicWumpet_->setAnchors(CENTER);

    const Vector at = intPosition(object);
    basicWumpet_->setPos(at);
    basicSupport_->setPos(at);
    BaseElement* shadow = basicSupport_->getChildWithName(ascii("shadow"));
    // Beside the prehistoric ancestor the support sits lower and smaller.
    const bool besidePrehistoric = levelAncestorLook_ == PREHISTORIC;
    // The shadow goes up by as much as the support goes down, which keeps it about level with the
    // creature. For a node at y 200 the support lands at 205 and the shadow's offset drops by 5.
    // The end position of the rise below repeats that -5 and has to change with it.
    if (besidePrehistoric) {
        basicSupport_->setScale(0.87f);
        basicSupport_->y += 5;
        if (shadow)
            shadow->y -= 5;
    }
    basicWumpet_->bb = Rectangle{215, 150, 50, 1};

    // Both conditions must hold, otherwise the creature is in place at once. Unlike the other
    // branch, this one neither reports creatureInPlace nor sets the Play state.
    if (level == 0 && scene_.firstMapLoad) {
        // The appearance: the creature comes in with a flash after the screen darkens.
        if (scene_.gameController) {
            scene_.gameController->disableHintButton(true);
            scene_.gameController->disableSpButton(true);
        }
        // The costume stays hidden while the flash and the spiral get under way; the delayed
        // appear call is made later.
        if (basicWumpet_->currentPack)
            basicWumpet_->currentPack->visible = false;
        // The farewell members serve the appearance too: this one holds the flash and
        // farewellEffect_ below holds the blackout. Releasing first lets go of an effect that is
        // still running.
        releaseAndClear(farewellAnimation_);
        farewellAnimation_ = sceneart::element(SET_FX_FLASH);
        farewellAnimation_->retain();
        farewellAnimation_->setDelegate(&scene_);
        farewellAnimation_->setTimelineLoopType(FX_FLASH_SCENE1, LOOP_NONE);
        farewellAnimation_->playTimeline(FX_FLASH_SCENE1);
        farewellAnimation_->setAnchors(CENTER);
        farewellAnimation_->setPos(Vector{at.x, at.y - 20});
        // The first idle countdown varies from load to load: a draw of 3 gives 8.
        basicIdleCountdown_ = 5 + scene_.randomInt(16);
        // The four calls are not listed in the order they fire. The screen flash and the sound
        // come at 0.3 s, the spiral at 38/60, about 0.63 s, and the creature itself at 82/60,
        // about 1.37 s.
        scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playDelayedAnimation, DELAYED_ANIM_WUMPET_APPEAR,
                                                             82.0f / 60);
        scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playDelayedAnimation, DELAYED_ANIM_WUMPET_SPIRAL,
                                                             38.0f / 60);
        scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playDelayedAnimation,
                                                             DELAYED_ANIM_WUMPET_SCREEN_FLASH, 0.3f);
        scene_.dispatcher->callObjectSelectorParamafterDelay(&scene_, playDelayedAnimation,
                                                             DELAYED_ANIM_WUMPET_SOUND_APPEAR, 0.3f);
        if (shadow) {
            // Both ends are 5 higher beside the prehistoric ancestor, in line with the shift made
            // above, so the shadow ends where a load without the appearance would put it.
            const Vector from = besidePrehistoric ? Vector{0, 45} : Vector{0, 50};
            const Vector to = besidePrehistoric ? Vector{0, -5} : Vector{0, 0};
            // Each key's time counts from the key before it, so the whole lasts 2.4 + 0.23 = 2.63
            // s. Until 2.4 s the shadow is clear and has no size; in the last 0.23 s it fades in,
            // grows to full size and rises to its place. Colour, scale and position have three
            // keys each, which is the room asked for here.
            Timeline* rise = Timeline::createWithMaxKeyFramesOnTrack(3);
            rise->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, CLEAR_WHITE));
            rise->addKeyFrame(makeColorKeyFrame(2.4f, TRANSITION_LINEAR, CLEAR_WHITE));
            rise->addKeyFrame(makeColorKeyFrame(0.23f, TRANSITION_LINEAR, supportColor_));
            rise->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{0, 0}));
            rise->addKeyFrame(makeScaleKeyFrame(2.4f, TRANSITION_LINEAR, Vector{0, 0}));
            rise->addKeyFrame(makeScaleKeyFrame(0.23f, TRANSITION_LINEAR, Vector{1, 1}));
            rise->addKeyFrame(makePositionKeyFrame(0, TRANSITION_IMMEDIATE, from));
            rise->addKeyFrame(makePositionKeyFrame(2.4f, TRANSITION_LINEAR, from));
            rise->addKeyFrame(makePositionKeyFrame(0.23f, TRANSITION_LINEAR, to));
            shadow->playTimeline(shadow->addTimeline(rise));
        }
        releaseAndClear(farewellEffect_);
        farewellEffect_ = BlackoutElement::createWithPosition(at, true);
        farewellEffect_->retain();
    } else {
        core(scene_).events.creatureInPlace();
        if (basicWumpet_->currentPack)
            basicWumpet_->currentPack->playTimeline(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE);
        // The first draw decides whether the creature greets. If it does, the countdown is 1 so
        // that the greeting is not kept waiting; if not, a second draw sets an ordinary idle
        // countdown.
        if (scene_.randomInt(2)) {
            greetingPending_ = true;
            basicIdleCountdown_ = 1;
        } else {
            greetingPending_ = false;
            basicIdleCountdown_ = 5 + scene_.randomInt(16);
        }
        // While a lesson holds the lock, the scene's state stays as it was.
        if (!core(scene_).events.lessonHoldsLock())
            scene_.sceneState = SceneState::Play;
    }

    releaseAndClear(wumpetGlow_);
    TiledImage* glow = TiledImage::createWithQuad(QUAD(SET_IMG_WUMPET_ORIGINAL_PARTS, 124), false);
    // Starts with no width, so the tiled picture has nothing to show until it is widened.
    glow->width = 0;
    glow->setPos(Vector{at.x - 60, at.y - 80});
    glow->setAnchors(LEFT | TOP);
    glow->rotation = 20;
    glow->rotationCenterX = -1;
    FlashAnimation* glasses = sceneart::element(SET_FX_GLASSES_APPEAR);
    glasses->setTimelineLoopType(FX_GLASSES_APPEAR_SCENE1, LOOP_REPLAY);
    glasses->playTimeline(FX_GLASSES_APPEAR_SCENE1);
    glasses->anchor = LEFT | TOP;
    glasses->parentAnchor = CENTER;
    glasses->setPos(Vector{0, 0});
    glow->addChildwithID(glasses, 0);
    // The glow is built on every load but stays off, with the glasses inside it, until putOnHat
    // finds the creature asleep.
    glow->setEnabled(false);
    wumpetGlow_ = glow;
    wumpetGlow_->retain();

    calculateTopLeft(basicWumpet_);
    // A negative index means that the node follows no candy. The mover comes last because the
    // support's shift beside the prehistoric ancestor must be done by then.
    const int follow = scene_.candyIndexFromString(object->stringAttr(ascii("followTheCandy")));
    if (follow >= 0)
        createTargetMover(basicWumpet_, basicSupport_, follow);
}

// Follows the course of the basic creature but has no appearance: the figure idles at once, on the
// first level too. ancestorLook_ keeps the number as chosen, 11 included, and lookFor alone turns
// that into a row, so the comparisons with PIRATE and PREHISTORIC work on the raw number.
void Creatures::buildAncestor(XMLNode* object)
{
    int pack = 0;
    int level = 0;
    scene_.currentPackAndLevel(pack, level);
    ancestorLook_ = pack;
    const int chosen = object->intAttr(ascii("targetLook"));
    if (pack == 11 && chosen >= 1)
        ancestorLook_ = chosen;
    const bool prehistoric = ancestorLook_ == PREHISTORIC;

    releaseAndClear(ancestorWumpet_);
    ancestorWumpet_ = Wumpet::createDefault();
    ancestorWumpet_->retain();
    ancestorWumpet_->doRestoreCutTransparency();
    ancestorWumpet_->passColorToChildren = false;
    ancestorWumpet_->color = CLEAR_WHITE;
    ancestorWumpet_->showBB = false;
    // The prehistoric figure's strip lies 40 higher than that of the other looks, at y 110 instead
    // of 150.
    ancestorWumpet_->bb = prehistoric ? Rectangle{215, 110, 50, 1} : Rectangle{215, 150, 50, 1};

    const Look& look = lookFor(ancestorLook_);
    // Copied into members so that playing and stopping can go by role without knowing the look.
    for (int k = 0; k < ANCESTOR_ANIMS; k++)
        ancestorAnims_[k] = look.anims[k];
    for (int k = 0; k < ANCESTOR_SOUNDS; k++)
        ancestorSounds_[k] = look.sounds[k];
    FlashAnimation* figure = sceneart::element(look.element);
    // Goes through the role table because timeline numbers differ by look: sleep is timeline 7 in
    // the first row and 3 in the second.
    for (int role : {ANCESTOR_ANIM_IDLE, ANCESTOR_ANIM_SLEEP})
        figure->setTimelineLoopType(ancestorAnims_[role], LOOP_REPLAY);
    for (int role : {ANCESTOR_ANIM_EXCITED, ANCESTOR_ANIM_MOUTH_OPEN, ANCESTOR_ANIM_MOUTH_CLOSE, ANCESTOR_ANIM_PUZZLED,
                     ANCESTOR_ANIM_FAIL, ANCESTOR_ANIM_CHEW, ANCESTOR_ANIM_CHAT})
        figure->setTimelineLoopType(ancestorAnims_[role], LOOP_NONE);
    if (prehistoric) {
        // These three scenes exist for this look alone and have no role, so they are named
        // directly.
        for (int scene : {FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_HUNGRY,
                          FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_GREETING,
                          FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_ROLL})
            figure->setTimelineLoopType(scene, LOOP_NONE);
    }
    figure->setAnchors(CENTER);
    figure->setDelegate(&scene_);
    ancestorWumpet_->addAnimationPack(figure);
    figure->stopAllTimelines();
    figure->playTimeline(ancestorAnims_[ANCESTOR_ANIM_IDLE]);

    ancestorIdleCountdown_ = 5 + scene_.randomInt(16);
    // The draw is made just for this look and past the first level. On 0 the countdown drawn above
    // is replaced by 1, which brings the greeting forward.
    if (prehistoric && level != 0 && scene_.randomInt(2) == 0) {
        ancestorIdleCountdown_ = 1;
        ancestorGreetingPending_ = true;
    }

    releaseAndClear(ancestorSupport_);
    // The support goes by pack and not by look: a prehistoric figure chosen in pack 11 stands on
    // the support of pack 11.
    ancestorSupport_ = getSupportForPack(pack);
    ancestorSupport_->retain();
    ancestorSupport_->doRestoreCutTransparency();
    ancestorSupport_->setAnchors(CENTER);

    const Vector at = intPosition(object);
    ancestorWumpet_->setPos(at);
    ancestorSupport_->setPos(at);
    if (ancestorLook_ == PIRATE)
        ancestorBubblesCountdown_ = 1 + scene_.randomInt(3);
    if (prehistoric)
        ancestorSupport_->y += 4;

    calculateTopLeft(ancestorWumpet_);
    const int follow = scene_.candyIndexFromString(object->stringAttr(ascii("followTheCandy")));
    if (follow >= 0)
        createTargetMover(ancestorWumpet_, ancestorSupport_, follow);
}

// The movers were given these same creatures and supports, but their list is not touched here;
// makeLists and releaseLists take care of it.
void Creatures::releaseCreatures()
{
    releaseAndClear(basicWumpet_);
    releaseAndClear(basicSupport_);
    releaseAndClear(ancestorWumpet_);
    releaseAndClear(ancestorSupport_);
}

void Creatures::stageTargetMovers(float dt)
{
    // A list that was not made yet counts as empty. The count is taken once, so a mover added
    // during the walk waits for the next step.
    for (int i = 0, n = targetMovers_ ? targetMovers_->count() : 0; i < n; i++)
        if (TargetMover* m = targetMovers_->objectAtIndex(i))
            m->update(dt);
}

// Has to run before loadDesign and the builders: run later, it would wipe the chat direction and
// any greeting they had set pending. The countdowns, the look numbers and ancestorStarted_ are not
// touched.
void Creatures::reset()
{
    chatDirection_ = 0;
    greetingPending_ = false;
    ancestorGreetingPending_ = false;
    sleepAfterHat_ = false;
    basicSnoreToggle_ = false;
    ancestorSnoreToggle_ = false;
    chatPending_ = false;
    farewellPending_ = false;
    basicMouthOpen_ = ancestorMouthOpen_ = false;
    basicMouthTimer_ = ancestorMouthTimer_ = 0;
    basicAte_ = ancestorAte_ = false;
}

void Creatures::loadDesign(XMLNode* design)
{
    YString* chat = design->stringAttr(ascii("chatAllowedAboutBasicWumpet"));
    const std::string direction = chat ? chat->asUtf8() : std::string();
    // Turns the side into a number, so "top" gives 3. A missing, unknown or differently
    // capitalised word gives 0.
    chatDirection_ = direction == "left"     ? 1
                    : direction == "right"  ? 2
                    : direction == "top"    ? 3
                    : direction == "bottom" ? 4
                                            : 0;
}

void Creatures::clear()
{
    // Just the state goes back. The glow element stays until dropEffects or the next basic
    // creature replaces it.
    glowState_ = 0;
    releaseCreatures();
}

// Needs the list from makeLists. Candy numbers below 7 get the scene's point for that slot: number
// 6 is looked up, while 7 or more gives the mover a null point.
void Creatures::finishLoad()
{
    for (int i = 0; i < targetMovers_->count(); i++) {
        TargetMover* mover = targetMovers_->objectAtIndex(i);
        if (mover)
            mover->attachCandyPoint(mover->candyNumber < 7 ? scene_.getCandyMatPoint(mover->candyNumber) : nullptr);
    }
}

void Creatures::makeLists()
{
    // Releasing the old list also drops its hold on the movers in it. The new one comes from
    // alloc, so the member owns it without another retain.
    releaseAndClear(targetMovers_);
    targetMovers_ = YArray<TargetMover>::alloc()->init();
}

void Creatures::releaseLists()
{
    releaseAndClear(targetMovers_);
}

// Lets the effects go whether or not they have finished, unlike releaseFinishedScriptedAnimations,
// which waits for their mark.
void Creatures::dropEffects()
{
    releaseAndClear(spiralFlash_);
    releaseAndClear(farewellEffect_);
    releaseAndClear(screenFlash_);
    releaseAndClear(farewellAnimation_);
    releaseAndClear(wumpetGlow_);
}

void Creatures::releaseFinishedScriptedAnimations()
{
    // Generic because the members have different pointer types, and by reference so that the
    // member itself is cleared. The glow is not passed to it: its glasses repeat, and it stays for
    // the whole level.
    auto releaseWhenDone = [](auto*& e) {
        if (e && e->removeOnNextUpdate)
            releaseAndClear(e);
    };
    releaseWhenDone(farewellAnimation_);
    releaseWhenDone(spiralFlash_);
    releaseWhenDone(farewellEffect_);
    releaseWhenDone(screenFlash_);
}

void Creatures::hide()
{
    for (BaseElement* e : {static_cast<BaseElement*>(basicWumpet_), static_cast<BaseElement*>(ancestorWumpet_),
                           static_cast<BaseElement*>(basicSupport_), static_cast<BaseElement*>(ancestorSupport_)}) {
        if (e) {
            e->visible = false;
            // The builders switched this off to keep the creatures' clear colour away from their
            // costumes. Switched on again, that clear colour reaches the costumes as well.
            e->passColorToChildren = true;
        }
    }
}

void Creatures::setPauseEnabled(bool paused)
{
    for (int i = 0; targetMovers_ && i < targetMovers_->count(); i++)
        if (TargetMover* m = targetMovers_->objectAtIndex(i))
            m->setPauseEnabled(paused);
}

void Creatures::stopSounds()
{
    // The basic creature's chewing is stopped without a check, whereas the snores below are
    // stopped just when a sleep scene is playing.
    stopSound(SET_SND_MONSTER_CHEWING, 1);
    if (FlashAnimation* look = basicWumpet_ ? basicWumpet_->currentPack : nullptr) {
        if (look->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP) ||
            look->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP) ||
            look->isTimelineAtIndexPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP2)) {
            for (int id : {SET_SND_MONSTER_SLEEP01, SET_SND_MONSTER_SLEEP02, SET_SND_MONSTER_SLEEP03})
                stopSound(id, 1);
        }
    }
    if (FlashAnimation* look = ancestorWumpet_ ? ancestorWumpet_->currentPack : nullptr) {
        // A sound of -1 means the role has none. The playing timeline is looked up through the
        // role table, since its number depends on the look.
        if (ancestorSounds_[ANCESTOR_SOUND_CHEW] != -1 &&
            look->isTimelineAtIndexPlaying(ancestorAnims_[ANCESTOR_ANIM_CHEW]))
            stopSound(ancestorSounds_[ANCESTOR_SOUND_CHEW], 1);
        if (look->isTimelineAtIndexPlaying(ancestorAnims_[ANCESTOR_ANIM_SLEEP])) {
            // The snores fill three neighbouring slots, 5 to 7; slot 8 is the chat.
            for (int k = ANCESTOR_SOUND_SLEEP; k < ANCESTOR_SOUND_SLEEP + 3; k++)
                if (ancestorSounds_[k] != -1)
                    stopSound(ancestorSounds_[k], 1);
        }
    }
}

void Creatures::syncDrawState()
{
    for (GameObject* e : {static_cast<GameObject*>(basicWumpet_), static_cast<GameObject*>(ancestorWumpet_)})
        if (e)
            e->syncDrawState();
    // The supports are plain elements and not GameObjects, so just their top left corner is worked
    // out again from their position.
    for (BaseElement* e : {static_cast<BaseElement*>(basicSupport_), static_cast<BaseElement*>(ancestorSupport_)})
        if (e)
            calculateTopLeft(e);
}

// The values go out one after another without names, so their order is part of the digest:
// inserting or moving one changes the result for the same state.
void Creatures::digestState(StateWriter& w) const
{
    w.b(basicMouthOpen_);
    w.f(basicMouthTimer_);
    w.b(basicAte_);
    w.b(ancestorMouthOpen_);
    w.f(ancestorMouthTimer_);
    w.b(ancestorAte_);
    w.b(ancestorStarted_);
    w.b(chatPending_);
    w.b(farewellPending_);
    w.b(greetingPending_);
    w.b(ancestorGreetingPending_);
    w.i(basicIdleCountdown_);
    w.i(ancestorIdleCountdown_);
    w.i(ancestorBubblesCountdown_);
    w.b(basicSnoreToggle_);
    w.b(ancestorSnoreToggle_);
    w.i(core(scene_).events.coveredCreature());
    w.i(glowState_);
    w.f(glowTimer_);
}

void Creatures::digestElements(StateWriter& w) const
{
    w.list("target movers", targetMovers_, [&w](TargetMover* m) {
        w.v(m->shift);
        w.b(m->sync);
        w.f(m->travelled);
    });

    w.tag("creatures");
    // A missing creature or support is still written, as null, so the entries after it keep their
    // places.
    for (Wumpet* creature : {basicWumpet_, ancestorWumpet_}) {
        w.element(creature);
        w.timelines(creature ? creature->currentPack : nullptr);
    }
    for (BaseElement* e : {static_cast<BaseElement*>(basicSupport_), static_cast<BaseElement*>(ancestorSupport_)})
        w.element(e);
}

// What happens depends on the scene now playing. Asleep, the creature keeps sleeping and the glow
// starts with state 1, even if there is no glow element. Idle, it puts the hat on directly. In any
// other scene the hat interrupts what it was doing, so the flags tied to that scene are settled
// too.
void Creatures::putOnHat()
{
    if (basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP)) {
        if (wumpetGlow_)
            wumpetGlow_->setEnabled(true);
        glowState_ = 1;
    } else if (basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE)) {
        playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_HAT_ON_IDLE);
    } else {
        // Must be asked before playBasic, which replaces the chewing scene. The flag remembers
        // that the creature was eating when the hat cut in.
        if (basicPlaying(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_CHEW))
            sleepAfterHat_ = true;
        playBasic(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_HAT_ON_IDLE);
        // The hat scene has taken the place of any open-mouth scene, so the mouth must no longer
        // count as open.
        basicMouthOpen_ = false;
    }
}
