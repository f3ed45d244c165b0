/*
 * Builds and runs the cartoons screen: createView() lays out the player frame and the episode
 * strip and picks the episode to open, and activate() has that episode's button pressed half a
 * second later. Each choice of episode goes through onEpisodePressed(), which swaps the page, the
 * title and the highlighted button. The page's view comes from EpisodePlayerProxy, and
 * syncPageView() mirrors it into this screen's view. Thumbnail results wait in a queue under the
 * mutex until update() takes them, one a frame. Button names, watched keys and the video callbacks
 * use an index one below the episode's number.
 */
#include "promo/CartoonsController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/AdSystem.h"
#include "framework/Device.h"
#include "framework/Preferences.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/HBox.h"
#include "graphics/widgets/Processing.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/TapTrace.h"
#include "graphics/widgets/TiledImage.h"
#include "graphics/widgets/VRLPopup.h"
#include "platform/host/Trace.h"
#include "play/AchievementNotification.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/MainPreferences.h"
#include "promo/CartoonsElements.h"
#include "promo/CartoonsSelection.h"
#include "promo/EpisodeListManager.h"
#include "resources/Catalogue.h"
#include "screens/MainRootController.h"

const char* const CartoonsController::CARTOON_ICONS_CONTRAINER = "CIC";
const char* const CartoonsController::CARTOON_BUTTON = "CB%d";
const char* const CartoonsController::CARTOON_NAME_HOLDER = "CNH";
const char* const CartoonsController::EXCLAMATION_MARK = "EXM";
const char* const CartoonsController::THUMBNAIL_HOLDER = "TH";
const char* const CartoonsController::THUMBNAIL_PROCESSING = "TP";
const char* const CartoonsController::THUMBNAIL_OFFLINE = "TO";

namespace {

constexpr int BACKGROUND = 10;
constexpr float ICON_SPACING = 10;

constexpr int q(int index)
{
    return Factory::quad(RES_ID_MENU_PLAYER, index);
}

YString* key(const std::string& text)
{
    return YString::createFromStdString(text);
}

// The name carries the index, not the number: episode 3 is "CB2", the name onVideoWatched(2)
// builds to find the button again.
std::string buttonName(int number)
{
    return "CB" + std::to_string(number - 1);
}

YString* watchedKey(int index)
{
    return key("PREFS_EPISODE_WATCHED_" + std::to_string(index));
}

// Takes the index, one below the episode's number. Without preferences nothing counts as watched,
// so each available episode shows its mark.
bool watched(int index)
{
    return prefs && prefs->getBooleanForKey(watchedKey(index));
}

// At `at` from the parent's top-left corner (an element without a parent anchor is placed on
// its own, not in its parent).
void place(BaseElement* e, Vector at)
{
    if (e->parentAnchor == -1)
        e->parentAnchor = LEFT | TOP;
    e->x = at.x;
    e->y = at.y;
}

// Scale 1 → 1.15 on press (timeline 0), back on release (timeline 1).
void addPressTimelines(BaseElement* e)
{
    Timeline* press = Timeline::createWithMaxKeyFramesOnTrack(2);
    press->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{1, 1}));
    press->addKeyFrame(makeScaleKeyFrame(0.07f, TRANSITION_EASE_OUT, Vector{1.15f, 1.15f}));
    e->addTimeline(press);
    Timeline* release = Timeline::createWithMaxKeyFramesOnTrack(2);
    release->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{1.15f, 1.15f}));
    release->addKeyFrame(makeScaleKeyFrame(0.1f, TRANSITION_EASE_OUT, Vector{1, 1}));
    e->addTimeline(release);
}

