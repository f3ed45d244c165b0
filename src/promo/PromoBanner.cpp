/*
 * Builds and runs a pull-down curtain that shows one promo banner at a time and can be opened by a
 * button, a rope handle or by force. An init call takes a curtain banner system, makes itself that
 * system's delegate and builds a closed box holding cloth, banner, buttons and rope. Presses
 * arrive in onButtonPressed by number and either toggle the curtain, follow the banner's link or
 * step to another banner. A new banner's picture is read on a worker thread through a shared
 * SkipJob, and update swaps it in on the main thread once the job's done flag is set. The skipping
 * flag covers the whole span from request to swap, so one load runs at a time.
 */
#include "promo/PromoBanner.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

#include "framework/ResourceLookup.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "framework/native/FileManager.h"
#include "framework/native/Threads.h"
#include "framework/YBuildConfig.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/text/Text.h"
#include "graphics/texture/FileTexture2D.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TapTrace.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/MainPreferences.h"
#include "promo/BannerSystemManager.h"
#include "promo/BungeeDrawer.h"
#include "resources/Catalogue.h"
#include "screens/MainRootController.h"

namespace {

constexpr int PROMO = 341;
constexpr int PROMO_BANNER = 342;

// Packs a resource and a quad or string index into one id, the resource in the upper bits. For
// example q(341, 3) is 341 * 65536 + 3 = 22347779. The index must stay below 65536 or it would
// spill into the resource number.
constexpr int q(int resource, int index)
{
    return (resource << 16) | index;
}

// Without a resource manager, or when the string is missing, the caller gets an empty string and
// never null, so the result can go straight into a label or button.
YString* text(int index)
{
    YString* s = resourceMgr ? resourceMgr->getString(q(RES_ID_STRINGS, index)) : nullptr;
    return s ? s : YString::createWithAscii("", 0);
}

Vector centre(int quadId)
{
    const Vector offset = getQuadOffset(quadId);
    const Vector size = getQuadSize(quadId);
    return Vector{offset.x + size.x / 2.0f, offset.y + size.y / 2.0f};
}

Vector minus(Vector a, Vector b)
{
    return Vector{a.x - b.x, a.y - b.y};
}

// Which "lk:" links the game has, and which addresses may go to the desktop's opener.
bool isInternalLink(const std::string& url)
{
    return url.rfind("lk:", 0) == 0;
}

// The refusal is printed once per run, however many bad links are pressed. The result is false on
// each call.
bool sayRefusedOnce()
{
    static bool said = false;
    if (!said) {
        std::cerr << "curtain: a banner link that cannot be opened was pressed" << std::endl;
        said = true;
    }
    return false;
}

// http or https with no blank or control character: anything else is never handed on.
bool mayOpen(const std::string& url)
{
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 127)
            return false;
    return true;
}

// "lk:app:" must be followed by digits only.
bool wellFormedInternal(const std::string& url)
{
    // Expects a string already known to start with "lk:". "lk:" alone is refused and "lk:x"
    // passes; "lk:app:" is refused for having no digits, "lk:app:12" passes and "lk:app:1a" does
    // not.
    const std::string app = "lk:app:";
    if (url.rfind(app, 0) != 0)
        return url.size() > 3;
    if (url.size() == app.size())
        return false;
    for (size_t i = app.size(); i < url.size(); ++i)
        if (url[i] < '0' || url[i] > '9')
            return false;
    return true;
}

} // namespace

// Static, so a close made at the pause menu still counts for curtains built later. closeMainPromo
// sets it and canBeForceShownOnPauseScreen reads it.
bool PromoBanner::userClosedBanner = false;

// What the worker needs of the banner, taken on the main thread, and what it gives back.
struct PromoBanner::SkipJob {
    int bannerId = -1;
    std::string path;
    bool valid = false;
    BaseBanner* banner = nullptr; // retained by the main thread; the worker never touches it
    Texture2D* picture = nullptr; // made by the worker, owned by whoever adopts it
    // Set last by the worker with release order and read with acquire order. Once the main thread
    // sees true it also sees the final value of picture.
    std::atomic<bool> done{false};
};

