// The main menu: its title view and what play does on a fresh game and after it; the daily gift
// shown as view 1 before the title, its end honouring the period; the first-run gift; the
// challenge status opened by --show; a gift of the rewards network reaching its counters; and the
// root's hand-over, which waits for the first configuration fetch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/media/MovieMgr.h"
#include "graphics/app/Application.h"
#include "platform/host/Trace.h"
#include "screens/LevelSelectController.h"
#include "play/DailyRewardScreen.h"
#include "progress/DailyRewardServerConfig.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/widgets/Button.h"
#include "play/ChallengeStatusPopup.h"
#include "progress/Loader.h"
#include "progress/Rewards.h"
#include "progress/ServerConfigManager.h"
#include "screens/MainRootController.h"
#include "screens/MenuController.h"
#include "screens/PromoServices.h"
#include "support/GlobalServices.h"
#include "support/RecordingSoundMgr.h"
#include "support/SaveDataFixture.h"
#include "support/TestResources.h"
#include "platform/system/Alerts.h"
#include "progress/EventLogger.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/timeline/Timeline.h"
#include "math/Pcg32.h"
#include "framework/Preferences.h"
#include "graphics/widgets/VRLPopup.h"
#include "platform/host/TerminationSignal.h"
#include <functional>

namespace {

// Returns the document's own root node. The callers hand it straight to the configuration and keep
// no pointer to it.
XMLNode* parsed(const std::string& text)
{
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(text.data(), static_cast<int>(text.size())));
    return document->root;
}

// The lists go in as raw markup and so must be well formed. For example, ticket "t2" and 1 period
// give a gift_period with time_ticket="t2" and periods_passed="1", followed by the lists.
std::string configWith(const char* ticket, int periods, const char* lists)
{
    return std::string("<config><gift_period time_ticket=\"") + ticket + "\" periods_passed=\"" +
           std::to_string(periods) + "\"/><vrl_wendrift_daily_gift>" + lists + "</vrl_wendrift_daily_gift></config>";
}

// Both lists hold the same gift, so a picked box gives two superpowers whichever list it draws on.
const char* const LISTS = "<small_gift><gift type=\"superpower\" amount=\"2\"/></small_gift>"
                          "<big_gift><gift type=\"superpower\" amount=\"2\"/></big_gift>";

// Builds a menu without a parent over test resources, recorded sounds and fresh save data. Tests
// that need to hear the menu's end build a second one under a root with MenuUnderRoot.
class MainMenu : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        // The services come before the menu because initWithParent builds the title view from
        // them.
        services.setResourceMgr(testsupport::TestResources::alloc());
        sounds = services.setSoundMgr(testsupport::RecordingSoundMgr::alloc());
        services.mapScreen(640, 960);
        host = MenuController::alloc();
        host->initWithParent(nullptr);
    }
    void TearDown() override
    {
        host->release();
        // The configuration is one instance for the whole process. Without dropping its reward and
        // ticket, the next test would begin with this one's gift.
        DailyRewardServerConfig* config = DailyRewardServerConfig::instance();
        releaseAndClear(config->reward);
        releaseAndClear(config->timeTicket);
        SaveDataTest::TearDown();
    }
    // The configuration's first document stores its ticket; the second names a new period.
    void configure(const char* lists)
    {
        // Feeds the handler for server answers directly, so no network is involved. After the
        // second call the gift is due under ticket t2, while t2 is stored only with the grant.
        DailyRewardServerConfig::instance()->onXmlLoadedFromServer(parsed(configWith("t1", 3, lists)));
        DailyRewardServerConfig::instance()->onXmlLoadedFromServer(parsed(configWith("t2", 1, lists)));
    }
    // Null both when view 1 does not exist and when it is something other than the gift screen.
    DailyRewardScreen* giftScreen() { return dynamic_cast<DailyRewardScreen*>(host->getView(1)); }
    std::string storedTicket()
    {
        // An unset key gives null, turned into "" so that callers can compare text.
        YString* t = preferences->getStringForKey(YString::createWithAscii("DAILY_SPIN_TICKET", -1));
        return t ? t->asUtf8() : "";
    }

    testsupport::GlobalServices services;
    testsupport::RecordingSoundMgr* sounds = nullptr;
    MenuController* host = nullptr;
};

// The menu's end and the level it chose, as the root hears them.
class RecordingRoot : public MainRootController {
public:
    Y_OBJECT_ALLOC(RecordingRoot)
    std::vector<std::string> ended; // "child pack:level"
    int trackingSetUps = 0;
    // Other children keep the root's real handling. For the menu the call goes past
    // MainRootController to ViewController, so the child is still ended properly but the root does
    // not go on to start a level.
    void onChildDeactivated(int id) override
    {
        if (id != ROOT_CHILD_MENU) {
            MainRootController::onChildDeactivated(id);
            return;
        }
        ViewController::onChildDeactivated(id);
        // For example "2 0:0" is child 2, the menu, ending with pack 0 and level 0 chosen.
        ended.push_back(std::to_string(id) + " " + std::to_string(packToPlay) + ":" + std::to_string(levelToPlay));
    }
    // Counted instead of run, so the hand-over test can tell that tracking starts once the wait is
    // over, and once.
    void setupTracking() override { ++trackingSetUps; }
    void updatePushToken() override {}
};

// Replaces what would lead away from the menu with counters. refreshCounters and showLevelSelect
// do nothing more, whereas deactivate still does its real work.
class RecordingMenu : public MenuController {
public:
    Y_OBJECT_ALLOC(RecordingMenu)
    int refreshes = 0;
    int levelSelects = 0;
    int deactivations = 0;
    // Without the application's root the request is carried out at once.
    void deactivate() override
    {
        ++deactivations;
        MenuController::deactivate();
        deactivateImmediately();
    }
    void refreshCounters() override { ++refreshes; }
    // Hides the real method from calls made through the menu. A test that wants the real one names
    // it as MenuController::showLevelSelect.
    void showLevelSelect(bool, bool) override { ++levelSelects; }
};

