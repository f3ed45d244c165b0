/*
 * Carries a pack from locked through unrevealed to open, with the saved status as the state that
 * all the steps share. Promotion compares star totals with thresholds and must run before the page
 * displays are built, or a newly reached pack would still be drawn as locked. The display
 * functions hang named children on the page element, and the reveal later finds them again by
 * those names. The reveal starts timelines whose ends come back through the delegate, where the
 * name of the timeline's owner tells which step has finished.
 */
#include "screens/PackLocks.h"

#include <cmath>
#include <string>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "game/effects/RewardParticles.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/MaskedImage.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"
#include "resources/ElementScenes.h"
#include "screens/CantUnlockPopup.h"

const char* const PACK_LOCK_NAME = "lock";
const char* const PACK_LOCK_LABEL_NAME = "container";
const char* const PACK_FILL_MARKER_NAME = "progress";
const char* const PACK_PARTICLES_NAME = "particlesContainer";
const char* const BOX_PARTICLES_LAYER_NAME = "boomContainer";

namespace {

constexpr int RES_PACK_SELECTION = 11;
constexpr int RES_LOCK = 25;
constexpr RGBAColor HALF_TRANSPARENT{1, 1, 1, 0.35f};

// Packs a resource and a quad index into one number, the resource in the upper 16 bits: q(11, 25)
// is 11 * 65536 + 25 = 720921. Shifting right by 16 gives the resource back, which
// addPackLockDisplay relies on.
constexpr int q(int resource, int index)
{
    return (resource << 16) | index;
}

bool hasName(BaseElement* e, const char* name)
{
    return e && e->name && e->name->isEqualToString(ascii(name));
}

Text* numberText(int n)
{
    return Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, YString::createFromStdString(std::to_string(n)),
                                                   LEFT, -1);
}

} // namespace

int savedPackStatus(MainPreferences* preferences, int pack)
{
    if (!preferences)
        return PACK_LOCKED;
    const int status = preferences->getPackStatus(pack);
    return status == PACK_OPEN || status == PACK_UNREVEALED ? status : PACK_LOCKED;
}

// Icons are spread over three resources, each counting from 0 again: pack 7 is past the first six
// and becomes 17:1. The -1 doubles as the range check for addPackLockDisplay.
int packIconQuad(int pack)
{
    if (pack < 0 || pack >= MainPreferences::PACKS_COUNT)
        return -1;
    if (pack < 6)
        return q(16, pack);
    if (pack < 10)
        return q(17, pack - 6);
    return q(18, pack - 10);
}

void emitUnlockPackEvent(int pack)
{
    EventLogger* log = EventLogger::shared();
    if (!log)
        return;
    YDictionary* params = YDictionary::dictionary();
    params->setObjectforKey(ascii("stars"), ascii("method"));
    params->setObjectforKey(YNumber::numberWithInt64(pack + 1), ascii("pack"));
    log->logEventWithParams(ascii("MAP_PACK_UNLOCKED"), params, 2);
}

// Can be repeated without harm: a promoted pack is no longer locked, so a second pass neither
// counts nor logs it again.
int promotePacksByStars(MainPreferences* preferences)
{
    if (!preferences)
        return 0;
    const int stars = preferences->getTotalCollectedStars();
    int promoted = 0;
    for (int pack = 0; pack < MainPreferences::PACKS_COUNT; ++pack) {
        // Skips just this pack instead of ending the loop, so the thresholds need not be in rising
        // order.
        if (MainPreferences::PACK_UNLOCK_VALUES[pack] > stars)
            continue;
        if (savedPackStatus(preferences, pack) == PACK_LOCKED) {
            preferences->setPackStatus(pack, PACK_UNREVEALED);
            emitUnlockPackEvent(pack);
            ++promoted;
        }
        // A first level saved with an unknown status counts as locked, like a pack.
        const int first = preferences->getLevelStatus(pack, 0);
        // Checked for each pack within reach, not just those promoted now, so an open pack with a
        // locked first level is mended too. A won level keeps its status.
        if (first != LEVEL_OPEN && first != LEVEL_WON)
            preferences->setLevelStatus(pack, 0, LEVEL_OPEN);
    }
    return promoted;
}

// For a threshold of 120, 30 stars give 0.25, 5 stars (0.04) are raised to 0.15 and 110 stars
// (0.92) are held at 0.85.
float packFillRatio(int stars, int threshold)
{
    if (threshold <= 0)
        return 0.85f;
    const float r = static_cast<float>(stars) / static_cast<float>(threshold);
    if (!(r >= 0.15f))
        return 0.15f;
    return r > 0.85f ? 0.85f : r;
}

