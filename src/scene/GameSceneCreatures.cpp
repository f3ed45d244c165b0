// GameScene: the creatures of a level, built from its `target` objects: the basic creature in its
// costume packs with its appearance on the first level of a visit, the ancestor in the look of the
// pack, each on the pack's support, and the movers that carry them after a candy.
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/TiledImage.h"
#include "game/DelayedDispatcher.h"
#include "game/LevelRandom.h"
#include "game/TargetMover.h"
#include "game/elements/Candy.h"
#include "game/elements/Wumpet.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using scenekit::attr;
using scenekit::intPosition;

namespace {

const RGBAColor CLEAR_WHITE{1, 1, 1, 0};
// Both constants are values of ancestorLook, matching the rows of LOOKS. They are not pack
// numbers: pack 11 can show either look.
constexpr int PREHISTORIC = 5;
constexpr int PIRATE = 2;

// One row per pack: the support's picture and the tint of the shadow lying on it.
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
// Packs count from 0, so 4 is the fifth pack.
constexpr int PACK_WITH_LID = 4;
// A pack number, though equal to PREHISTORIC. In pack 11 with look 5 the figure is prehistoric but
// the support is pack 11's, and this rule does not apply.
constexpr int PACK_KEEPING_TRANSFORMS = 5;

// Translates the scene's fixed roles into the scene numbers of one figure, whose animations come
// in their own order. For the artist, role 2 (mouth open) is scene 5 and role 4 (puzzled) is scene
// 2. The sounds are listed by role in the same way.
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

const Look& lookFor(int look)
{
    // Rows 1 to 10 are taken directly; 0, 11, negative and larger numbers fall back to row 0, so
    // the index stays inside the table.
    return look >= 1 && look <= 10 ? LOOKS[look] : LOOKS[0];
}

// The basic creature's scenes that repeat; every other one plays once.
bool repeatingScene(int scene)
{
    return scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE || scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SLEEP ||
           scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_IDLE2 || scene == FX_WUMPET_ORIGINAL_CHAR_ANIMATION_SP_SLEEP;
}
// buildBasicCreature sets the loop type of scenes 0 to 27 in each costume; a scene beyond that
// keeps the type it came with.
constexpr int BASIC_SCENES = 28;

} // namespace

// Returns a support the caller must retain. It also sets supportColor, which buildBasicCreature
// uses afterwards for the shadow's rise, so the support has to be built before that timeline.
Image* GameScene::getSupportForPack(int pack)
{
    // Rows 0 to 11 belong to packs; -1, 12 or anything else takes row 12, whose shadow tint is
    // white.
    const Support& s = SUPPORTS[pack >= 0 && pack < 12 ? pack : 12];
    Image* support = Image::createWithResID(s.resource);
    if (pack == PACK_WITH_LID) {
        FlashAnimation* lid = sceneart::element(SET_FX_SUPPORT_05_ANI);
        // Both lid scenes play once, so each has an end to report to the scene, the lid's
        // delegate.
        lid->setTimelineLoopType(FX_SUPPORT_05_ANI_OPEN, LOOP_NONE);
        lid->setTimelineLoopType(FX_SUPPORT_05_ANI_CLOSE, LOOP_NONE);
        lid->anchor = LEFT | TOP;
        lid->parentAnchor = CENTER;
        lid->setDelegate(this);
        support->addChildwithID(lid, 0);
    }
    // Table values are brought from 0..255 to 0..1: 131 becomes about 0.51.
    supportColor = RGBAColor{s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, 1};
    Image* shadow = Image::createWithQuad(QUAD(SET_IMG_OBJ_SUPPORT_SHADOW, 0));
    // buildBasicCreature finds the shadow again by this name to shift and animate it.
    shadow->setName(attr("shadow"));
    shadow->doRestoreCutTransparency();
    shadow->setAnchors(CENTER);
    shadow->color = supportColor;
    support->addChild(shadow);
    if (pack == PACK_KEEPING_TRANSFORMS)
        support->passTransformationsToChildren = false;
    return support;
}

