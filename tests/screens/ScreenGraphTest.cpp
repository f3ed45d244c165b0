// The root's screen graph: where each exit code of the game screen leads, which packs each route
// queues and frees and in what order, when the queued packs start loading, the transitions, the
// pause of a level that loaded while the application was away, and the screen names `--trace`
// says on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/app/View.h"
#include "platform/host/Trace.h"
#include "play/GameController.h"
#include "screens/MainAbstractLoadingController.h"
#include "screens/MapPickerController.h"
#include "screens/MenuEntry.h"
#include "ScreenGraphSupport.h"
#include "support/FixedStep.h"
#include "support/GlobalServices.h"
#include "support/RecordingSoundMgr.h"
#include "support/SaveDataFixture.h"

using namespace screengraph;

namespace {

// Stands in for the real menu: a view controller with one bare view that writes each request made
// through MenuEntry into calls, in order. The root drops the menu when a level is chosen and makes
// another on the way back, so calls starts empty on every return and can be compared whole.
class MenuDouble : public ViewController, public MenuEntry {
public:
    Y_OBJECT_ALLOC(MenuDouble)
    MenuDouble* initWithParent(ViewController* newParent) override
    {
        ViewController::initWithParent(newParent);
        View* view = View::alloc()->initFullscreen();
        addViewwithID(view, 0);
        // The controller keeps the view from here on, so the reference from alloc is given up.
        view->release();
        return this;
    }
    void activate() override
    {
        ViewController::activate();
        showView(0);
    }
    const char* screenName() override { return "menu"; }
    void showLevelSelect(bool endScreen, bool openLevels) override
    {
        // The flags become suffixes, so showLevelSelect(true, false) is recorded as "levelselect
        // end" and showLevelSelect(false, true) as "levelselect open".
        calls.push_back(std::string("levelselect") + (endScreen ? " end" : "") + (openLevels ? " open" : ""));
    }
    void showCartoonController() override { calls.push_back("cartoons"); }
    void logMainMenuShowEvent() override { calls.push_back("mainmenu"); }
    void recreateBanner() override { calls.push_back("banner"); }
    std::vector<std::string> calls;
};

// The root under test. It swaps the real menu for MenuDouble and lets a test finish a fade at will
// instead of ticking through it.
class GraphRoot : public TestRoot {
public:
    Y_OBJECT_ALLOC(GraphRoot)
    // The fade has run its time and been drawn to its end.
    void endTransition()
    {
        // Some routes start no fade at all, so the guard lets tests call this after any step
        // without knowing whether one is running.
        if (inTransition())
            finishTransition();
    }

protected:
    ViewController* newMenuController() override
    {
        MenuDouble* menu = MenuDouble::alloc();
        menu->initWithParent(this);
        return menu;
    }
};

// Drives a real root with recording doubles for resources and sound. The helpers walk the loop
// that the tests share: the menu, the loading screen, the game screen, then back through the
// loading screen. A step that shows another screen may leave a fade running, and endTransition()
// completes it.
class ScreenGraphTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        services.mapScreen(640, 960);
        resources = services.setResourceMgr(RecordingResources::alloc());
        resources->init();
        sounds = services.setSoundMgr(testsupport::RecordingSoundMgr::alloc());
        // The root becomes the application's before initWithParent runs, so anything that looks up
        // Application::root during the set-up finds this one.
        root = GraphRoot::alloc();
        shared = std::make_unique<SharedRoot>(root);
        root->initWithParent(nullptr);
        // The start-up screen's handover would otherwise make the loading screen. The tests skip
        // that screen, and loading() has to return something from the start.
        root->recreateLoadingController();
    }
    void TearDown() override
    {
        // Null when a test has already released the fixture's root to launch its own.
        if (root)
            root->release();
        shared.reset();
        // A sink may capture a local of the test body by reference, so it must not stay installed
        // for the next test.
        platform::trace::setSink(nullptr);
        platform::trace::setEnabled(false);
        SaveDataTest::TearDown();
    }
    MainAbstractLoadingController* loading() { return root->loadingController(); }
    // Null while the root has no menu, which is the normal state from the choice of a level until
    // the loading screen hands back to the menu.
    MenuDouble* menu() { return dynamic_cast<MenuDouble*>(root->getChild(MainRootController::ROOT_CHILD_MENU)); }
    void showMenu()
    {
        // The menu is made when the start-up screen hands over.
        if (!menu())
            root->initMenuController();
        else if (root->activeChild() != menu())
            root->activateChild(MainRootController::ROOT_CHILD_MENU);
        root->endTransition();
    }
    // The loading screen's part ends: it asks to go, and the root's next tick takes it down.
    void finishLoading()
    {
        // deactivate() is just the request here. The tick that carries it out gets a zero time
        // step, so no fade or game time passes with it.
        loading()->deactivate();
        root->performTick(0);
    }
    int menuMusic() const
    {
        // Counts the starts instead of looking for one, so music started twice fails a check that
        // expects 1.
        return static_cast<int>(std::count(sounds->calls.begin(), sounds->calls.end(), "play 29 loop 0 volume 1"));
    }
    // The menu asks for a level; the loading screen comes and ends once its fade is over.
    void playFromMenu(int pack, int level)
    {
        showMenu();
        // The root reads the pack and level while the menu goes down, so both must be set before
        // the menu is deactivated.
        root->packToPlay = pack;
        root->levelToPlay = level;
        menu()->deactivateImmediately();
        root->endTransition();
    }
    void enterLevel(int pack, int level)
    {
        playFromMenu(pack, level);
        finishLoading();
        root->endTransition();
        // A fatal assertion returns from this helper alone, not from the test that called it, and
        // it needs a void function to do so.
        ASSERT_NE(nullptr, root->game());
    }
    void endGame(int code)
    {
        GameController* game = root->game();
        // The root takes the exit code from state when the game screen goes down, so the code is
        // set first. On the routes to the loading screen the game is gone when this returns, and
        // pointers to it are dead.
        game->state = code;
        game->deactivateImmediately();
    }

    testsupport::GlobalServices services;
    RecordingResources* resources = nullptr;
    testsupport::RecordingSoundMgr* sounds = nullptr;
    GraphRoot* root = nullptr;
    std::unique_ptr<SharedRoot> shared;
};

