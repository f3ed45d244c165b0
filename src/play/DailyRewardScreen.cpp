/*
 * Runs the daily gift from the first box appearing to the closing callback, as a chain of short
 * scenes in which the end of one scene starts the next step. playNextButtonAppearAnimation calls
 * itself through a gap scene until the boxes can be tapped, giveReward opens the tapped one, and
 * afterPick either offers another pick or starts playNextAnimation, which reveals the remaining
 * boxes one after another. The popup's answer comes back through onRespin, which unlocks the boxes
 * again or starts the reveal. The steps share boxesToReveal, revealIndex and giftSequence, rebuilt
 * at each pick, so giveReward has to run before any reveal. Once allRevealed is set, update counts
 * closeDelay down and calls onDone.
 */
#include "play/DailyRewardScreen.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "framework/native/LocalNotification.h"
#include "game/effects/RewardParticles.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/ViewController.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/TapTrace.h"
#include "graphics/widgets/VBox.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "progress/DailyRewardServerConfig.h"
#include "progress/EventLogger.h"
#include "resources/Catalogue.h"
#include "resources/ElementScenes.h"

namespace {

constexpr int BGR = 10;
constexpr int MAIN_ANI = 21;
constexpr int SHOP = 344;
constexpr int GIFT_ART = 355;
constexpr int GIFT_ANIMATION = 365;
constexpr int SOUND_GET = 366;
constexpr int SOUND_LOST = 367;

// A scene the animation lacks (or the whole animation missing) still takes this long, so that the
// flow goes on without the art instead of waiting for an end that never comes.
constexpr float FALLBACK_SCENE_LENGTH = 0.25f;

// Gives an empty string when there is no resource manager or no such entry, so callers can pass
// the result straight to a text.
YString* string(int index)
{
    YString* s = resourceMgr ? resourceMgr->getString(Factory::quad(363, index)) : nullptr;
    return s ? s : ascii("");
}

void logEvent(const char* name, int mask)
{
    if (EventLogger* logger = EventLogger::shared())
        logger->logEventWithParams(ascii(name), nullptr, mask);
}

void playSound(int id)
{
    if (soundMgr)
        soundMgr->play(id, 0, 1.0f);
}

// Null for a kind without a picture here. Callers check before setting anchors, and playAnimation
// then adds the amount alone.
Image* giftIcon(const gift& g)
{
    if (g.first == GIFT_KIND_HINT)
        return Image::createWithQuad(Factory::quad(SHOP, 21));
    if (g.first == GIFT_KIND_SUPERPOWER)
        return Image::createWithQuad(Factory::quad(SHOP, 25));
    return nullptr;
}

// An animation of the gift scenes playing one scene once; `done` when it ends.
FlashAnimation* sceneAnimation(int scene, std::function<void()> done)
{
    FlashAnimation* a = FlashAnimation::createWithRes(GIFT_ANIMATION);
    if (!a)
        a = FlashAnimation::create();
    // Two keys with the element's own colour change nothing on screen. They only give the scene a
    // length, so that `done` still has a timeline end to hang on.
    if (!a->getTimeline(scene)) {
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
        t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, a->color));
        t->addKeyFrame(makeColorKeyFrame(FALLBACK_SCENE_LENGTH, TRANSITION_IMMEDIATE, a->color));
        a->addTimelinewithID(t, scene);
    }
    // A looping timeline would not come to an end, and the steps waiting on `done` would stall. A
    // caller that wants a loop sets it on the returned animation, as the idle stars do.
    for (int i = 0; i < a->getTimelinesCount(); ++i)
        if (a->getTimeline(i))
            a->setTimelineLoopType(i, LOOP_NONE);
    // Only the played scene's timeline reports, and once.
    if (done)
        DailyRewardAnimationTimelineDelegate::attach(a, scene, std::move(done));
    a->playTimeline(scene);
    return a;
}

} // namespace

// The quads run backwards against the box index: box 0 stands at quad 30 and box 3 at quad 27.
const std::map<int, int> Daily::ButtonsLayout = {{0, Factory::quad(GIFT_ART, 30)},
                                                 {1, Factory::quad(GIFT_ART, 29)},
                                                 {2, Factory::quad(GIFT_ART, 28)},
                                                 {3, Factory::quad(GIFT_ART, 27)}};

