#include "play/Factory.h"

#include <cmath>

#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/BaseElement.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/HBox.h"
#include "graphics/widgets/ToggleButton.h"
#include "play/PlayHelpers.h"
#include "resources/Catalogue.h"

namespace {

constexpr int RES_MENU_MAIN = 7;
constexpr int RES_MENU_LEVELS = 19;
constexpr int RES_BUTTON_SMALL = 340;
constexpr int RES_MENU_BUTTONS = 351;

// Up and down images, the down one placed where its quad sits relative to the up one.
void makeUpDown(int upQuad, int downQuad, Image*& up, Image*& down)
{
    up = Image::createWithQuad(upQuad);
    down = Image::createWithQuad(downQuad);
    down->setPos(getRelativeQuadOffset(upQuad, downQuad));
}

Button* makeButton(BaseElement* up, BaseElement* down, int id, ButtonDelegate* delegate)
{
    Button* button = Button::create(up, down, id);
    button->delegate = delegate;
    return button;
}

// A base with its icon, crossed out on request.
Image* createRoundIcon(int baseQuad, int iconQuad, bool crossed, Vector offset)
{
    Image* base = Image::createWithQuad(baseQuad);
    Image* icon = Image::createWithQuad(iconQuad);
    icon->parentAnchor = LEFT | TOP;
    icon->setPos(Factory::isNoOffset(offset) ? getRelativeQuadOffset(baseQuad, iconQuad) : offset);
    base->addChild(icon);
    if (crossed) {
        Image* cross = Image::createWithQuad(Factory::quad(RES_BUTTON_SMALL, 12));
        cross->parentAnchor = LEFT | TOP;
        cross->setPos(getRelativeQuadOffset(baseQuad, Factory::quad(RES_BUTTON_SMALL, 12)));
        base->addChild(cross);
        icon->color = RGBAColor{1, 1, 1, 0.5f};
    }
    return base;
}

YString* emptyString()
{
    return YString::createWithAscii("", -1);
}

// The text of an episode mark, fitted into the mark's text area.
void addMark(Button* button, YString* title, Vector markPosition, bool transparent)
{
    Image* mark = Image::createWithQuad(Factory::quad(RES_MENU_LEVELS, 15));
    mark->anchor = LEFT | TOP;
    mark->parentAnchor = LEFT | TOP;
    mark->setPos(markPosition);
    mark->setName(YString::createWithAscii("blank", -1));
    Text* text = Text::createWithFontStringAlignandWidth(RES_ID_SMALL_FONT, title, HCENTER, -1);
    text->color = RGBAColor{0, 0, 0, 1};
    text->anchor = CENTER;
    text->parentAnchor = LEFT | TOP;
    text->setPos(getRelativeQuadOffsetEx(Factory::quad(RES_MENU_LEVELS, 15), LEFT | TOP,
                                         Factory::quad(RES_MENU_LEVELS, 18), CENTER));
    text->scaleToFitWidth(getQuadSize(Factory::quad(RES_MENU_LEVELS, 18)).x);
    mark->addChild(text);
    if (transparent) {
        mark->color = RGBAColor{0, 0, 0, 0};
        Timeline* appear = Timeline::createWithMaxKeyFramesOnTrack(3);
        appear->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, RGBAColor{1, 1, 1, 0}));
        appear->addKeyFrame(makeColorKeyFrame(0.4f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
        appear->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
        appear->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_IMMEDIATE, Vector{0.7f, 0.7f}));
        appear->addKeyFrame(makeScaleKeyFrame(0.4f, TRANSITION_LINEAR, Vector{1.15f, 1.15f}));
        appear->addKeyFrame(makeScaleKeyFrame(0.2f, TRANSITION_LINEAR, Vector{1, 1}));
        mark->addTimeline(appear);
        Timeline* vanish = Timeline::createWithMaxKeyFramesOnTrack(2);
        vanish->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, RGBAColor{1, 1, 1, 1}));
        vanish->addKeyFrame(makeColorKeyFrame(0.1f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
        mark->addTimeline(vanish);
        mark->playTimeline(0);
    }
    button->addChild(mark);
}

} // namespace

const Vector Factory::NO_OFFSET{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};

bool Factory::isNoOffset(Vector v)
{
    return std::isnan(v.x) && std::isnan(v.y);
}