// The buttons that take taps now: shown, touchable, and on screen; the episode shown in the frame
// (button `selected`) is already where its press would lead.
std::string tappable(BaseElement* root, int selected)
{
    // A hidden or untouchable element takes its whole subtree out of the line, because the walk
    // ends here before it reaches the children.
    if (!root || !root->visible || !root->getTouchModeValue(YTOUCH_TOUCHABLE))
        return std::string();
    if (Button* button = dynamic_cast<Button*>(root)) {
        if (button->buttonID == selected)
            return std::string();
        const std::string point = taptrace::tapPoint(root);
        int x = 0;
        int y = 0;
        // The point is read back from its "@x,y" text. A coordinate equal to the screen's size is
        // already outside: on a screen 800 wide, x runs from 0 to 799.
        if (std::sscanf(point.c_str(), "@%d,%d", &x, &y) != 2 || x < 0 || y < 0 ||
            x >= ScreenSizeMgr::PHYSICAL_SCREEN.x || y >= ScreenSizeMgr::PHYSICAL_SCREEN.y)
            return std::string();
        // The walk ends at a button; its own children are not searched.
        return taptrace::buttons(root);
    }
    std::string line;
    for (int i = 0; i < root->childrenCount(); ++i)
        line += tappable(root->getChild(i), selected);
    return line;
}

} // namespace

// --- creation ---

CartoonsController* CartoonsController::initWithParent(ViewController* newParent, int pack)
{
    return initWithParentPackList(newParent, pack, EpisodeListManager::sharedELM());
}

CartoonsController* CartoonsController::initWithParentPackList(ViewController* newParent, int pack,
                                                                EpisodeListManager* episodes)
{
    ViewController::initWithParent(newParent);
    // createView() reads the list and the preselection, so both have to be set before it runs.
    list = episodes;
    currentEpisode = -1;
    preselection = -1;
    selected = -1;
    // The pack's episode is kept as its place in the list counted from 1, not as an episode
    // number. With -1 the choice falls to the first unwatched episode.
    if (pack != -1 && list)
        preselection = cartoonPreselection(list->episodes(), list->getEpisodeForPack(pack));
    createView();
    return this;
}

void CartoonsController::dealloc()
{
    releaseDispatcher();
    EpisodePlayerProxy* proxy = EpisodePlayerProxy::shared();
    // Another screen may have made itself the delegate since; then its page must stay up and its
    // reports must keep coming.
    if (proxy->getDelegate() == this) {
        proxy->setDelegate(nullptr);
        proxy->hideThumbnail();
    }
    // Gives back the reference syncPageView() took for a page still held here.
    releaseAndClear(pageView);
    ViewController::dealloc();
}