void* PromoBanner::runSkipJob(void* arg)
{
    YNative::Threads::YThread guard;
    // The argument is a heap-made shared pointer that this function now owns and deletes on
    // leaving. That share keeps the job alive even if the main thread has dropped its own. SkipJob
    // releases neither banner nor picture in its destructor, so nothing of theirs is freed here
    // when this share is the last.
    std::unique_ptr<std::shared_ptr<SkipJob>> held(static_cast<std::shared_ptr<SkipJob>*>(arg));
    SkipJob& next = **held;
    if (next.valid) {
        std::vector<unsigned char> bytes;
        if (YNative::FileManager::readWholeFile(next.path, bytes) && !bytes.empty()) {
            // Nothing here is autoreleased: the frame's pool is not this thread's.
            YString* path = YString::alloc()->initWithUtf8(next.path.data(), static_cast<int>(next.path.size()));
            FileTexture2D* texture = FileTexture2D::alloc();
            texture->initWithBytesAndPath(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                                          path, false);
            path->release();
            next.picture = texture;
        }
    }
    // Reached on every path, also when the job is not valid or the file is empty or unreadable. In
    // those cases picture stays null. Without this store joinSkipTask would wait forever and
    // skipping would never clear.
    next.done.store(true, std::memory_order_release);
    return nullptr;
}

// The layer behind the curtain, which closes an open curtain when the screen below it is tapped.
// Second and later fingers are ignored unless multitouch is on. Any other touch is reported as
// handled, whether or not it toggles anything.
bool BProcessing::processTouchDown(float x, float y, int touchIndex)
{
    if (touchIndex >= 1 && !getTouchModeValue(YTOUCH_MULTITOUCH))
        return false;
    Processing::processTouchDown(x, y, touchIndex);
    const Vector edge = getQuadOffset(q(PROMO, 2));
    // The limit lies 40 units above the bottom of the curtain's edge quad, corrected by the screen
    // offset. With a quad top of 100, a height of 300 and no offset, a touch must have y above
    // 360.
    const float lower = edge.y + getQuadSize(q(PROMO, 2)).y - 40.0f - ScreenSizeMgr::SCREEN_OFFSET.y;
    // The colour is compared exactly, so a tap counts only when the fade has reached its full
    // value. During the fade in or out it does nothing here.
    const bool open = color.r == 0 && color.g == 0 && color.b == 0 && color.a == BungeeDrawer::kFadeAlpha;
    if (y > lower && open)
        if (PromoBanner* promo = dynamic_cast<PromoBanner*>(parent))
            promo->onButtonPressed(4);
    return true;
}

namespace {

class PromoBannerListener : public ScreenSizeMgr::Listener {
public:
    PromoBannerListener(PromoBanner* promo, float width) : promo(promo), width(width) {}
    void onScreenSizeChanged(BaseElement* element) override
    {
        // Makes the curtain as wide as the screen: a 640 wide curtain on a 1280 wide screen gets
        // scale 2. The closed position is stored in unscaled units, so it has to be multiplied by
        // the same scale. An open curtain rests at y 0, which needs no correction.
        const float s = width > 0 ? ScreenSizeMgr::FULL_SCREEN.x / width : 1.0f;
        element->setScale(Vector{s, s});
        if (promo->isClosed())
            element->y = s * PromoBanner::kClosedY;
    }
    void onElementDetached(BaseElement*) override {}

private:
    PromoBanner* promo;
    float width;
};

} // namespace

PromoBanner* PromoBanner::initWithLocation(BannerSystemLocation where)
{
    BaseBannerSystem* found = BannerSystemManager::sharedInstance()->getBannerSystem(BANNER_SYSTEM_CURTAIN, where);
    return initWithSystem(dynamic_cast<CurtainBannerSystem*>(found), where);
}

// Returns null when there is no curtain system, which also covers initWithLocation finding none or
// one of another type. The delegate, location and delayedHint must be set before createMainBanner,
// which reads the system and the hint flag while building.
PromoBanner* PromoBanner::initWithSystem(CurtainBannerSystem* curtainSystem, BannerSystemLocation where)
{
    BaseElement::init();
    if (!curtainSystem)
        return nullptr;
    system = curtainSystem;
    location = where;
    system->delegate = this;
    ScreenSizeMgr::attach(this, ATTACH_FULLSCREEN_WIDTH | ATTACH_FULLSCREEN_HEIGHT);
    anchor = parentAnchor = CENTER;
    // The pause menu gets no dimmer, so later code checks for null before using it. Elsewhere it
    // is added before the container and therefore lies beneath the curtain.
    if (where != BANNER_LOCATION_PAUSE_MENU) {
        delayedHint = where == BANNER_LOCATION_MAIN_MENU;
        dimmer = BProcessing::alloc();
        dimmer->initWithProgress(false);
        dimmer->autorelease();
        dimmer->setEnabled(false);
        addChild(dimmer);
    }
    container = createMainBanner();
    addChild(container);
    return this;
}