// Turns a position measured from the screen's corner into one measured from its centre: on a 640 x
// 960 screen a quad centred at (160, 480) gives (-160, 0). An index outside 0 to 3 makes at()
// throw.
Vector Daily::boxPlace(int index)
{
    const Vector centre = getQuadCenter(ButtonsLayout.at(index));
    return Vector{centre.x - ScreenSizeMgr::SCREEN.x * 0.5f, centre.y - ScreenSizeMgr::SCREEN.y * 0.5f};
}

// The indices are not checked here, so callers filter out the -1 of a failed search first. The
// extra reference keeps the first element alive between the two writes, when the array no longer
// has it in slot i and does not yet have it in slot j.
void Daily::swapElements(YArray<BaseElement>* array, int i, int j)
{
    if (!array || i == j)
        return;
    BaseElement* a = array->objectAtIndex(i);
    if (a)
        a->retain();
    array->setObjectAt(array->objectAtIndex(j), i);
    array->setObjectAt(a, j);
    if (a)
        a->release();
}

// The tighter axis decides. A 200 x 50 text in a 100 x 40 area gets min(1, 0.5, 0.8) = 0.5, while
// a 50 x 20 text stays at 1. An axis of size 0 is left out, which also avoids dividing by it.
float Daily::fitScale(Vector text, Vector area)
{
    float scale = 1.0f;
    if (text.x > 0)
        scale = std::min(scale, area.x / text.x);
    if (text.y > 0)
        scale = std::min(scale, area.y / text.y);
    return scale;
}

namespace {

// An empty child of an animation that frees the animation's delegate when it has not fired.
class DelegateKeeper : public BaseElement {
public:
    Y_OBJECT_ALLOC(DelegateKeeper)
    void dealloc() override
    {
        delete kept;
        kept = nullptr;
        BaseElement::dealloc();
    }
    // Owned by the keeper until the timeline ends. timelineFinished then sets it to null and the
    // delegate deletes itself, so only one of the two frees it.
    DailyRewardAnimationTimelineDelegate* kept;
};

} // namespace

// The timeline at `index` must already exist; sceneAnimation adds a substitute first when the art
// lacks it. Delegate and keeper point at each other so that whichever goes first can settle the
// ownership. After the release the keeper lives only as a child of the animation.
void DailyRewardAnimationTimelineDelegate::attach(BaseElement* animation, int index, std::function<void()> f)
{
    auto* d = new DailyRewardAnimationTimelineDelegate(std::move(f));
    DelegateKeeper* keeper = DelegateKeeper::alloc();
    keeper->init();
    keeper->kept = d;
    d->owner = keeper;
    animation->addChild(keeper);
    keeper->release();
    animation->getTimeline(index)->delegate = d;
}

// The order matters. The timeline and the keeper forget this object before it is deleted, and the
// function is moved into a local because the member dies with the object. The function runs last
// since it may start new scenes or drop the animation, and by then nothing here touches a member.
void DailyRewardAnimationTimelineDelegate::timelineFinished(Timeline* timeline)
{
    if (timeline && timeline->delegate == this)
        timeline->delegate = nullptr;
    if (auto* keeper = static_cast<DelegateKeeper*>(owner))
        keeper->kept = nullptr;
    std::function<void()> f = std::move(done);
    delete this;
    if (f)
        f();
}

// --- the box ---

DailyRewardButton* DailyRewardButton::create(int index)
{
    DailyRewardButton* b = alloc()->initWithParams(index);
    b->autorelease();
    return b;
}