void CartoonsController::createView()
{
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, VIEW_CARTOONS);
    view->release();

    Image* background = Image::createWithQuad(Factory::quad(BACKGROUND, 0));
    background->anchor = background->parentAnchor = CENTER;
    view->addChild(background);

    BaseElement* top = createFullElementWithLeftPart(q(9));
    place(top, getQuadOffset(q(9)));
    view->addChild(top);

    BaseElement* frame = createFullElementWithLeftPart(q(12));
    place(frame, getQuadOffset(q(12)));
    view->addChild(frame);

    BaseElement* holder = BaseElement::create();
    holder->setSize(getQuadSize(q(13)));
    place(holder, getRelativeQuadOffset(q(12), q(13)));
    holder->setName(key(THUMBNAIL_HOLDER));
    frame->addChild(holder);

    // Shown and touchable are switched together: update() turns both on after a failed page, and
    // onEpisodePressed() turns both off when it opens an available episode.
    Image* offlineUp = Image::createWithQuad(q(13));
    Button* offline = Button::create(offlineUp, offlineUp->clone(), BUTTON_OFFLINE);
    offline->delegate = this;
    offline->setSize(offlineUp->getSize());
    offline->setAnchors(LEFT | TOP);
    offline->visible = false;
    offline->setTouchMode(YTOUCH_TOUCHABLE, false);
    offline->setName(key(THUMBNAIL_OFFLINE));
    holder->addChild(offline);

    Image* spinner = Processing::generateSpiral();
    spinner->anchor = spinner->parentAnchor = CENTER;
    spinner->setName(key(THUMBNAIL_PROCESSING));
    holder->addChild(spinner);

    Image* overlay = Image::createWithQuad(q(14));
    place(overlay, getRelativeQuadOffset(q(12), q(14)));
    frame->addChild(overlay);

    Text* title = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, key(""), HCENTER, getQuadSize(q(15)).x);
    title->anchor = CENTER;
    title->parentAnchor = LEFT | TOP;
    // The offset leads to the centre of quad 15, matching the title's CENTER anchor, so titles of
    // different lengths stay centred on the same spot.
    place(title, getRelativeQuadOffsetEx(q(12), LEFT | TOP, q(15), CENTER));
    title->scaleToFitRect(getQuadSize(q(15)));
    title->setName(key(CARTOON_NAME_HOLDER));
    frame->addChild(title);

    Image* bottom = Image::createWithQuad(q(0));
    bottom->anchor = bottom->parentAnchor = HCENTER | BOTTOM;
    ScreenSizeMgr::attach(bottom, ATTACH_BOTTOM);
    view->addChild(bottom);

    TiledImage* strip = TiledImage::createWithQuad(q(1), false);
    strip->anchor = strip->parentAnchor = LEFT | TOP;
    strip->y = getQuadOffset(q(1)).y;
    strip->width = ScreenSizeMgr::FULL_SCREEN.x;
    ScreenSizeMgr::attach(strip, ATTACH_FULLSCREEN_WIDTH);
    strip->x = -ScreenSizeMgr::SCREEN_OFFSET.x;
    view->addChild(strip);

    iconRow = HBox::allocAndAutorelease()->initWithOffsetAlignHeight(ICON_SPACING, TOP, getQuadSize(q(2)).y);
    iconRow->anchor = iconRow->parentAnchor = LEFT | VCENTER;
    iconRow->setName(key(CARTOON_ICONS_CONTRAINER));

    // Which one opens, by the same rules the strip's buttons follow.
    const std::vector<Episode*> episodes = list ? list->episodes() : std::vector<Episode*>();
    // The choice skips episodes without a shown number just as the loop below does, so the chosen
    // one has a button in the strip.
    const CartoonsSelection chosen = chooseCartoon(episodes, preselection, watched);
    selected = chosen.number;
    float selectedX = 0;
    for (Episode* episode : episodes) {
        // Numbers outside the buttons' range would clash with the screen's other ids.
        if (!episode->hasShownNumber())
            continue;
        // Read before the button is added, while nextPosition is still the left edge this button
        // is about to get.
        if (episode->getNumber() == selected)
            selectedX = iconRow->nextPosition;
        iconRow->addChild(createCartoonButton(episode));
    }

    content = BaseElement::create();
    // The row's width is taken after the loop has filled it; the scroll limit below is worked out
    // from it.
    content->width = iconRow->width;
    content->height = strip->height;
    content->anchor = content->parentAnchor = LEFT | TOP;
    content->addChild(iconRow);

    ScrollableContainer* scroll = ScrollableContainer::allocAndAutorelease();
    scroll->initWithWidthHeightContainer(ScreenSizeMgr::FULL_SCREEN.x, strip->height, content);
    scroll->anchor = scroll->parentAnchor = LEFT | TOP;
    scroll->cancelThreshold = Vector{0.04f * static_cast<float>(Device::getDensity()), 99999.0f};
    scroll->bounceX = true;
    scroll->resetScrollOnShow = false;
    strip->addChild(scroll);

    // The selected episode's button comes to the middle of the strip.
    const float maxScroll = std::max(0.0f, content->width - ScreenSizeMgr::FULL_SCREEN.x);
    // Half a screen is taken off the button's left edge and half a button added. With a screen 800
    // wide, buttons 120 wide and content 1400 wide, the limit is 600: a button at 900 gives 900 -
    // 400 + 60 = 560, one at 100 gives -240 and stays at 0, and one at 1280 gives 940 and stops at
    // 600. The limit is never negative, since std::clamp needs its upper bound to be no lower than
    // its lower one.
    startScroll = 0;
    if (selected != -1)
        startScroll = std::clamp(selectedX - ScreenSizeMgr::FULL_SCREEN.x / 2 + getQuadSize(q(2)).x / 2, 0.0f,
                                 maxScroll);
    // The content slides left from 0 to -startScroll. update() waits for this timeline to end
    // before it traces the view, because the buttons' tap points move with it.
    Timeline* move = Timeline::createWithMaxKeyFramesOnTrack(2);
    move->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{0, content->y}));
    move->addKeyFrame(makePositionKeyFrame(kScrollSeconds, TRANSITION_EASE_OUT, Vector{-startScroll, content->y}));
    content->addAndPlayTimeline(move);

    Factory::createBackButtonForView(view, BUTTON_BACK, this);
}