void Factory::applyScreenScale(BaseElement* button)
{
    const Vector ratio = ScreenSizeMgr::REVERSE_ASPECT_RATIO;
    // A NaN ratio fails both comparisons and keeps the scale.
    if (ratio.x >= 0.9f && ratio.x <= 1.0f)
        button->setScale(ratio);
}

Button* Factory::createButton(int, int upQuad, int downQuad, int id, ButtonDelegate* delegate, bool placeAtQuadOffset,
                              float downScale)
{
    Image* up;
    Image* down;
    makeUpDown(upQuad, downQuad, up, down);
    down->setScale(Vector{downScale, downScale});
    Button* button = makeButton(up, down, id, delegate);
    if (placeAtQuadOffset)
        button->setPos(getQuadOffset(upQuad));
    applyScreenScale(button);
    return button;
}

Button* Factory::createButton(BaseElement* element, int id, ButtonDelegate* delegate, float downScale)
{
    BaseElement* down = element->clone();
    down->setScale(Vector{downScale, downScale});
    return makeButton(element, down, id, delegate);
}

Button* Factory::createButtonWithBaseAndText(int resource, int upQuad, int downQuad, int, int iconQuad, YString* text,
                                             int id, ButtonDelegate* delegate, Vector iconOffset)
{
    Image* up;
    Image* down;
    makeUpDown(upQuad, downQuad, up, down);
    Image* bases[2] = {up, down};
    for (Image* base : bases) {
        Image* icon = Image::createWithQuad(iconQuad);
        icon->setPos(iconOffset);
        if (!text) {
            icon->anchor = CENTER;
            icon->parentAnchor = CENTER;
            base->addChild(icon);
            continue;
        }
        HBox* box = HBox::alloc();
        box->initWithOffsetAlignHeight(5, VCENTER, getQuadSize(iconQuad).y);
        box->anchor = CENTER;
        box->parentAnchor = CENTER;
        box->addChild(icon);
        box->addChild(Text::createWithFontandString(RES_ID_BIG_FONT, text));
        if (resource == RES_ID_MENU_BUTTON_BIG && box->width > 0) {
            const float s = getQuadSize(Factory::quad(RES_ID_MENU_BUTTON_BIG, 3)).x / box->width;
            box->setScale(Vector{s, s});
        }
        base->addChild(box);
        box->release();
    }
    Button* button = makeButton(up, down, id, delegate);
    applyScreenScale(button);
    return button;
}

Button* Factory::createButtonWithBase(int resource, int upQuad, int downQuad, int ignored, int iconQuad, int id,
                                      ButtonDelegate* delegate, Vector iconOffset)
{
    return createButtonWithBaseAndText(resource, upQuad, downQuad, ignored, iconQuad, nullptr, id, delegate, iconOffset);
}

Button* Factory::createIconAndTextButton(int resource, int upQuad, int downQuad, int iconQuad, YString* text, int font,
                                         int id, ButtonDelegate* delegate, bool placeAtQuadOffset, float scaleX,
                                         int widthLimitQuad, float maxWidth)
{
    Image* up;
    Image* down;
    makeUpDown(upQuad, downQuad, up, down);
    const int quads[2] = {upQuad, downQuad};
    Image* bases[2] = {up, down};
    for (int i = 0; i < 2; ++i) {
        Image* base = bases[i];
        base->setScale(Vector{scaleX, 1});
        base->parentAnchor = LEFT | TOP;
        base->passTransformationsToChildren = false;
        if (iconQuad != -1) {
            Image* icon = Image::createWithQuad(iconQuad);
            icon->parentAnchor = LEFT | TOP;
            icon->setPos(getRelativeQuadOffset(quads[i], iconQuad));
            base->addChild(icon);
        }
        if (text) {
            Text* label = Text::createWithFontandString(font, text);
            label->anchor = CENTER;
            label->parentAnchor = CENTER;
            // Each fit sets the scale afresh: the last that applies decides.
            if (resource == RES_ID_MENU_BUTTON_BIG)
                label->scaleToFitWidth(getQuadSize(Factory::quad(RES_ID_MENU_BUTTON_BIG, 3)).x);
            if (widthLimitQuad != -1)
                label->scaleToFitWidth(getQuadSize(widthLimitQuad).x);
            if (maxWidth != -1)
                label->scaleToFitWidth(maxWidth);
            base->addChild(label);
        }
    }
    Button* button = makeButton(up, down, id, delegate);
    if (placeAtQuadOffset)
        button->setPos(getQuadOffset(upQuad));
    applyScreenScale(button);
    return button;
}