DailyRewardButton* DailyRewardButton::initWithParams(int index)
{
    BaseElement* box = BaseElement::create();
    Image* left = Image::createWithQuad(Factory::quad(GIFT_ART, 5));
    left->anchor = LEFT | VCENTER;
    left->parentAnchor = CENTER;
    box->addChild(left);
    Image* right = Image::createWithQuad(Factory::quad(GIFT_ART, 6));
    right->anchor = LEFT | VCENTER;
    right->parentAnchor = CENTER;
    // The right half keeps the distance from the left one that the two quads have in the atlas.
    right->setPos(getRelativeQuadOffset(Factory::quad(GIFT_ART, 5), Factory::quad(GIFT_ART, 6)));
    box->addChild(right);
    Image* lid = Image::createWithQuad(Factory::quad(GIFT_ART, 7));
    lid->setAnchors(CENTER);
    box->addChild(lid);
    box->setSize(lid->getSize());
    box->setScale(0.84f);

    // Pressed and released look the same, so the down state is a clone of the up state. They are
    // children 0 and 1 of the button, which playAnimation later hides.
    initWithUpElementDownElementandID(box, box->clone(), index);
    setAnchors(CENTER);
    setPos(Daily::boxPlace(index));
    particlesDelay = 0.5f;
    return this;
}

// The particle delay runs only once getGift has set `opened`. The search goes through the children
// because the particles hang under the opening animation, not under the button itself.
// particlesStarted makes the start happen once.
void DailyRewardButton::update(float dt)
{
    Button::update(dt);
    if (!opened || particlesStarted)
        return;
    particlesDelay -= dt;
    if (particlesDelay > 0)
        return;
    particlesStarted = true;
    for (int i = 0; i < childrenCount(); ++i) {
        BaseElement* animation = getChild(i);
        if (!animation)
            continue;
        if (auto* p = dynamic_cast<ParticlesSystem*>(animation->getChildWithName(ascii("dailyGiftParticles"))))
            p->startSystem(15);
    }
}

// giftTaken is set only when the grant succeeds. The screen reads it to leave this box out of the
// reveal and out of the boxes unlocked for another pick.
void DailyRewardButton::applyGiftToPlayer(const gift& g)
{
    if (DailyRewardServerConfig::instance()->grantGift(g))
        giftTaken = true;
}

Text* DailyRewardButton::createText(const gift& g)
{
    // Room for any 32-bit amount: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char amount[16];
    std::snprintf(amount, sizeof amount, "%d", g.second);
    Text* t = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, ascii(amount), HCENTER, -1);
    t->setAnchors(CENTER);
    return t;
}

FlashAnimation* DailyRewardButton::playAnimation(int scene, std::function<void()> done)
{
    FlashAnimation* a = sceneAnimation(scene, std::move(done));
    a->setAnchors(CENTER);
    addChild(a);
    return a;
}

// Puts the icon and the amount into the animation's own named parts so that they move with it, or
// directly on the animation when a part is missing. The picked box uses the big number part and
// area quad 25, the others the small part and quad 26.
FlashAnimation* DailyRewardButton::playAnimation(Image* icon, Text* amount, int scene, std::function<void()> done)
{
    const bool picked = scene == FL_DAILY_REWARD_ACTIVE;
    FlashAnimation* a = playAnimation(scene, std::move(done));
    BaseElement* itemPart = a->getChildWithName(FL_DAILY_REWARD__item);
    BaseElement* numberPart = a->getChildWithName(picked ? FL_DAILY_REWARD__number_big : FL_DAILY_REWARD__number_small);
    if (icon)
        (itemPart ? itemPart : a)->addChild(icon);
    if (amount) {
        amount->setScale(Daily::fitScale(amount->getSize(), getQuadSize(Factory::quad(GIFT_ART, picked ? 25 : 26))));
        (numberPart ? numberPart : a)->addChild(amount);
    }
    // Children 0 and 1 are the closed box in its two states; the scene just added replaces them on
    // screen.
    for (int state = 0; state < 2; ++state)
        if (BaseElement* art = getChild(state))
            art->visible = false;
    return a;
}