TEST_F(MainMenu, ADueGiftComesFirstAndItsEndBringsTheMenu)
{
    configure(LISTS);
    DailyReward* reward = DailyRewardServerConfig::instance()->getReward();
    // Checks the premise first, so that a failure further down points at the menu and not at the
    // configuration.
    ASSERT_TRUE(reward && reward->shouldShowPopup());
    host->activate();
    ASSERT_EQ(1, host->activeViewID);
    DailyRewardScreen* screen = giftScreen();
    ASSERT_NE(nullptr, screen);
    // Read after the activation, so that anything activation itself grants stays out of the
    // difference.
    const int before = preferences->getSPCount();

    // Runs until the boxes can be picked, with a limit of 600 frames (10 s) so that a screen that
    // gets stuck fails instead of hanging.
    for (int frame = 0; frame < 600 && !screen->boxesPickable; ++frame)
        screen->update(1.0f / 60);
    ASSERT_TRUE(screen->boxesPickable);
    screen->onButtonPressed(0);
    // The grant is made at the press itself, before a further frame runs.
    EXPECT_EQ(before + 2, preferences->getSPCount());
    EXPECT_EQ("t2", storedTicket()) << "the period is stored with the grant";
    // Only the screen is advanced, up to 20 s. It has to end by itself and bring its host back to
    // the title.
    for (int frame = 0; frame < 1200 && host->activeViewID == 1; ++frame)
        screen->update(1.0f / 60);

    EXPECT_EQ(0, host->activeViewID);
    EXPECT_FALSE(reward->shouldShowPopup());
    EXPECT_EQ("t2", storedTicket());
    // Back from elsewhere: the same period is not offered again.
    host->activate();
    EXPECT_EQ(0, host->activeViewID);
}

TEST_F(MainMenu, NoScreenForAnIncompleteOrMissingReward)
{
    // No configuration has arrived, so there is no reward to offer.
    host->activate();
    EXPECT_EQ(0, host->activeViewID);
    EXPECT_EQ(nullptr, giftScreen());

    // The period is due but big_gift is empty. One missing list is enough to skip the screen, and
    // the reward stays due for a later, complete configuration.
    configure("<small_gift><gift type=\"superpower\" amount=\"2\"/></small_gift><big_gift/>");
    host->activate();
    EXPECT_EQ(0, host->activeViewID);
    EXPECT_EQ(nullptr, giftScreen());
    EXPECT_TRUE(DailyRewardServerConfig::instance()->getReward()->shouldShowPopup()) << "the due flag is kept";
}

TEST_F(MainMenu, TheFirstRunGivesTwoSuperpowersOnce)
{
    const int before = preferences->getSPCount();
    host->activate();
    EXPECT_EQ(before + 2, preferences->getSPCount());
    host->activate();
    EXPECT_EQ(before + 2, preferences->getSPCount());
    // Goes back to the stored data, so the third activation finds the gift already marked as
    // given.
    restart();
    host->activate();
    EXPECT_EQ(before + 2, preferences->getSPCount());
}

TEST_F(MainMenu, TheTitleViewHoldsItsBackgroundTopImageAndThreeButtons)
{
    View* title = host->getView(MenuController::VIEW_TITLE);
    ASSERT_NE(nullptr, title);
    struct Element {
        BaseElement* element;
        const char* name;
        int id; // -1: not a button
    };
    // The position in this table is the position among the title's children, so it also fixes the
    // drawing order. Rows without a name are pictures and skip the button checks.
    const Element expected[] = {{host->background, nullptr, -1},
                                {host->topImage, nullptr, -1},
                                {host->playButton, "playButton", MenuController::BUTTON_PLAY},
                                {host->settingsButton, "settingsButton", MenuController::BUTTON_SETTINGS},
                                {host->cartoonsButton, "watchCartoonsButton", MenuController::BUTTON_CARTOONS}};
    // Then the rays; the logo only with its animation loaded.
    ASSERT_EQ(6, title->childrenCount());
    // Index 5 follows the five rows above and makes up the six children. The logo is null because
    // this fixture has put no animation in the resources.
    EXPECT_EQ(host->rays, title->getChild(5));
    EXPECT_EQ(nullptr, host->logo);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].element, title->getChild(i)) << "children in the title's order";
        if (expected[i].name) {
            ASSERT_NE(nullptr, title->getChild(i)->name);
            EXPECT_EQ(expected[i].name, title->getChild(i)->name->asUtf8());
            auto* button = dynamic_cast<Button*>(title->getChild(i));
            ASSERT_NE(nullptr, button);
            EXPECT_EQ(expected[i].id, button->buttonID);
            // The delegate decides where a press goes, so it must be this menu.
            EXPECT_EQ(host, button->delegate);
        }
    }
    // With no gift due, activation goes straight to the title.
    host->activate();
    EXPECT_EQ(MenuController::VIEW_TITLE, host->activeViewID);
}

// The films asked for, by name; the test ends each when it likes.
class RecordingMovies : public MovieMgr {
public:
    Y_OBJECT_ALLOC(RecordingMovies)
    std::vector<std::string> played;
    // Nothing is played and nothing ends by itself: the menu stays waiting until the test calls
    // finish().
    void playURL(YString* name) override { played.push_back(name ? name->asUtf8() : ""); }
    // Needs a film asked for before, as it reports the last name played. The assertion leaves just
    // this helper, so callers check the outcome themselves.
    void finish()
    {
        ASSERT_NE(nullptr, delegate);
        delegate->moviePlaybackFinished(YString::createWithAscii(played.back().c_str(), -1));
    }
};