ToggleButton* Factory::createToggleButton(int, int upQuad, int downQuad, int iconQuad, int id, ButtonDelegate* delegate,
                                          Vector offset)
{
    Image* up1 = createRoundIcon(upQuad, iconQuad, false, offset);
    Image* down1 = createRoundIcon(downQuad, iconQuad, false, offset);
    Image* up2 = createRoundIcon(upQuad, iconQuad, true, offset);
    Image* down2 = createRoundIcon(downQuad, iconQuad, false, offset);
    const Vector shift = getRelativeQuadOffset(downQuad, upQuad);
    down1->setPos(shift);
    down2->setPos(shift);
    ToggleButton* toggle = ToggleButton::alloc();
    toggle->initWithUpElement1DownElement1UpElement2DownElement2andID(up1, down1, up2, down2, id);
    toggle->delegate = delegate;
    applyScreenScale(toggle);
    toggle->autorelease();
    return toggle;
}

ToggleButton* Factory::createAudioButton(int resource, int iconQuad, int id, ButtonDelegate* delegate)
{
    return createToggleButton(resource, Factory::quad(RES_BUTTON_SMALL, 0), Factory::quad(RES_BUTTON_SMALL, 1),
                              iconQuad, id, delegate, NO_OFFSET);
}

ToggleButton* Factory::createRoundAudioButton(int resource, int iconQuad, int id, ButtonDelegate* delegate)
{
    const Vector icon = getQuadSize(iconQuad);
    Vector offset = getRelativeQuadOffsetEx(Factory::quad(RES_BUTTON_SMALL, 4), LEFT | TOP,
                                            Factory::quad(RES_BUTTON_SMALL, 17), CENTER);
    offset.x += -0.5f * icon.x;
    offset.y += -0.6f * icon.y;
    return createToggleButton(resource, Factory::quad(RES_BUTTON_SMALL, 4), Factory::quad(RES_BUTTON_SMALL, 5),
                              iconQuad, id, delegate, offset);
}

Button* Factory::createRoundButton(int, int iconQuad, int id, int, ButtonDelegate* delegate)
{
    Image* up = createRoundIcon(Factory::quad(RES_MENU_MAIN, 6), iconQuad, false, NO_OFFSET);
    Image* down = createRoundIcon(Factory::quad(RES_MENU_MAIN, 7), iconQuad, false, NO_OFFSET);
    Button* button = makeButton(up, down, id, delegate);
    applyScreenScale(button);
    return button;
}

Button* Factory::createOvalButton(int, int iconQuad, int id, int, ButtonDelegate* delegate, Vector iconOffset)
{
    Image* up = createRoundIcon(Factory::quad(RES_BUTTON_SMALL, 0), iconQuad, false, iconOffset);
    Image* down = createRoundIcon(Factory::quad(RES_BUTTON_SMALL, 1), iconQuad, false, iconOffset);
    Button* button = makeButton(up, down, id, delegate);
    applyScreenScale(button);
    return button;
}

void Factory::createFanForView(View* view)
{
    Image* rays = Image::createWithQuad(Factory::quad(RES_MENU_MAIN, 0));
    setElementPositionWithQuadOffset(rays, Factory::quad(RES_MENU_MAIN, 0));
    ScreenSizeMgr::attach(rays, ATTACH_LEFT | ATTACH_TOP);
    view->addChild(rays);

    Image* turning = Image::createWithQuad(Factory::quad(RES_MENU_MAIN, 1));
    setElementPositionWithQuadOffset(turning, Factory::quad(RES_MENU_MAIN, 1));
    ScreenSizeMgr::attach(turning, ATTACH_LEFT | ATTACH_TOP);
    turning->passTransformationsToChildren = false;
    Timeline* spin = Timeline::createWithMaxKeyFramesOnTrack(2);
    spin->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    spin->addKeyFrame(makeRotationKeyFrame(1.0f, TRANSITION_LINEAR, 359));
    spin->setTimelineLoopType(LOOP_REPLAY);
    turning->addTimeline(spin);
    turning->playTimeline(0);
    view->addChild(turning);

    Image* glow = Image::createWithQuad(Factory::quad(RES_MENU_MAIN, 2));
    glow->parentAnchor = LEFT | TOP;
    glow->setPos(getRelativeQuadOffset(Factory::quad(RES_MENU_MAIN, 1), Factory::quad(RES_MENU_MAIN, 2)));
    glow->rotationCenterY = glow->height / 2;
    Timeline* pulse = Timeline::createWithMaxKeyFramesOnTrack(3);
    pulse->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{0.95f, 0.95f}));
    pulse->addKeyFrame(makeScaleKeyFrame(0.5f, TRANSITION_LINEAR, Vector{1, 1}));
    pulse->addKeyFrame(makeScaleKeyFrame(0.5f, TRANSITION_LINEAR, Vector{0.95f, 0.95f}));
    pulse->setTimelineLoopType(LOOP_REPLAY);
    glow->addAndPlayTimeline(pulse);
    turning->addChild(glow);
}