void PromoBanner::dealloc()
{
    // The wait must come first: the worker may still be writing the job's picture, and only after
    // its flag is set can that picture be released here. A job still present at this point was
    // never adopted by update, so its picture and banner references are given back here.
    joinSkipTask();
    if (job) {
        if (job->picture)
            job->picture->release();
        if (job->banner)
            job->banner->release();
        job.reset();
    }
    handle = nullptr;
    // The box may outlive this element if someone else holds it: it must not call a listener
    // that is gone.
    if (container)
        ScreenSizeMgr::detach(container);
    // Cleared only if it still points here, because another curtain on the same system may have
    // taken the delegate place since.
    if (system && system->delegate == this)
        system->delegate = nullptr;
    BaseElement::dealloc();
}

// Builds the whole curtain in its closed position and returns the box without adding it to this
// element. It also resets the members that point into the box, such as the buttons, rope, handle
// and hint, so an earlier box must be taken down first, as showBanner does.
BaseElement* PromoBanner::createMainBanner()
{
    setName(ascii("promoBanner"));
    Image* curtain = Image::createWithQuad(q(PROMO, 3));
    setElementPositionWithQuadOffset(curtain, q(PROMO, 3));
    curtain->parentAnchor = LEFT | TOP;
    curtainWidth = curtain->width > 0 ? curtain->width : 640.0f;
    BaseElement* box = BaseElement::create();
    box->setName(ascii("container"));
    box->anchor = box->parentAnchor = LEFT | TOP;
    const float s = ScreenSizeMgr::FULL_SCREEN.x > 0 ? ScreenSizeMgr::FULL_SCREEN.x / curtainWidth : 1.0f;
    box->setScale(Vector{s, s});

    // Covers the screen above the curtain when it is pulled past open.
    RectangleElement* strip = RectangleElement::create();
    // The height is divided by the scale the box will get, so the strip is 102 units high on
    // screen at any width. With a 640 wide curtain and a 1280 wide screen it is 51 here and 102
    // after scaling by 2.
    strip->setSize(Vector{curtainWidth, curtainWidth * 102.0f / std::max(1.0f, ScreenSizeMgr::FULL_SCREEN.x)});
    strip->color = RGBAColor{0, 0, 0, 1};
    strip->anchor = LEFT | BOTTOM;
    strip->parentAnchor = LEFT | TOP;
    box->addChild(strip);

    Text* label = Text::createWithFontandString(RES_ID_BIG_FONT, text(107));
    label->anchor = label->parentAnchor = LEFT | VCENTER;
    label->setPos(Vector{10, 3});
    curtain->addChild(label);
    Button* toggle = Factory::createButton(PROMO, q(PROMO, 4), q(PROMO, 4), 2, this, false, 1.3f);
    toggle->parentAnchor = LEFT | TOP;
    setElementPositionWithQuadCenter(toggle, q(PROMO, 4));
    toggle->setTouchIncreaseLeftRightTopBottom(20, 20, 20, 20);
    curtain->addChild(toggle);
    toggleButton = toggle;

    // The banner goes over the curtain's cloth: the sheet has no window to show it through.
    box->addChild(curtain);
    box->addChild(createBanner(true));
    Image* edge = Image::createWithQuad(q(PROMO, 2));
    setElementPositionWithQuadOffset(edge, q(PROMO, 2));
    edge->parentAnchor = LEFT | TOP;
    box->addChild(edge);

    const bool canChange = system->canChangeBanner();
    nextButton = Factory::createButton(PROMO, q(PROMO, 5), q(PROMO, 5), 5, this, false, 1.3f);
    nextButton->parentAnchor = LEFT | TOP;
    setElementPositionWithQuadCenter(nextButton, q(PROMO, 5));
    nextButton->setTouchIncreaseLeftRightTopBottom(20, 20, 20, 20);
    nextButton->setEnabled(canChange);
    box->addChild(nextButton);
    prevButton = Factory::createButton(PROMO, q(PROMO, 5), q(PROMO, 5), 6, this, false, 1.3f);
    prevButton->parentAnchor = LEFT | TOP;
    setElementPositionWithQuadCenter(prevButton, q(PROMO, 10));
    // The same arrow picture serves both directions: it is mirrored here and placed at the centre
    // of quad 10.
    prevButton->scaleX = -1;
    prevButton->setTouchIncreaseLeftRightTopBottom(20, 20, 20, 20);
    prevButton->setEnabled(canChange);
    box->addChild(prevButton);

    // The rope: its head on the curtain, its tail the handle.
    const Vector c8 = centre(q(PROMO, 8));
    const Vector c9 = centre(q(PROMO, 9));
    tailPoint = ConstraintedPoint::create();
    tailPoint->setWeight(1.0f);
    headPoint = ConstraintedPoint::create();
    rope = Bungee::alloc();
    rope->initWithHeadAtXYTailAtTXTYandLength(headPoint, c8.x, c8.y + kClosedY * s, tailPoint, c9.x + 10, 0, 60);
    rope->autorelease();
    // Has to follow the rope's init, which is where the head is given its coordinates.
    headPoint->pin = headPoint->pos;
    rope->lineWidth += 2;
    rope->darkStyle = true;
    rope->disableStretchColour = true;
    drawer = BungeeDrawer::alloc();
    drawer->init();
    drawer->autorelease();
    drawer->anchor = drawer->parentAnchor = LEFT | TOP;
    drawer->headOffset = c8;
    drawer->setBungee(rope);
    drawer->dragTarget = tailPoint->pos;
    drawer->pressTarget = this;
    drawer->pressId = 3;
    if (dimmer)
        drawer->setFadeElement(dimmer);
    box->addChild(drawer);

    handle = Image::createWithQuad(q(PROMO, 1));
    handle->anchor = HCENTER | TOP;
    handle->passTransformationsToChildren = true;
    handle->setPos(Vector{tailPoint->pos.x, tailPoint->pos.y - 10});
    // The rotation centre is measured from the middle of the picture, so this is the point 10
    // below its top edge. The handle's top sits 10 above the rope's tail, so the handle swings
    // exactly about the tail. For a height of 100 the value is -40.
    handle->setRotationCenter(Vector{0, 10 - handle->height / 2.0f});
    handle->setTouchMode(YTOUCH_SELF, true);
    BungeeDrawer* hook = drawer;
    handle->eventHandlers[Y_EVENT_TOUCH_DOWN] = [hook](float x, float y, int touch) {
        return hook->onTailHooked(x, y, touch);
    };
    drawer->addChild(handle);

    closed = true;
    // Fills both slots, 0 for opening and 1 for closing, since timelineFinished looks them up to
    // tell which one ended. openMainPromo and closeMainPromo put a fresh timeline in their slot
    // each time, because the start depends on where the box is.
    box->addTimelinewithID(Timeline::createWithMaxKeyFramesOnTrack(2), 0);
    box->addTimelinewithID(Timeline::createWithMaxKeyFramesOnTrack(2), 1);

    // The pull hint: later at the main menu, where the menu's own entrance comes first.
    hintHolder = BaseElement::create();
    hintHolder->anchor = HCENTER | TOP;
    hintHolder->parentAnchor = HCENTER | BOTTOM;
    const RGBAColor clear{1, 1, 1, 0};
    const RGBAColor white{1, 1, 1, 1};
    // Both variants loop in 12.2 seconds and show the hint for 3.5 seconds between its fades; only
    // the place of the 5.7 second wait differs. The hint starts to appear after 6.3 seconds with
    // delayedHint and after 0.6 without it. Each variant uses seven of the eight key frames.
    Timeline* hint = Timeline::createWithMaxKeyFramesOnTrack(8);
    hint->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, clear));
    hint->addKeyFrame(makeColorKeyFrame(0.6f, TRANSITION_LINEAR, clear));
    if (delayedHint)
        hint->addKeyFrame(makeColorKeyFrame(5.7f, TRANSITION_LINEAR, clear));
    hint->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, white));
    hint->addKeyFrame(makeColorKeyFrame(3.5f, TRANSITION_LINEAR, white));
    hint->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, clear));
    hint->addKeyFrame(makeColorKeyFrame(2.0f, TRANSITION_LINEAR, clear));
    if (!delayedHint)
        hint->addKeyFrame(makeColorKeyFrame(5.7f, TRANSITION_LINEAR, clear));
    hint->setTimelineLoopType(LOOP_REPLAY);
    hintHolder->color = clear;
    hintHolder->addAndPlayTimeline(hint);
    Image* hand = Image::createWithQuad(q(PROMO, 0));
    hand->anchor = hand->parentAnchor = HCENTER | TOP;
    Timeline* bob = Timeline::createWithMaxKeyFramesOnTrack(3);
    bob->addKeyFrame(makePositionKeyFrame(0, TRANSITION_IMMEDIATE, Vector{0, 0}));
    bob->addKeyFrame(makePositionKeyFrame(0.45f, TRANSITION_EASE_OUT, Vector{0, 25}));
    bob->addKeyFrame(makePositionKeyFrame(0.45f, TRANSITION_EASE_OUT, Vector{0, 0}));
    bob->setTimelineLoopType(LOOP_REPLAY);
    hand->addAndPlayTimeline(bob);
    hintHolder->addChild(hand);
    handle->addChild(hintHolder);

    box->setSizeToChildrenBounds();
    // Moves the scaling centre to the top left corner, so the box grows right and down from there.
    // For a 640 by 500 box that is (-320, -250). Scaling about the middle would shift the curtain
    // off its place. The size must be known first, hence the call above.
    box->setRotationCenter(Vector{-box->width / 2.0f, -box->height / 2.0f});
    boxListener.reset(new PromoBannerListener(this, curtainWidth));
    ScreenSizeMgr::attach(box, boxListener.get());
    box->y = s * kClosedY;
    return box;
}