// A menu under a root that hears its end, its title view on screen.
struct MenuUnderRoot {
    // The promotion services go in before the menu is made, because the menu asks them for its
    // curtain and interstitial while its title is being built and shown.
    explicit MenuUnderRoot(std::unique_ptr<PromoServices> promo = nullptr)
    {
        root = RecordingRoot::alloc();
        root->initWithParent(nullptr);
        if (promo)
            root->setPromoServices(std::move(promo));
        menu = RecordingMenu::alloc();
        menu->initWithParent(root);
        root->addChildwithID(menu, MainRootController::ROOT_CHILD_MENU);
        // The root holds the child from here on, so releasing the root in the destructor takes the
        // menu with it.
        menu->release();
        root->activateChild(MainRootController::ROOT_CHILD_MENU);
    }
    ~MenuUnderRoot() { root->release(); }
    void frames(float seconds)
    {
        // Advances the menu alone, not the root, in steps of 1/60 s. A time of 0.1 s comes to
        // about six steps.
        for (float t = 0; t < seconds; t += 1.0f / 60)
            menu->update(1.0f / 60);
    }
    // Null when no cover is in the title view, which tests use both for its presence and for its
    // removal.
    BaseElement* cover() { return menu->getView(0)->getChildWithName(YString::createWithAscii("blackViewVideo", -1)); }
    RecordingRoot* root;
    RecordingMenu* menu;
};

// Allows 0.001 per component, since these colours are the result of a running animation.
bool sameColour(RGBAColor a, RGBAColor b)
{
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f &&
           std::fabs(a.a - b.a) < 1e-3f;
}

TEST_F(MainMenu, PlayOnAFreshGamePlaysTheIntroThenTheFirstLevelAndOtherwiseOpensTheLevelSelect)
{
    // The recorder replaces the film player for the three cases, so its list is emptied at the
    // start of each.
    RecordingMovies* movies = services.setMovieMgr(RecordingMovies::alloc());
    movies->init();
    struct Case {
        const char* what;
        int lastPack, lastLevel;
        bool completed;
        bool intro;
    };
    // The intro needs both conditions: last level 0:0 and a game not yet completed. The third row
    // has the level but not the second condition, and opens the level select.
    const Case cases[] = {{"fresh game", 0, 0, false, true},
                          {"a later level", 2, 5, false, false},
                          {"completed, back at the first level", 0, 0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        movies->played.clear();
        preferences->setLastPlayedLevel(c.lastPack, c.lastLevel);
        preferences->setGameCompleted(c.completed);
        // Built after the preferences are set and gone at the end of the pass, so no menu carries
        // over into the next case.
        MenuUnderRoot m;
        m.menu->onButtonPressed(MenuController::BUTTON_PLAY);
        if (!c.intro) {
            EXPECT_TRUE(m.root->ended.empty());
            EXPECT_EQ(1, m.menu->levelSelects);
            EXPECT_TRUE(movies->played.empty());
            // Folds pack and level into one number for a single check: 2 and 5 give 205.
            EXPECT_EQ(c.lastPack * 100 + c.lastLevel, m.root->packToPlay * 100 + m.root->levelToPlay);
            continue;
        }
        EXPECT_FALSE(m.menu->touchesEnabled) << "no taps on the way out";
        // More presses in the same frame: one action.
        m.menu->onButtonPressed(MenuController::BUTTON_PLAY);
        m.menu->onButtonPressed(MenuController::BUTTON_SETTINGS);
        // Eight children in all: the six of a title without a logo, plus two covers. A second or
        // third accepted press would have added more.
        EXPECT_EQ(1, m.menu->getView(0)->childrenCount() - 7) << "one white cover and one fade";
        ASSERT_NE(nullptr, m.cover());
        EXPECT_TRUE(sameColour(RGBAColor{0, 0, 0, 0}, m.cover()->color)) << "the fade starts from clear black";
        EXPECT_TRUE(movies->played.empty()) << "the film waits for the fade";
        // 0.35 s is enough for the fade to finish, and its end is what asks for the film.
        m.frames(0.35f);
        ASSERT_EQ(1u, movies->played.size());
        EXPECT_TRUE(sameColour(RGBAColor{0, 0, 0, 1}, m.cover()->color));
        // 1.6 s more passes the 1.5 s after which the cover turns from black to white behind the
        // film.
        m.frames(1.6f);
        EXPECT_TRUE(sameColour(RGBAColor{1, 1, 1, 1}, m.cover()->color)) << "white behind the film after 1.5 s";
        EXPECT_TRUE(m.root->ended.empty()) << "the level waits for the film";
        // The end of the film removes the cover and ends the menu, which the root records as "2
        // 0:0".
        movies->finish();
        EXPECT_EQ(nullptr, m.cover());
        ASSERT_EQ(1u, m.root->ended.size());
        EXPECT_EQ("2 0:0", m.root->ended[0]);
        EXPECT_EQ(0, m.menu->levelSelects);
    }
}

TEST_F(MainMenu, TheLogoPlaysAnimationOneFiveToTwentyFiveWholeSecondsAfterTheLastEnded)
{
    // A logo of two one-second animations.
    FlashAnimation* proto = FlashAnimation::create();
    // Two equal timelines, each moving 10 units in one second, so the time an animation takes is
    // known.
    for (int i = 0; i < 2; ++i) {
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
        t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{0, 0}));
        t->addKeyFrame(makePositionKeyFrame(1, TRANSITION_LINEAR, Vector{10, 0}));
        proto->addTimeline(t);
    }
    // Has to be in the resources before the menu below is built, since that is when the logo is
    // looked up.
    dynamic_cast<testsupport::TestResources*>(resourceMgr)->put(27, proto);
    MenuUnderRoot m;
    FlashAnimation* logo = m.menu->logo;
    ASSERT_NE(nullptr, logo);
    // The menu's generator and the local one start from the same seed, so the test can predict the
    // pauses. The seed is set while the first animation still plays, before a pause has been
    // drawn.
    m.menu->logoDraw.seed(5);
    Pcg32 draw(5);

    const float step = 1.0f / 60;
    bool wasPlaying = true; // the first animation plays from the start
    float endedAt = 0;
    int starts = 0;
    // The limit is 120 s. Four rounds at their longest take 4 x (1 + 25) = 104 s, so four starts
    // fit.
    for (int frame = 1; frame < 60 * 120 && starts < 4; ++frame) {
        m.menu->update(step);
        bool playing = false;
        // Looks at the logo's two animations only. The timeline that does the waiting has another
        // index and must not count as playing.
        for (int i : {0, 1})
            playing = playing || (logo->getTimeline(i) && logo->getTimeline(i)->state == TIMELINE_PLAYING);
        const float now = frame * step;
        // The pause is measured from the frame in which playing stops to the frame in which it
        // begins again.
        if (wasPlaying && !playing)
            endedAt = now;
        if (!wasPlaying && playing) {
            ++starts;
            const float pause = now - endedAt;
            // Drawn once per start, in step with the menu. A draw of 0 means 5 s and a draw of 20
            // means 25 s.
            const int expected = 5 + static_cast<int>(draw.uniform(21));
            // Start and end are seen only at whole frames, hence the tolerance of two and a half
            // frames, about 0.04 s.
            EXPECT_NEAR(expected, pause, 2.5f * step) << "start " << starts;
            EXPECT_GE(pause, 5 - 2.5f * step);
            EXPECT_LE(pause, 25 + 2.5f * step);
            EXPECT_EQ(TIMELINE_PLAYING, logo->getTimeline(1)->state) << "animation 1";
        }
        wasPlaying = playing;
    }
    EXPECT_EQ(4, starts);
    // The logo's two animations and one for waiting. A count that grew with each pause would mean
    // old ones are piling up.
    EXPECT_EQ(3, logo->getTimelinesCount()) << "one waiting timeline, replaced each time";
}

