// GameScene: the candies of the first pass and what they wear: the candy with its halves, blink,
// wings and shield door; the disco ball's decorations; the lasso; the rope that joins candies 0
// and 1 from the start.
#include <stdexcept>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "game/LevelRandom.h"
#include "game/SponsorshipArt.h"
#include "game/elements/Candy.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "scene/GameScene.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using scenekit::attr;

namespace {

// The factor createCandy sets on the candy and on its blink. loadDiscoball multiplies the candy's
// scale by DISCO_SCALE, so a ball ends at 0.71 * 1.45, about 1.03.
constexpr float CANDY_SCALE = 0.71f;
// Side of the square box centred in the candy's picture, in the picture's own units.
constexpr float CANDY_BOX = 70.0f;
constexpr float DISCO_SCALE = 1.45f;
// Seconds for one whole turn of the ball's rays; the second set takes as long the other way round.
constexpr float DISCO_TURN = 8.0f;
constexpr float ROPE_WIDTH = 4;

const RGBAColor WHITE{1, 1, 1, 1};
const RGBAColor CLEAR_WHITE{1, 1, 1, 0};

int candyQuad(int quad)
{
    return QUAD(SET_IMG_OBJ_CANDY_01, quad);
}

int discoQuad(int quad)
{
    return QUAD(SET_IMG_OBJ_DISCOBALL, quad);
}

// The sponsor's body and halves when all three of its pictures exist.
bool sponsorCandy(Candy*& body, Image*& first, Image*& second)
{
    try {
        // getInstance stands inside the try because a std::logic_error means there is no
        // sponsorship, an ordinary case that ends in false.
        SponsorshipArt* art = SponsorshipArt::getInstance();
        if (!art->hasGameplayImages())
            return false;
        // The pictures are stored in the reverse of the order used here: index 2 is the body, 1
        // the first half, 0 the second. All three are looked up before an output is written, so a
        // missing picture leaves the caller's pointers null.
        Texture2D* bodyTexture = art->getTexture(SponsorshipArt::images[2]);
        Texture2D* firstTexture = art->getTexture(SponsorshipArt::images[1]);
        Texture2D* secondTexture = art->getTexture(SponsorshipArt::images[0]);
        if (!bodyTexture || !firstTexture || !secondTexture)
            return false;
        body = Candy::create(bodyTexture);
        first = Image::create(firstTexture);
        second = Image::create(secondTexture);
        return true;
    } catch (const std::logic_error&) {
        // No sponsorship: the game's own candy.
        return false;
    }
}

// A timeline that turns its element from `from` to `to` degrees in `seconds`, over and over.
Timeline* turning(float from, float to, float seconds)
{
    // Two keys on the rotation track are all it needs. For a repeat without a jump, `from` and
    // `to` must lie whole turns apart, as 0 and 360 do.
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

// Builds the physics point and the picture of one candy and files both under the same slot, which
// is also the candy's candyIndex. loadCandy passes slot 0 or 1, loadDiscoball 2 or 3. The returned
// candy is for adding decorations; the caller gets no reference to release.
Candy* GameScene::createCandy(float x, float y, int slot, bool isDriven)
{
    ConstraintedPoint* point = ConstraintedPoint::alloc();
    point->init();
    point->pos = Vector{x, y};
    // Equal positions mean the point starts without a displacement that could be taken for
    // movement.
    point->prevPos = point->pos;
    candyPoints->setObjectAt(point, slot);
    // Drops the reference from alloc. The one held by candyPoints keeps the point alive for the
    // settling at the end of this method, so the point must be stored before this line.
    point->release();

    Candy* candy = nullptr;
    Image* first = nullptr;
    Image* second = nullptr;
    // Without the sponsor's full set, all three pictures come from the game's atlas; body and
    // halves are not mixed between the two sources.
    if (!sponsorCandy(candy, first, second)) {
        candy = Candy::createWithQuad(candyQuad(0));
        candy->doRestoreCutTransparency();
        first = Image::createWithQuad(candyQuad(1));
        first->doRestoreCutTransparency();
        second = Image::createWithQuad(candyQuad(2));
        second->doRestoreCutTransparency();
    }
    candy->candyIndex = slot;
    candy->isDriven = isDriven;
    candy->anchor = CENTER;
    candy->showBB = false;
    // Centred in the unscaled picture: one 100 wide gets a box from 15 to 85. It needs the final
    // width and height, so the picture must exist first.
    candy->bb = Rectangle{(candy->width - CANDY_BOX) / 2, (candy->height - CANDY_BOX) / 2, CANDY_BOX, CANDY_BOX};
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
    // Timeline 1 holds the single quad 18 for 0.3 s; its alpha runs from 1 to 0 in the first 0.2
    // s. Timeline 0 before it shows quads 8 to 17 for 0.07 s each, 0.7 s together.
    if (Timeline* fade = blink->addAnimationWithIDDelayLoopFirstLast(1, 0.3f, LOOP_NONE, candyQuad(18), candyQuad(18))) {
        fade->addKeyFrame(makeExtendedAction(blink, ACTION_SET_DRAWQUAD, float(candyQuad(18)), 0, 0, 0, 0.3f));
        fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, WHITE));
        fade->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, CLEAR_WHITE));
    }
    blink->visible = false;
    centre(blink);
    blink->setScale(Vector{CANDY_SCALE, CANDY_SCALE});
    candy->addChildwithID(blink, CANDY_CHILD_BLINK);

    // The wings of a driven candy.
    Animation* wings = Animation::createWithResID(SET_IMG_OBJ_CANDY_01);
    // Four quads of 0.02 s make a beat of 0.08 s. The loop is started for undriven candies too;
    // only `visible` tells them apart.
    wings->playTimeline(wings->addAnimationDelayLoopFirstLast(0.02f, LOOP_REPLAY, candyQuad(21), candyQuad(24)));
    wings->visible = isDriven;
    centre(wings);
    // A child of the wings rather than of the candy, so it goes with them.
    Image* marker = Image::createWithQuad(candyQuad(25));
    centre(marker);
    wings->addChild(marker);
    candy->addChildwithID(wings, CANDY_CHILD_DRIVEN);

    FlashAnimation* door = sceneart::element(SET_FX_CANDY_DOOR_TRIGGER);
    // Without a loop the door's scene comes to an end after one showing.
    door->setTimelineLoopType(FX_CANDY_DOOR_TRIGGER_SCENE1, LOOP_NONE);
    centre(door);
    door->visible = false;
    candy->addChildwithID(door, CANDY_CHILD_DOOR);

    candies->setObjectAt(candy, slot);
    // A scene that is not being updated stays silent, and soundMgr may be null.
    if (isDriven && updateable && soundMgr)
        soundMgr->play(SET_SND_SYNCHRO_IDLE, -1, 1.0f);

    // Settled where it stands, still.
    point->update(0);
    point->satisfyConstraints();
    // Cleared after the update and the constraint pass, so nothing those two leave behind moves
    // the candy on its first step.
    point->v = Vector{0, 0};
    point->a = Vector{0, 0};
    calculateTopLeft(candy);
    return candy;
}

