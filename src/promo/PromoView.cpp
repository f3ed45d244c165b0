/*
 * Draws a full-screen promotion in two stages. A blackout first shows a wiggling image; a tap then
 * builds the animated scene, with title, link and close button, on that blackout. The flags
 * active, opened, closing and removeAtNextUpdate carry the view from one stage to the next:
 * processTouchDown turns active into opened through showAd, close needs opened, and update does
 * the removal that close asks for. The pieces built by showAd are moved by update each frame,
 * through the pointers kept when they were made.
 */
#include <cmath>
#include <random>

#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "framework/native/ApplicationFunctionality.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TapTrace.h"
#include "graphics/widgets/VBox.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "play/PromoDelegates.h"
#include "progress/MainPreferences.h"
#include "promo/CrossPromotion.h"
#include "promo/PopupRemoval.h"
#include "resources/Catalogue.h"

namespace {

constexpr float kCloudSpeed[4] = {-18, -20, -23, -25};
// Indexed like skylines[]: 0 and 1 form one strip, 2 and 3 the other. Both entries of a strip must
// be equal, or its two halves drift apart and a gap or an overlap appears.
constexpr float kSkylineSpeed[4] = {-160, -160, -80, -80};

// One swing for every sign, as the scene is shown once per process.
float signTime = 0;

int promoQuad(int index)
{
    return Factory::quad(PromoView::kResource, index);
}

// Adds one to a stored counter; without a preferences object the event goes uncounted.
void count(const char* key)
{
    if (MainPreferences* preferences = MainPreferences::shared())
        preferences->incrementIntForKey(ascii(key));
}

} // namespace

// The view comes back autoreleased, so a caller that wants to keep it must retain it or hand it to
// an owner before the pool drains.
PromoView* PromoView::createWithParameters(Vector position, PromoViewDelegate* delegate)
{
    PromoView* view = PromoView::alloc();
    view->initWithParameters(position, delegate);
    view->autorelease();
    return view;
}

PromoView* PromoView::initWithParameters(Vector position, PromoViewDelegate* d)
{
    init();
    setName(ascii("promoView"));
    ScreenSizeMgr::attach(this, ATTACH_LEFT | ATTACH_TOP | ATTACH_FULLSCREEN_WIDTH | ATTACH_FULLSCREEN_HEIGHT);
    delegate = d;
    blackout = BlackoutElement::createWithPosition(position);
    addChild(blackout);
    wasShown = true;
    opened = false;
    // The count goes up when the ad is offered, before any tap; presses and closes have counters
    // of their own in onButtonPressed.
    if (shouldShowAd()) {
        active = true;
        wumpet = createWumpet(position);
        blackout->addChild(wumpet);
        count("PREFS_VRL2_F2P_AD_COUNT");
    }
    platform::trace::line("popup promoView" + (wumpet ? taptrace::tapPoint(wumpet) : std::string()));
    // Told last, so the delegate gets a view whose blackout and image are already in place.
    if (delegate)
        delegate->promoOpened(this);
    return this;
}

Image* PromoView::createWumpet(Vector position)
{
    Image* image = Image::createWithQuad(promoQuad(14));
    image->setAnchors(CENTER);
    image->parentAnchor = -1;
    // The blackout spans the full screen, so its origin lies the screen's margin up and left.
    image->x = position.x + ScreenSizeMgr::SCREEN_OFFSET.x;
    image->y = position.y + ScreenSizeMgr::SCREEN_OFFSET.y;
    // Pairs of time since the previous frame and angle. The times add up to 1.31 a loop; the angle
    // rests at 0 for the first 0.3 and the last 0.33, so the shakes come in bursts with a pause of
    // 0.63 between them.
    const float steps[10][2] = {{0, 0},      {0.3f, 0},     {0.06f, 14.3f}, {0.13f, -13.2f}, {0.13f, 13.8f},
                                {0.1f, -1.5f}, {0.1f, 8.3f}, {0.1f, -1.8f}, {0.06f, 0},     {0.33f, 0}};
    Timeline* wiggle = Timeline::createWithMaxKeyFramesOnTrack(10);
    for (const auto& step : steps)
        wiggle->addKeyFrame(makeRotationKeyFrame(step[0], TRANSITION_LINEAR, step[1]));
    wiggle->setTimelineLoopType(LOOP_REPLAY);
    image->playTimeline(image->addTimeline(wiggle));
    return image;
}