TEST_F(MainMenu, AFilmThatCannotPlayEndsAtOnceAndTheLevelStarts)
{
    // The real film player over a bundle without the film.
    services.setMovieMgr(MovieMgr::alloc())->init();
    MenuUnderRoot m;
    m.menu->onButtonPressed(MenuController::BUTTON_PLAY);
    // Long enough for the fade. No finish() follows, so the failed film itself must lead on to the
    // level.
    m.frames(0.4f);
    ASSERT_EQ(1u, m.root->ended.size());
    EXPECT_EQ("2 0:0", m.root->ended[0]);
}

TEST_F(MainMenu, AMenuThatGoesDuringTheFadeBeforeTheIntroLeavesNothingBehind)
{
    // The program ends (or the menu is dropped) while the cover fades in: no film starts, and
    // nothing the fade was to start the film with is left behind (LeakSanitizer names it).
    RecordingMovies* movies = services.setMovieMgr(RecordingMovies::alloc());
    movies->init();
    {
        // The inner block ends this menu while its fade is still running, after 0.1 s.
        MenuUnderRoot m;
        m.menu->onButtonPressed(MenuController::BUTTON_PLAY);
        m.frames(0.1f);
        // Makes sure the fade really was under way when the block ends.
        ASSERT_NE(nullptr, m.cover());
    }
    EXPECT_TRUE(movies->played.empty());
}

TEST_F(MainMenu, TheFirstLevelFromTheLevelSelectAlwaysPlaysTheIntroOthersStartAtOnce)
{
    RecordingMovies* movies = services.setMovieMgr(RecordingMovies::alloc());
    movies->init();
    // With these values the play button would open the level select, so an intro seen below is due
    // to the chosen level alone.
    preferences->setLastPlayedLevel(3, 4);
    preferences->setGameCompleted(true);
    struct Case {
        int pack, level;
        bool intro;
    };
    // Pack -1 is the level select left without a choice.
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{-1, -1, false}}) {
        SCOPED_TRACE(std::to_string(c.pack) + ":" + std::to_string(c.level));
        movies->played.clear();
        MenuUnderRoot m;
        LevelSelectController* ls = m.menu->levelSelect;
        ASSERT_EQ(ls, m.menu->getChild(MenuController::CHILD_LEVEL_SELECT));
        m.menu->activateChild(MenuController::CHILD_LEVEL_SELECT);
        // Sets the choice directly and ends the controller, which takes the same path back to the
        // menu as a choice made on screen.
        ls->chosenPack = c.pack;
        ls->chosenLevel = c.level;
        ls->deactivateImmediately();
        if (c.pack == -1) {
            EXPECT_TRUE(m.root->ended.empty()) << "back to the title";
            // Going back must not end the menu, so not even a request is counted.
            EXPECT_EQ(0, m.menu->deactivations);
            continue;
        }
        if (!c.intro) {
            EXPECT_TRUE(movies->played.empty());
            ASSERT_EQ(1u, m.root->ended.size());
            EXPECT_EQ("2 1:0", m.root->ended[0]);
            continue;
        }
        // No frame has run since the choice. Here the film does not wait for a fade, unlike after
        // the play button.
        ASSERT_EQ(1u, movies->played.size()) << "black at once, the film at once";
        ASSERT_NE(nullptr, m.cover());
        EXPECT_TRUE(sameColour(RGBAColor{0, 0, 0, 1}, m.cover()->color));
        // The cover still turns white after 1.5 s, as it does on the way from the play button.
        m.frames(1.6f);
        EXPECT_TRUE(sameColour(RGBAColor{1, 1, 1, 1}, m.cover()->color));
        movies->finish();
        ASSERT_EQ(1u, m.root->ended.size());
        EXPECT_EQ("2 0:0", m.root->ended[0]);
    }
}

TEST_F(MainMenu, ShowChallengeOpensTheStatusOnlyWhileAChallengeIsActive)
{
    Rewards* rewards = Rewards::sharedRewards();
    // False comes first, since startChallenge changes the shared rewards and the second pass
    // builds on that.
    for (bool active : {false, true}) {
        SCOPED_TRACE(active);
        if (active)
            rewards->startChallenge(4);
        // Set anew in both passes, because activation uses the request up whether or not a
        // challenge is active.
        host->session().showOnActivation = "challenge";
        host->activate();
        View* title = host->getView(MenuController::VIEW_TITLE);
        bool shown = false;
        // The popup is a child of the title view and is recognised by its type.
        for (int i = 0; i < title->childrenCount(); ++i)
            shown = shown || dynamic_cast<ChallengeStatusPopup*>(title->getChild(i));
        EXPECT_EQ(active, shown);
        EXPECT_EQ("", host->session().showOnActivation) << "opened once";
    }
    // The rewards object is shared, so the challenge is ended before other tests use it.
    rewards->endChallenge();
}