// Makes the banner element at once, without the worker. A forced banner wins if allowed and
// present; otherwise the system's current one is used. The picture is retained while the element
// is built and let go afterwards.
BaseElement* PromoBanner::createBanner(bool allowForced)
{
    BaseBanner* banner = allowForced ? system->getForcedBanner() : nullptr;
    if (!banner)
        banner = system->getCurrentBanner();
    Texture2D* picture = nullptr;
    if (banner && banner->checkValid()) {
        if (Image* image = banner->getImage()) {
            picture = image->texture;
            picture->retain();
        }
    }
    BaseElement* element = bannerElement(banner, picture);
    if (picture)
        picture->release();
    return element;
}

// With no banner or no picture this gives the built-in art, sets both ids to -1 and uses button
// number 1, which opens the store. Otherwise it shows the picture with button number 0, which
// follows the banner's link. Both kinds are named "banner", the name update uses to find and
// replace them. The caller keeps its own reference to the picture and must release it.
BaseElement* PromoBanner::bannerElement(BaseBanner* banner, Texture2D* picture)
{
    const Vector frame = getQuadOffset(q(PROMO_BANNER, 0));
    if (!banner || !picture) {
        shownId = -1;
        currentId = -1;
        Image* art = Image::createWithQuad(q(PROMO_BANNER, 0));
        setElementPositionWithQuadOffset(art, q(PROMO_BANNER, 0));
        art->parentAnchor = LEFT | TOP;
        Button* button = Factory::createIconAndTextButton(RES_ID_MENU_BUTTON_BIG, q(RES_ID_MENU_BUTTON_BIG, 0),
                                                          q(RES_ID_MENU_BUTTON_BIG, 1), -1, text(103), RES_ID_BIG_FONT,
                                                          1, this, false, 1.0f, -1, -1.0f);
        button->anchor = CENTER;
        button->parentAnchor = LEFT | TOP;
        button->setPos(minus(getQuadOffset(q(PROMO, 7)), frame));
        button->setScale(0.7f);
        button->setTouchIncreaseLeftRightTopBottom(-70, -70, -10, -10);
        art->addChild(button);
        art->setName(ascii("banner"));
        return art;
    }
    shownId = banner->id;
    currentId = banner->id;
    Image* image = Image::create(picture);
    YString* words = banner->getString();
    // The text "#hidden" is a marker, not a caption: a banner carrying it gets no button.
    if (words && words->asUtf8() != "#hidden") {
        // However long, the text is scaled to fit its button.
        const float room = getQuadSize(q(RES_ID_MENU_BUTTON_BIG, 0)).x - 20.0f;
        Button* button = Factory::createIconAndTextButton(RES_ID_MENU_BUTTON_BIG, q(RES_ID_MENU_BUTTON_BIG, 0),
                                                          q(RES_ID_MENU_BUTTON_BIG, 1), -1, words, RES_ID_BIG_FONT, 0,
                                                          this, false, 1.0f, -1, room > 0 ? room : -1.0f);
        button->anchor = CENTER;
        button->parentAnchor = LEFT | TOP;
        button->setPos(minus(getQuadOffset(q(PROMO, 7)), frame));
        button->setScale(0.7f);
        button->setTouchIncreaseLeftRightTopBottom(-70, -70, -10, -10);
        image->addChild(button);
        if (image->width > 0 && image->height > 0) {
            const Vector size = getQuadSize(q(PROMO_BANNER, 0));
            // The picture is stretched to the frame, so a 1200 by 600 picture in a 600 by 300
            // frame gets scale 0.5 both ways. Its children must not inherit that, or the button
            // would change size with each picture. The top left corner is the scaling centre, so
            // the position set below stays true.
            image->passTransformationsToChildren = false;
            image->setRotationCenter(Vector{-image->width / 2.0f, -image->height / 2.0f});
            image->setScale(Vector{size.x / image->width, size.y / image->height});
        }
    }
    image->parentAnchor = LEFT | TOP;
    image->setPos(frame);
    image->setName(ascii("banner"));
    return image;
}