// The gift is granted before the scene starts, so the stock does not depend on the animation
// reaching its end. NO_GIFT grants nothing and has no icon, but the scene still plays and `done`
// still moves the screen on.
void DailyRewardButton::getGift(const gift& g, std::function<void()> done)
{
    Image* icon = nullptr;
    if (g != NO_GIFT) {
        applyGiftToPlayer(g);
        icon = giftIcon(g);
        if (icon)
            icon->setAnchors(CENTER);
    }
    FlashAnimation* a = playAnimation(icon, createText(g), FL_DAILY_REWARD_ACTIVE, std::move(done));

    DailyGiftParticles* particles = DailyGiftParticles::alloc();
    particles->init();
    particles->autorelease();
    particles->setPos(getPos());
    // update finds the particles by this name, so the two strings must stay the same.
    particles->setName(ascii("dailyGiftParticles"));
    a->addChild(particles);
    opened = true;

    // The amount is drawn last, over the icon.
    YArray<BaseElement>* children = a->getChildren();
    // Each part in turn changes places with the last child. From [item, number, art, particles]
    // the first swap gives [particles, number, art, item] and the second [particles, item, art,
    // number]. The number has to come second in this list to end up on top.
    for (YString* part : {FL_DAILY_REWARD__item, FL_DAILY_REWARD__number_big}) {
        BaseElement* e = a->getChildWithName(part);
        const int at = e ? children->getObjectIndex(e) : -1;
        if (at >= 0)
            Daily::swapElements(children, at, children->count() - 1);
    }

    // The flash goes into the screen's background element rather than the button, so it is drawn
    // behind the boxes. It therefore needs the box's place on the screen again.
    if (parent) {
        if (BaseElement* background = parent->getChildWithName(ascii("dailyGiftBgr"))) {
            FlashAnimation* flash = sceneAnimation(FL_DAILY_REWARD_FLASH, nullptr);
            flash->setAnchors(CENTER);
            flash->setPos(Daily::boxPlace(buttonID));
            background->addChild(flash);
        }
    }
    playSound(SOUND_GET);
}

void DailyRewardButton::skipGift(const gift& g, std::function<void()> done)
{
    Image* icon = giftIcon(g);
    if (icon)
        icon->setAnchors(CENTER);
    playAnimation(icon, createText(g), FL_DAILY_REWARD_INACTIVE, nullptr);
    // This second scene is invisible and serves as a timer: its end, not that of the visible one,
    // calls `done`. The length of the idle scene thus sets the pace at which the boxes are
    // revealed.
    FlashAnimation* pause = playAnimation(FL_DAILY_REWARD_IDLE, std::move(done));
    pause->visible = false;
    playSound(SOUND_LOST);
}

// --- the re-spin popup ---

DailyRespinPopup* DailyRespinPopup::create()
{
    DailyRespinPopup* p = alloc();
    p->init();
    p->autorelease();
    return p;
}

// The content is built first because the popup's frame takes its height from it. Registering with
// the video manager also marks the offer as still open, which answer and backKeyPressed rely on.
DailyRespinPopup* DailyRespinPopup::init()
{
    BaseElement* content = createContent();
    VRLPopup::initWithHeight(content->height);
    addChild(content);
    const int closeQuad = Factory::quad(RES_ID_MENU_POPUP, 10);
    Button* close = Factory::createButton(RES_ID_MENU_POPUP, closeQuad, closeQuad, BUTTON_CLOSE, this, false, 1.0f);
    close->setAnchors(LEFT | TOP);
    close->setPos(getRelativeQuadOffset(Factory::quad(RES_ID_MENU_POPUP, 2), closeQuad));
    addChild(close);
    setAnchors(CENTER);
    setName(ascii("DailyRespinPopup"));
    RewardedVideoManager::instance()->addDelegate(this, "DailyRespinPopup");
    return this;
}

void DailyRespinPopup::dealloc()
{
    // Needed here as well as in hidePopup, for a popup that is destroyed without having been
    // hidden: the manager must not be left with a pointer to it.
    RewardedVideoManager::instance()->removeDelegate(this);
    delegates.clear();
    VRLPopup::dealloc();
}