// Makes `support` carry `target` after the candy of `slot`. Creature and support must be complete,
// and the candies loaded, or the candy gets no signal. It comes last in both build methods because
// it changes the support's look.
void GameScene::createTargetMover(Wumpet* target, Image* support, int slot)
{
    TargetMover* mover = TargetMover::alloc();
    mover->initWithTargetSupportCandyNumber(target, support, slot);
    targetMovers->addObject(mover);
    // targetMovers holds its own reference from here on; this gives back the one from alloc.
    mover->release();

    // An empty slot leaves out the signal on the candy, while the mover and the engine are still
    // made.
    if (Candy* candy = candies->objectAtIndex(slot)) {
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
    // The support's own picture is made transparent by the line above. Not passing that colour on
    // keeps the engine and the shadow, both its children, visible.
    support->passColorToChildren = false;
}

void GameScene::loadTarget(XMLNode* object)
{
    // A missing type becomes an empty string and, like an unknown one, builds nothing.
    YString* type = object->stringAttr(attr("targetType"));
    const std::string kind = type ? type->asUtf8() : std::string();
    if (kind == "basic")
        buildBasicCreature(object);
    else if (kind == "special")
        buildAncestor(object);
}

// Builds creature and support at one point, then takes one of two starts: the staged appearance on
// level 0 of a first load, or the idle scene at once. The glow and the mover after a candy follow
// in both cases. The pieces of an earlier load are released as each new one is made.
void GameScene::buildBasicCreature(XMLNode* object)
{
    int pack = 0;
    int level = 0;
    currentPackAndLevel(pack, level);

    releaseAndClear(basicWumpet);
    basicWumpet = Wumpet::createDefault();
    basicWumpet->retain();
    // The creature's own picture is transparent and its colour is not passed on, so what shows is
    // the costume added as an animation pack.
    basicWumpet->color = CLEAR_WHITE;
    basicWumpet->passColorToChildren = false;
    basicWumpet->doRestoreCutTransparency();
    basicWumpet->showBB = false;

    // The index here is the pack number handed to addAnimationPack, so the order must agree with
    // the numbers getAnimationPackId returns. A costume that cannot be made is skipped and the
    // others keep their numbers.
    const int costumes[Wumpet::PACKS] = {SET_FX_WUMPET_ORIGINAL, SET_FX_WUMPET_HAT, SET_FX_WUMPET_HALLOWEEN_HAT};
    for (int i = 0; i < Wumpet::PACKS; i++) {
        // A copy of the level's own: the creature's timelines step with the level, and its delegate
        // is this scene, so no two levels may share one.
        FlashAnimation* costume = FlashAnimation::createWithRes(costumes[i]);
        if (!costume)
            continue;
        costume->stopAllTimelines();
        costume->setToInitialStateOfTimeline(0);
        for (int scene = 0; scene < BASIC_SCENES; scene++)
            costume->setTimelineLoopType(scene, repeatingScene(scene) ? LOOP_REPLAY : LOOP_NONE);
        costume->setAnchors(CENTER);
        costume->setDelegate(this);
        basicWumpet->addAnimationPack(costume, i);
        // Stopped again once it has joined the creature, so that costumes not chosen below do not
        // run along.
        costume->stopAllTimelines();
    }
    // Chosen after the loop because a pack must have been added first. currentPack is still
    // checked for null below, as the chosen costume may have been skipped.
    basicWumpet->setAnimationPack(Wumpet::getAnimationPackId());

    releaseAndClear(basicSupport);
    basicSupport = getSupportForPack(pack);
    basicSupport->retain();
    basicSupport->doRestoreCutTransparency();
    basicSupport->premultiplyColor = false;
    basicSupport->setAnchors(CENTER);
    basicWumpet->setAnchors(CENTER);

    const Vector at = intPosition(object);
    basicWumpet->setPos(at);
    basicSupport->setPos(at);
    BaseElement* shadow = basicSupport->getChildWithName(attr("shadow"));
    // Beside the prehistoric ancestor the support sits lower and smaller.
    const bool besidePrehistoric = levelBuilder_ && levelBuilder_->ancestorLook() == PREHISTORIC;
    if (besidePrehistoric) {
        basicSupport->setScale(0.87f);
        // The support goes 5 down and its shadow 5 up within it, so the two shifts cancel in
        // height.
        basicSupport->y += 5;
        if (shadow)
            shadow->y -= 5;
    }
    // A strip 50 wide and 1 high in the creature's own coordinates, from x 215 to 265.
    basicWumpet->bb = Rectangle{215, 150, 50, 1};

    if (level == 0 && firstMapLoad) {
        // The appearance: the creature comes in with a flash after the screen darkens.
        if (gameController) {
            // Hints and superpowers are held back while the creature is still to appear.
            gameController->disableHintButton(true);
            gameController->disableSpButton(true);
        }
        if (basicWumpet->currentPack)
            basicWumpet->currentPack->visible = false;
        releaseAndClear(farewellAnimation);
        farewellAnimation = sceneart::element(SET_FX_FLASH);
        farewellAnimation->retain();
        farewellAnimation->setDelegate(this);
        farewellAnimation->setTimelineLoopType(FX_FLASH_SCENE1, LOOP_NONE);
        farewellAnimation->playTimeline(FX_FLASH_SCENE1);
        farewellAnimation->setAnchors(CENTER);
        farewellAnimation->setPos(Vector{at.x, at.y - 20});
        // randomInt(16) gives 0 to 15, so the countdown starts between 5 and 20.
        basicIdleCountdown = 5 + randomInt(16);
        // The four calls are not listed in the order they fire: screen flash and sound come at 0.3
        // s, the spiral at 38/60, about 0.63 s, and the appearance at 82/60, about 1.37 s.
        dispatcher->callObjectSelectorParamafterDelay(this, playDelayedAnimation, DELAYED_ANIM_WUMPET_APPEAR, 82.0f / 60);
        dispatcher->callObjectSelectorParamafterDelay(this, playDelayedAnimation, DELAYED_ANIM_WUMPET_SPIRAL, 38.0f / 60);
        dispatcher->callObjectSelectorParamafterDelay(this, playDelayedAnimation, DELAYED_ANIM_WUMPET_SCREEN_FLASH, 0.3f);
        dispatcher->callObjectSelectorParamafterDelay(this, playDelayedAnimation, DELAYED_ANIM_WUMPET_SOUND_APPEAR, 0.3f);
        if (shadow) {
            // The shadow climbs 50 in both cases. Beside the prehistoric ancestor it must end at
            // -5, the shift given to it above, or the animation would undo that shift.
            const Vector from = besidePrehistoric ? Vector{0, 45} : Vector{0, 50};
            const Vector to = besidePrehistoric ? Vector{0, -5} : Vector{0, 0};
            // Each track has three keys: set at 0, held for 2.4 s, then 0.23 s to the final value.
            // The shadow is thus transparent and of size 0 until 2.4 s, and complete at 2.63 s.
            Timeline* rise = Timeline::createWithMaxKeyFramesOnTrack(3);
            rise->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, CLEAR_WHITE));
            rise->addKeyFrame(makeColorKeyFrame(2.4f, TRANSITION_LINEAR, CLEAR_WHITE));
            rise->addKeyFrame(makeColorKeyFrame(0.23f, TRANSITION_LINEAR, supportColor));
            rise->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{0, 0}));
            rise->addKeyFrame(makeScaleKeyFrame(2.4f, TRANSITION_LINEAR, Vector{0, 0}));
            rise->addKeyFrame(makeScaleKeyFrame(0.23f, TRANSITION_LINEAR, Vector{1, 1}));
            rise->addKeyFrame(makePositionKeyFrame(0, TRANSITION_IMMEDIATE, from));
            rise->addKeyFrame(makePositionKeyFrame(2.4f, TRANSITION_LINEAR, from));
            rise->addKeyFrame(makePositionKeyFrame(0.23f, TRANSITION_LINEAR, to));
            shadow->playTimeline(shadow->addTimeline(rise));
        }
        releaseAndClear(farewellEffect);
        farewellEffect = BlackoutElement::createWithPosition(at, true);
        farewellEffect->retain();
    } else {
        if (gameController) {
            // The button takes touches unless a hint is in use.
            if (BaseElement* button = gameController->getSuperpowerButton())
                button->setTouchMode(YTOUCH_TOUCHABLE, !gameController->isHintInUse());
        }
        if (basicWumpet->currentPack)
            basicWumpet->currentPack->playTimeline(FX_WUMPET_ORIGINAL_CHAR_ANIMATION_IDLE);
        // Half of these starts greet, with a countdown of 1 in place of 5 to 20. The greeting
        // takes one number from the level's stream and the other way two, so later draws depend on
        // the branch.
        if (randomInt(2)) {
            greetingPending = true;
            basicIdleCountdown = 1;
        } else {
            greetingPending = false;
            basicIdleCountdown = 5 + randomInt(16);
        }
        // A running superpower tutorial keeps its own state. The appearance above does not enter
        // Play here either.
        if (!superpowerSystem_.tutorialActive())
            sceneState = SceneState::Play;
    }

    releaseAndClear(wumpetGlow);
    TiledImage* glow = TiledImage::createWithQuad(QUAD(SET_IMG_WUMPET_ORIGINAL_PARTS, 124), false);
    // The glow starts without width and disabled; this method only prepares it. The glasses inside
    // are already set looping.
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
    glow->setEnabled(false);
    wumpetGlow = glow;
    wumpetGlow->retain();

    calculateTopLeft(basicWumpet);
    // Without "first" or "second" in the attribute the result is -1 and the creature stays on a
    // fixed support.
    const int follow = candyIndexFromString(object->stringAttr(attr("followTheCandy")));
    if (follow >= 0)
        createTargetMover(basicWumpet, basicSupport, follow);
}