TEST_F(MainMenu, AGiftOfTheRewardsNetworkReachesTheMenusCounters)
{
    RecordingRoot* root = RecordingRoot::alloc();
    root->initWithParent(nullptr);
    RecordingMenu* menu = RecordingMenu::alloc();
    menu->initWithParent(root);
    // The menu is added but not activated: being the root's menu child is enough to be told.
    root->addChildwithID(menu, MainRootController::ROOT_CHILD_MENU);
    menu->release();
    const int before = preferences->getSPCount();
    // Content "sp" with amount 2 adds two superpowers, and one call refreshes the counters once.
    Rewards::sharedRewards()->onContent(YString::createWithAscii("sp", -1), 2);
    EXPECT_EQ(before + 2, preferences->getSPCount());
    EXPECT_EQ(1, menu->refreshes);
    root->release();
    // The rewards object outlives the root, so the root has to take its callback out when it goes.
    EXPECT_FALSE(Rewards::sharedRewards()->refreshCounters) << "a gone root is not called";
}

TEST_F(MainMenu, TheHandOverWaitsForTheFirstConfigurationFetchAtMostItsLimit)
{
    ServerConfigManager* config = ServerConfigManager::instance();
    struct Case {
        const char* what;
        bool answers; // else the wall clock runs out
    };
    for (const Case& c : {Case{"answered", true}, Case{"silent", false}}) {
        SCOPED_TRACE(c.what);
        double now = 100.0;
        RecordingRoot* root = RecordingRoot::alloc();
        root->initWithParent(nullptr);
        // The wait is measured by this clock and not by the tick's step, so the test can pass
        // seconds with two short ticks.
        root->wallClock = [&now] { return now; };
        // A fetch under way, as the root's activation starts it.
        Loader* fetch = Loader::alloc();
        fetch->init();
        // A loader that is set means a fetch under way. Clearing it is how the answered case below
        // reports the end.
        config->loader = fetch;

        root->onChildDeactivated(MainRootController::ROOT_CHILD_STARTUP);
        EXPECT_TRUE(root->waitingForConfig());
        // 1.9 s is just short of the limit. The silent case then adds 0.1 s and reaches 2 s.
        now += 1.9;
        root->performTick(1.0f / 60);
        EXPECT_EQ(nullptr, root->getChild(MainRootController::ROOT_CHILD_MENU)) << "the menu waits";
        EXPECT_EQ(0, root->trackingSetUps);

        // The answered case stays at 1.9 s, so its menu can come only from the finished fetch and
        // not from the time limit.
        if (c.answers)
            releaseAndClear(config->loader);
        else
            now += 0.1;
        root->performTick(1.0f / 60);
        EXPECT_FALSE(root->waitingForConfig());
        ASSERT_NE(nullptr, root->getChild(MainRootController::ROOT_CHILD_MENU));
        EXPECT_EQ(root->getChild(MainRootController::ROOT_CHILD_MENU), root->activeChild());
        // Still one after both ticks: the hand-over runs a single time.
        EXPECT_EQ(1, root->trackingSetUps);
        EXPECT_EQ("play 29 loop 0 volume 1", sounds->calls.back()) << "the menu's music";
        // In the silent case the loader is still set here, and the next pass needs a clean
        // configuration.
        releaseAndClear(config->loader);
        root->release();
    }
    // No fetch under way (no server): straight on.
    RecordingRoot* root = RecordingRoot::alloc();
    root->initWithParent(nullptr);
    // Without a loader the menu is there when this call returns, with no tick in between.
    root->onChildDeactivated(MainRootController::ROOT_CHILD_STARTUP);
    EXPECT_FALSE(root->waitingForConfig());
    EXPECT_EQ(root->getChild(MainRootController::ROOT_CHILD_MENU), root->activeChild());
    root->release();
}

// What the root asks of the promotion library at the hand-over, in its order.
class RecordingPromo : public PromoServices {
public:
    // Keeps a reference to the caller's log, which must live as long as these services are
    // installed.
    explicit RecordingPromo(std::vector<std::string>& log) : log(log) {}
    void setupAdSystem() override { log.push_back("ad policy"); }
    void pushSegmentationData() override { log.push_back("segmentation"); }
    void checkCrossPromotion() override { log.push_back("cross-promotion"); }
    void requestOutsideProvider(int location) override { log.push_back("outside " + std::to_string(location)); }
    std::vector<std::string>& log;
};

TEST_F(MainMenu, TheHandOverAsksThePromotionServicesInOrder)
{
    std::vector<std::string> log;
    RecordingRoot* root = RecordingRoot::alloc();
    root->initWithParent(nullptr);
    root->setPromoServices(std::make_unique<RecordingPromo>(log));
    root->onChildDeactivated(MainRootController::ROOT_CHILD_STARTUP);
    // Compared as a whole, so order and number of calls both count. The request for location 5
    // comes before the advertising policy.
    const std::vector<std::string> expected = {"outside 5", "ad policy", "segmentation", "cross-promotion"};
    EXPECT_EQ(expected, log);
    // None installed: the default, which does nothing.
    root->setPromoServices(nullptr);
    // Callers may use promo() without a null check even after null was installed. The log stays as
    // it was, since the recorder is no longer the one asked.
    ASSERT_NE(nullptr, root->promo());
    root->promo()->checkCrossPromotion();
    EXPECT_EQ(expected, log);
    root->release();
}