Image* PromoView::createBalloon()
{
    Image* image = Image::createWithQuad(promoQuad(7));
    const Vector at = getRelativeQuadOffset(promoQuad(19), promoQuad(7));
    image->x = at.x;
    image->y = at.y;
    const Vector scales[5] = {{0.988f, 0.976f}, {0.973f, 0.992f}, {0.958f, 1.007f}, {0.973f, 0.992f}, {0.988f, 0.976f}};
    const float rise[5] = {0, -14, -28, -14, 0};
    // Five is the limit of one track: scale and position each get five frames. The last frame
    // repeats the first, so the loop, 4 x 0.8 = 3.2 long, restarts without a jump.
    Timeline* sway = Timeline::createWithMaxKeyFramesOnTrack(5);
    for (int i = 0; i < 5; ++i) {
        const float time = i == 0 ? 0.0f : 0.8f;
        const uint8_t transition = i % 2 == 0 ? TRANSITION_EASE_OUT : TRANSITION_EASE_IN;
        sway->addKeyFrame(makeScaleKeyFrame(time, transition, scales[i]));
        sway->addKeyFrame(makePositionKeyFrame(time, transition, Vector{at.x, at.y + rise[i]}));
    }
    sway->setTimelineLoopType(LOOP_REPLAY);
    image->playTimeline(image->addTimeline(sway));

    anchorPoint = BaseElement::create();
    // Turns an offset from the balloon's centre into one from its top left corner: for a 200x100
    // balloon and a corner at (30, 60) from the centre, the point is (130, 110). It is where the
    // pendulum hangs.
    const Vector centre{image->width / 2, image->height / 2};
    const Vector corner = getRelativeQuadOffsetEx(promoQuad(7), CENTER, promoQuad(6), TOP | RIGHT);
    anchorPoint->x = centre.x + corner.x;
    anchorPoint->y = centre.y + corner.y;
    image->addChild(anchorPoint);
    return image;
}

void PromoView::addEnvironmentToElement(BaseElement* parent)
{
    const Vector full = ScreenSizeMgr::FULL_SCREEN;
    Image* sky = Image::createWithQuad(promoQuad(0));
    sky->setAnchors(CENTER);
    // A picture with no size keeps its own scale instead of dividing by zero. Otherwise the sky is
    // stretched to 1.1 times the screen on each axis: 320 wide on a 640 screen gives a scale of
    // 2.2.
    if (sky->width > 0 && sky->height > 0) {
        sky->scaleX = 1.1f * full.x / sky->width;
        sky->scaleY = 1.1f * full.y / sky->height;
    }
    parent->addChild(sky);

    for (int i = 0; i < 4; ++i) {
        Image* skyline = Image::createWithQuad(promoQuad(1));
        skyline->setAnchors(BOTTOM | HCENTER);
        // The odd half starts one width to the right of the even one, so the two make a continuous
        // strip.
        skyline->x = static_cast<float>(i % 2) * skyline->width;
        if (i < 2) {
            skyline->color = RGBAColor{1, 1, 1, 0.3f};
            skyline->y -= 0.1f * skyline->height;
        }
        skylines[i] = skyline;
        parent->addChild(skyline);
    }
    const int cloudQuads[4] = {5, 4, 3, 2};
    for (int i = 0; i < 4; ++i) {
        Image* cloud = Image::createWithQuad(promoQuad(cloudQuads[i]));
        const Vector at = getRelativeQuadOffset(promoQuad(19), promoQuad(cloudQuads[i]));
        cloud->x = at.x;
        cloud->y = at.y;
        clouds[i] = cloud;
        parent->addChild(cloud);
    }

    pendulum = Image::createWithQuad(promoQuad(6));
    // Taken from the centre, this is the top right corner, the same one the anchor below places,
    // so the sign turns about the point it hangs from.
    pendulum->rotationCenterX = pendulum->width / 2;
    pendulum->rotationCenterY = -pendulum->height / 2;
    pendulum->anchor = TOP | RIGHT;
    pendulum->parentAnchor = -1;
    parent->addChild(pendulum);
    balloon = createBalloon();
    parent->addChild(balloon);

    Image* ground = Image::createWithQuad(promoQuad(9));
    ground->x = full.x / 2;
    ground->y = getRelativeQuadOffset(promoQuad(19), promoQuad(9)).y;
    ScreenSizeMgr::attach(ground, ATTACH_SCALE_SELF_TO_FULLSCREEN_X);
    // Multiplies the scale that attach has set, so it has to come after it.
    ground->scaleX *= 1.05f;
    parent->addChild(ground);
    Image* front = Image::createWithQuad(promoQuad(8));
    const Vector frontAt = getRelativeQuadOffset(promoQuad(19), promoQuad(8));
    front->x = frontAt.x;
    front->y = frontAt.y;
    parent->addChild(front);

    // The title and link go into the view itself, beside the blackout, unlike the scenery, which
    // goes into parent. A missing title or label becomes empty text, and a link button that could
    // not be made is left out.
    VBox* box = VBox::alloc();
    box->initWithOffsetAlignWidth(-40, HCENTER, width);
    box->autorelease();
    box->anchor = TOP | HCENTER;
    box->parentAnchor = -1;
    const Vector top = getRelativeQuadOffsetEx(promoQuad(19), TOP | LEFT, promoQuad(10), TOP | HCENTER);
    box->x = top.x;
    box->y = top.y + 20;
    YString* title = nullptr;
    if (prefs)
        title = prefs->getStringForKey(ascii("PREFS_PROMO_VRL2_TITLE"));
    box->addChild(
        Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, title ? title : ascii(""), HCENTER, 0.8f * width));
    YString* label = resourceMgr ? resourceMgr->getString(Factory::quad(RES_ID_STRINGS, 201)) : nullptr;
    Button* link = Factory::createIconAndTextButton(
        RES_ID_MENU_BUTTON_BIG, Factory::quad(RES_ID_MENU_BUTTON_BIG, 0), Factory::quad(RES_ID_MENU_BUTTON_BIG, 1), -1,
        label ? label : ascii(""), RES_ID_BIG_FONT, BUTTON_LINK, this, false, 1.0f, -1, 0);
    if (link) {
        link->scaleX = link->scaleY = 0.7f;
        box->addChild(link);
    }
    addChild(box);
}