// Two nested pictures turning against each other, the ring at half the speed of the inner one. The
// caller must add the returned ring to a candy.
Image* GameScene::createLasso()
{
    Image* ring = Image::createWithQuad(QUAD(SET_IMG_OBJ_LASSO, 0));
    Image* inner = Image::createWithQuad(QUAD(SET_IMG_OBJ_LASSO, 1));
    centre(ring);
    centre(inner);
    ring->addChild(inner);
    // Takes one number from the level's stream, scaled from 32 bits to 0..1. A draw more or less
    // here shifts the results of later randomInt calls. With u = 0.5 the inner picture takes 4 s
    // for a turn and the ring 8 s; the inner period lies between 2.5 and 5.5 s.
    const float u = static_cast<float>(levelRandom.next() / 4294967296.0);
    const float period = 2.5f + 3.0f * u;
    inner->playTimeline(inner->addTimeline(turning(0, 360, period)));
    ring->playTimeline(ring->addTimeline(turning(0, -360, 2 * period)));
    return ring;
}

void GameScene::loadCandy(XMLNode* object)
{
    // "first" gives slot 0 and "second" slot 1. Any other word gives -1, and the object is skipped
    // without being counted.
    const int slot = candyIndexFromString(object->stringAttr(attr("candyNumber")));
    if (slot < 0)
        return;
    // Map coordinates are doubled for the scene: x = 100 in the map stands at 200.
    Candy* candy = createCandy(2 * object->floatAttr(attr("x")), 2 * object->floatAttr(attr("y")), slot,
                               object->boolAttr(attr("isDriven")));
    if (object->boolAttr(attr("lasso"))) {
        candy->addChild(createLasso());
        hasLasso = true;
    }
    candyObjectsMade++;
    // Candies and disco balls share the counter, so the flag is true after the first and second
    // object and false from the third on.
    creatures_.setAncestorStarted(candyObjectsMade < 3);
}