// The promotion services as the menu sees them: a curtain, the interstitial's gates, episodes and a
// cartoons screen, each recorded.
class MenuPromo : public PromoServices {
public:
    // Gives a curtain for location 0 alone and remembers it without owning it. A request for
    // another location resets the pointer to null.
    BaseElement* createCurtainPromo(int location) override
    {
        curtain = location == 0 ? BaseElement::create() : nullptr;
        return curtain;
    }
    // True only if the given element is the curtain and it was open. The open flag is cleared
    // whatever the answer, so a second request returns false.
    bool closeCurtainIfOpen(BaseElement* promo) override
    {
        const bool was = promo == curtain && curtainOpen;
        curtainOpen = false;
        return was;
    }
    // Answers for location 2 alone, so a menu asking under another location gets 0 and shows no
    // interstitial.
    int interstitialSessions(int location) override { return location == 2 ? sessions : 0; }
    int interstitialAfterLevels(int) override { return afterLevels; }
    BaseElement* createInterstitial(int) override { return BaseElement::create(); }
    void closeInterstitial(BaseElement*) override { ++interstitialCloses; }
    // Follows the ownership of the other controllers here: the screen is returned with the
    // reference from alloc, and the view is held by the screen once added.
    ViewController* createCartoonsScreen(ViewController* parent, int pack) override
    {
        ViewController* screen = ViewController::alloc();
        screen->initWithParent(parent);
        View* view = View::alloc()->initFullscreen();
        screen->addViewwithID(view, 0);
        view->release();
        return screen;
    }
    int episodeCount() override { return episodes; }
    bool isThereUnwatchedEpisode() override { return unwatched; }

    BaseElement* curtain = nullptr;
    bool curtainOpen = false;
    int sessions = 0;
    int afterLevels = 0;
    int interstitialCloses = 0;
    int episodes = 0;
    bool unwatched = false;
};

// Counts the hide requests it gets.
class CountingPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(CountingPopup)
    int hides = 0;
    // The real hiding still runs after the count, so the popup closes as it would in the game.
    void hidePopup() override
    {
        ++hides;
        VRLPopup::hidePopup();
    }
};

class MenuWithPromo : public MainMenu {
protected:
    void SetUp() override
    {
        MainMenu::SetUp();
        fresh();
    }
    // A new menu over new promotion services.
    void fresh(int sessions = 0)
    {
        // The old menu and root go before the new ones are built, so two menus do not exist side
        // by side.
        m.reset();
        auto services = std::make_unique<MenuPromo>();
        // Must be set before MenuUnderRoot is made, as the interstitial is decided when the title
        // first shows.
        services->sessions = sessions;
        // Points into services the root owns. The next fresh() replaces it, so a copy taken
        // earlier is no longer valid.
        promo = services.get();
        m = std::make_unique<MenuUnderRoot>(std::move(services));
    }
    void TearDown() override
    {
        // The menu and its root must go before the base class takes the services and save data
        // away.
        m.reset();
        MainMenu::TearDown();
    }
    CountingPopup* popupIn(View* view, const char* name)
    {
        // The test holds no reference of its own: the view keeps the popup alive once it is shown.
        CountingPopup* popup = CountingPopup::allocAndAutorelease();
        popup->initWithHeight(100);
        popup->setName(YString::createWithAscii(name, -1));
        popup->showPopupInView(view);
        return popup;
    }
    int taps() const
    {
        int n = 0;
        // Counts entries that begin with either of the two sounds, 359 or 360, whatever the rest
        // of the call says.
        for (const std::string& call : sounds->calls)
            n += call.rfind("play 359", 0) == 0 || call.rfind("play 360", 0) == 0;
        return n;
    }
    MenuPromo* promo = nullptr;
    std::unique_ptr<MenuUnderRoot> m;
};

