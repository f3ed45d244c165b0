// The cartoons screen over a list of its own: which episode opens (a pack's, the first unwatched,
// the last playable), when its page shows, what a press of the current or of an unplayable episode
// does, the "new" mark and the watched preference, the events, the page's reports drained one per
// frame, the back action with a popup over the screen, and the ids kept clear of the other buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/AdSystem.h"
#include "framework/YString.h"
#include "graphics/app/View.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/HBox.h"
#include "graphics/widgets/VRLPopup.h"
#include "platform/storage/UserDefaults.h"
#include "progress/EventLogger.h"
#include "promo/CartoonsController.h"
#include "promo/CartoonsElements.h"
#include "promo/EpisodeListManager.h"
#include "promo/EpisodePlayerProxy.h"
#include "promo/MainPromotion.h"
#include "promo/CartoonsSelection.h"
#include "promo/PromoFixture.h"
#include "support/FixedStep.h"
#include "support/RecordingSoundMgr.h"

using namespace promotest;

namespace {

// Builds one entry of the list XML. The strings go in unescaped, so an argument must not hold a
// quote, an ampersand or an angle bracket. Without a title the text becomes "Episode" and the
// number, which the title checks below compare with.
std::string episode(const std::string& id, int number, const std::string& url, const std::string& title = "")
{
    return "<e id=\"" + id + "\" number=\"" + std::to_string(number) + "\" image_id=\"\" url=\"" + url +
           "\"><text><en>" + (title.empty() ? "Episode " + std::to_string(number) : title) + "</en></text></e>";
}

// Turns each event into one line of text as it is logged, its mask added at the end, so a test can
// compare a whole sequence, order included. SetUp makes it the shared logger.
class EventRecorder : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        events.push_back(EventLogger::traceLine(name, params) + " mask=" + std::to_string(mask));
    }
    std::vector<std::string> events;
};

// Answers every status question with 0 or false and writes down the events passed to
// adInterstitialStatus. The vector is held by reference and belongs to the fixture, so it must
// live as long as this object is installed.
class AdRecorder : public AdLogic {
public:
    explicit AdRecorder(std::vector<int>& events) : events(events) {}
    int adBannerStatus(int) override { return 0; }
    int adInterstitialStatus(int event) override
    {
        events.push_back(event);
        return 0;
    }
    void disableAds() override {}
    void bannerLoaded() override {}
    void bannerShown() override {}
    void bannerHided() override {}
    void interstitialShown() override {}
    void showHouseInterstitial() override {}
    void onVideoShown(float) override {}
    bool isBannerShowForEvent(int) override { return false; }
    std::vector<int>& events;
};