BaseElement* DailyRespinPopup::createContent()
{
    VBox* box = VBox::alloc();
    box->initWithOffsetAlignWidth(10, HCENTER, ScreenSizeMgr::SCREEN.x);
    box->autorelease();
    box->setAnchors(CENTER);
    Text* offer = Text::createWithFontStringAlignandWidth(RES_ID_SMALL_FONT, string(262), HCENTER,
                                                          0.6f * getQuadSize(Factory::quad(RES_ID_MENU_POPUP, 2)).x);
    offer->color = RGBAColor{0, 0, 0, 1};
    box->addChild(offer);
    box->addChild(Factory::createIconAndTextButton(RES_ID_MENU_BUTTON_BIG, Factory::quad(RES_ID_MENU_BUTTON_BIG, 0),
                                                   Factory::quad(RES_ID_MENU_BUTTON_BIG, 1), -1, string(263),
                                                   RES_ID_BIG_FONT, BUTTON_WATCH, this, false, 1.0f, -1, -1));
    return box;
}

void DailyRespinPopup::showPopup(float delay, View* view)
{
    showDelay = delay;
    if (!view) {
        RootController* root = Application::sharedRootController();
        ViewController* current = root ? root->getCurrentController() : nullptr;
        view = current ? current->currentView() : nullptr;
    }
    if (!view) {
        // Nowhere to offer it: declined, so that the boxes are still revealed.
        onVideoFailed();
        return;
    }
    if (delay <= 0) {
        showPopupInView(view);
        return;
    }
    // Added at once but hidden, because the popup has to be in the view to receive the updates
    // that count its delay down.
    visible = false;
    view->addChild(this);
}

void DailyRespinPopup::showPopupInView(View* view)
{
    if (!view)
        return;
    visible = true;
    VRLPopup::showPopupInView(view);
}

// With a delay of 0.5 and frames of 0.2 the popup appears on the third update (0.3, 0.1, -0.1).
// From then on showDelay is not positive, so the opening timeline is not started a second time.
void DailyRespinPopup::update(float dt)
{
    VRLPopup::update(dt);
    if (showDelay <= 0)
        return;
    showDelay -= dt;
    if (showDelay <= 0) {
        visible = true;
        playTimeline(0);
    }
}

// Picks at random between CLICK_SOUND_A and the sound id right after it.
void DailyRespinPopup::playOfferClick()
{
    if (soundMgr)
        soundMgr->play(CLICK_SOUND_A + static_cast<int>(std::random_device{}() % 2), 0, 1.0f);
}

// Presses are ignored while the popup waits or timeline 0 is playing. Asking for the video leaves
// the popup open, since the answer arrives later through onVideoFailed or onVideoFinished. Closing
// takes the same path as a failed video.
void DailyRespinPopup::onButtonPressed(int id)
{
    if (isTimelineAtIndexPlaying(0) || showDelay > 0)
        return;
    playOfferClick();
    if (id == BUTTON_WATCH) {
        videoAsked = true;
        RewardedVideoManager::instance()->showAd();
    }
    else if (id == BUTTON_CLOSE)
        onVideoFailed();
}

bool DailyRespinPopup::backKeyPressed()
{
    if (showDelay > 0 || !RewardedVideoManager::instance()->hasDelegate(this))
        return false;
    // While a video is pending the key is swallowed without declining, so that it cannot answer
    // ahead of the video.
    if (!videoAsked) {
        playOfferClick();
        onVideoFailed();
    }
    return true;
}

void DailyRespinPopup::hidePopup()
{
    // A hidden offer hears no more answers, even while it is still scaling out.
    RewardedVideoManager::instance()->removeDelegate(this);
    VRLPopup::hidePopup();
}

// Only the first answer counts: hidePopup removes the registration tested here, so a late video
// result after a close does nothing. The popup retains itself because hiding may drop the last
// other reference, and it walks a copy of the list because a listener may change the original.
void DailyRespinPopup::answer(bool respin)
{
    if (!RewardedVideoManager::instance()->hasDelegate(this))
        return;
    retain();
    const auto listeners = delegates;
    hidePopup();
    for (const auto& entry : listeners)
        entry.second->onRespin(respin);
    release();
}

void DailyRespinPopup::onVideoFailed()
{
    answer(false);
}

void DailyRespinPopup::onVideoFinished(bool watched)
{
    answer(watched);
}

// A listener is known by its pointer, so adding it again under another name changes nothing and it
// is still told once.
void DailyRespinPopup::addDelegate(DailyRespinPopupDelegate* d, const char* name)
{
    for (const auto& entry : delegates)
        if (entry.second == d)
            return;
    delegates.emplace_back(name, d);
}

