/*
 * Draws one shared glow image at a list of precomputed spots with a text over them. Two clocks run
 * a showing: shownTime drives the growth and fade of the glow, while the text's own timeline
 * drives its colour and ends the showing through timelineFinished. init builds everything hidden,
 * and showWithMessage rewinds both clocks and enables the element. Both clocks advance by the same
 * dt in update, which keeps glow and text in step.
 */
#include "game/effects/SuperpowerTip.h"

#include "framework/YString.h"
#include "game/ResourceIds.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"

const float GLOW_PART_SIZES[13] = {1.0f, 1.6f, 2.0f, 1.6f, 2.0f, 2.0f, 2.2f, 2.0f, 1.6f, 2.0f, 2.0f, 1.0f, 1.6f};

namespace {

// The tip's box in the art's screen layout.
const int TIP_BOX_QUAD = (SET_IMG_SUPER_POWERS << 16) | 22;
const int GLOW_QUAD = (SET_IMG_SUPER_POWERS << 16) | 8;
// The spots' places: quads 9 to 21.
const int FIRST_SPOT_QUAD = (SET_IMG_SUPER_POWERS << 16) | 9;
// Has to match the length of GLOW_PART_SIZES and the run of spot quads, since one index walks
// both.
constexpr int SPOT_COUNT = 13;
// The whole tip sits this far below where the art lays it out, px.
constexpr float DROP = 300.0f;
// The spots' layout is enlarged by this about the box's top-left corner.
constexpr double SPREAD = 1.25;

constexpr double GROW_TIME = 0.7;
constexpr float GLOW_FADE_START = 5.5f;
constexpr float GLOW_FADE_END = 6.3f;
// Has to stay GLOW_FADE_END minus GLOW_FADE_START, or the alpha would not reach zero at the end of
// the fade.
constexpr double GLOW_FADE_TIME = 0.8;

Timeline* showTimeline(TimelineDelegate* delegate)
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(5);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, RGBAColor{1, 1, 1, 0}));
    // Key frame times count from the previous frame: 0.5 + 5 + 1 gives 6.5 s in all.
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, RGBAColor{0, 0, 0, 1}));
    t->addKeyFrame(makeColorKeyFrame(5.0f, TRANSITION_LINEAR, RGBAColor{0, 0, 0, 1}));
    t->addKeyFrame(makeColorKeyFrame(1.0f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    t->delegate = delegate;
    return t;
}

} // namespace

SuperpowerTip* SuperpowerTip::init()
{
    if (!BaseElement::init())
        return nullptr;
    visible = false;

    const Vector box = getQuadOffsetEx(TIP_BOX_QUAD, LEFT | TOP);
    const float boxWidth = getQuadOffsetEx(TIP_BOX_QUAD, RIGHT | BOTTOM).x - box.x;

    tipText = Text::createWithFontandString(SET_FNT_SMALL_FONT, YString::createWithAscii("", 0));
    if (tipText) {
        tipText->retain();
        setElementPositionWithQuadCenter(tipText, TIP_BOX_QUAD);
        tipText->y += DROP;
        tipText->setAlignment(HCENTER);
        tipText->addTimelinewithID(showTimeline(this), 0);
    }

    glowParts = YArray<SingleGlowPart>::alloc();
    glowParts->init();
    for (int i = 0; i < SPOT_COUNT; i++) {
        // A spot in the middle of a 400 px wide box lands 200 * 1.25 - 50 = 200 px from its left
        // edge, so it does not move sideways. Vertically there is no such correction: the cluster
        // grows downwards from the top edge.
        const Vector c = getQuadCenter(FIRST_SPOT_QUAD + i);
        SingleGlowPart* part = SingleGlowPart::create();
        // Moved left by an eighth of the box so that the enlarged cluster stays centred on it.
        part->x = static_cast<float>(box.x + (c.x - box.x) * SPREAD - boxWidth * 0.25 * 0.5);
        part->y = static_cast<float>(box.y + (c.y - box.y) * SPREAD + DROP);
        // A size of 1.0 becomes a scale of 1.5, and the largest, 2.2, becomes 3.3.
        part->scale = static_cast<float>(GLOW_PART_SIZES[i] * 1.2 * SPREAD);
        glowParts->addObject(part);
    }

    // Not a child: draw places it by hand for each spot, so the tip holds it by a retain that
    // dealloc gives back.
    glowImage = Image::createWithQuad(GLOW_QUAD);
    glowImage->retain();
    glowImage->anchor = CENTER;
    return this;
}

void SuperpowerTip::dealloc()
{
    releaseAndClear(tipText);
    releaseAndClear(glowImage);
    releaseAndClear(glowParts);
    BaseElement::dealloc();
}

void SuperpowerTip::showWithMessage(YString* message)
{
    if (tipText)
        tipText->setStringandWidth(message, getQuadSize(TIP_BOX_QUAD).x);
    shownTime = 0;
    // An earlier showing leaves the glow nearly transparent, so its alpha has to be put back.
    glowImage->color = RGBAColor{1, 1, 1, 1};
    if (tipText)
        tipText->playTimeline(0);
    setEnabled(true);
}

void SuperpowerTip::update(float dt)
{
    if (!updateable)
        return;
    shownTime += dt;
    // The timeline can end inside this call and disable the tip through timelineFinished.
    if (tipText)
        tipText->update(dt);
}

void SuperpowerTip::draw()
{
    if (!visible)
        return;
    // Half way through the growth, at 0.35 s, a spot of scale 1.5 is drawn at 0.75. In the fade,
    // 5.9 s gives an alpha of 0.5.
    const double grown = shownTime < GROW_TIME ? shownTime / GROW_TIME : 1.0;
    // Past the fade the last alpha set stays.
    if (shownTime > GLOW_FADE_START && shownTime < GLOW_FADE_END)
        glowImage->color = RGBAColor{1, 1, 1, static_cast<float>(1.0 - (shownTime - GLOW_FADE_START) / GLOW_FADE_TIME)};
    const int n = glowParts->count();
    for (int i = 0; i < n; i++) {
        SingleGlowPart* part = glowParts->objectAtIndex(i);
        glowImage->x = part->x;
        glowImage->y = part->y;
        glowImage->scaleX = glowImage->scaleY = static_cast<float>(grown * part->scale);
        glowImage->draw();
    }
    if (tipText)
        tipText->draw();
}

void SuperpowerTip::timelineFinished(Timeline*)
{
    setEnabled(false);
}