TEST_F(MenuWithPromo, TheBackKeyTakesTheFirstRuleThatApplies)
{
    struct Case {
        const char* what;
        std::vector<const char*> popups; // in the title view
        bool curtainOpen;
        const char* closed; // the popup hidden, "curtain", "interstitial" or "exit" (the confirmation shown)
        bool tap;
        bool curtainOnTop = false; // the popups fill a place below the curtain, left by one that closed
    };
    // The rows give the order: cartoon popup, popup, then curtain or interstitial by which lies on
    // top, restore popups, and the exit confirmation. With none of them open, the key opens the
    // confirmation. Most rows hold something of lower rank too, so that the choice between them is
    // tested.
    const Case cases[] = {
        {"cartoon popup before popup", {"popup", "cartoon_popup", "restorePopup"}, true, "cartoon_popup", true},
        {"popup before the curtain", {"popup", "restorePopup"}, true, "popup", true},
        {"curtain over the interstitial first", {"interstitial", "restorePopup"}, true, "curtain", false, true},
        {"interstitial over the curtain first", {"interstitial", "restorePopup"}, true, "interstitial", false},
        {"interstitial before the restore popups", {"restoreStatusPopup", "interstitial"}, false, "interstitial",
         false},
        {"restore popup, no tap", {"restorePopup", "exit_confirm_popup"}, false, "restorePopup", false},
        {"restore status popup, no tap", {"restoreStatusPopup"}, false, "restoreStatusPopup", false},
        {"the confirmation closes", {"exit_confirm_popup"}, false, "exit_confirm_popup", true},
        {"nothing open: the confirmation", {}, false, "exit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        View* title = m->menu->getView(0);
        BaseElement* curtain = promo->curtain;
        // An extra reference, because taking the curtain out of the view could otherwise free it
        // before it is added again.
        curtain->retain();
        // The curtain made with the title lies below whatever is added later. Taking it out now
        // and adding it last puts it on top.
        if (c.curtainOnTop)
            title->removeChild(curtain);
        std::vector<std::pair<std::string, CountingPopup*>> shown;
        for (const char* name : c.popups) {
            // The interstitial is a bare element known by its name. It has no popup to count, so
            // closing it is read from the services instead.
            if (std::string(name) == "interstitial") {
                BaseElement* interstitial = BaseElement::create();
                interstitial->setName(YString::createWithAscii(name, -1));
                title->addChild(interstitial);
            } else {
                shown.emplace_back(name, popupIn(title, name));
            }
        }
        if (c.curtainOnTop)
            title->addChild(curtain);
        curtain->release();
        promo->curtainOpen = c.curtainOpen;
        // Drops the sounds of opening the popups, so that taps() counts the key press alone.
        sounds->calls.clear();

        EXPECT_TRUE(m->menu->backButtonPressed());
        for (auto& [name, popup] : shown)
            EXPECT_EQ(name == c.closed ? 1 : 0, popup->hides) << name;
        // True only when the curtain was open before the press and is closed after it.
        EXPECT_EQ(std::string(c.closed) == "curtain", c.curtainOpen && !promo->curtainOpen);
        EXPECT_EQ(std::string(c.closed) == "interstitial" ? 1 : 0, promo->interstitialCloses);
        BaseElement* confirm = title->getChildWithName(YString::createWithAscii("exit_confirm_popup", -1));
        // Tells a confirmation the menu has just opened from one the row itself put there. Only
        // the former counts as "exit".
        bool ours = false;
        for (auto& entry : shown)
            ours = ours || entry.second == confirm;
        EXPECT_EQ(std::string(c.closed) == "exit", confirm && !ours) << "a confirmation shown";
        EXPECT_EQ(c.tap ? 1 : 0, taps());
    }
}

TEST_F(MenuWithPromo, TheExitConfirmationOpensClosesAndItsExitButtonEndsTheProgram)
{
    View* title = m->menu->getView(0);
    const YString* name = YString::createWithAscii("exit_confirm_popup", -1);
    m->menu->backButtonPressed();
    auto* popup = dynamic_cast<VRLPopup*>(title->getChildWithName(name));
    ASSERT_NE(nullptr, popup);
    // Its two buttons: exit (4) above stay (5), the menu their delegate.
    std::vector<int> ids;
    // Walks the popup's whole tree, so the order of ids is the order of the buttons in it. A
    // std::function is used because the lambda has to call itself by name.
    std::function<void(BaseElement*)> collect = [&](BaseElement* e) {
        if (auto* b = dynamic_cast<Button*>(e); b && b->delegate == m->menu)
            ids.push_back(b->buttonID);
        for (int i = 0; i < e->childrenCount(); ++i)
            collect(e->getChild(i));
    };
    collect(popup);
    EXPECT_EQ((std::vector<int>{4, 5}), ids);

    // Stay closes it; back opens it again.
    m->menu->onButtonPressed(MenuController::BUTTON_STAY);
    // Closing is animated, so the popup is still in the view until some time has passed.
    m->frames(2);
    EXPECT_EQ(nullptr, title->getChildWithName(name));
    m->menu->backButtonPressed();
    ASSERT_NE(nullptr, title->getChildWithName(name));

    // The request is a flag for the whole process, cleared before the press and again at the end
    // for the tests that follow.
    platform::setTerminationRequested(false);
    m->menu->onButtonPressed(MenuController::BUTTON_EXIT);
    EXPECT_TRUE(platform::terminationRequested()) << "the program ends as closing the window does";
    EXPECT_EQ(0, platform::requestedExitStatus());
    EXPECT_NE(nullptr, title->getChildWithName(name)) << "the popup stays";
    platform::setTerminationRequested(false);
}

TEST_F(MenuWithPromo, TheHouseInterstitialFollowsTheLaunchCountOnTheFirstTitleViewOnly)
{
    struct Case {
        int sessions;
        std::vector<int> launches; // those of 1..9 that show it
    };
    // With an interval n it shows at launch 2 and every n launches after: 3 gives 2, 5 and 8, and
    // 1 gives each launch from 2 on. An interval of 0 turns it off.
    for (const Case& c : {Case{1, {2, 3, 4, 5, 6, 7, 8, 9}}, Case{3, {2, 5, 8}}, Case{0, {}}}) {
        SCOPED_TRACE(c.sessions);
        std::vector<int> shown;
        for (int launch = 1; launch <= 9; ++launch) {
            // A new root: a new run.
            preferences->setIntForKey(launch, PREFS_LAUNCHES_COUNT, false);
            fresh(c.sessions);
            const YString* name = YString::createWithAscii("interstitial", -1);
            View* title = m->menu->getView(0);
            if (title->getChildWithName(name))
                shown.push_back(launch);
            // Back from a child: not again in this process.
            title->removeChild(title->getChildWithName(name));
            // Showing the title again under the same root must not bring it back, even at a launch
            // that was due.
            m->menu->showView(0);
            EXPECT_EQ(nullptr, title->getChildWithName(name)) << launch;
        }
        EXPECT_EQ(c.launches, shown);
    }
}

TEST_F(MenuWithPromo, ALeftOverCartoonPopupShowsAgainOnlyWithAnUnwatchedEpisode)
{
    const YString* name = YString::createWithAscii("cartoon_popup", -1);
    View* title = m->menu->getView(0);
    // The order matters: without an unwatched episode the flag is left set, and the second pass
    // uses it up by showing the popup.
    for (bool unwatched : {false, true}) {
        SCOPED_TRACE(unwatched);
        // The popup left over from earlier, which has to go in both passes.
        BaseElement* left = popupIn(title, "cartoon_popup");
        promo->unwatched = unwatched;
        m->menu->tryToShowNewCartoonPopup();
        BaseElement* now = title->getChildWithName(name);
        EXPECT_NE(left, now) << "the old one is removed";
        EXPECT_EQ(unwatched, now != nullptr);
        EXPECT_EQ(!unwatched, preferences->shouldShowNewCartoonPopup()) << "the flag waits for the popup";
        if (now)
            title->removeChild(now);
    }
    // More episodes in the feed than stored: the popup is due.
    preferences->setCountOfCartoons(2);
    EXPECT_TRUE(MenuController::shouldShowNewCartoonPopup(3));
    EXPECT_EQ(3, preferences->getCountOfCartoons());
}

TEST_F(MenuWithPromo, ReturnsRebuildTheLevelSelectAfterSettingsAndRestartMusicAfterCartoons)
{
    LevelSelectController* first = m->menu->levelSelect;
    // A mark on this object: a rebuilt level select would not have it.
    first->chosenPack = 7;
    // The level select: back, no music.
    m->menu->activateChild(MenuController::CHILD_LEVEL_SELECT);
    sounds->calls.clear();
    first->deactivateImmediately();
    // Either silence or another sound last: returning from the level select leaves the menu music
    // alone.
    EXPECT_TRUE(sounds->calls.empty() || sounds->calls.back().rfind("play 29", 0) != 0);
    EXPECT_EQ(7, m->menu->levelSelect->getPack()) << "the same level select";

    // The cartoons screen: deleted, the menu music again.
    m->menu->openInternalLink(YString::createWithAscii("lk:cartoons", -1));
    ViewController* cartoons = m->menu->getChild(MenuController::CHILD_CARTOONS);
    ASSERT_NE(nullptr, cartoons);
    // Ending the child is enough to have the menu delete it and play its music again.
    cartoons->deactivateImmediately();
    EXPECT_EQ(nullptr, m->menu->getChild(MenuController::CHILD_CARTOONS));
    EXPECT_EQ("play 29 loop 0 volume 1", sounds->calls.back());

    // The settings closed: a new level select before it next shows.
    ViewController* settings = ViewController::alloc();
    // A plain controller under the settings' id will do, since the menu tells its children apart
    // by id when they end.
    settings->initWithParent(m->menu);
    m->menu->addChildwithID(settings, MenuController::CHILD_SETTINGS);
    settings->release();
    m->menu->activateChild(MenuController::CHILD_SETTINGS);
    settings->deactivateImmediately();
    EXPECT_EQ(nullptr, m->menu->getChild(MenuController::CHILD_SETTINGS));
    // The level select is only marked here. The new one is built when it is next shown.
    EXPECT_TRUE(m->menu->rebuildLevelSelect);
    first->chosenPack = 7; // the new one may take the old one's place in memory
    // Names the base class to get past the counting override of RecordingMenu.
    m->menu->MenuController::showLevelSelect(false, false);
    // -1 is the pack of a level select in which nothing has been chosen, whereas the old one would
    // answer 7.
    EXPECT_EQ(-1, m->menu->levelSelect->getPack()) << "a new level select";
    EXPECT_EQ(m->menu->levelSelect, m->menu->getChild(MenuController::CHILD_LEVEL_SELECT));
}

TEST_F(MainMenu, WithoutACartoonsScreenFromThePromotionTheLinkOpensNothing)
{
    MenuUnderRoot m; // the default promotion services: no cartoons screen
    // The default services give no screen, so nothing may be added or activated under the
    // cartoons' id.
    m.menu->openInternalLink(YString::createWithAscii("lk:cartoons", -1));
    EXPECT_EQ(nullptr, m.menu->getChild(MenuController::CHILD_CARTOONS));
    EXPECT_EQ(nullptr, m.menu->activeChild()) << "the menu keeps control";
}

class EventRecorder : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        // One line holds name, parameters and mask, so a single text comparison covers the whole
        // report.
        events.push_back(EventLogger::traceLine(name, params) + " mask=" + std::to_string(mask));
    }
    std::vector<std::string> events;
};

