/*
 * Construction picks a flash animation by type, sizes the element to it and wires one of its parts
 * to the press handler. The two shop types start looping content at once, while the advertised
 * type is held at the start of its appear scene until playDelayedAppear is called. That delay is
 * built as an extra timeline on each animation, and the stored indices of these timelines are what
 * playing and querying use later.
 */
#include "screens/PackPromoElement.h"

#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "resources/ElementScenes.h"

namespace {

constexpr int RES_FUTURE_PACK = 31;
constexpr int RES_PARADOX_PACK = 32;

} // namespace

// The order matters: the base must be initialised before children are added, and the type must be
// set before createContent chooses the art. The object is already autoreleased on return, so a
// caller that wants to keep it has to add it to a parent or retain it before the pool empties.
PackPromoElement::PackPromoElement(PromoType promoType)
{
    init();
    autorelease();
    type = promoType;
    createContent();
}

void PackPromoElement::dealloc()
{
    // Drops whatever the handler has captured before the element itself is torn down.
    pressHandler = nullptr;
    BaseElement::dealloc();
}

void PackPromoElement::createContent()
{
    mainAnimation = FlashAnimation::createWithRes(type == PROMO_SHOP_FUTURE ? RES_FUTURE_PACK : RES_PARADOX_PACK);
    // Without its art the element stays empty: nothing to show, nothing to press.
    if (!mainAnimation)
        return;
    mainAnimation->setTimelineLoopType(FX_PARADOX_PACK_IDLE, LOOP_REPLAY);
    mainAnimation->anchor = CENTER;
    // The element takes the size of its art, so layout code that places it works with the
    // animation's real extent.
    setSize(mainAnimation->getSize());
    addChild(mainAnimation);
    switch (type) {
    case PROMO_ADVERTISED_PACK:
        createPackContent();
        break;
    case PROMO_SHOP_FUTURE:
        createShopFutureContent();
        break;
    case PROMO_SHOP_PARADOX:
        createShopParadoxContent();
        break;
    }
}

void PackPromoElement::createPackContent()
{
    overlayAnimation = FlashAnimation::createWithScenes(RES_PARADOX_PACK, FX_PARADOX_PACK_PARADOX_APPEAR);
    BaseElement* paradox = mainAnimation->getChildWithName(FX_PARADOX_PACK__paradox);
    // The overlay is of use only inside the paradox part, so both must exist. Otherwise the
    // pointer is cleared, and the later null checks skip the overlay.
    if (overlayAnimation && paradox) {
        // Centred on the part it swirls in, wherever the element is put.
        overlayAnimation->anchor = overlayAnimation->parentAnchor = CENTER;
        if (BaseElement* spiral = overlayAnimation->getChildWithName(FX_PARADOX_PACK_spiral_5))
            spiral->blendingMode = BLENDING_ADDITIVE_PREMULTIPLIED;
        paradox->addChild(overlayAnimation);
    } else {
        overlayAnimation = nullptr;
    }
    makeTouchTarget(mainAnimation->getChildWithName(FX_PARADOX_PACK_candy));
    // Puts the parts where the appear scene begins; without it the finished picture would show
    // through the delay before that scene plays.
    mainAnimation->setToInitialStateOfTimeline(FX_PARADOX_PACK_APPEAR);
    appearTimelineMain = addAppearTimeline(mainAnimation, FX_PARADOX_PACK_APPEAR);
    if (overlayAnimation)
        appearTimelineOverlay = addAppearTimeline(overlayAnimation, FX_PARADOX_PACK_PARADOX_APPEAR);
}

void PackPromoElement::createShopFutureContent()
{
    makeTouchTarget(mainAnimation->getChildWithName(FX_FUTURE_PACK_button_unlock));
    mainAnimation->playTimeline(FX_FUTURE_PACK_SCENE1);
}

void PackPromoElement::createShopParadoxContent()
{
    FlashAnimation* spiralIdle = FlashAnimation::createWithScenes(RES_PARADOX_PACK, FX_PARADOX_PACK_PARADOX_IDLE);
    BaseElement* paradox = mainAnimation->getChildWithName(FX_PARADOX_PACK__paradox);
    if (spiralIdle && paradox) {
        spiralIdle->setTimelineLoopType(FX_PARADOX_PACK_PARADOX_IDLE, LOOP_REPLAY);
        spiralIdle->anchor = spiralIdle->parentAnchor = CENTER;
        if (BaseElement* spiral = spiralIdle->getChildWithName(FX_PARADOX_PACK_spiral_5))
            spiral->blendingMode = BLENDING_ADDITIVE_PREMULTIPLIED;
        paradox->addChild(spiralIdle);
    }
    makeTouchTarget(mainAnimation->getChildWithName(FX_PARADOX_PACK_button_unlock));
    // Repeats the test made above: a spiral that found no part to sit in was never attached, and
    // is not started.
    if (spiralIdle && paradox)
        spiralIdle->playTimeline(FX_PARADOX_PACK_PARADOX_IDLE);
    mainAnimation->playTimeline(FX_PARADOX_PACK_IDLE);
}

void PackPromoElement::makeTouchTarget(BaseElement* part)
{
    if (!part)
        return;
    part->setTouchMode(YTOUCH_SELF, true);
    // The handler is looked up at the moment of the touch, not copied here, because the content is
    // built in the constructor, before the level select can set it.
    part->registerEvent(Y_EVENT_TOUCH_DOWN, [this](float, float, int) { return pressHandler ? pressHandler() : false; });
}

// The delay, the start of the scene and the hold follow one another: the scene starts after 2 s
// and the timeline runs on for another 13 s, about 15 s in all. The scene itself is a separate
// timeline, started by the middle action.
int PackPromoElement::addAppearTimeline(FlashAnimation* animation, int scene)
{
    Timeline* appear = Timeline::createWithMaxKeyFramesOnTrack(3);
    appear->addKeyFrame(makeSingleAction(animation, ACTION_DELAY, 0, 0, APPEAR_DELAY));
    appear->addKeyFrame(makeSingleAction(animation, ACTION_PLAY_TIMELINE, 0, float(scene), 0));
    appear->addKeyFrame(makeSingleAction(animation, ACTION_DELAY, 0, 0, APPEAR_HOLD));
    appear->delegate = this;
    return animation->addTimeline(appear);
}

// Each index is tested on its own: it stays -1 when its animation was not built, so a missing
// overlay does not stop the main animation from appearing.
void PackPromoElement::playDelayedAppear()
{
    if (type != PROMO_ADVERTISED_PACK)
        return;
    // Only the animation's own timeline: a scene index would also reach into its parts.
    if (mainAnimation && appearTimelineMain >= 0)
        mainAnimation->BaseElement::playTimeline(appearTimelineMain);
    if (overlayAnimation && appearTimelineOverlay >= 0)
        overlayAnimation->BaseElement::playTimeline(appearTimelineOverlay);
}

// Asks about the wrapping timeline, not the scene, so the answer is already true during the
// initial wait and stays true through the hold.
bool PackPromoElement::isPlayingDelayedAppear() const
{
    return type == PROMO_ADVERTISED_PACK && mainAnimation && appearTimelineMain >= 0 &&
           mainAnimation->isTimelineAtIndexPlaying(appearTimelineMain);
}

// Only the flag and the visibility change; timelines that are running are not stopped or rewound
// here.
void PackPromoElement::setTemporaryDisabled(bool disabled)
{
    temporaryDisabled = disabled;
    visible = !disabled;
}