// Replaces the whole box with a new closed one, then opens it at once if the system asks for a
// forced show. Telling the system afterwards records that the forced show has happened.
void PromoBanner::showBanner()
{
    if (container) {
        // Its listener is replaced below.
        ScreenSizeMgr::detach(container);
        removeChild(container);
        container = nullptr;
    }
    container = createMainBanner();
    addChild(container);
    if (system->shouldForce()) {
        openMainPromo();
        traceOpen(true);
        system->setForceShowed();
    }
}

// Returns true when the curtain was opened and false when it was closed, so callers log a show
// only for an opening.
bool PromoBanner::togglePromo()
{
    if (closed) {
        if (dimmer)
            dimmer->playTimeline(0);
        openMainPromo();
        return true;
    }
    closeMainPromo();
    return false;
}

bool PromoBanner::canBeForceShownOnPauseScreen()
{
    return !userClosedBanner;
}

void PromoBanner::openMainPromo()
{
    if (delegate)
        delegate->promoBannerOpen();
    closed = false;
    if (hintHolder)
        hintHolder->setEnabled(false);
    Timeline* open = Timeline::createWithMaxKeyFramesOnTrack(3);
    // Starts from the box's present height, so reversing a half-finished close does not jump. It
    // holds for 0.1 seconds and then drops for 0.3. The curtain counts as down only when
    // timelineFinished runs, not from here.
    open->addKeyFrame(makePositionKeyFrame(0, TRANSITION_IMMEDIATE, Vector{0, container->y}));
    open->addKeyFrame(makePositionKeyFrame(0.1f, TRANSITION_IMMEDIATE, Vector{0, container->y}));
    open->addKeyFrame(makePositionKeyFrame(0.3f, TRANSITION_EASE_OUT, Vector{0, 0}));
    // Once down, it says where its buttons take taps: they cover the screen's own.
    open->delegate = this;
    container->addTimelinewithID(open, 0);
    container->playTimeline(0);
}