// Builds one strip entry: the button wraps a holder, which carries the selection picture and the
// frame, and the frame in turn carries the thumbnail, the number badge and the mark. The whole
// entry scales on a press because the timelines sit on the holder.
BaseElement* CartoonsController::createCartoonButton(Episode* episode)
{
    const int number = episode->getNumber();
    Image* selection = Image::createWithQuad(q(2));
    selection->setAnchors(LEFT | TOP);
    selection->setEnabled(false);
    BaseElement* holder = BaseElement::create();
    holder->setSize(selection->getSize());
    holder->anchor = holder->parentAnchor = LEFT | TOP;
    holder->addChild(selection);
    // These must be the holder's first two timelines, since the button refers to them below by
    // their indices 0 and 1.
    addPressTimelines(holder);

    Image* frame = Image::createWithQuad(q(3));
    place(frame, getRelativeQuadOffset(q(2), q(3)));
    holder->addChild(frame);

    EpisodeDownloadWaiter* waiter = EpisodeDownloadWaiter::create(episode);
    // The size has to be set before the waiter's first update, which may already stretch the
    // thumbnail to it.
    waiter->setSize(getQuadSize(q(4)));
    place(waiter, getRelativeQuadOffset(q(3), q(4)));
    frame->addChild(waiter);

    Image* badge = Image::createWithQuad(q(6));
    place(badge, getRelativeQuadOffset(q(3), q(6)));
    frame->addChild(badge);
    Text* label = Text::createWithFontandString(RES_ID_SMALL_FONT, key(std::to_string(number)));
    label->anchor = CENTER;
    label->parentAnchor = LEFT | TOP;
    label->setScale(0.7f);
    place(label, getRelativeQuadOffsetEx(q(6), LEFT | TOP, q(7), CENTER));
    badge->addChild(label);

    Image* mark = Image::createWithQuad(q(8));
    place(mark, getRelativeQuadOffset(q(3), q(8)));
    mark->setName(key(EXCLAMATION_MARK));
    // Episode 3 is looked up as watched index 2. An unavailable episode gets no mark even if it
    // was never watched.
    mark->setEnabled(episode->isAvailable() && !watched(number - 1));
    frame->addChild(mark);

    SelectableAnimatedButton* button = SelectableAnimatedButton::allocAndAutorelease();
    button->initWithID(BUTTON_EPISODE + number);
    button->addChild(holder);
    button->setPressTimelineReleaseTimeline(0, 1);
    // A plain pointer with no reference of its own; it stays good because the holder, a child of
    // this button, keeps the selection picture as its child.
    button->selection = selection;
    button->delegate = this;
    button->setSize(holder->getSize());
    button->state = 0;
    // An unavailable episode keeps its place in the strip, but its button takes no touches.
    button->setTouchMode(YTOUCH_TOUCHABLE, episode->isAvailable());
    button->setName(key(buttonName(number)));
    return button;
}

// Finds a named element at any depth under the view, such as the spinner inside the frame's
// holder. The result is null while there is no view, so callers check it.
BaseElement* CartoonsController::element(const char* name)
{
    View* view = getView(VIEW_CARTOONS);
    return view ? view->getChildWithName(key(name)) : nullptr;
}

// --- the life of the screen ---

