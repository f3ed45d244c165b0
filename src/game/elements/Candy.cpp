/*
 * Builds candies from the game's art or a sponsor's, runs their two overlays and makes the
 * short-lived copy that flies into a mouth. The create functions load the texture first and then
 * call doInit, which resets the state and builds the bubble overlay; createMagnetFx adds the glow
 * later. The overlays are retained members outside the child list, so update, draw and dealloc
 * each handle them by hand.
 */
#include "game/elements/Candy.h"

#include <stdexcept>

#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Timeline.h"
#include "game/ResourceIds.h"
#include "game/SponsorshipArt.h"

namespace {

// The loop shows frames 0 to 12, so one round takes 13 * 0.05 = 0.65 s.
constexpr float BUBBLE_FRAME_TIME = 0.05f;
constexpr int BUBBLE_LAST_FRAME = 12;
constexpr float EATEN_SCALE = 0.71f;
constexpr float EATEN_TIME = 0.1f;
// The candy disappears a little below the creature's centre, into its mouth.
constexpr float MOUTH_DROP = 20.0f;

int candyQuad(int quad)
{
    // Resource number in the high 16 bits, quad in the low ones; createWithQuad shifts it back to
    // find the texture.
    return (SET_IMG_OBJ_CANDY_01 << 16) | quad;
}

float childRotation(BaseElement* e, int id)
{
    BaseElement* child = e->getChild(id);
    // A candy without that child counts as unturned.
    return child ? child->rotation : 0.0f;
}

} // namespace

Candy* Candy::createWithQuad(int quadId)
{
    Candy* c = allocAndAutorelease();
    c->initWithTexture(textureForResource(quadId >> 16));
    c->setDrawQuad(quadId);
    c->doInit();
    return c;
}

Candy* Candy::create(Texture2D* texture)
{
    Candy* c = allocAndAutorelease();
    c->initWithTexture(texture);
    c->doInit();
    return c;
}

void Candy::createArt(Candy*& body, Image*& first, Image*& second)
{
    try {
        SponsorshipArt* art = SponsorshipArt::activeOrNull();
        if (art && art->hasGameplayImages()) {
            // The sponsor's list runs backwards: picture 2 is the body, 1 the first half and 0 the
            // second. All three are fetched before anything is created, so a missing one or a
            // throw here leads to a full set of the game's own art and not a mixture.
            Texture2D* bodyTexture = art->getTexture(SponsorshipArt::images[2]);
            Texture2D* firstTexture = art->getTexture(SponsorshipArt::images[1]);
            Texture2D* secondTexture = art->getTexture(SponsorshipArt::images[0]);
            if (bodyTexture && firstTexture && secondTexture) {
                body = create(bodyTexture);
                first = Image::create(firstTexture);
                second = Image::create(secondTexture);
                return;
            }
        }
    } catch (const std::logic_error&) {
        // A sponsorship that cannot say: the game's own candy.
    }
    body = createWithQuad(candyQuad(0));
    body->doRestoreCutTransparency();
    first = Image::createWithQuad(candyQuad(1));
    first->doRestoreCutTransparency();
    second = Image::createWithQuad(candyQuad(2));
    second->doRestoreCutTransparency();
}

void Candy::doInit()
{
    isDriven = false;
    driveReleased = false;
    bubble = nullptr;
    teleportSock = nullptr;
    rocket = nullptr;
    teleportSpeed = 0;
    candyIndex = -1;
    rotateDelta = 0;
    inShieldTrigger = false;
    inWater = false;

    Animation* overlay = Animation::createWithResID(SET_IMG_OBJ_BUBBLE_FLIGHT);
    overlay->setPos(Vector{0, 0});
    overlay->setScale(Vector{1, 1});
    overlay->setAnchors(CENTER);
    const int id = overlay->addAnimationDelayLoopFirstLast(BUBBLE_FRAME_TIME, LOOP_REPLAY,
                                                         (SET_IMG_OBJ_BUBBLE_FLIGHT << 16) | 0,
                                                         (SET_IMG_OBJ_BUBBLE_FLIGHT << 16) | BUBBLE_LAST_FRAME);
    overlay->playTimeline(id);
    overlay->visible = false;
    // The overlay comes autoreleased, so the candy has to retain it to keep it.
    retainInto(bubbleAnimation, overlay);
    // Resetting also drops the glow, so createMagnetFx has to come after doInit.
    releaseAndClear(magnetFx);
}