void PromoBanner::closeMainPromo()
{
    if (delegate)
        delegate->promoBannerClose();
    closed = true;
    Timeline* close = Timeline::createWithMaxKeyFramesOnTrack(2);
    close->addKeyFrame(makePositionKeyFrame(0, TRANSITION_IMMEDIATE, Vector{0, container->y}));
    close->addKeyFrame(makePositionKeyFrame(0.3f, TRANSITION_EASE_IN, Vector{0, container->scaleY * kClosedY}));
    close->delegate = this;
    container->addTimelinewithID(close, 1);
    container->playTimeline(1);
    if (location == BANNER_LOCATION_PAUSE_MENU)
        userClosedBanner = true;
    platform::trace::line("promo curtain closed");
    // Cleared before traceShown, so the trace reports the buttons as gone as soon as the curtain
    // starts to rise, not when it has finished.
    down = false;
    traceShown(!hidden);
}

// Records whether the curtain is shown and prints a line only when its buttons become reachable or
// stop being so. tapsTraced remembers the last state printed, which lets update call this every
// frame without repeating lines. Passing !hidden rechecks the state without changing it.
void PromoBanner::traceShown(bool shown)
{
    hidden = !shown;
    if (!platform::trace::enabled())
        return;
    // Under the house interstitial it is neither seen nor tapped: its taps are said once that goes.
    const bool seen = shown && down && !taptrace::covered(this);
    if (seen && !tapsTraced && container) {
        tapsTraced = true;
        // The toggle that raises it last, as a popup says its close button last: a script that
        // presses the buttons in their order has pressed the rest while the curtain is down.
        const std::string all = taptrace::tappableButtons(container);
        const std::string rest = taptrace::tappableButtons(container, toggleButton);
        platform::trace::line("popup curtain" + rest + (all != rest ? taptrace::buttons(toggleButton) : ""));
    } else if (!seen && tapsTraced) {
        tapsTraced = false;
        platform::trace::line("popup curtain closed");
    }
}