BaseElement* createLock(int pack, TimelineDelegate* delegate)
{
    FlashAnimation* lock = FlashAnimation::createWithRes(RES_LOCK);
    if (!lock)
        return nullptr;
    lock->setName(ascii(PACK_LOCK_NAME));
    lock->anchor = LEFT | TOP;
    lock->parentAnchor = CENTER;
    // Set before the early return below, so a lock without a label still reports its break.
    lock->setDelegate(delegate);

    // Without its lower half the lock carries no label; it still breaks.
    BaseElement* half = lock->getChildWithName(ascii("lock2half"));
    // The range test also guards the threshold lookup further down, which indexes the table by
    // pack.
    if (!half || pack < 0 || pack >= MainPreferences::PACKS_COUNT)
        return lock;
    half->passTransformationsToChildren = false;

    BaseElement* label = BaseElement::create();
    label->setName(ascii(PACK_LOCK_LABEL_NAME));
    label->setSize(half->getSize());
    label->setAnchors(LEFT | TOP);
    label->setScale(Vector{0.9f, 0.9f});
    // Fades the label from opaque to clear in 0.1 s. revealPack starts it through the lock by
    // index, so adding another timeline to the label ahead of this one would break the match.
    Timeline* fade = Timeline::createWithMaxKeyFramesOnTrack(2);
    fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    fade->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    label->addTimeline(fade);
    half->addChild(label);

    MainPreferences* preferences = MainPreferences::shared();
    // The star's picture depends on whether any blue star has been collected; without preferences
    // it is quad 25.
    const bool blue = preferences && preferences->getTotalCollectedBlueStars() > 0;
    Image* star = Image::createWithQuad(q(RES_PACK_SELECTION, blue ? 24 : 25));
    star->anchor = RIGHT | VCENTER;
    star->parentAnchor = LEFT | TOP;
    // The star and the number are both placed relative to the top left of quad 22, one at quad 29
    // and the other at quad 30, so they keep the spacing of the layout.
    setElementPositionWithRelativeQuadOffsetEx(star, q(RES_PACK_SELECTION, 22), LEFT | TOP, q(RES_PACK_SELECTION, 29),
                                               CENTER);
    label->addChild(star);

    Text* number = numberText(MainPreferences::PACK_UNLOCK_VALUES[pack]);
    number->anchor = LEFT | VCENTER;
    number->parentAnchor = LEFT | TOP;
    setElementPositionWithRelativeQuadOffsetEx(number, q(RES_PACK_SELECTION, 22), LEFT | TOP,
                                               q(RES_PACK_SELECTION, 30), CENTER);
    label->addChild(number);

    // The label's art is made for three digits as wide as "190": a wider number shifts the pair.
    // Both widths carry the layout's extra 0.1: without the nudge a 10-pixel difference comes
    // out as 9.99999 and cuts to 9.
    const int d = static_cast<int>(std::floor(number->width - numberText(190)->width + 0.01f));
    // A number 12 pixels wider than "190" moves both parts 12 to the left, which keeps the gap
    // between them. A narrower one gives a zero or negative difference and nothing moves.
    if (d >= 1) {
        number->x -= static_cast<float>(d);
        star->x -= static_cast<float>(d);
    }
    return lock;
}

// Expects the coloured icon to be child 0 already, and adds its own parts after it so that this
// index stays valid for revealPack.
MaskedImage* addPackLockDisplay(BaseElement* element, int pack, int status, int stars, int minPackHeight,
                                TimelineDelegate* delegate)
{
    const int icon = packIconQuad(pack);
    if (!element || icon == -1 || status == PACK_OPEN)
        return nullptr;
    if (status != PACK_UNREVEALED)
        status = PACK_LOCKED;
    const bool promoPack = pack >= 10;
    MaskedImage* half = nullptr;
    if (status == PACK_LOCKED) {
        const float H = element->height;
        const float m = static_cast<float>(minPackHeight);
        // The ratio covers just the minimum pack height, centred in the element, and the margin
        // below it is added. With H = 400, m = 300 and a ratio of 0.5 the fill is 150 + 50 = 200
        // high, so the line lies 200 below the top.
        const float fillHeight = packFillRatio(stars, MainPreferences::PACK_UNLOCK_VALUES[pack]) * m + (H - m) / 2;
        const float top = H - fillHeight;
        if (MaskedImage* coloured = dynamic_cast<MaskedImage*>(element->getChild(0)))
            coloured->setCutSizes(Rectangle{0, top, 0, 0});

        half = MaskedImage::createWithResIDQuad(icon >> 16, icon);
        half->color = HALF_TRANSPARENT;
        half->parentAnchor = LEFT | TOP;
        // The coloured icon loses the part above the line and this copy the part below it. The two
        // cuts add up to H, so the pictures meet at the line without overlapping.
        half->setCutSizes(Rectangle{0, 0, 0, fillHeight});
        element->addChild(half);

        Image* marker = Image::createWithQuad(q(RES_PACK_SELECTION, 23));
        marker->setName(ascii(PACK_FILL_MARKER_NAME));
        marker->rotationCenterX = marker->width / 2;
        // The marker's art is one half. Its right edge sits on the centre of the page and the
        // flipped copy is attached to that edge, so together they are symmetrical about the
        // middle.
        Image* mirrored = Image::createWithQuad(q(RES_PACK_SELECTION, 23));
        mirrored->scaleX = -1;
        mirrored->anchor = LEFT | TOP;
        mirrored->parentAnchor = RIGHT | TOP;
        marker->addChild(mirrored);
        marker->parentAnchor = HCENTER | TOP;
        marker->anchor = RIGHT | VCENTER;
        marker->y = top;
        element->addChild(marker);
        // The parts are built and hidden, not left out, so the caller still gets the
        // half-transparent icon for these packs.
        if (promoPack) {
            half->visible = false;
            marker->visible = false;
        }
    }
    if (BaseElement* lock = createLock(pack, delegate)) {
        lock->visible = !promoPack;
        element->addChild(lock);
    }
    return half;
}