bool Candy::isDisco() const
{
    // One unsigned comparison tests both ends: slot 2 gives 0 and slot 6 gives 4, which pass; slot
    // 7 gives 5, while slot 1 and the unset -1 wrap round to huge values and fail.
    return static_cast<unsigned>(candyIndex) - 2u < 5u;
}

void Candy::createMagnetFx()
{
    // Released before the new one is made, so a failed load leaves no glow instead of an old one.
    releaseAndClear(magnetFx);
    FlashAnimation* glow = FlashAnimation::createWithScenes(SET_FL_CANDY, FL_CANDY_MAGNET_FX);
    if (!glow)
        return;
    glow->setTimelineLoopType(FL_CANDY_MAGNET_FX, LOOP_REPLAY);
    glow->playTimeline(FL_CANDY_MAGNET_FX);
    if (BaseElement* part = glow->getChildWithName(FL_CANDY_magnet_fx_glow))
        part->blendingMode = BLENDING_ADDITIVE_PREMULTIPLIED;
    glow->setAnchors(CENTER);
    glow->visible = false;
    retainInto(magnetFx, glow);
}

void Candy::update(float delta)
{
    GameObject::update(delta, -1.0f);
    // The test is on updateable, not visible, so a hidden overlay keeps running and appears in the
    // middle of its loop.
    if (bubbleAnimation && bubbleAnimation->updateable)
        bubbleAnimation->update(delta);
    if (magnetFx && magnetFx->updateable)
        magnetFx->update(delta);
}

void Candy::draw()
{
    GameObject::draw();
    // Not children: the overlays keep their own size and follow the candy to the pixel.
    if (bubbleAnimation && bubbleAnimation->visible) {
        // Copied at draw time, after the candy's last move, so the overlay cannot lag a frame
        // behind.
        bubbleAnimation->setPos(getPos());
        bubbleAnimation->draw();
    }
    if (magnetFx && magnetFx->visible) {
        magnetFx->setPos(getPos());
        magnetFx->draw();
    }
}

void Candy::dealloc()
{
    releaseAndClear(bubbleAnimation);
    releaseAndClear(magnetFx);
    FanDriftable::dealloc();
}

void Candy::createEatenCandy(AnimationsPool* pool, Candy* candy, Vector mouth)
{
    if (!pool || !candy)
        return;
    Candy* eaten = nullptr;
    Image* layers[2] = {nullptr, nullptr};
    createArt(eaten, layers[0], layers[1]);

    eaten->candyIndex = -1;
    eaten->anchor = CENTER;
    // Lets the two halves shrink and fade with the body, which is the only one with a timeline.
    eaten->passTransformationsToChildren = true;
    eaten->setScale(Vector{EATEN_SCALE, EATEN_SCALE});
    eaten->setPos(candy->getPos());
    eaten->rotation = candy->rotation;
    for (int i = 0; i < 2; i++) {
        layers[i]->setAnchors(CENTER);
        // Children 0 and 1 of the candy are its halves; copying their angles keeps the swap to the
        // copy from showing as a jump.
        layers[i]->rotation = childRotation(candy, i);
        eaten->addChildwithID(layers[i], i);
    }

    Timeline* flight = Timeline::createWithMaxKeyFramesOnTrack(2);
    flight->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, eaten->getPos()));
    // For a mouth at (100, 200) the flight ends at (100, 220).
    flight->addKeyFrame(makePositionKeyFrame(EATEN_TIME, TRANSITION_LINEAR, Vector{mouth.x, mouth.y + MOUTH_DROP}));
    flight->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{EATEN_SCALE, EATEN_SCALE}));
    flight->addKeyFrame(makeScaleKeyFrame(EATEN_TIME, TRANSITION_LINEAR, Vector{0, 0}));
    flight->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    flight->addKeyFrame(makeColorKeyFrame(EATEN_TIME, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    // The pool hears through the delegate that the flight is over, which is its cue to drop the
    // copy.
    flight->delegate = pool;
    eaten->playTimeline(eaten->addTimeline(flight));
    // The copy is only autoreleased until now; as a child of the pool it lives on.
    pool->addChild(eaten);
}