void PromoBanner::timelineFinished(Timeline* timeline)
{
    if (container && timeline == container->getTimeline(0)) {
        // The curtain may have been told to close before the opening timeline ended, so the closed
        // flag decides.
        down = !closed;
        traceShown(!hidden);
        return;
    }
    // After a close the system moves on to another banner, and its picture is loaded while the
    // curtain is up. The skip must come before the load, which reads the system's current banner.
    system->skipBanner();
    if (container && timeline == container->getTimeline(1) && !skipping.load())
        startSkipTask();
}

void PromoBanner::startSkipTask()
{
    if (skipping.load())
        return;
    // Set here, before the task exists: a second press meets it at once.
    skipping.store(true);
    joinSkipTask();
    auto next = std::make_shared<SkipJob>();
    // Everything the worker needs is copied out here on the main thread. The extra retain keeps
    // the banner alive until update or dealloc releases it, even if the system drops it meanwhile.
    BaseBanner* banner = system->getCurrentBanner();
    if (banner) {
        next->bannerId = banner->id;
        next->path = banner->getImagePath();
        next->valid = banner->checkValid();
        next->banner = banner;
        banner->retain();
    }
    job = next;
    // A task of the program's: its end waits for the task before what the task uses goes.
    auto* held = new std::shared_ptr<SkipJob>(next);
    // On success the worker owns the heap-made pointer and deletes it. On failure nobody else
    // will, so it is deleted here.
    if (YNative::Threads::launchTask(&runSkipJob, held) != 0) {
        // No thread to be had: the curtain keeps the banner it has.
        delete held;
        next->done.store(true, std::memory_order_release);
    }
}

// Blocks the calling thread until the worker has finished, which can take as long as reading a
// file and making its texture. With no job, or one already done, it returns at once.
void PromoBanner::joinSkipTask()
{
    // The task's last touch of the job is its flag; the job itself is shared with the task.
    while (job && !job->done.load(std::memory_order_acquire))
        std::this_thread::yield();
}

void PromoBanner::update(float dt)
{
    BaseElement::update(dt);
    // An interstitial over it came or went.
    if (down && platform::trace::enabled())
        traceShown(!hidden);
    if (handle && rope && rope->parts && rope->parts->count() > 0) {
        ConstraintedPoint* last = rope->parts->lastObject();
        handle->x = tailPoint->pos.x;
        handle->y = tailPoint->pos.y - 10;
        // Turns the handle along the line from the rope's last part to its head. The 90 degrees
        // make a rope hanging straight down give no rotation: the head is then directly above,
        // atan2 yields -90 and the sum is 0.
        handle->rotation = static_cast<float>(std::atan2(headPoint->pos.y - last->pos.y, headPoint->pos.x - last->pos.x) *
                                              180.0 / M_PI) + 90.0f;
    }
    if (job && job->done.load(std::memory_order_acquire)) {
        joinSkipTask();
        // A local share keeps the job's fields usable after the member is cleared. A missing
        // picture passes a null banner too, so the built-in art appears. The picture is released
        // only after the element has been built from it.
        std::shared_ptr<SkipJob> finished = job;
        job.reset();
        BaseElement* element = bannerElement(finished->picture ? finished->banner : nullptr, finished->picture);
        if (finished->picture)
            finished->picture->release();
        if (finished->banner)
            finished->banner->release();
        if (container) {
            // The old banner has to go before the new one is added, since both carry the same name
            // and the lookup could not tell them apart.
            if (BaseElement* old = container->getChildWithName(ascii("banner")))
                container->removeChild(old);
            container->addChild(element);
        }
        // Cleared last, so the next and previous buttons are refused until the new banner is in
        // place.
        skipping.store(false);
    }
}

// The buttons are checked for null because this object becomes the system's delegate before
// createMainBanner has made them.
void PromoBanner::bannerSystemUpdated(bool canChange)
{
    if (nextButton)
        nextButton->setEnabled(canChange);
    if (prevButton)
        prevButton->setEnabled(canChange);
}