void Factory::createBackButtonForView(View* view, int id, ButtonDelegate* delegate)
{
    Button* button = createIconAndTextButton(RES_MENU_BUTTONS, Factory::quad(RES_MENU_BUTTONS, 0),
                                             Factory::quad(RES_MENU_BUTTONS, 1), Factory::quad(RES_MENU_BUTTONS, 2),
                                             nullptr, -1, id, delegate, true, 1, -1, -1);
    ScreenSizeMgr::attach(button, ATTACH_LEFT | ATTACH_BOTTOM);
    button->setName(YString::createWithAscii("backButton", -1));
    view->addChild(button);
}

void Factory::createEpisodeButtonForParent(BaseElement* parent, int id, ButtonDelegate* delegate, bool enabled,
                                           YString* title, Vector position, Vector markPosition, bool showNewMark)
{
    if (!enabled && title && title->isEqualToString(emptyString()))
        return;
    Button* button =
        createIconAndTextButton(RES_MENU_LEVELS, Factory::quad(RES_MENU_LEVELS, 12), Factory::quad(RES_MENU_LEVELS, 13),
                                Factory::quad(RES_MENU_LEVELS, 14), nullptr, -1, id, delegate, true, 1, -1, -1);
    button->anchor = LEFT | TOP;
    button->parentAnchor = LEFT | TOP;
    button->setPos(position);
    button->setName(YString::createWithAscii("episodeButton", -1));
    parent->addChild(button);
    button->setTouchMode(YTOUCH_TOUCHABLE, enabled);
    if (!enabled) {
        for (int i = 0; i < button->childrenCount(); ++i)
            button->getChild(i)->color = RGBAColor{1, 1, 1, 0.3f};
        if (title)
            addMark(button, title, markPosition, false);
    } else if (showNewMark) {
        addMark(button, play::tableString(136), markPosition, true);
    }
}

void Factory::animateTextChange(BaseElement* element)
{
    if (element->getTimelinesCount() > 0 && element->getTimeline(0)) {
        element->stopTimeline(0);
        element->removeTimeline(0);
    }
    const Vector s = element->getScale();
    Timeline* pulse = Timeline::createWithMaxKeyFramesOnTrack(3);
    pulse->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, s));
    pulse->addKeyFrame(makeScaleKeyFrame(0.15f, TRANSITION_EASE_OUT, Vector{1.33f * s.x, 1.33f * s.y}));
    pulse->addKeyFrame(makeScaleKeyFrame(0.15f, TRANSITION_EASE_IN, s));
    element->addTimelinewithID(pulse, 0);
    element->playTimeline(0);
}

Button* Factory::createBackButtonWithIcon(int, int iconQuad, int referenceQuad, int, int centreQuad, int id,
                                          ButtonDelegate* delegate)
{
    Button* button = createButtonWithBaseAndText(RES_MENU_BUTTONS, Factory::quad(RES_MENU_BUTTONS, 0),
                                                 Factory::quad(RES_MENU_BUTTONS, 1), 0, iconQuad, nullptr, id, delegate,
                                                 getRelativeQuadOffsetEx(referenceQuad, CENTER, iconQuad, CENTER));
    setElementPositionWithQuadCenter(button, centreQuad);
    button->anchor = CENTER;
    button->parentAnchor = LEFT | TOP;
    return button;
}