// A disco ball is a candy from createCandy with more children, so physics, wings and blink come
// from there. The decorations are added to the finished candy and its scale is raised at the end.
void GameScene::loadDiscoball(XMLNode* object)
{
    const int ball = candyIndexFromString(object->stringAttr(attr("ballNumber")));
    if (ball < 0)
        return;
    // Balls take the slots after the two candies: "first" goes to slot 2 and "second" to slot 3.
    Candy* candy = createCandy(2 * object->floatAttr(attr("x")), 2 * object->floatAttr(attr("y")), 2 + ball,
                               object->boolAttr(attr("isDriven")));

    Image* glow = Image::createWithQuad(discoQuad(2));
    glow->blendingMode = BLENDING_PREMULTIPLIED;
    centre(glow);
    candy->addChildwithID(glow, CANDY_CHILD_DISCO_GLOW);
    if (Animation* bubble = candy->bubbleAnimation) {
        bubble->blendingMode = BLENDING_PREMULTIPLIED;
        bubble->setScale(Vector{bubble->scaleX * 1.1f, bubble->scaleY * 1.1f});
    }

    Image* rays = Image::createWithQuad(discoQuad(1));
    rays->blendingMode = BLENDING_ADDITIVE;
    rays->playTimeline(rays->addTimeline(turning(0, 360, DISCO_TURN)));
    candy->addChildwithID(rays, CANDY_CHILD_DISCO_RAYS);

    Image* counterImage = Image::createWithQuad(discoQuad(1));
    centre(counterImage);
    // The half alpha sits on the image and the on/off colour on the wrapper around it, so changing
    // the wrapper's colour does not overwrite the 0.5.
    counterImage->color = RGBAColor{1, 1, 1, 0.5f};
    counterImage->blendingMode = BLENDING_ADDITIVE;
    BaseElement* counterRays = BaseElement::create();
    counterRays->addChild(counterImage);
    // The wrapper has no picture to give it a size. It takes the image's bounds so that centring
    // and turning work about the middle of the rays.
    counterRays->setSizeToChildrenBounds();
    counterRays->playTimeline(counterRays->addTimeline(turning(0, -360, DISCO_TURN)));
    candy->addChildwithID(counterRays, CANDY_CHILD_DISCO_COUNTER_RAYS);

    Image* sparkle = Image::createWithQuad(discoQuad(7));
    sparkle->blendingMode = BLENDING_ADDITIVE;
    // Five is the length of the longest track, the rotation. The scale swells to 1.5 and back
    // within 1 s, while the tilt to 10 degrees and back takes 2 s.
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
    // Turns the atlas offset between top left corners into one between centres, as the sparkle is
    // centred on the ball below. With offset 10, glow width 100 and sparkle width 20, x is 10 - 50
    // + 10 = -30.
    sparkle->x = offset.x - glowSize.x / 2 + sparkleSize.x / 2;
    sparkle->y = offset.y - glowSize.y / 2 + sparkleSize.y / 2;
    candy->addChildwithID(sparkle, CANDY_CHILD_DISCO_SPARKLE);

    // They show when the ball's light is on.
    for (BaseElement* e : {static_cast<BaseElement*>(rays), counterRays, static_cast<BaseElement*>(sparkle)}) {
        centre(e);
        e->color = CLEAR_WHITE;
    }
    // Reading scaleY for both axes is enough because createCandy sets them equal.
    candy->setScale(Vector{DISCO_SCALE * candy->scaleY, DISCO_SCALE * candy->scaleY});
    candyObjectsMade++;
    creatures_.setAncestorStarted(candyObjectsMade < 3);
}

// Needs the points of slots 0 and 1, so the candies must be loaded before it runs. When either is
// missing it returns before touching connectingRope or its breakable flag.
void GameScene::joinCandies(XMLNode* design)
{
    ConstraintedPoint* first = getCandyMatPoint(0);
    ConstraintedPoint* second = getCandyMatPoint(1);
    // The map check refuses a join of candies the map lacks.
    if (!first || !second)
        return;
    connectingRopeBreakable = design->boolAttr(attr("candiesConnectedBreakable"));
    releaseAndClear(connectingRope);
    // The reference from alloc stays with the scene, which is why no retain follows; the
    // releaseAndClear above drops the rope of an earlier load. The length is doubled like the
    // coordinates, so 60 in the map gives 120.
    connectingRope = Bungee::alloc();
    connectingRope->initWithHeadAtXYTailAtTXTYandLength(first, first->pos.x, first->pos.y, second, second->pos.x,
                                                        second->pos.y,
                                                        2 * design->floatAttr(attr("candiesConnectedLength")));
    if (!connectingRopeBreakable)
        connectingRope->setUnBreakable();
    connectingRope->lineWidth = ROPE_WIDTH;
}