TEST_F(MenuWithPromo, TheInterstitialReportsNameTheLastPlayedLevelAndPackFromTwo)
{
    EventRecorder events;
    EventLogger* before = EventLogger::shared();
    // The recorder is a local object, so the logger in use before is put back once the two reports
    // are made.
    EventLogger::setShared(&events);
    // Pack and level share one number: 3 x 256 + 4 = 772. The reports add 2 to both, which gives
    // pack=5 and level=6.
    preferences->setIntForKey((3 << 8) | 4, YString::createWithAscii("PREFS_LAST_PLAYED_LEVEL", -1), false);
    m->menu->interstitialOpened(12);
    // A link of the game's own opens inside it; the report follows.
    m->menu->interstitialActionPressed(12, YString::createWithAscii("lk:cartoons", -1));
    EventLogger::setShared(before);
    const std::vector<std::string> expected = {
        "event ADS_AD_SHOWN ad_type=interstitial banner_id=12 forced=true level=6 location=mmenu pack=5 mask=7",
        "event ADS_AD_PRESSED ad_type=interstitial banner_id=12 forced=true level=6 location=mmenu pack=5 mask=7"};
    EXPECT_EQ(expected, events.events);
    // The link was followed as well as reported.
    EXPECT_NE(nullptr, m->menu->getChild(MenuController::CHILD_CARTOONS));
}

TEST_F(MenuWithPromo, InternalLinksOpenTheStoreOnlyForDigitIdsAndTheCartoonsByName)
{
    struct Case {
        const char* link;
        const char* store; // the alert's message, "" none
        bool cartoons;
    };
    // An id must be made of digits and must not be empty, and the cartoons link must match to its
    // end. An ordinary web address is not an internal link and does nothing here.
    const Case cases[] = {{"lk:app:12345", "Application 12345", false},
                          {"lk:app:12;x", "", false},
                          {"lk:app:../x", "", false},
                          {"lk:app:", "", false},
                          {"lk:cartoons", "", true},
                          {"lk:cartoonsx", "", false},
                          {"http://example.com", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Alerts are global and a cartoons child would stay in the menu, so both are renewed for
        // each link.
        platform::system::Alerts::clear();
        fresh();
        m->menu->openInternalLink(YString::createWithAscii(c.link, -1));
        const std::vector<platform::system::Alert> alerts = platform::system::Alerts::pending();
        if (*c.store) {
            ASSERT_EQ(1u, alerts.size());
            EXPECT_EQ(c.store, alerts[0].message);
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        // Checked for each row, so a store link must not open the cartoons either.
        EXPECT_EQ(c.cartoons, m->menu->getChild(MenuController::CHILD_CARTOONS) != nullptr);
    }
    platform::system::Alerts::clear();
}

} // namespace