void DailyRespinPopup::removeDelegate(DailyRespinPopupDelegate* d)
{
    delegates.erase(std::remove_if(delegates.begin(), delegates.end(), [d](const auto& e) { return e.second == d; }),
                    delegates.end());
}

// --- the screen ---

DailyRewardScreen* DailyRewardScreen::initWithParams(DailyReward* reward, std::function<void()> done)
{
    if (!reward || !reward->isValid())
        return nullptr;
    initFullscreen();
    logEvent("LAUNCH_DAILYGIFT_SHOWN", 2);
    onDone = std::move(done);
    // The screen keeps its own gift lists, and later rolls use these instead of going back to
    // `reward`.
    gifts = reward->data;
    boxesPickable = false;
    allRevealed = false;
    closeDelay = 0.7f;
    appearCount = 0;
    appearAnimations = YArray<BaseElement>::alloc();
    appearAnimations->init();

    // Children are drawn in the order they are added: background, glow, corners, boxes, ornaments,
    // title. Moving a block changes what covers what.
    Image* background = Image::createWithQuad(Factory::quad(BGR, 0));
    background->setAnchors(CENTER);
    background->setName(ascii("dailyGiftBgr"));
    ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    addChild(background);

    playMainMenuAnimation();

    Image* cornerTop = Image::createWithQuad(Factory::quad(GIFT_ART, 23));
    cornerTop->setAnchors(TOP | RIGHT);
    ScreenSizeMgr::attach(cornerTop, ATTACH_RIGHT | ATTACH_TOP);
    addChild(cornerTop);
    Image* cornerBottom = Image::createWithQuad(Factory::quad(GIFT_ART, 22));
    cornerBottom->setAnchors(BOTTOM | LEFT);
    ScreenSizeMgr::attach(cornerBottom, ATTACH_LEFT | ATTACH_BOTTOM);
    addChild(cornerBottom);

    // The index is also the button's id, which lets onButtonPressed use the id directly as an
    // index into `boxes`. The array holds plain pointers; the view's child list keeps the boxes
    // alive. They stay hidden until the appearing animations are over.
    for (int i = 0; i < 4; ++i) {
        boxes[i] = DailyRewardButton::create(i);
        boxes[i]->visible = false;
        boxes[i]->delegate = this;
        addChild(boxes[i]);
    }

    // Each pair is the image quad and the quad that gives its place, so images 9 and 8 are each
    // used twice.
    const int ornaments[4][2] = {{9, 13}, {9, 12}, {8, 11}, {8, 10}};
    for (const auto& o : ornaments) {
        Image* ornament = Image::createWithQuad(Factory::quad(GIFT_ART, o[0]));
        ornament->setPos(getQuadOffset(Factory::quad(GIFT_ART, o[1])));
        addChild(ornament);
    }

    BaseElement* title = BaseElement::create();
    title->setName(ascii("textContainer"));
    // Each row is the string index, the font and the quad whose centre and width the line is
    // fitted to.
    const int lines[2][3] = {{206, RES_ID_BIG_FONT, 33}, {207, RES_ID_SMALL_FONT, 34}};
    for (const auto& l : lines) {
        Text* t = Text::createWithFontStringAlignandWidth(l[1], string(l[0]), HCENTER, -1);
        if (l[1] == RES_ID_SMALL_FONT)
            t->color = RGBAColor{0, 0, 0, 1};
        t->setAnchors(CENTER);
        t->setPos(getQuadCenter(Factory::quad(GIFT_ART, l[2])));
        t->scaleToFitWidth(getQuadSize(Factory::quad(GIFT_ART, l[2])).x);
        title->addChild(t);
    }
    addChild(title);

    addScene(FL_DAILY_REWARD_APPEAR_GAP, [this] { playNextButtonAppearAnimation(); });
    logEvent("DAILYGIFT_SCREEN_SHOWN", 7);
    return this;
}

void DailyRewardScreen::dealloc()
{
    releaseAndClear(appearAnimations);
    View::dealloc();
}