// Runs real controllers over a list parsed from text. SetUp swaps the sound manager, the event
// logger and the ad logic for recorders. A test then sets a list, opens a screen and moves time
// with frames(); TearDown releases the screens it opened.
class CartoonsScreen : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        // The thumbnails are reset through a static call, here and again at the end of TearDown,
        // so that one test's state does not reach the next.
        EpisodeThumbnails::reset();
        sounds = services.setSoundMgr(testsupport::RecordingSoundMgr::alloc());
        // Kept so that TearDown can put it back: the recorder is a member of the fixture and dies
        // with it, and the shared logger must not point to it afterwards.
        loggerBefore = EventLogger::shared();
        EventLogger::setShared(&events);
        AdSystem::setup(new AdRecorder(adEvents));
    }
    void TearDown() override
    {
        // The screens are released before the manager is deleted, because they were made with a
        // pointer to it.
        for (CartoonsController* screen : screens)
            screen->release();
        screens.clear();
        AdSystem::setup(nullptr);
        EventLogger::setShared(loggerBefore);
        delete manager;
        PromoTest::TearDown();
        EpisodeThumbnails::reset();
    }

    // The list the screens show: episodes 1 to 4 playable (1 of pack 0, 4 of pack 3), 5 without film,
    // unless another is given.
    void setList(const std::string& items)
    {
        // A test may set a list more than once, and each call replaces the manager. On the first
        // call the pointer is null and delete does nothing.
        delete manager;
        manager = new EpisodeListManager();
        manager->hostSet = true;
        manager->init();
        // ASSERT_TRUE leaves this helper when it fails, not the test that called it, so that test
        // still runs on and may report further failures.
        ASSERT_TRUE(manager->parseEpisodeList(
            parse("<episodes update=\"true\"><hash value=\"h\"/><list>" + items + "</list></episodes>")));
    }
    void setStandardList()
    {
        // Films of a server that is not there: no frame delivers the answer, the pages keep loading.
        setList(episode("EP#1_WD_a", 1, "http://127.0.0.1:9/1.mp4") + episode("EP#2_WD_a", 2, "http://127.0.0.1:9/2.mp4") +
                episode("EP#3_WD_a", 3, "http://127.0.0.1:9/3.mp4") + episode("EP#4_WD_a", 4, "http://127.0.0.1:9/4.mp4") +
                episode("EP#5_WD_a", 5, ""));
    }
    // Makes a screen with no parent and activates it at once, so the effects of opening have
    // happened when it returns. Pack -1 stands for the menu. The screen is kept for TearDown to
    // release, so a test must not release it too.
    CartoonsController* open(int pack)
    {
        CartoonsController* screen = CartoonsController::alloc()->initWithParentPackList(nullptr, pack, manager);
        screens.push_back(screen);
        screen->activate();
        return screen;
    }
    void frames(CartoonsController* screen, float seconds)
    {
        // Adding a half rounds to the nearest whole number of steps. A quotient of 26.9999 would
        // otherwise lose a frame and run 26 instead of 27. Passing kStep itself gives exactly one
        // update.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
            screen->update(kStep);
    }
    void setWatched(int number) { preferences->setBooleanForKey(true, watchedKey(number), true); }
    // Watched keys count from zero while episode numbers count from one: episode 1 is stored under
    // PREFS_EPISODE_WATCHED_0.
    static YString* watchedKey(int number) { return S("PREFS_EPISODE_WATCHED_" + std::to_string(number - 1)); }
    static BaseElement* find(CartoonsController* screen, const std::string& name)
    {
        return screen->getView(CartoonsController::VIEW_CARTOONS)->getChildWithName(S(name));
    }
    // Button names count from zero as well, so episode 5 is looked up as CB4. A missing button
    // gives a null pointer through the cast, which is how tests check that a number got none.
    static SelectableAnimatedButton* button(CartoonsController* screen, int number)
    {
        return dynamic_cast<SelectableAnimatedButton*>(find(screen, "CB" + std::to_string(number - 1)));
    }
    static std::string title(CartoonsController* screen)
    {
        auto* text = dynamic_cast<Text*>(find(screen, "CNH"));
        return text && text->getString() ? text->getString()->asUtf8() : "<none>";
    }
    // The numbers whose buttons show as selected.
    std::vector<int> selectedButtons(CartoonsController* screen)
    {
        // Walks the whole row instead of asking for one expected button, so a previous button left
        // selected would turn up as a second number. The episode number is the button's id less
        // BUTTON_EPISODE: with a base of 1000, id 1003 gives 3.
        std::vector<int> out;
        HBox* row = dynamic_cast<HBox*>(find(screen, "CIC"));
        for (int i = 0; row && i < row->childrenCount(); ++i) {
            auto* b = dynamic_cast<SelectableAnimatedButton*>(row->getChild(i));
            if (b && b->selection && b->selection->isEnabled())
                out.push_back(b->buttonID - CartoonsController::BUTTON_EPISODE);
        }
        return out;
    }

    EpisodeListManager* manager = nullptr;
    std::vector<CartoonsController*> screens;
    testsupport::RecordingSoundMgr* sounds = nullptr;
    EventRecorder events;
    EventLogger* loggerBefore = nullptr;
    std::vector<int> adEvents;
};