void CartoonsController::activate()
{
    ViewController::activate();
    showView(VIEW_CARTOONS);
    AdSystem::event(AD_SYSTEM_EVENT_CARTOONS_OPENED);
    // Both flags start afresh with each opening: leaving would otherwise block the back button,
    // and viewTraced would keep the view's line from being written again.
    leaving = false;
    viewTraced = false;
    platform::trace::line(std::string("screen ") + screenName());

    // A dispatcher left from an earlier opening goes first, together with this screen's hold on
    // it.
    releaseDispatcher();
    dispatcher = DelayedDispatcher::alloc()->init();

    if (prefs) {
        YString* shownKey = key("Cartoonsel_screen_shown");
        // Counted before it is read, so the logged number includes this opening.
        prefs->incrementIntForKey(shownKey);
        const int shown = prefs->getIntForKey(shownKey);
        YDictionary* params = YDictionary::dictionary();
        params->setObjectforKey(key(std::to_string(shown)), key("times_shown"));
        MainRootController::logEventWithParams(key("CARTOONSEL_SCREEN_SHOWN"), params, 7);
    }

    // Set before the delayed press below, so the first page's reports already have a receiver.
    EpisodePlayerProxy::shared()->setDelegate(this);

    if (selected != -1) {
        lastPressed = BUTTON_EPISODE + selected;
    } else {
        // Nothing playable: the first episode with a button still gets its title shown.
        lastPressed = -1;
        for (Episode* episode : list ? list->episodes() : std::vector<Episode*>())
            if (episode->hasShownNumber()) {
                lastPressed = BUTTON_EPISODE + episode->getNumber();
                break;
            }
    }
    // The delay equals the length of the opening scroll, so the page comes up about when the strip
    // comes to rest. It runs on update()'s time, as the dispatcher is driven from there.
    if (lastPressed != -1)
        dispatcher->callObjectSelectorParamafterDelay(this, startEpisode, nullptr, kStartDelay);

    if (soundMgr)
        soundMgr->stopMusic();
}

void CartoonsController::startEpisode(void* target, YObject*)
{
    auto* screen = static_cast<CartoonsController*>(target);
    // lastPressed is read now and not when the call was queued. If the player has tapped another
    // episode meanwhile, that one is pressed again, which onEpisodePressed() ignores because it is
    // already current.
    screen->onEpisodePressed(screen->lastPressed);
}

void CartoonsController::releaseDispatcher()
{
    releaseAndClear(dispatcher);
}

void CartoonsController::deactivate()
{
    // Goes first so that the delayed press can't bring up a page on a screen that is closing.
    // update() checks for the null this leaves.
    releaseDispatcher();
    // Has to come before the base class closes the screen, while the view is still there to take
    // the page out of.
    hidePage();
    EpisodePlayerProxy* proxy = EpisodePlayerProxy::shared();
    if (proxy->getDelegate() == this)
        proxy->setDelegate(nullptr);
    // From here on neither a second back press nor the notification check in update() deactivates
    // the screen again.
    leaving = true;
    ViewController::deactivate();
}

void CartoonsController::showView(int id)
{
    // A notice on screen moves to the new view.
    AchievementNotification::pauseQueue();
    ViewController::showView(id);
    AchievementNotification::continueQueue();
}

bool CartoonsController::backButtonPressed()
{
    View* view = activeView();
    // A child with that name that isn't a VRLPopup is passed over, and the press then acts as the
    // back button.
    if (auto* popup = view ? dynamic_cast<VRLPopup*>(view->getChildWithName(key("popup"))) : nullptr) {
        popup->hidePopup();
        return true;
    }
    onButtonPressed(BUTTON_BACK);
    return true;
}