// Builds the ancestor from the table row of its look and copies that row's scene and sound numbers
// into the scene, so that other code can address them by role. Figure and support are chosen
// separately: the figure by look, the support by pack.
void GameScene::buildAncestor(XMLNode* object)
{
    int pack = 0;
    int level = 0;
    currentPackAndLevel(pack, level);
    // The look equals the pack, except in pack 11, where the map may choose one. There targetLook
    // 5 gives the prehistoric figure; a value of 0 or less leaves 11, which lookFor turns into row
    // 0.
    ancestorLook = pack;
    const int chosen = object->intAttr(attr("targetLook"));
    if (pack == 11 && chosen >= 1)
        ancestorLook = chosen;
    const bool prehistoric = ancestorLook == PREHISTORIC;

    releaseAndClear(ancestorWumpet);
    ancestorWumpet = Wumpet::createDefault();
    ancestorWumpet->retain();
    ancestorWumpet->doRestoreCutTransparency();
    ancestorWumpet->passColorToChildren = false;
    ancestorWumpet->color = CLEAR_WHITE;
    ancestorWumpet->showBB = false;
    // The strip lies 40 higher for the prehistoric figure.
    ancestorWumpet->bb = prehistoric ? Rectangle{215, 110, 50, 1} : Rectangle{215, 150, 50, 1};

    const Look& look = lookFor(ancestorLook);
    for (int k = 0; k < ANCESTOR_ANIMS; k++)
        ancestorAnims[k] = look.anims[k];
    for (int k = 0; k < ANCESTOR_SOUNDS; k++)
        ancestorSounds[k] = look.sounds[k];
    FlashAnimation* figure = sceneart::element(look.element);
    // Roles are turned into this figure's scene numbers through ancestorAnims, so the copying
    // above must come first.
    for (int role : {ANCESTOR_ANIM_IDLE, ANCESTOR_ANIM_SLEEP})
        figure->setTimelineLoopType(ancestorAnims[role], LOOP_REPLAY);
    for (int role : {ANCESTOR_ANIM_EXCITED, ANCESTOR_ANIM_MOUTH_OPEN, ANCESTOR_ANIM_MOUTH_CLOSE, ANCESTOR_ANIM_PUZZLED,
                     ANCESTOR_ANIM_FAIL, ANCESTOR_ANIM_CHEW, ANCESTOR_ANIM_CHAT})
        figure->setTimelineLoopType(ancestorAnims[role], LOOP_NONE);
    // These scene numbers belong to the prehistoric element; on another figure they could name
    // unrelated scenes.
    if (prehistoric) {
        for (int scene : {FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_HUNGRY,
                          FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_GREETING,
                          FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_ROLL})
            figure->setTimelineLoopType(scene, LOOP_NONE);
    }
    figure->setAnchors(CENTER);
    figure->setDelegate(this);
    ancestorWumpet->addAnimationPack(figure);
    figure->stopAllTimelines();
    // Started after the stop above, which would otherwise end the idle scene as well.
    figure->playTimeline(ancestorAnims[ANCESTOR_ANIM_IDLE]);

    ancestorIdleCountdown = 5 + randomInt(16);
    // The order of the tests matters: the extra number is drawn just for a prehistoric ancestor
    // beyond level 0. Moving randomInt forward would change the level's stream for other looks.
    // Half of those loads greet, with a countdown of 1.
    if (prehistoric && level != 0 && randomInt(2) == 0) {
        ancestorIdleCountdown = 1;
        ancestorGreetingPending = true;
    }

    releaseAndClear(ancestorSupport);
    // Chosen by pack even when the map picked another look.
    ancestorSupport = getSupportForPack(pack);
    ancestorSupport->retain();
    ancestorSupport->doRestoreCutTransparency();
    ancestorSupport->setAnchors(CENTER);

    const Vector at = intPosition(object);
    ancestorWumpet->setPos(at);
    ancestorSupport->setPos(at);
    // The pirate's bubbles start with a countdown of 1 to 3; other looks draw no number here.
    if (ancestorLook == PIRATE)
        ancestorBubblesCountdown = 1 + randomInt(3);
    if (prehistoric)
        ancestorSupport->y += 4;

    // Comes after position, anchors and box are set, and before a mover may take over the
    // creature.
    calculateTopLeft(ancestorWumpet);
    const int follow = candyIndexFromString(object->stringAttr(attr("followTheCandy")));
    if (follow >= 0)
        createTargetMover(ancestorWumpet, ancestorSupport, follow);
}
