/*
 * Runs the screen that holds the row of box pages and one pack's level grid: its set-up, the
 * switch between the two views, the frame update, popups, keys and closing. The current page ties
 * these together: it is read from the preferences on creation, drives the arrows, title and unlock
 * checks, and is written back on deactivation. Work asked for by flags, such as the move to the
 * next pack or the result popup, waits for the next frame update, which clears the flag before
 * acting. State that outlives the screen sits in the session object, and promotion features pass
 * through small methods that cope with a missing service.
 */
#include "screens/LevelSelectController.h"

#include <cmath>
#include <cstring>

#include "framework/YDictionary.h"
#include "framework/RateMe.h"
#include "framework/YBuildConfig.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "framework/native/ApplicationFunctionality.h"
#include "game/AdEvents.h"
#include "game/effects/RewardParticles.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/Application.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/BulletBar.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/VRLPopup.h"
#include "platform/host/Trace.h"
#include "platform/system/Configuration.h"
#include "play/AchievementNotification.h"
#include "play/ChallengeStatusPopup.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "play/ResultPopup.h"
#include "progress/Challenge.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "screens/CantUnlockPopup.h"
#include "screens/MainRootController.h"
#include "screens/PackPromoElement.h"
#include "screens/StockCounters.h"

namespace {

RGBAColor rgb(int r, int g, int b)
{
    return RGBAColor{r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

} // namespace


const RGBAColor LevelSelectController::bgrColors[MAX_PAGES] = {
    rgb(203, 245, 7),   rgb(231, 172, 255), rgb(255, 162, 162), rgb(82, 255, 220),  rgb(255, 255, 0),
    rgb(245, 255, 77),  rgb(255, 222, 0),   rgb(230, 100, 170), rgb(255, 189, 90),  rgb(239, 107, 0),
    rgb(129, 128, 125), rgb(169, 254, 211), rgb(164, 255, 116), rgb(59, 211, 255),  rgb(180, 255, 255),
};
const RGBAColor LevelSelectController::DARK_TEXT_COLOR = {29 / 255.0f, 29 / 255.0f, 29 / 255.0f, 1};
const RGBAColor LevelSelectController::HALF_TRANSPARENT = {1, 1, 1, 0.35f};

// --- creation ---

LevelSelectController* LevelSelectController::initWithParent(ViewController* newParent)
{
    if (!ViewController::initWithParent(newParent))
        return this;
    // The trailing parentheses zero the block, so each record starts with null pointers. It stays
    // allocated when update() rebuilds the box view.
    pageRecords = new PageRecord[MAX_PAGES]();
    MainPreferences* preferences = MainPreferences::shared();
    currentPage = preferences ? preferences->getActivePack() : BOXES_AT_START;
    hatBought = preferences && preferences->isThemeHatBought();
    // Once the last pack's status is no longer 0 there is nothing to advertise, so the promo
    // counts as shown and its countdown does not run.
    if (preferences && preferences->getPackStatus(MainPreferences::PACKS_COUNT - 1) != 0)
        session().advertisedPackShown = true;
    chosenPack = chosenLevel = -1;
    createView();
    if (bulletBar)
        bulletBar->setActiveBullet(currentPage);
    return this;
}

void LevelSelectController::dealloc()
{
    // The records hold weak pointers, so only the block itself is freed here, not the elements it
    // points to.
    delete[] pageRecords;
    pageRecords = nullptr;
    ViewController::dealloc();
}

int LevelSelectController::clampPage(int page) const
{
    // The stored page comes from the save: a damaged one must not index past the rows.
    const int first = firstReachablePage();
    // With no pages counted yet, the range shrinks to the first page alone. A page out of range
    // goes to the first page, not to the nearest end: with 14 pages and no page 0 the range is 1
    // to 13, and a stored 20 gives 1.
    const int last = pageCount > 0 ? pageCount - 1 : first;
    if (page < first || page > last)
        return first;
    return page;
}

// --- activation ---

void LevelSelectController::activate()
{
    ViewController::activate();
    showResultPopup = false;
    // Cleared on each activation, or a return to this screen could not start another level.
    levelStarted = false;
    platform::trace::screen(screenName());
    MainPreferences* preferences = MainPreferences::shared();
    if (openLevels) {
        // Only a pack page has a grid; another stored page falls back to the boxes.
        openLevels = false;
        // Page and pack differ by one: page 5 builds the grid of pack 4.
        if (currentPage >= BOXES_AT_START && currentPage <= PACK_PAGES_END) {
            createPackView(currentPage - BOXES_AT_START, currentPage);
            showView(VIEW_LEVELS);
        } else {
            showView(VIEW_BOXES);
        }
    } else {
        showView(VIEW_BOXES);
        // The request is taken out of the preferences here and carried out by the next update(),
        // so it runs once. When the screen opens on a level grid the stored request is left for a
        // later activation.
        scrollToNextPack = preferences && preferences->getScrollToNextPack();
        if (scrollToNextPack)
            preferences->setScrollToNextPack(false);
    }
    startEpisodeFetching();
    // Page 0's banners are reported by the more-games switcher, which comes with page 0's content.
    session().levelSelectActivations += 1;
}

// --- the view switch ---

void LevelSelectController::showView(int id)
{
    if (id == VIEW_BOXES)
        adEvent(10, getView(VIEW_BOXES));
    else if (id == VIEW_LEVELS)
        adEvent(11, getView(VIEW_LEVELS));
    // The achievement queue is held while the views change and resumes once the new view is in
    // place.
    AchievementNotification::pauseQueue();
    ViewController::showView(id);
    AchievementNotification::continueQueue();
    // A row already travelling is left alone, so this does not cut short a scroll that is under
    // way.
    if (id == VIEW_BOXES && scrollContainer && !scrollContainer->movingToScrollPoint)
        scrollContainer->moveToScrollPointmoveMultiplier(currentPage, 1.0f);
    updateSPCounter(getView(id), false);
    updateHintsCounter(getView(id), false);
    if (id == VIEW_BOXES)
        traceBoxes();
    else if (id == VIEW_LEVELS)
        traceLevels(chosenPack);
}

void LevelSelectController::adEvent(int event, View*)
{
    // Only the event number is used here; the view is there for overrides.
    reportAdEvent(event);
}

MenuSideSession& LevelSelectController::session()
{
    // Handed out by reference, so what callers write stays. Without a game root the state lives
    // and ends with this screen.
    if (auto* root = dynamic_cast<MainRootController*>(Application::sharedRootController()))
        return root->menuSide;
    return ownSession;
}

PromoServices* LevelSelectController::promoServices()
{
    MainRootController* root = dynamic_cast<MainRootController*>(Application::sharedRootController());
    return root ? root->promo() : nullptr;
}

void LevelSelectController::startEpisodeFetching()
{
    if (PromoServices* promo = promoServices())
        promo->fetchEpisodes();
}

LevelSelectController::Episode LevelSelectController::episodeForPack(int pack)
{
    // These values stand when there is no promotion service, so callers should look at exists
    // before the other two.
    Episode episode{false, false, std::string()};
    if (PromoServices* promo = promoServices())
        episode.exists = promo->episodeForPack(pack, episode.available, episode.title);
    return episode;
}

void LevelSelectController::openCartoons(int pack)
{
    PromoServices* promo = promoServices();
    ViewController* cartoons = promo ? promo->createCartoonsScreen(this, pack) : nullptr;
    if (!cartoons)
        return;
    addChildwithID(cartoons, CHILD_CARTOONS);
    // The reference from creation is given up once the child is registered under its id.
    cartoons->release();
    activateChild(CHILD_CARTOONS);
}

std::string LevelSelectController::socialAddress(int button)
{
    return platform::system::configValue(button == BUTTON_SOCIAL_1 ? "SOCIAL_PAGE_1_URL" : "SOCIAL_PAGE_2_URL");
}

bool LevelSelectController::openURL(const std::string& url)
{
    return YNative::ApplicationFunctionality::openURL(YString::createWithUtf8(url.c_str(), -1));
}

// --- the frame update ---

void LevelSelectController::update(float dt)
{
    ViewController::update(dt);
    if (shouldShowAdvertisedPackBanner(dt))
        playAdvertisedPackPromo();

    MainPreferences* preferences = MainPreferences::shared();
    if (scrollToNextPack) {
        scrollToNextPack = false;
        // The popup check stops before the pages after the packs: with 15 scroll points and two
        // such pages the limit is 12, so page 11 is the last that can lead to a popup, for page
        // 12. On page 3 the row moves to page 4, and the popup shows if pack 3 has status 0 and
        // the stars are below its unlock value.
        const int points = scrollContainer ? scrollContainer->getTotalScrollPoints() : 0;
        if (currentPage + 1 < points)
            scrollContainer->moveToScrollPointmoveMultiplier(currentPage + 1, 0.8f);
        // currentPage is still the page before the move: its index is the next page's pack.
        if (preferences && currentPage >= 0 && currentPage < points - 1 - pagesAfterPacks &&
            currentPage < MainPreferences::PACKS_COUNT &&
            preferences->getTotalCollectedStars() < MainPreferences::PACK_UNLOCK_VALUES[currentPage] &&
            preferences->getPackStatus(currentPage) == 0)
            showCantUnlockPopup(currentPage + 1);
    }

    if (showResultPopup) {
        showResultPopup = false;
        ResultPopup::showPopup(this);
    }

    if (activeViewID == VIEW_BOXES)
        stepBoxView(dt);

    const bool hat = preferences && preferences->isThemeHatBought();
    // Owning the hat decides whether the hunt page is in the row, so a change means building the
    // row again. The active view is noted before the deletion.
    if (hat != hatBought) {
        const bool boxesShown = activeViewID == VIEW_BOXES;
        deleteView(VIEW_BOXES);
        currentPage = preferences->getActivePack();
        createView();
        if (bulletBar)
            bulletBar->setActiveBullet(currentPage);
        // Brought up to date here, or the rebuild would repeat on the next frame.
        hatBought = hat;
        // The base class's version is called on purpose: the rebuild is no new visit, so no ad
        // event or counter update goes with it.
        if (boxesShown)
            ViewController::showView(VIEW_BOXES);
    }
}

bool LevelSelectController::shouldShowAdvertisedPackBanner(float dt)
{
    MenuSideSession& run = session();
    if (run.advertisedPackShown || !advertisedPackPromo || advertisedPackPromo->isPlayingDelayedAppear() ||
        advertisedPackPromo->isTemporaryDisabled())
        return false;
    // Time runs only while the promo could appear. A delay of 0.5 with frames of 0.2 goes to 0.3,
    // 0.1 and then below zero, so the third frame lets it through.
    run.advertisedPackBannerDelay -= dt;
    if (run.advertisedPackBannerDelay > 0)
        return false;
    // Held at 0, the delay stays used up: on page 12 or later the answer is no, and it turns to
    // yes as soon as the player is on an earlier page.
    run.advertisedPackBannerDelay = 0;
    return currentPage < PACK_PAGES_END;
}

void LevelSelectController::playAdvertisedPackPromo()
{
    if (advertisedPackPromo)
        advertisedPackPromo->playDelayedAppear();
}

// --- deactivation, children ---

void LevelSelectController::deactivate()
{
    // The value stored as the active pack is a page number, one more than the pack's index, and
    // initWithParent() reads it back as such.
    if (MainPreferences* preferences = MainPreferences::shared())
        preferences->setActivePack(currentPage);
    ViewController::deactivate();
}

void LevelSelectController::onChildDeactivated(int id)
{
    // The grid or the row shows again: the player is back on this screen.
    if (id == CHILD_CARTOONS)
        platform::trace::screen(screenName());
    ViewController::onChildDeactivated(id);
    // The child goes only after the base class has dealt with its deactivation; openCartoons()
    // creates a new one each time.
    if (id == CHILD_CARTOONS) {
        deleteChild(CHILD_CARTOONS);
        if (soundMgr)
            soundMgr->play(29, 0, 1.0f);
    }
}

// --- arrows and title ---

void LevelSelectController::updateState()
{
    // The left arrow goes dead on the first page the row can rest on, which is 0 or 1, and the
    // right one on the last: with 14 pages it works up to page 12.
    if (leftArrow)
        leftArrow->setEnabled(showBoxesAtStart ? currentPage > 0 : currentPage > 1);
    if (rightArrow)
        rightArrow->setEnabled(currentPage < pageCount - 1);
    if (!pageTitle)
        return;
    // The count tells whether the hunt page is in the row. With all 15 pages, 13 is the hunt and
    // 14 is coming soon; with 14 pages, 13 is coming soon and needs its title, hence both tests.
    const bool hunt = pageCount == MAX_PAGES;
    const int comingSoon = pageCount - 1;
    if (currentPage == 0 || (hunt && currentPage == 13)) {
        // The page's own art carries its title.
        pageTitle->setString(YString::createWithAscii("", -1));
        return;
    }
    const int title = Factory::quad(11, 4);
    const Vector area = getQuadSize(title);
    // One text serves all pages, so its place is set anew each time; otherwise the height used for
    // the coming-soon page would remain.
    setElementPositionWithQuadCenter(pageTitle, title);
    if (currentPage == comingSoon) {
        // The coming-soon page's title stands between its bubble and its text.
        pageTitle->setString(play::tableString(56));
        pageTitle->y = getQuadCenter(Factory::quad(11, 20)).y;
        pageTitle->scaleToFitRect(Vector{area.x * 0.9f, area.y});
    } else {
        // Pack titles follow each other in the string table: page 1 reads string 43 and page 12
        // string 54.
        pageTitle->setString(play::tableString(currentPage + 42));
        pageTitle->scaleToFitRect(Vector{area.x * 1.5f, area.y});
    }
}

void LevelSelectController::hackBuggyScrollableContainer()
{
    if (!scrollContainer || pageWidth <= 0)
        return;
    const Vector scroll = scrollContainer->getScroll();
    // The page is counted one too high here and taken down again below. With pages 320 wide, a
    // scroll of 700 gives 3.19, rounds to 3 and ends at 2 * 320 = 640.
    const float position = std::fabs((scroll.x + pageWidth) / pageWidth);
    scrollContainer->setScroll(Vector{(std::round(position) - 1) * pageWidth, scroll.y});
}

// --- popups ---

void LevelSelectController::popupClosed(VRLPopup* popup)
{
    // Popups are told apart by element name. A closed challenge status popup may have changed the
    // challenge, so its button is refreshed; others, unnamed ones included, go on to the review
    // offer.
    if (popup && popup->name && popup->name->isEqualToString(ascii(ChallengeStatusPopup::elementName)))
        updateChallengeButton(activeView());
    else
        offerReviewAfterPopup(popup);
}

void LevelSelectController::popupClosePressed(VRLPopup*) {}

bool LevelSelectController::showCantUnlockPopup(int page)
{
    return showCantUnlockPopupInView(activeView(), page, this);
}

// The leading :: picks the free function of the same name; without it the method would call itself
// without end.
void LevelSelectController::updateSPCounter(View* view, bool animate)
{
    ::updateSPCounter(view, animate);
}

void LevelSelectController::updateHintsCounter(View* view, bool animate)
{
    ::updateHintsCounter(view, animate);
}

// --- the back key ---

bool LevelSelectController::backButtonPressed()
{
    // An open popup takes the key first. Only when none was hidden does the key act as the back
    // button of the view shown.
    if (!hideLevelSelectPopup(activeView()))
        onButtonPressed(activeViewID == VIEW_LEVELS ? BUTTON_LEVELS_BACK : BUTTON_BOXES_BACK);
    return true;
}

bool LevelSelectController::pageKeyPressed(int direction)
{
    if (activeViewID != VIEW_BOXES || direction == 0)
        return false;
    // A popup covers the arrows: the keys reach no further than a finger would.
    View* view = activeView();
    for (const char* name : {"popup", "result_popup", "cantUnlockPopup"})
        if (view && view->getChildWithName(ascii(name)))
            return true;
    // Presses quicker than the row's travel count from where it is heading, not where it is.
    if (scrollContainer && scrollContainer->movingToScrollPoint) {
        // On the way from page 3 to 4, another press to the right aims at page 5. A target outside
        // the row is dropped, yet the key still counts as handled.
        const int target = scrollContainer->targetScrollPoint + (direction < 0 ? -1 : 1);
        if (target >= firstReachablePage() && target < pageCount) {
            play::playClick();
            scrollContainer->moveToScrollPointmoveMultiplier(target, 1.0f);
        }
        return true;
    }
    Button* arrow = direction < 0 ? leftArrow : rightArrow;
    if (arrow && arrow->visible && arrow->getTouchModeValue(YTOUCH_TOUCHABLE))
        onButtonPressed(direction < 0 ? BUTTON_LEFT : BUTTON_RIGHT);
    return true;
}

// --- timelines ---

void LevelSelectController::timelineFinished(Timeline* timeline)
{
    BaseElement* element = timeline ? timeline->element : nullptr;
    // A missing timeline, element or name gives a text that matches neither branch, so both can
    // use the element without a check.
    const std::string name = element && element->name ? element->name->asUtf8() : std::string();
    if (name == "lock") {
        // Removal is put off to the next update because the element's own timeline is still
        // reporting its end.
        element->removeOnNextUpdate = true;
        // The review request is tied to even pages, such as 2 and 4, and the last test is asked
        // only when the others hold.
        if (std::strcmp(YBuildConfig::market, "none") != 0 && currentPage % 2 == 0 && reviewRequestShouldShow())
            doReviewRequest(play::tableString(41), play::tableString(42), play::tableString(104),
                            play::tableString(18), play::tableString(105), [](int) {});
    } else if (name == "particlesContainer") {
        View* view = activeView();
        BaseElement* boom = view ? view->getChildWithName(ascii("boomContainer")) : nullptr;
        if (!boom)
            return;
        LockParticles* particles = LockParticles::alloc()->init();
        particles->autorelease();
        particles->x = ScreenSizeMgr::SCREEN.x * 0.5f;
        particles->y = ScreenSizeMgr::SCREEN.y * 0.5f;
        particles->startSystem(30);
        boom->addChild(particles);
        element->passTransformationsToChildren = false;
    }
}

// --- the challenge button ---

void LevelSelectController::updateChallengeButton(View* view)
{
    BaseElement* button = view ? view->getChildWithName(ascii("challengeButton")) : nullptr;
    if (!button)
        return;
    Rewards* rewards = Rewards::sharedRewards();
    Challenge* challenge = rewards && rewards->isChallengeActive() ? rewards->activeChallenge() : nullptr;
    const bool shown = challenge && !challenge->isExpired();
    button->visible = shown;
    // Touch follows visibility, so a hidden button cannot take a tap.
    button->setTouchMode(YTOUCH_TOUCHABLE, shown);
}

void LevelSelectController::onChallengeUpdated()
{
    updateChallengeButton(activeView());
}

void LevelSelectController::onHideChallengeInterstitial()
{
    updateChallengeButton(activeView());
}

// --- events ---

void LevelSelectController::logEvent(const char* name, YDictionary* params, int mask)
{
    // Without a logger the event is dropped silently.
    if (EventLogger* logger = EventLogger::shared())
        logger->logEventWithParams(ascii(name), params, mask);
}