// An unrevealed pack also returns false: its stars are already sufficient, so the can't-unlock
// popup would be wrong for it.
bool handleLockedPackPress(int pack, View* view, int currentPage, VRLPopupDelegate* popupDelegate)
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences || pack < 0 || pack >= MainPreferences::PACKS_COUNT)
        return false;
    if (savedPackStatus(preferences, pack) != PACK_LOCKED)
        return false;
    showCantUnlockPopupInView(view, currentPage, popupDelegate);
    return true;
}

bool revealPack(BaseElement* element, int pack, TimelineDelegate* delegate)
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences || pack < 0 || pack >= MainPreferences::PACKS_COUNT)
        return false;
    if (preferences->getPackStatus(pack) != PACK_UNREVEALED)
        return false;
    // The status changes before any animation starts, so the pack is open even if the element or
    // its lock is missing, and a second call for the same pack stops at the test above.
    preferences->setPackStatus(pack, PACK_OPEN);
    BaseElement* lock = element ? element->getChildWithName(ascii(PACK_LOCK_NAME)) : nullptr;
    if (!lock)
        return true;

    // The scene runs through every part; the label's fade is its timeline of the same index.
    lock->playTimeline(FX_PACK_SELECTION_UNLOCK_ANI_LOCK);

    // This element draws nothing itself. It is a named timer: its timeline holds a single delay,
    // and when that ends handleRevealTimelineFinished recognises the owner's name and fires the
    // burst.
    BaseElement* particles = BaseElement::create();
    particles->setName(ascii(PACK_PARTICLES_NAME));
    particles->passTransformationsToChildren = false;
    particles->excludeFromRecursion = true;
    particles->parentAnchor = LEFT | TOP;
    particles->setSize(element->getSize());
    Timeline* wait = Timeline::createWithMaxKeyFramesOnTrack(1);
    wait->addKeyFrame(makeSingleAction(particles, ACTION_DELAY, 0, 0, LOCK_PARTICLES_DELAY));
    wait->delegate = delegate;
    element->addChild(particles);
    particles->addAndPlayTimeline(wait);

    if (BaseElement* marker = element->getChildWithName(ascii(PACK_FILL_MARKER_NAME)))
        marker->removeOnNextUpdate = true;
    // Zero cuts bring back the part of the coloured icon that the fill line had taken away.
    if (MaskedImage* coloured = dynamic_cast<MaskedImage*>(element->getChild(0)))
        coloured->setCutSizes(Rectangle{0, 0, 0, 0});
    return true;
}

// Other timelines also reach the level select's delegate, so a null timeline or an owner with
// another name returns false and leaves the event to the caller.
bool handleRevealTimelineFinished(Timeline* timeline, BaseElement* view)
{
    BaseElement* owner = timeline ? timeline->element : nullptr;
    if (hasName(owner, PACK_PARTICLES_NAME)) {
        BaseElement* layer = view ? view->getChildWithName(ascii(BOX_PARTICLES_LAYER_NAME)) : nullptr;
        // A view without the layer gets no burst, but the timeline still counts as handled.
        if (layer) {
            LockParticles* burst = LockParticles::alloc()->init();
            burst->autorelease();
            burst->x = ScreenSizeMgr::SCREEN.x * 0.5f;
            burst->y = ScreenSizeMgr::SCREEN.y * 0.5f;
            burst->startSystem(LOCK_PARTICLES_COUNT);
            layer->addChild(burst);
        }
        return true;
    }
    if (hasName(owner, PACK_LOCK_NAME)) {
        // Removal waits for the next update because the lock's own timeline is still reporting its
        // end here; taking the lock out now could destroy it in the middle of that call.
        owner->removeOnNextUpdate = true;
        return true;
    }
    return false;
}