void PromoView::addCloseButtonToElement(BaseElement* parent)
{
    Image* frame = Image::createWithQuad(promoQuad(16));
    frame->setAnchors(TOP | RIGHT);
    Button* button =
        Factory::createButton(PromoView::kResource, promoQuad(17), promoQuad(18), BUTTON_CLOSE, this, false, 1.0f);
    if (button) {
        button->setAnchors(CENTER);
        frame->addChild(button);
    }
    parent->addChild(frame);
}

void PromoView::showAd()
{
    // The blackout takes the view's size before the scene is added, as the sky, skylines and close
    // frame are anchored to its edges and centre.
    blackout->setSize(Vector{width, height});
    addEnvironmentToElement(blackout);
    addCloseButtonToElement(blackout);
    opened = true;
    platform::trace::line("popup promoView" + taptrace::buttons(this));
}

// Does nothing before the ad is open or on a second call. The delegate is cleared before it is
// told, so a call back into the view finds none. Removal waits for the next update because this
// runs inside the press of a button that belongs to the view.
void PromoView::close()
{
    if (!opened || closing)
        return;
    closing = true;
    PromoViewDelegate* told = delegate;
    delegate = nullptr;
    if (told)
        told->promoClosed(this);
    removeAtNextUpdate = true;
}

void PromoView::onButtonPressed(int id)
{
    if (soundMgr)
        soundMgr->play(std::random_device{}() % 2 == 0 ? 359 : 360, 0, 1.0f);
    if (id == BUTTON_LINK) {
        // The stored link goes through the opener, which takes only web and store links.
        if (YString* url = prefs ? prefs->getStringForKey(ascii("PREFS_PROMO_VRL2_URL")) : nullptr)
            YNative::ApplicationFunctionality::openURL(url);
        // Counts the press even when no link is stored and nothing opens.
        count("PREFS_VRL2_F2P_AD_PRESS_COUNT");
    } else if (id == BUTTON_CLOSE) {
        close();
        count("PREFS_VRL2_F2P_AD_CLOSE_COUNT");
    }
}

// Further fingers are ignored. The tap that opens the ad is used up here, so it can't also press a
// button of the scene it has just built; later touches go to the children.
bool PromoView::processTouchDown(float x, float y, int touchIndex)
{
    if (touchIndex > 0)
        return false;
    if (opened)
        return BaseElement::processTouchDown(x, y, touchIndex);
    if (active) {
        active = false;
        showAd();
        return true;
    }
    return false;
}

void PromoView::update(float dt)
{
    if (removeAtNextUpdate) {
        removeAtNextUpdate = false;
        // Returns at once, so nothing of the view is used after its removal.
        promo::removePopup(this, "popup promoView closed");
        return;
    }
    BaseElement::update(dt);

    if (pendulum) {
        signTime += dt;
        // Swings between -60 and 0 degrees around -30; one full swing takes pi, about 3.14, of
        // signTime.
        pendulum->rotation = std::sin(2 * signTime) * 30 - 30;
        // Done after BaseElement::update, so the sign follows a move of the balloon in the same
        // frame. It takes the balloon's position but not its scaling.
        if (balloon && anchorPoint) {
            pendulum->x = balloon->x + anchorPoint->x;
            pendulum->y = balloon->y + anchorPoint->y;
        }
    }
    const float screenWidth = ScreenSizeMgr::FULL_SCREEN.x;
    for (int i = 0; i < 4; ++i) {
        if (Image* cloud = clouds[i]) {
            cloud->x += kCloudSpeed[i] * dt;
            // A cloud past the left side restarts at a fixed place beyond the right: 100 wide on a
            // 640 screen, it goes from below -100 to 804.
            if (cloud->x < -cloud->width)
                cloud->x = cloud->width + 1.1f * screenWidth;
        }
        if (Image* skyline = skylines[i]) {
            skyline->x += kSkylineSpeed[i] * dt;
            // Shifting by two widths, not to a fixed place, keeps the overshoot and so the joint:
            // at width 1000, a half at -1003 moves to 997, just where its partner at -3 ends.
            if (skyline->x + skyline->width < 0)
                skyline->x += 2 * skyline->width;
        }
    }
}