void PromoBanner::onButtonPressed(int id)
{
    // The numbers are given out where the controls are built: 0 is the banner's link, 1 the store,
    // 2 the toggle button, 3 the rope, 4 a tap below the curtain, 5 next and 6 previous. The rope
    // and the tap toggle without a click sound from here.
    switch (id) {
    case 0: {
        play::playClick();
        BaseBanner* banner = system->getCurrentBanner();
        // After a close the system may already be on the next banner while the old picture still
        // hangs. The ids then differ and the link is not followed, though the press is still
        // logged.
        if (banner && banner->id == currentId && banner->url) {
            const std::string url = banner->url->asUtf8();
            if (isInternalLink(url)) {
                if (!wellFormedInternal(url))
                    sayRefusedOnce();
                else if (delegate)
                    delegate->openInternalLink(banner->url);
            } else if (mayOpen(url)) {
                MainRootController::openUrl(banner->url);
            } else {
                sayRefusedOnce();
            }
        }
        logPressEvent();
        break;
    }
    case 1:
        play::playClick();
        logPressEvent();
        YNative::ApplicationFunctionality::openStore(
            ascii(YBuildConfig::ORIGINAL_APP ? YBuildConfig::ORIGINAL_APP : ""));
        break;
    case 2:
        play::playClick();
        if (togglePromo()) {
            traceOpen(false);
            logShowEvent(false);
        }
        break;
    case 3:
    case 4:
        if (togglePromo()) {
            traceOpen(false);
            logShowEvent(false);
        }
        break;
    case 5:
    case 6:
        // Leaves before the click sound, so a press during a load or with nothing to change to is
        // silent.
        if (skipping.load() || !system->canChangeBanner())
            return;
        if (id == 5)
            system->showNextBanner();
        else
            system->showPrevBanner();
        play::playClick();
        startSkipTask();
        // Set now instead of when the picture arrives, because the show event logged next reports
        // currentId. shownId keeps the old value until update builds the new element.
        currentId = system->getCurrentBanner() ? system->getCurrentBanner()->id : -1;
        logShowEvent(false);
        break;
    default:
        break;
    }
}

const char* PromoBanner::locationName() const
{
    switch (location) {
    case BANNER_LOCATION_MAIN_MENU:
        return "mmenu";
    case BANNER_LOCATION_PAUSE_MENU:
        return "levmenu";
    case BANNER_LOCATION_BETWEEN_LEVELS:
        return "levwonscr";
    default:
        return "";
    }
}

void PromoBanner::traceOpen(bool forcedOpen)
{
    platform::trace::line("promo curtain open banner=" + std::to_string(shownId) +
                          " forced=" + (forcedOpen ? "true" : "false") + " location=" + locationName());
}

// The last played level is one packed number: the low 8 bits hold the level and the rest the pack,
// and 2 is added to each for the event. For 773, which is 3 * 256 + 5, it sends level 7 and pack
// 5. With no preferences both are sent as 2.
void PromoBanner::report(const char* name)
{
    MainPreferences* preferences = MainPreferences::shared();
    const int last = preferences ? preferences->getIntForKey(ascii("PREFS_LAST_PLAYED_LEVEL")) : 0;
    YDictionary* params = YDictionary::dictionary();
    params->setObjectforKey(YString::createFromStdString(std::to_string(currentId)), ascii("banner_id"));
    params->setObjectforKey(ascii("curtain"), ascii("ad_type"));
    params->setObjectforKey(ascii(forced ? "true" : "false"), ascii("forced"));
    params->setObjectforKey(ascii(locationName()), ascii("location"));
    params->setObjectforKey(YString::createFromStdString(std::to_string((last & 255) + 2)), ascii("level"));
    params->setObjectforKey(YString::createFromStdString(std::to_string((last >> 8) + 2)), ascii("pack"));
    MainRootController::logEventWithParams(ascii(name), params, 7);
}

void PromoBanner::logShowEvent(bool forcedShow)
{
    // Kept in a member because a later press event reports the same forced value as the show
    // before it.
    forced = forcedShow;
    report("ADS_AD_SHOWN");
    if (currentId != -1)
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->incrementBannersSeenCount();
}

void PromoBanner::logPressEvent()
{
    report("ADS_AD_PRESSED");
    // An id of -1 means the built-in art is up. The event is still sent, but the count of clicked
    // banners does not grow.
    if (currentId != -1)
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->incrementBannersClickedCount();
}