void CartoonsController::update(float dt)
{
    ViewController::update(dt);
    MainPreferences* preferences = MainPreferences::shared();
    // An activated local notification closes the screen. The rest of the frame is skipped even
    // when the screen is already leaving, as deactivate() has released the dispatcher and the
    // page.
    if (preferences && preferences->isLocalNotificationActivated()) {
        if (!leaving)
            deactivate();
        return;
    }
    if (dispatcher)
        dispatcher->update(dt);
    // Run each frame because the proxy may gain or drop its view between this screen's own calls.
    syncPageView();
    bool loaded = false;
    bool failed = false;
    {
        // The lock covers only the queue. If loaded and failed are both waiting, this frame hides
        // the spinner for the first and the next frame shows the offline picture for the second.
        utility::lock_guard<utility::mutex> hold(lock);
        if (!thumbnailEvents.empty()) {
            (thumbnailEvents.front() == THUMBNAIL_FAILED ? failed : loaded) = true;
            thumbnailEvents.pop_front();
        }
    }
    if (loaded || failed) {
        // Either result ends the wait, so the spinner goes in both cases.
        if (BaseElement* spinner = element(THUMBNAIL_PROCESSING))
            spinner->setEnabled(false);
        if (BaseElement* offline = element(THUMBNAIL_OFFLINE); offline && failed) {
            offline->visible = true;
            offline->setTouchMode(YTOUCH_TOUCHABLE, true);
        }
    }
    // Written once the opening scroll has ended, and again after each change of episode, which
    // clears viewTraced.
    if (state == STATE_ACTIVE && !viewTraced && content && content->getCurrentTimelinesCount() == 0)
        traceView();
}

void CartoonsController::traceView()
{
    // Set even when tracing is off, so update() doesn't come back here on each frame.
    viewTraced = true;
    if (platform::trace::enabled())
        platform::trace::line(std::string("view ") + screenName() +
                              tappable(getView(VIEW_CARTOONS), BUTTON_EPISODE + currentEpisode));
}

size_t CartoonsController::queuedThumbnailEvents()
{
    utility::lock_guard<utility::mutex> hold(lock);
    return thumbnailEvents.size();
}

// --- buttons and episodes ---

void CartoonsController::onButtonPressed(int id)
{
    play::playClick();
    if (id == BUTTON_BACK) {
        // Once: a second press finds the screen already on its way out.
        if (!leaving)
            deactivate();
        return;
    }
    // Id 1003 stands for episode 3, and it is handed on as an id, not as a number. Ids outside the
    // episodes' range do nothing more than click.
    if (id >= BUTTON_EPISODE + Episode::kLowestShownNumber && id <= BUTTON_EPISODE + Episode::kHighestShownNumber)
        onEpisodePressed(id);
}

void CartoonsController::onEpisodePressed(int id)
{
    // Remembered before the checks, because popupClosed() and the delayed start press this id
    // again.
    lastPressed = id;
    const int number = id - BUTTON_EPISODE;
    Episode* episode = list ? list->getEpisode(number) : nullptr;
    // Pressing the current episode again leaves its page running instead of starting it over.
    if (number == currentEpisode || !episode || !episode->hasShownNumber())
        return;
    currentEpisode = number;
    // The one left out of the view's line is another now.
    viewTraced = false;
    hidePage();
    // An unavailable episode still gets its title and highlight below, but no page.
    if (episode->isAvailable()) {
        if (BaseElement* offline = element(THUMBNAIL_OFFLINE)) {
            offline->visible = false;
            offline->setTouchMode(YTOUCH_TOUCHABLE, false);
        }
        if (BaseElement* spinner = element(THUMBNAIL_PROCESSING))
            spinner->setEnabled(true);
        EpisodePlayerProxy::shared()->showThumbnail(episode, holderRectangle());
        // Attaches the new page's view at once if the proxy already has it; otherwise update()
        // picks it up in a later frame.
        syncPageView();
    }
    if (auto* title = dynamic_cast<Text*>(element(CARTOON_NAME_HOLDER))) {
        title->setString(episode->getLocalizedString());
        // Comes after setString(), since the fit depends on the new title's width.
        title->scaleToFitWidth(getQuadSize(q(15)).x);
    }
    // Each button is told, not just the pressed one, so the former selection goes off in the same
    // pass.
    for (int i = 0; iconRow && i < iconRow->childrenCount(); ++i)
        if (auto* button = dynamic_cast<SelectableAnimatedButton*>(iconRow->getChild(i)))
            button->onSelectChanged(button->buttonID == id);
}