FlashAnimation* DailyRewardScreen::addScene(int scene, std::function<void()> done)
{
    FlashAnimation* a = sceneAnimation(scene, std::move(done));
    addChild(a);
    return a;
}

void DailyRewardScreen::playMainMenuAnimation()
{
    BaseElement* glow = BaseElement::create();
    const Vector ref = getRelativeQuadOffsetEx(Factory::quad(MAIN_ANI, 0), CENTER, Factory::quad(MAIN_ANI, 1), CENTER);
    // The glow turns about the centre of quad 1 instead of its own centre.
    glow->setRotationCenter(ref);
    glow->setPos(getQuadOffset(Factory::quad(MAIN_ANI, 0)));
    Image* image = Image::createWithQuad(Factory::quad(MAIN_ANI, 0));
    image->parentAnchor = LEFT | TOP;
    image->setScale(2.7f);
    image->blendingMode = BLENDING_ADDITIVE;
    glow->addChild(image);
    BaseElement* blank = BaseElement::create();
    blank->blendingMode = BLENDING_PREMULTIPLIED;
    glow->addChild(blank);
    glow->setSize(image->getSize());
    Timeline* turn = Timeline::createWithMaxKeyFramesOnTrack(2);
    turn->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    // One turn takes 20 s, about 18 degrees a second. Ending at 359 leaves a step of one degree
    // when the replay starts again from 0.
    turn->addKeyFrame(makeRotationKeyFrame(20, TRANSITION_LINEAR, 359));
    turn->setTimelineLoopType(LOOP_REPLAY);
    glow->playTimeline(glow->addTimeline(turn));
    addChild(glow);
}

// Runs five times. Calls with appearCount 0 to 3 each start one box's appearing animation and a
// gap scene that leads to the next call; the fifth finds 4 and swaps the animations for the real
// boxes. The stars start with the first call only.
void DailyRewardScreen::playNextButtonAppearAnimation()
{
    if (appearCount == 0) {
        FlashAnimation* stars = addScene(FL_DAILY_REWARD_STARS_APPEAR, [this] {
            FlashAnimation* idle = sceneAnimation(FL_DAILY_REWARD_STARS_IDLE, nullptr);
            idle->setTimelineLoopType(FL_DAILY_REWARD_STARS_IDLE, LOOP_REPLAY);
            setElementPositionWithQuadCenter(idle, Factory::quad(GIFT_ART, 35));
            addChild(idle);
            if (BaseElement* appear = getChildWithName(ascii("starsAppearAnimation")))
                appear->visible = false;
            // The title is drawn over the stars.
            BaseElement* title = getChildWithName(ascii("textContainer"));
            // The idle stars were just added as the last child. Swapping them with the title gives
            // them its lower slot and moves the title to the end.
            const int a = children->getObjectIndex(idle);
            const int b = title ? children->getObjectIndex(title) : -1;
            if (a >= 0 && b >= 0)
                Daily::swapElements(children, a, b);
        });
        stars->setName(ascii("starsAppearAnimation"));
        setElementPositionWithQuadCenter(stars, Factory::quad(GIFT_ART, 35));
    }
    if (appearCount >= 4) {
        // Taps are accepted only from here on. The real boxes stand at the same boxPlace positions
        // as the animations hidden below, so the change does not shift anything.
        boxesPickable = true;
        for (int i = 0; i < appearAnimations->count(); ++i)
            if (BaseElement* a = appearAnimations->objectAtIndex(i))
                a->visible = false;
        std::string line = "view dailygift";
        for (DailyRewardButton* box : boxes) {
            box->visible = true;
            line += " " + std::to_string(box->buttonID) + taptrace::tapPoint(box);
        }
        platform::trace::line(line);
        return;
    }
    FlashAnimation* appear = addScene(FL_DAILY_REWARD_APPEAR, nullptr);
    appear->setAnchors(CENTER);
    appear->setPos(Daily::boxPlace(appearCount));
    // Kept so that the last call can find and hide these animations; dealloc releases the array.
    appearAnimations->addObject(appear);
    ++appearCount;
    addScene(FL_DAILY_REWARD_APPEAR_GAP, [this] { playNextButtonAppearAnimation(); });
}