// The whole resource log of a way out to the menu. The menu's pack is queued before the game side
// is freed, and all twelve level packs are freed whichever one was played. There is no "async" at
// the end because the fade is still running when the log is compared.
const std::vector<std::string> GAME_PACKS_FREED = {
    "init",        "load MENU",   "free PACK1",      "free PACK2",         "free PACK3",  "free PACK4",
    "free PACK5",  "free PACK6",  "free PACK7",      "free PACK8",         "free PACK9",  "free PACK10",
    "free PACK11", "free PACK12", "free GAME_COMMON", "free GAME_OPTIONAL",
};

TEST_F(ScreenGraphTest, EachExitCodeOfTheGameScreenLeadsToItsNextScreen)
{
    enum Next { SAME_GAME, LOADING, PICKER };
    constexpr int AS_SET = -1; // the transition the game screen left
    struct Case {
        const char* what;
        // Pack and level count from 0, so a pack of 15 levels ends with level 14.
        int pack, level, code;
        Next next;
        const char* read;   // the map read next on the game side; "" none
        int transition;     // on the way out of the game screen
        float delay;
        int entry;          // the menu entry asked of the loading screen
        // At the menu, after the loading screen.
        const char* menuCall;
        int menuTransition;
        bool music;
        bool scrollFlag, endFlag;
        int popups;
    };
    const int NONE = VIEW_TRANSITION_NONE, WHITE = VIEW_TRANSITION_FADE_WHITE, BLACK = VIEW_TRANSITION_FADE_BLACK;
    // The wins show where a pack ends. Level 13 of pack 10 goes on to 10_14.xml, and level 14 of
    // pack 4 is the last of 15, so it leads to the menu with the scroll flag set. Pack 11 has 20
    // levels: 18 goes on to 11_19.xml, while 19 ends the game and sets both flags.
    const Case cases[] = {
        {"menu button", 2, 3, 0, LOADING, "", AS_SET, 0, 2, "levelselect open", WHITE, true, false, false, 0},
        {"box select", 2, 3, 9, LOADING, "", AS_SET, 0, 2, "levelselect open", WHITE, true, false, false, 0},
        {"won inside a pack", 2, 3, 2, SAME_GAME, "2_4.xml", AS_SET, 0, -1, "", 0, false, false, false, 0},
        {"won level 19 of pack 10 (15 levels)", 10, 13, 2, SAME_GAME, "10_14.xml", AS_SET, 0, -1, "", 0, false, false, false, 0},
        {"won a pack's last level", 4, 14, 2, LOADING, "", AS_SET, 0, 2, "levelselect", WHITE, true, true, false, 0},
        {"won level 18 of pack 11", 11, 18, 2, SAME_GAME, "11_19.xml", AS_SET, 0, -1, "", 0, false, false, false, 0},
        {"won the game's last level", 11, 19, 2, LOADING, "", AS_SET, 0, 2, "levelselect end", NONE, false, true, true, 0},
        {"lost", 1, 5, 5, SAME_GAME, "1_5.xml", WHITE, 0.3f, -1, "", 0, false, false, false, 0},
        {"restart (4)", 1, 5, 4, SAME_GAME, "1_5.xml", NONE, 0.1f, -1, "", 0, false, false, false, 0},
        {"restart", 1, 5, 6, SAME_GAME, "1_5.xml", NONE, 0.1f, -1, "", 0, false, false, false, 0},
        {"result restart", 1, 5, 7, SAME_GAME, "1_5.xml", NONE, 0.1f, -1, "", 0, false, false, false, 0},
        {"hint", 1, 5, 10, SAME_GAME, "1_5.xml", NONE, 0.1f, -1, "", 0, false, false, false, 0},
        {"result hint", 1, 5, 11, SAME_GAME, "1_5.xml", NONE, 0.1f, -1, "", 0, false, false, false, 0},
        {"code 13", 1, 5, 13, SAME_GAME, "1_5.xml", NONE, 0.1f, -1, "", 0, false, false, false, 0},
        {"cartoons", 3, 2, 12, LOADING, "", AS_SET, 0, 0, "cartoons", BLACK, false, false, false, 0},
        {"map picker", 3, 2, 1, PICKER, "", AS_SET, 0, -1, "", 0, false, false, false, 0},
        {"next map", 3, 2, 3, SAME_GAME, "3_3.xml", AS_SET, 0, -1, "", 0, false, false, false, 0},
        {"map failed", 3, 2, 8, LOADING, "", AS_SET, 0, 2, "levelselect open", WHITE, true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one root and one set of preferences, so a flag set by an earlier win
        // would otherwise show up in the cases after it.
        preferences->setScrollToNextPack(false);
        preferences->setShowEndScreen(false);
        preferences->setGameCompleted(false);
        root->mapFailedPopups = 0;
        enterLevel(c.pack, c.level);
        GameController* game = root->game();
        // Entering the level has itself read a map, queued packs and played sounds. Clearing the
        // records here leaves just what the exit code causes.
        root->levels()->reads.clear();
        resources->log.clear();
        sounds->calls.clear();
        // No row of the table expects a slide up or a delay of 0.7, so finding the slide
        // afterwards proves that the route left the transition alone.
        root->setViewTransition(VIEW_TRANSITION_SLIDE_UP); // as the game screen might have left it
        root->setViewTransitionDelay(0.7f);

        endGame(c.code);

        if (c.next == LOADING) {
            EXPECT_EQ(loading(), root->activeChild());
            EXPECT_EQ(nullptr, root->game());
            EXPECT_EQ(LOADING_TARGET_MENU, loading()->loadingTarget);
            EXPECT_EQ(c.entry, loading()->menuEntryMode);
            EXPECT_EQ(VIEW_TRANSITION_SLIDE_UP, root->viewTransition) << "into the loading screen as the game left it";
            EXPECT_EQ(GAME_PACKS_FREED, resources->log);
            // The sound is stopped on the way out, and the menu music must not start before the
            // menu is up.
            EXPECT_EQ(std::vector<std::string>{"stop all"}, sounds->calls);
            // The flags are already set while the loading screen is showing, before the menu that
            // will use them exists.
            EXPECT_EQ(c.scrollFlag, preferences->getScrollToNextPack());
            EXPECT_EQ(c.endFlag, preferences->showEndScreen());
            EXPECT_EQ(c.endFlag, preferences->isGameCompleted());

            // The end of the fade has to come before the loading screen is taken down, as it does
            // in play.
            root->endTransition();
            finishLoading();
            ASSERT_NE(nullptr, menu());
            EXPECT_EQ(menu(), root->activeChild());
            EXPECT_EQ(std::vector<std::string>{c.menuCall}, menu()->calls);
            EXPECT_EQ(c.menuTransition, root->viewTransition);
            EXPECT_EQ(c.music ? 1 : 0, menuMusic());
            EXPECT_EQ(nullptr, root->mapLoader) << "the loader goes with the game side";
            // The entry is used up by the handover, so a later visit to the menu does not repeat
            // it.
            EXPECT_EQ(MENU_ENTRY_NONE, loading()->menuEntryMode);
            EXPECT_EQ(c.popups, root->mapFailedPopups);
            // On the way back to the level select the root still knows the level just played. The
            // cartoons route is left out of this check.
            if (c.entry == MENU_ENTRY_LEVEL_SELECT) {
                EXPECT_EQ(c.pack, root->packToPlay);
                EXPECT_EQ(c.level, root->levelToPlay);
            }
            root->endTransition();
            // The cartoons entry leaves this flag set, and with it the next case would get no fade
            // out of the menu.
            root->holdTransitionSource = false;
            continue;
        }
        // The picker covers the game screen without replacing it, so the game object must be the
        // same one even in the picker's case.
        EXPECT_EQ(c.next == PICKER ? root->getChild(MainRootController::ROOT_CHILD_MAP_PICKER) : game,
                  root->activeChild());
        EXPECT_EQ(game, root->game()) << "the same game screen";
        EXPECT_EQ(c.read[0] ? std::vector<std::string>{c.read} : std::vector<std::string>{}, root->levels()->reads);
        EXPECT_TRUE(resources->log.empty()) << "no pack is queued or freed on the game side";
        EXPECT_EQ(c.transition == AS_SET ? VIEW_TRANSITION_SLIDE_UP : c.transition, root->viewTransition);
        // The delay is compared just for routes that choose their own transition. The others are
        // covered by the check that the slide is still there.
        if (c.transition != AS_SET) {
            EXPECT_FLOAT_EQ(c.delay, static_cast<float>(root->viewTransitionDelay));
        }
        // Back to the menu side for the next case.
        root->endTransition();
        // Closing the picker makes the game screen current again, and from there it can be left
        // like any other.
        if (c.next == PICKER)
            root->getChild(MainRootController::ROOT_CHILD_MAP_PICKER)->deactivateImmediately();
        game->update(1.0f);
        endGame(GAME_EXIT_MENU);
        root->endTransition();
        finishLoading();
        root->endTransition();
        root->holdTransitionSource = false;
    }
}

TEST_F(ScreenGraphTest, ALevelFromTheMenuQueuesItsPacksAndLoadsOnlyAfterTheFade)
{
    struct Case {
        int pack;
        std::vector<std::string> queued;
    };
    // Pack n needs the art of PACK n+1, so pack 6 queues PACK7, while pack 11 queues all twelve.
    // "optional" stands for any number of single ids, since the recorder writes it once for a run
    // of them.
    const Case cases[] = {
        {0, {"init", "load GAME_COMMON", "load PACK1", "optional"}},
        {6, {"init", "load GAME_COMMON", "load PACK7", "optional"}},
        {11,
         {"init", "load GAME_COMMON", "load PACK1", "load PACK2", "load PACK3", "load PACK4", "load PACK5", "load PACK6",
          "load PACK7", "load PACK8", "load PACK9", "load PACK10", "load PACK11", "load PACK12", "optional"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        showMenu();
        resources->log.clear();
        // The counter runs on across the cases, so the check is for one more than before.
        const int checks = root->promotionChecks;
        root->packToPlay = c.pack;
        root->levelToPlay = 0;
        ASSERT_NE(nullptr, menu());
        menu()->deactivateImmediately();

        std::vector<std::string> expected = c.queued;
        expected.push_back("free MENU");
        EXPECT_EQ(expected, resources->log) << "nothing loads before the fade into the loading screen ends";
        EXPECT_EQ(loading(), root->activeChild());
        EXPECT_EQ(LOADING_TARGET_GAME, loading()->loadingTarget);
        EXPECT_EQ(nullptr, menu()) << "the menu goes when a level is chosen";
        EXPECT_EQ(checks + 1, root->promotionChecks);
        ASSERT_TRUE(root->transitionRunning());
        // Five steps are too few to finish the fade, so ticking alone must not have started the
        // load.
        for (int i = 0; i < 5; ++i)
            root->performTick(kStep);
        EXPECT_EQ("free MENU", resources->log.back()) << "still fading";
        root->endTransition();
        EXPECT_EQ("async", resources->log.back());
        // Nobody may stay registered for the end of the fade, or a later transition would report
        // to the loading screen again.
        EXPECT_EQ(nullptr, root->transitionDelegate);

        finishLoading();
        ASSERT_NE(nullptr, root->game());
        EXPECT_EQ(root->game(), root->activeChild());
        EXPECT_EQ(VIEW_TRANSITION_FADE_WHITE, root->viewTransition);
        // The stored pack number counts from 1: pack 0 is stored as 1 and pack 11 as 12.
        EXPECT_EQ(c.pack + 1, preferences->getActivePack());
        // Back to the menu for the next case.
        root->endTransition();
        endGame(GAME_EXIT_MENU);
        root->endTransition();
        finishLoading();
        root->endTransition();
        root->holdTransitionSource = false;
    }
}

TEST_F(ScreenGraphTest, TheStartUpScreenHandsOverAndOnlyItAndLevelsAskForAPromotion)
{
    // Each case launches a root of its own.
    root->release();
    // Keeps TearDown from releasing the same root a second time.
    root = nullptr;
    for (bool gateDue : {false, true}) {
        SCOPED_TRACE(gateDue ? "age gate due" : "no age gate");
        // The cached country decides whether the age gate is due: "US" asks for it and "DE" does
        // not. The shown flag is cleared as well, because a gate already shown would not be due
        // again.
        preferences->setStringForKey(testsupport::S(gateDue ? "US" : "DE"), testsupport::S("CACHED_GEO_LOCATION"), false);
        preferences->setCoppaShowed(false);
        GraphRoot* fresh = GraphRoot::alloc();
        SharedRoot scope(fresh);
        fresh->initWithParent(nullptr);
        fresh->activateChild(MainRootController::ROOT_CHILD_STARTUP);
        resources->log.clear();
        fresh->getChild(MainRootController::ROOT_CHILD_STARTUP)->deactivateImmediately();
        EXPECT_EQ(nullptr, fresh->getChild(MainRootController::ROOT_CHILD_STARTUP));
        ASSERT_FALSE(resources->log.empty());
        EXPECT_EQ("free STARTUP", resources->log.front());
        // Nothing here calls recreateLoadingController(), so the loading screen can only come from
        // the handover.
        ASSERT_NE(nullptr, fresh->loadingController());
        EXPECT_EQ(ViewController::STATE_INACTIVE, fresh->loadingController()->state) << "made, not shown";
        EXPECT_EQ(1, fresh->promotionChecks);
        const int next = gateDue ? MainRootController::ROOT_CHILD_AGE_GATE : MainRootController::ROOT_CHILD_MENU;
        EXPECT_EQ(fresh->getChild(next), fresh->activeChild());
        if (gateDue) {
            // Closing the gate leads on to the menu and removes the gate, and the promotion count
            // must still be the 1 from the start-up screen.
            fresh->getChild(next)->deactivateImmediately();
            EXPECT_EQ(fresh->getChild(MainRootController::ROOT_CHILD_MENU), fresh->activeChild());
            EXPECT_EQ(nullptr, fresh->getChild(MainRootController::ROOT_CHILD_AGE_GATE));
            EXPECT_EQ(1, fresh->promotionChecks) << "not after the age gate";
        }
        fresh->release();
    }
}

TEST_F(ScreenGraphTest, WithNoFadeIntoTheLoadingScreenTheLoadStartsOnceTheRouteHasFreedItsPacks)
{
    showMenu();
    // As after the cartoons entry: the menu's view hidden starts no fade.
    root->holdTransitionSource = true;
    resources->log.clear();
    root->packToPlay = 0;
    root->levelToPlay = 0;
    menu()->deactivateImmediately();
    EXPECT_FALSE(root->transitionRunning());
    // Keeps size() - 2 below from wrapping round when the log is too short.
    ASSERT_GE(resources->log.size(), 2u);
    EXPECT_EQ("free MENU", resources->log[resources->log.size() - 2]);
    EXPECT_EQ("async", resources->log.back()) << "the load starts, or the screen would wait for ever";
    EXPECT_FALSE(root->holdTransitionSource) << "the loading screen lets the next hidden view fade";
}

TEST_F(ScreenGraphTest, AMapThatFailsToLoadLeadsBackToTheLevelSelectOnce)
{
    for (bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "the level's first map" : "the map read again on a restart");
        root->mapFailedPopups = 0;
        // Must be set before the menu is left, because the root makes its map loader on the way
        // into the level and the flag is read there.
        root->mapsUnreadable = atOnce;
        playFromMenu(5, 7);
        loading()->deactivate();
        // Written out instead of using finishLoading() to check that the tick still returns true
        // when the map has failed.
        ASSERT_TRUE(root->performTick(0));
        GameController* game = root->game();
        ASSERT_NE(nullptr, game);
        if (!atOnce) {
            // The first map was read normally. Emptying the live loader makes the restart's read
            // of the same map fail.
            root->levels()->maps.clear();
            game->state = GAME_EXIT_RESTART;
            game->deactivateImmediately();
        }
        EXPECT_TRUE(game->mapFailed);
        // The failed map asked to end the game screen: the next tick takes it down, with code 8.
        root->performTick(kStep);
        EXPECT_EQ(nullptr, root->game());
        EXPECT_EQ(loading(), root->activeChild());
        EXPECT_EQ(MENU_ENTRY_LEVEL_SELECT, loading()->menuEntryMode);
        root->endTransition();
        finishLoading();
        EXPECT_EQ(menu(), root->activeChild());
        EXPECT_EQ(1, root->mapFailedPopups);
        // Ten more ticks would show a second popup or a return to the level if the failure were
        // still pending.
        for (int i = 0; i < 10; ++i)
            root->performTick(kStep);
        EXPECT_EQ(menu(), root->activeChild()) << "nothing reads the map again";
        EXPECT_EQ(1, root->mapFailedPopups);
        root->holdTransitionSource = false;
    }
}

TEST_F(ScreenGraphTest, ALevelThatLoadedWhileTheApplicationWasAwayOpensPaused)
{
    playFromMenu(0, 0);
    // The application goes away and comes back while the loading screen is current, before there
    // is a game screen that could pause itself.
    root->suspend();
    root->resume();
    finishLoading();
    GameController* game = root->game();
    ASSERT_NE(nullptr, game);
    // The request to pause is used up by this level. If it stayed set, the next level would open
    // paused too.
    EXPECT_FALSE(root->pauseGameOnStart);
    EXPECT_TRUE(game->isPauseMenuShowing());
    root->suspend();
    root->resume();
    game->update(kStep);
    EXPECT_TRUE(game->isPauseMenuShowing()) << "it stays paused after resuming";

    // Away while playing is the game screen's own pause; the next level from the menu opens as usual.
    root->endTransition();
    endGame(GAME_EXIT_MENU);
    root->endTransition();
    finishLoading();
    root->endTransition();
    root->holdTransitionSource = false;
    playFromMenu(0, 1);
    finishLoading();
    EXPECT_FALSE(root->game()->isPauseMenuShowing());
}

TEST_F(ScreenGraphTest, MainViewTransitionsGiveTheRootsTypesAndDelays)
{
    struct Case {
        int value;
        int type;
        float delay;
    };
    // Each case starts from a slide down with a delay of 0.9. The named values replace both, with
    // 0.1 for no transition and 0.3 for the fades, while 4 and -1 match no named value and leave
    // both as they were.
    const Case cases[] = {
        {MAIN_VIEW_TRANSITION_NONE, VIEW_TRANSITION_NONE, 0.1f},
        {MAIN_VIEW_TRANSITION_FADE_WHITE, VIEW_TRANSITION_FADE_WHITE, 0.3f},
        {MAIN_VIEW_TRANSITION_FADE_BLACK, VIEW_TRANSITION_FADE_BLACK, 0.3f},
        {MAIN_VIEW_TRANSITION_CROSSFADE, VIEW_TRANSITION_CROSSFADE, 0.3f},
        {4, VIEW_TRANSITION_SLIDE_DOWN, 0.9f},
        {-1, VIEW_TRANSITION_SLIDE_DOWN, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        root->setViewTransition(VIEW_TRANSITION_SLIDE_DOWN);
        root->setViewTransitionDelay(0.9f);
        root->setupTransition(static_cast<MainViewTransition>(c.value));
        EXPECT_EQ(c.type, root->viewTransition);
        EXPECT_FLOAT_EQ(c.delay, static_cast<float>(root->viewTransitionDelay));
    }
}

TEST_F(ScreenGraphTest, ALanguageChangeBuildsTheLoadingScreenAndTheBannerAgain)
{
    MainAbstractLoadingController* before = loading();
    // Holding the old screen keeps its memory in use, so the new one cannot get the same address
    // and make the comparison below fail by chance.
    before->retain();
    showMenu();
    menu()->calls.clear();
    root->languageChangedTo(testsupport::S("de"));
    EXPECT_NE(before, loading());
    ASSERT_NE(nullptr, loading());
    EXPECT_EQ(ViewController::STATE_INACTIVE, loading()->state);
    EXPECT_EQ(std::vector<std::string>{"banner"}, menu()->calls);
    before->release();
}

TEST_F(ScreenGraphTest, TraceNamesEachScreenOnceAsTheCurrentChildChanges)
{
    std::vector<std::string> lines;
    // The sink is in place before the menu is first shown, so the first line caught is the menu's.
    platform::trace::setSink([&lines](const std::string& text) { lines.push_back(text); });
    platform::trace::setEnabled(true);
    enterLevel(0, 0);
    endGame(GAME_EXIT_RESTART);
    root->endTransition();
    endGame(GAME_EXIT_MAP_PICKER);
    EXPECT_NE(nullptr, dynamic_cast<MapPickerController*>(root->getChild(MainRootController::ROOT_CHILD_MAP_PICKER)))
        << "the game's own picker, which lists the maps when shown";
    root->getChild(MainRootController::ROOT_CHILD_MAP_PICKER)->deactivateImmediately();
    root->endTransition();
    endGame(GAME_EXIT_MENU);
    root->endTransition();
    finishLoading();
    // Seven lines for the whole tour: the restart adds none, because the game screen stays the
    // current child, while closing the picker names the game a second time.
    const std::vector<std::string> expected = {"screen menu", "screen loading", "screen game", "screen mappicker",
                                               "screen game", "screen loading", "screen menu"};
    EXPECT_EQ(expected, lines);
}

} // namespace