TEST_F(CartoonsScreen, TheEpisodeItOpensWithFollowsThePackTheWatchedAndThePlayableOnes)
{
    struct Case {
        const char* what;
        int pack;
        std::vector<int> watched;
        int selected;
    };
    // The two kinds of pack without a film of their own differ. Pack 4 has an episode that cannot
    // play, so the choice falls to the last playable one, 4, although nothing is watched. Pack 8
    // has no episode at all and follows the menu's rule: with 1 watched, it opens 2.
    const Case cases[] = {
        {"the menu: the first one not watched", -1, {1, 2}, 3},
        {"the menu, all watched: the last playable one", -1, {1, 2, 3, 4}, 4},
        {"pack 3's button: its episode even though watched", 3, {4}, 4},
        {"pack 0's button", 0, {}, 1},
        {"pack 4's episode has no film: the last playable one", 4, {}, 4},
        {"pack 8 has no episode: as from the menu", 8, {1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The preferences last through the whole loop, so the marks of the previous case are
        // cleared before this case sets its own.
        for (int n = 1; n <= 5; ++n)
            preferences->setBooleanForKey(false, watchedKey(n), false);
        for (int n : c.watched)
            setWatched(n);
        setStandardList();
        CartoonsController* screen = open(c.pack);
        EXPECT_EQ(c.selected, screen->getSelected());
        // The choice is known on opening, but the episode becomes current later. The checks stand
        // on both sides of half a second: at 0.45 s there is still none, at 0.55 s it is there.
        frames(screen, 0.45f);
        EXPECT_EQ(-1, screen->getCurrentEpisode()) << "not before half a second";
        frames(screen, 0.1f);
        EXPECT_EQ(c.selected, screen->getCurrentEpisode());
        EXPECT_EQ(std::vector<int>{c.selected}, selectedButtons(screen));
        EXPECT_EQ("Episode " + std::to_string(c.selected), title(screen));
        screen->deactivate();
    }
}

TEST_F(CartoonsScreen, APreselectedEpisodeNumberedHundredGivesWayToTheLastPlayable)
{
    // Pack 1 leads to the second entry, which has a film but the number 100, and so gets no
    // button. The last entry has a button but no film. That leaves 3 as the last playable one.
    setList(episode("EP#1_WD_a", 1, "http://v.test/1.mp4") + episode("EP#2_WD_hidden", 100, "http://v.test/h.mp4") +
            episode("EP#3_WD_a", 3, "http://v.test/3.mp4") + episode("EP#4_WD_a", 4, ""));
    CartoonsController* screen = open(1);
    // The preselection is the entry's place in the list counted from one, not its number: 2 here,
    // where the number is 100.
    EXPECT_EQ(2, screen->getPreselection());
    EXPECT_EQ(3, screen->getSelected());
    EXPECT_EQ(nullptr, button(screen, 100)) << "number 100 gets no button";
}

TEST_F(CartoonsScreen, PressingTheCurrentEpisodeDoesNothingAndOneWithoutFilmOnlyShowsItsTitle)
{
    setStandardList();
    CartoonsController* screen = open(-1);
    frames(screen, 0.6f);
    ASSERT_EQ(1, screen->getCurrentEpisode());

    // The page's report that it failed, then the same episode pressed again: the failure stays.
    screen->onThumbnailFailed();
    // onThumbnailFailed puts the report in a queue, and the screen acts on it in its next update.
    // Without this frame the offline picture would not be visible yet.
    frames(screen, kStep);
    BaseElement* offline = find(screen, "TO");
    ASSERT_TRUE(offline->visible);
    screen->onButtonPressed(CartoonsController::BUTTON_EPISODE + 1);
    EXPECT_TRUE(offline->visible) << "a press of the current episode leaves the page as it is";
    EXPECT_EQ(1, screen->getCurrentEpisode());

    // Episode 5 has a button because its number is in range. The missing film takes away its touch
    // and its "new" mark, not its place in the row.
    SelectableAnimatedButton* noFilm = button(screen, 5);
    ASSERT_NE(nullptr, noFilm);
    EXPECT_FALSE(noFilm->getTouchModeValue(YTOUCH_TOUCHABLE)) << "shown but not touchable";
    EXPECT_TRUE(noFilm->visible);
    EXPECT_FALSE(noFilm->getChildWithName(S("EXM"))->isEnabled()) << "no film, nothing new to watch";
    // Reached all the same (a popup closing after it was the last pressed): title and selection only.
    screen->onEpisodePressed(CartoonsController::BUTTON_EPISODE + 5);
    EXPECT_EQ(5, screen->getCurrentEpisode());
    EXPECT_EQ("Episode 5", title(screen));
    EXPECT_EQ(std::vector<int>{5}, selectedButtons(screen));
    // The offline picture serves as a witness here: asking for a page hides it, as the press of
    // episode 2 below shows. Still visible, it proves that no page was requested for episode 5.
    EXPECT_TRUE(offline->visible) << "no page was asked for";
    EXPECT_FALSE(EpisodePlayerProxy::shared()->isShown()) << "the page of episode 1 went";

    screen->onButtonPressed(CartoonsController::BUTTON_EPISODE + 2);
    EXPECT_EQ(2, screen->getCurrentEpisode());
    EXPECT_FALSE(offline->visible) << "a new page: the offline picture goes";
    EXPECT_TRUE(find(screen, "TP")->isEnabled()) << "and the spinner turns";
}

TEST_F(CartoonsScreen, TheNewMarkGoesWhenTheFilmIsReadyAndStaysGoneNextVisit)
{
    setStandardList();
    CartoonsController* screen = open(-1);
    // Stops at 4, because episode 5 has no film and so no mark from the start.
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(button(screen, n)->getChildWithName(S("EXM"))->isEnabled()) << n;
    frames(screen, 0.6f);
    // The page reports its film ready: loaded, then watched with the episode's index.
    screen->onThumbnailLoaded();
    screen->onVideoWatched(0);
    // No update runs between the report and this check, so the mark must go within onVideoWatched
    // itself and not through the queue used for the thumbnail reports.
    EXPECT_FALSE(button(screen, 1)->getChildWithName(S("EXM"))->isEnabled());
    EXPECT_TRUE(button(screen, 2)->getChildWithName(S("EXM"))->isEnabled());
    // Saved at once: the profile's file has it before anything else saves.
    platform::storage::UserDefaults saved(dir.file("userdefaults.txt"));
    // This reads the file through a second storage object, not through the preferences in memory,
    // so a value that was set but not yet written would fail here.
    EXPECT_TRUE(saved.boolForKey("PREFS_EPISODE_WATCHED_0"));
    screen->deactivate();

    // The second screen takes its marks from the preferences when it is built. With 1 watched, the
    // menu's rule moves on to 2.
    CartoonsController* again = open(-1);
    EXPECT_FALSE(button(again, 1)->getChildWithName(S("EXM"))->isEnabled());
    EXPECT_EQ(2, again->getSelected()) << "the first one not watched now";
}

TEST_F(CartoonsScreen, OpeningCountsTheVisitTellsTheAdLayerAndStopsTheMusic)
{
    setStandardList();
    CartoonsController* first = open(-1);
    first->deactivate();
    CartoonsController* second = open(-1);
    frames(second, 0.6f);
    // The argument is the episode's index, while the event carries the number: index 1 is logged
    // as cartoon_id=2. The end of the film adds no event, so the list below holds three lines.
    second->onVideoStarted(1);
    second->onVideoEnded(1);
    EXPECT_EQ(2, preferences->getIntForKey(S("Cartoonsel_screen_shown")));
    // The counter is raised before the event is logged, so the first visit reports 1 and not 0.
    // The extra parentheses around the vector keep the macro from splitting its arguments at the
    // commas inside the braces.
    EXPECT_EQ((std::vector<std::string>{"event CARTOONSEL_SCREEN_SHOWN times_shown=1 mask=7",
                                        "event CARTOONSEL_SCREEN_SHOWN times_shown=2 mask=7",
                                        "event CARTOONSEL_CARTOON_PRESSED cartoon_id=2 mask=2"}),
              events.events);
    EXPECT_EQ((std::vector<int>{AD_SYSTEM_EVENT_CARTOONS_OPENED, AD_SYSTEM_EVENT_CARTOONS_OPENED}), adEvents);
    // Counts exact matches, one for each opening, so other sounds recorded in between do not
    // disturb the result.
    EXPECT_EQ(2, std::count(sounds->calls.begin(), sounds->calls.end(), "stop music"));
}

TEST_F(CartoonsScreen, ThePagesReportsAreTakenOnePerFrame)
{
    setStandardList();
    CartoonsController* screen = open(-1);
    frames(screen, 0.6f);
    BaseElement* spinner = find(screen, "TP");
    BaseElement* offline = find(screen, "TO");
    ASSERT_TRUE(spinner->isEnabled());
    // Both reports arrive within the same frame. Were they taken together, the spinner would stop
    // and the offline picture appear in one update, and the state between them could not be seen.
    screen->onThumbnailLoaded();
    screen->onThumbnailFailed();
    EXPECT_EQ(2u, screen->queuedThumbnailEvents());
    screen->update(kStep);
    EXPECT_FALSE(spinner->isEnabled());
    EXPECT_FALSE(offline->visible) << "loaded: only the spinner stops";
    EXPECT_EQ(1u, screen->queuedThumbnailEvents());
    screen->update(kStep);
    EXPECT_TRUE(offline->visible);
    EXPECT_TRUE(offline->getTouchModeValue(YTOUCH_TOUCHABLE));
    EXPECT_EQ(0u, screen->queuedThumbnailEvents());
    // The offline picture does nothing but click when tapped.
    sounds->calls.clear();
    // The recorded calls were cleared just before, so the single call counted next comes from this
    // tap. The current episode must stay 1, as this id is not an episode's.
    screen->onButtonPressed(CartoonsController::BUTTON_OFFLINE);
    EXPECT_EQ(1u, sounds->calls.size());
    EXPECT_EQ(1, screen->getCurrentEpisode());
}

TEST_F(CartoonsScreen, AFilmAddressThePageRefusesShowsTheOfflinePicture)
{
    // The address is not empty, so the episode counts as playable and is chosen. The refusal comes
    // later, when the page is asked to show it.
    setList(episode("EP#1_WD_a", 1, "javascript:alert(1)") + episode("EP#2_WD_a", 2, "http://127.0.0.1:9/2.mp4"));
    CartoonsController* screen = open(-1);
    // Half a second makes the episode current; the two further frames leave room for the refusal
    // to reach the offline picture and the spinner.
    frames(screen, 0.5f + 2 * kStep);
    ASSERT_EQ(1, screen->getCurrentEpisode());
    EXPECT_FALSE(EpisodePlayerProxy::shared()->isShown());
    EXPECT_TRUE(find(screen, "TO")->visible);
    EXPECT_FALSE(find(screen, "TP")->isEnabled());
    EXPECT_TRUE(button(screen, 1)->getChildWithName(S("EXM"))->isEnabled()) << "not watched";
    EXPECT_FALSE(preferences->getBooleanForKey(watchedKey(1)));

    // Another episode's page goes over the holder, inside the screen's view.
    screen->onButtonPressed(CartoonsController::BUTTON_EPISODE + 2);
    BaseElement* page = EpisodePlayerProxy::shared()->getView();
    ASSERT_NE(nullptr, page);
    // The page's view comes from a shared proxy and is put into the active view while it shows.
    // Leaving must take it out again, which the null parent at the end checks.
    EXPECT_EQ(screen->activeView(), page->parent);
    screen->deactivate();
    EXPECT_FALSE(EpisodePlayerProxy::shared()->isShown()) << "leaving hides the page";
    EXPECT_EQ(nullptr, page->parent);
}

TEST_F(CartoonsScreen, WithNoEpisodesNothingMoves)
{
    // The one episode has a film, but its number 100 keeps it out of the row, so the list is not
    // empty while the strip is.
    setList(episode("EP#1_WD_a", 100, "http://v.test/h.mp4"));
    CartoonsController* screen = open(0);
    EXPECT_EQ(-1, screen->getSelected());
    EXPECT_EQ(0, screen->getStartScroll());
    // A full second goes well past the half second at which an episode would become current, so
    // nothing is merely late here.
    frames(screen, 1.0f);
    EXPECT_EQ(-1, screen->getCurrentEpisode());
    EXPECT_EQ(0, screen->getContent()->x);
    EXPECT_EQ(0, dynamic_cast<HBox*>(find(screen, "CIC"))->childrenCount());
}

TEST_F(CartoonsScreen, WithoutPlayableEpisodesTheFirstOneStillShowsItsTitle)
{
    setList(episode("EP#1_WD_a", 1, "") + episode("EP#2_WD_a", 2, ""));
    CartoonsController* screen = open(-1);
    // The chosen episode and the current one are separate values. With no film to play the choice
    // stays -1, yet after half a second the first episode becomes current so that the title is
    // filled in. No page is shown for it.
    EXPECT_EQ(-1, screen->getSelected());
    frames(screen, 0.6f);
    EXPECT_EQ(1, screen->getCurrentEpisode());
    EXPECT_EQ("Episode 1", title(screen));
    EXPECT_FALSE(EpisodePlayerProxy::shared()->isShown());
}

TEST_F(CartoonsScreen, NumbersOutsideTheButtonsRangeGetNoButtonAndTheirIdsDoNothing)
{
    // The numbers sit on both sides of the range: 0 and 8999 get buttons, -5 and 9000 do not. With
    // a base of 1000 the accepted ids run from 1000 to 9999.
    setList(episode("EP#1_WD_a", -5, "http://v.test/a.mp4") + episode("EP#2_WD_a", 9000, "http://v.test/b.mp4") +
            episode("EP#3_WD_a", 0, "http://v.test/c.mp4") + episode("EP#4_WD_a", 8999, "http://v.test/d.mp4"));
    CartoonsController* screen = open(-1);
    HBox* row = dynamic_cast<HBox*>(find(screen, "CIC"));
    ASSERT_EQ(2, row->childrenCount());
    EXPECT_NE(nullptr, button(screen, 0));
    EXPECT_NE(nullptr, button(screen, 8999));
    // Zero is a proper episode number, so a missing choice has to be tested as -1 and not as zero
    // or less.
    EXPECT_EQ(0, screen->getSelected());
    frames(screen, 0.6f);
    // 1000 + 9000 and 1000 - 5 land nowhere; the current episode stays.
    for (int id : {10000, 995, -1000, 9000})
        screen->onButtonPressed(id);
    EXPECT_EQ(0, screen->getCurrentEpisode());
    // No child became active either, so none of the four ids was taken for another button that
    // opens something.
    EXPECT_EQ(nullptr, screen->activeChild());
    screen->onButtonPressed(CartoonsController::BUTTON_EPISODE + 8999);
    EXPECT_EQ(8999, screen->getCurrentEpisode());
}

TEST_F(CartoonsScreen, TheBackActionHidesAPopupFirstAndTheSameEpisodeShowsAgainAfterIt)
{
    setStandardList();
    // Pack 3 opens episode 4, while the menu would choose 1 with nothing watched. The check after
    // the popup can therefore tell the same episode from a fresh choice.
    CartoonsController* screen = open(3);
    frames(screen, 0.6f);
    ASSERT_EQ(4, screen->getCurrentEpisode());
    EXPECT_EQ(screen, EpisodePlayerProxy::shared()->getDelegate());

    VRLPopup* popup = VRLPopup::allocAndAutorelease()->initWithHeight(300);
    popup->setName(S("popup"));
    popup->delegate = screen;
    popup->showPopupInView(screen->activeView());
    frames(screen, 1.0f);
    // The back action reports true as soon as it is handled. The popup needs further frames to go,
    // so its absence is checked after another second.
    EXPECT_TRUE(screen->backButtonPressed());
    frames(screen, 1.0f);
    EXPECT_EQ(nullptr, screen->activeView()->getChildWithName(S("popup"))) << "the popup went";
    EXPECT_EQ(4, screen->getCurrentEpisode()) << "the same episode again";
    EXPECT_EQ(std::vector<int>{4}, selectedButtons(screen));
    EXPECT_EQ(screen, EpisodePlayerProxy::shared()->getDelegate()) << "the screen stays";

    // Now the back action leaves, and the page loses its delegate at once.
    EXPECT_TRUE(screen->backButtonPressed());
    // A further press while the screen is already leaving still counts as handled. No frame runs
    // before the next check, so the delegate must be cleared by the back action itself.
    EXPECT_TRUE(screen->backButtonPressed());
    EXPECT_EQ(nullptr, EpisodePlayerProxy::shared()->getDelegate());
}

TEST_F(CartoonsScreen, AfterALaunchFromALocalNotificationItLeavesAtItsFirstFrame)
{
    setStandardList();
    // Set before the screen opens and switched off again at the end of the test.
    preferences->setLocalNotificationActivated(true);
    CartoonsController* screen = open(-1);
    // Opening still makes the screen the delegate, so the null seen later must come from the
    // frames and not from a screen that never registered.
    EXPECT_EQ(screen, EpisodePlayerProxy::shared()->getDelegate());
    frames(screen, 1.0f);
    EXPECT_EQ(nullptr, EpisodePlayerProxy::shared()->getDelegate()) << "on its way out";
    EXPECT_EQ(-1, screen->getCurrentEpisode()) << "no page was shown";
    preferences->setLocalNotificationActivated(false);
}

TEST_F(CartoonsScreen, ThePromotionServicesMakeItForTheMenuAndForAPack)
{
    MainPromoServices promotion(nullptr);
    // This test uses the shared list and not the fixture's. What it holds is not set here, so the
    // expected preselection is worked out from the same list instead of being written as a number.
    EpisodeListManager* shared = EpisodeListManager::sharedELM();
    for (int pack : {-1, 0, 8}) {
        SCOPED_TRACE(pack);
        ViewController* made = promotion.createCartoonsScreen(nullptr, pack);
        auto* screen = dynamic_cast<CartoonsController*>(made);
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(cartoonPreselection(shared->episodes(), shared->getEpisodeForPack(pack)), screen->getPreselection());
        EXPECT_EQ(CartoonsController::STATE_INACTIVE, screen->state) << "the caller adds and activates it";
        // Made without open(), so TearDown does not know this screen and it has to be released
        // here.
        made->release();
    }
}

} // namespace