// Works out the holder's rectangle on demand instead of relying on the last drawn frame. Without a
// holder the rectangle is empty.
Rectangle CartoonsController::holderRectangle()
{
    BaseElement* holder = element(THUMBNAIL_HOLDER);
    if (!holder)
        return Rectangle{0, 0, 0, 0};
    std::vector<BaseElement*> chain;
    float scaleX = 1;
    float scaleY = 1;
    for (BaseElement* e = holder; e; e = e->parent) {
        chain.push_back(e);
        scaleX *= e->scaleX;
        scaleY *= e->scaleY;
    }
    // Parents are placed before their children, because a child's position builds on its parent's;
    // the chain was collected from the holder upwards, so it is walked backwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        calculateTopLeft(*it);
    // Scaling keeps the centre in place, so half of the lost size is added to the corner. A 200 by
    // 100 holder at 50, 40 with a total scale of 0.5 gives a 100 by 50 rectangle at 100, 65.
    const float w = holder->width * scaleX;
    const float h = holder->height * scaleY;
    return Rectangle{holder->drawX + (holder->width - w) / 2, holder->drawY + (holder->height - h) / 2, w, h};
}

void CartoonsController::hidePage()
{
    EpisodePlayerProxy::shared()->hideThumbnail();
    // Takes the old page's view out right away instead of at the next update().
    syncPageView();
}

void CartoonsController::syncPageView()
{
    BaseElement* shown = EpisodePlayerProxy::shared()->getView();
    // Comparing pointers is enough: the reference held on pageView keeps its address from being
    // reused by a new page.
    if (shown == pageView)
        return;
    View* view = getView(VIEW_CARTOONS);
    if (pageView) {
        // The page is removed only if it is still this view's child; the reference is given back
        // either way.
        if (view && pageView->parent == view)
            view->removeChild(pageView);
        releaseAndClear(pageView);
    }
    // Without a view pageView stays null, so the next call tries again.
    if (shown && view) {
        pageView = shown;
        pageView->retain();
        view->addChild(pageView);
    }
}

// --- the page's reports ---

void CartoonsController::onThumbnailLoaded()
{
    // Only queues the result; the elements are changed later, in update().
    utility::lock_guard<utility::mutex> hold(lock);
    thumbnailEvents.push_back(THUMBNAIL_LOADED);
}

void CartoonsController::onThumbnailFailed()
{
    utility::lock_guard<utility::mutex> hold(lock);
    thumbnailEvents.push_back(THUMBNAIL_FAILED);
}

void CartoonsController::onVideoWatched(int index)
{
    if (prefs) {
        prefs->setBooleanForKey(true, watchedKey(index), true);
    }
    // Index 2 belongs to episode 3, whose button is "CB2" and whose watched key ends in 2, so the
    // index is used unchanged for both.
    BaseElement* button = iconRow ? iconRow->getChildWithName(key("CB" + std::to_string(index))) : nullptr;
    if (BaseElement* mark = button ? button->getChildWithName(key(EXCLAMATION_MARK)) : nullptr)
        mark->setEnabled(false);
}

void CartoonsController::onVideoStarted(int index)
{
    cancelAllTouches();
    YDictionary* params = YDictionary::dictionary();
    // The log uses the episode's number, so index 2 is sent as 3.
    params->setObjectforKey(key(std::to_string(index + 1)), key("cartoon_id"));
    MainRootController::logEventWithParams(key("CARTOONSEL_CARTOON_PRESSED"), params, 2);
}

// --- popups over the screen ---

void CartoonsController::popupWillShow(VRLPopup*)
{
    // currentEpisode is kept, so popupClosed() has to clear it before the page can return.
    hidePage();
}

void CartoonsController::popupClosed(VRLPopup*)
{
    // Without this the press below would find the same episode current and return before showing
    // its page again.
    currentEpisode = -1;
    onEpisodePressed(lastPressed);
}