void DailyRewardScreen::onButtonPressed(int id)
{
    // Untouchable boxes (after a pick) take no tap, even one that reached us directly.
    if (id < 0 || id > 3 || !boxesPickable || !boxes[id]->getTouchModeValue(YTOUCH_TOUCHABLE))
        return;
    giveReward(id);
}

// Everything about the reveal is rebuilt at each pick. If box 2 is picked first, boxes 0, 1 and 3
// remain; if box 0 follows after a video, boxes 1 and 3 remain.
void DailyRewardScreen::giveReward(int index)
{
    boxesToReveal.clear();
    for (DailyRewardButton* box : boxes)
        if (box->buttonID != index && !box->giftTaken)
            boxesToReveal.push_back(box);
    revealIndex = 0;

    // The first entry decides whether the picked box rolls a small or a big gift, and the rest
    // belong to the other boxes in reveal order. The sequence must hold at least one entry.
    std::vector<int> sequence = DailyReward::getDailySequence();
    const gift g = sequence[0] == GIFT_SMALL ? DailyReward::rollSmallGift(gifts) : DailyReward::rollBigGift(gifts);
    sequence.erase(sequence.begin());
    giftSequence = sequence;
    // Locks all four boxes, the picked one included, until onRespin unlocks those not taken.
    for (DailyRewardButton* box : boxes)
        box->setTouchMode(YTOUCH_TOUCHABLE, false);
    boxes[index]->getGift(g, [this] { afterPick(); });
}

// With no box left there is nothing to offer or reveal, so the closing delay can start. Otherwise
// the offer is made after every pick for which a video is available, so several picks in a row are
// possible.
void DailyRewardScreen::afterPick()
{
    if (boxesToReveal.empty()) {
        allRevealed = true;
    } else if (RewardedVideoManager::instance()->isAvailable()) {
        DailyRespinPopup* popup = DailyRespinPopup::create();
        popup->addDelegate(this, "DailyRewardScreen");
        // The gift screen is the view on screen.
        popup->showPopup(0.5f, this);
    } else {
        playNextAnimation();
    }
}

// On a respin nothing is rolled here: the next tap goes through giveReward, which rebuilds the
// reveal list and the sequence. A declined offer reveals the list left by the last pick.
void DailyRewardScreen::onRespin(bool respin)
{
    if (!respin) {
        playNextAnimation();
        return;
    }
    for (DailyRewardButton* box : boxes)
        if (!box->giftTaken)
            box->setTouchMode(YTOUCH_TOUCHABLE, true);
}

// Reveals one box per call and passes itself on as the callback. With three boxes left, three
// calls each open one and the fourth sets allRevealed.
void DailyRewardScreen::playNextAnimation()
{
    if (revealIndex >= boxesToReveal.size()) {
        allRevealed = true;
        return;
    }
    DailyRewardButton* box = boxesToReveal[revealIndex];
    // Boxes beyond the end of the sequence roll a small gift: with two entries left for three
    // boxes, the third is small.
    const int entry = revealIndex < giftSequence.size() ? giftSequence[revealIndex] : GIFT_SMALL;
    ++revealIndex;
    const gift g = entry == GIFT_SMALL ? DailyReward::rollSmallGift(gifts) : DailyReward::rollBigGift(gifts);
    box->skipGift(g, [this] { playNextAnimation(); });
}

// The delay is tested before it is reduced. With frames of 0.25 it goes 0.7, 0.45, 0.2, -0.05, and
// the fourth update closes the view.
void DailyRewardScreen::update(float dt)
{
    View::update(dt);
    if (!allRevealed)
        return;
    if (closeDelay <= 0) {
        // Cleared first so that this branch runs once, even if the view goes on receiving updates.
        allRevealed = false;
        YNative::LocalNotification::cancel(0);
        if (onDone) {
            // Called through a local copy because the callback may destroy the screen and onDone
            // with it. For the same reason closeDelay is changed before the call and the method
            // returns right after it.
            std::function<void()> done = onDone;
            closeDelay -= dt;
            done();
            return;
        }
    }
    closeDelay -= dt;
}
