// The curtain promo: its positions while it opens and closes, the pull hint, the buttons and what
// they report, links, the banner built on the worker, and the rope handle that pulls it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "framework/YValuable.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/timeline/Track.h"
#include "platform/host/Trace.h"
#include "platform/system/LinkOpener.h"
#include "progress/EventLogger.h"
#include "promo/BungeeDrawer.h"
#include "promo/CurtainBannerSystem.h"
#include "promo/PromoBanner.h"
#include "promo/PromoFixture.h"
#include "support/TestResources.h"

using namespace promotest;

namespace {

class EventLog : public EventLogger {
public:
    // Flattens an event to one line, such as "NAME mask=7 a=1 b=2", so that whole reports compare
    // as text. Null params leave just the name and the mask. Values are cast to YValuable without
    // a check, so each must be one.
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        std::string line = name->asUtf8() + " mask=" + std::to_string(mask);
        std::vector<std::string> pairs;
        for (YDictionary::KeyValuePair* p = params ? params->firstPair() : nullptr; p; p = p->next)
            pairs.push_back(static_cast<YString*>(p->key)->asUtf8() + "=" +
                            static_cast<YValuable*>(p->object)->YStringValue()->asUtf8());
        // Sorting makes the line independent of the order in which the dictionary walks its pairs.
        std::sort(pairs.begin(), pairs.end());
        for (const std::string& pair : pairs)
            line += " " + pair;
        events.push_back(line);
    }
    std::vector<std::string> events;
};

// Keeps internal links as text and counts openings and closings, which lets a test see that one
// gesture reported once.
class Links : public PromoBannerDelegate {
public:
    void openInternalLink(YString* link) override { internal.push_back(link->asUtf8()); }
    void promoBannerOpen() override { ++opened; }
    void promoBannerClose() override { ++closed; }
    std::vector<std::string> internal;
    int opened = 0;
    int closed = 0;
};

class FakeLauncher : public platform::system::Launcher {
public:
    // Records the last argument, the link to open, and answers true as if the launch had worked;
    // no process is started.
    bool spawn(const std::vector<std::string>& argv) override
    {
        launched.push_back(argv.back());
        return true;
    }
    std::vector<std::string> launched;
};

class Curtain : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        services.mapScreen(640, 960);
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        resources->init();
        resources->putString((363 << 16) | 103, "Get the game");
        // The log and the launcher are fixture members handed out as shared pointers, so TearDown
        // has to take both back before the fixture goes.
        EventLogger::setShared(&log);
        platform::system::setLauncher(&launcher);
        // This flag is static and outlives a promo; left set by an earlier test, it would keep
        // later pause curtains closed.
        PromoBanner::userClosedBanner = false;
    }
    void TearDown() override
    {
        // The promos go first, while the logger, the launcher and the services they were made with
        // are still in place.
        for (PromoBanner* promo : promos)
            promo->release();
        platform::system::setLauncher(nullptr);
        EventLogger::setShared(nullptr);
        PromoTest::TearDown();
    }

    // Builds a system from feed text and points it at its first banner. An empty string gives a
    // feed without banners, which leaves the promo with its default art.
    CurtainBannerSystem* system(BannerSystemLocation location, const std::string& banners)
    {
        CurtainBannerSystem* made = CurtainBannerSystem::alloc()->initWithLocation(location);
        made->autorelease();
        made->cacheWithXMLNode(parse(feed(banners)));
        made->currentIndex = 0;
        return made;
    }
    // The fixture owns the reference from alloc and drops it in TearDown. The delegate is set
    // after showBanner(), so the links recorder hears what happens from then on.
    PromoBanner* promo(CurtainBannerSystem* system, BannerSystemLocation location)
    {
        PromoBanner* made = PromoBanner::alloc()->initWithSystem(system, location);
        made->showBanner();
        made->delegate = &links;
        promos.push_back(made);
        return made;
    }
    float y(PromoBanner* p) { return p->getContainer()->y; }
    void frames(PromoBanner* p, int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            p->update(dt);
    }
    std::string bannerName(PromoBanner* p)
    {
        BaseElement* banner = p->getContainer()->getChildWithName(S("banner"));
        return banner ? "banner" : "none";
    }

    testsupport::TestResources* resources = nullptr;
    EventLog log;
    Links links;
    FakeLauncher launcher;
    std::vector<PromoBanner*> promos;
};

TEST_F(Curtain, OpensWithAHoldThenEasesOutAndClosesEasingIn)
{
    PromoBanner* p = promo(system(BANNER_LOCATION_MAIN_MENU, ""), BANNER_LOCATION_MAIN_MENU);
    EXPECT_TRUE(p->isClosed());
    EXPECT_FLOAT_EQ(y(p), -535.0f);
    // The state flips at the press, before the container has moved; isClosed() therefore tells
    // where the curtain is going, not where it is.
    p->onButtonPressed(2);
    EXPECT_FALSE(p->isClosed());
    EXPECT_EQ(links.opened, 1);
    frames(p, 5, 0.018f); // 0.09 s: still held
    EXPECT_FLOAT_EQ(y(p), -535.0f);
    // Ten frames of 0.02 s bring the time to 0.29 s. By then the curtain must be above -267.5,
    // half of its way, but not yet at 0.
    frames(p, 10, 0.02f); // 0.29 s
    EXPECT_GT(y(p), -535.0f * 0.5f) << "an ease-out covers most of the way early";
    EXPECT_LT(y(p), 0.0f);
    frames(p, 10, 0.02f);
    EXPECT_FLOAT_EQ(y(p), 0.0f);
    EXPECT_FALSE(p->getHintHolder()->visible) << "the pull hint never shows again";

    p->onButtonPressed(2);
    EXPECT_TRUE(p->isClosed());
    // Half of the closing time squared is a quarter, so about -133.75 is expected; the tolerance
    // of 20 leaves room for the exact shape of the curve.
    frames(p, 5, 0.03f); // 0.15 s of 0.3: an ease-in has gone a quarter
    EXPECT_NEAR(y(p), -535.0f * 0.25f, 20.0f);
    frames(p, 10, 0.03f);
    EXPECT_FLOAT_EQ(y(p), -535.0f);
    EXPECT_EQ(links.closed, 1);
}

TEST_F(Curtain, ThePullHintWaitsLongerAtTheMainMenu)
{
    // Both places use the same seven steps in another order, and each set sums to 12.2 s. The 3.5
    // s stretch begins after 6.5 s at the main menu (0.6 + 5.7 + 0.2) and after 0.8 s between
    // levels.
    struct Case {
        BannerSystemLocation location;
        std::vector<float> steps;
    } cases[] = {{BANNER_LOCATION_MAIN_MENU, {0, 0.6f, 5.7f, 0.2f, 3.5f, 0.2f, 2.0f}},
                 {BANNER_LOCATION_BETWEEN_LEVELS, {0, 0.6f, 0.2f, 3.5f, 0.2f, 2.0f, 5.7f}}};
    for (const Case& c : cases) {
        PromoBanner* p = promo(system(c.location, ""), c.location);
        Timeline* hint = p->getHintHolder()->getTimeline(0);
        ASSERT_NE(hint, nullptr);
        Track* colour = hint->getTrack(TRACK_COLOR);
        ASSERT_NE(colour, nullptr);
        std::vector<float> steps;
        // Key frame times are gaps from the frame before, not absolute times, which is why they
        // add up to the timeline's length.
        for (int i = 0; i < colour->keyFramesCount; ++i)
            steps.push_back(colour->keyFrames[i].time);
        EXPECT_EQ(steps, c.steps);
        EXPECT_FLOAT_EQ(hint->getLength(), 12.2f);
    }
}

TEST_F(Curtain, TheDefaultArtReportsBannerMinusOneAndThePackAndLevelPlusTwo)
{
    // The feed does name banner 7, but without its picture on disk the promo falls back to its
    // default art, reported as -1.
    PromoBanner* p = promo(system(BANNER_LOCATION_MAIN_MENU, banner(7, 1, 7)), BANNER_LOCATION_MAIN_MENU);
    EXPECT_EQ(p->shownBannerId(), -1) << "no picture on disk";
    p->onButtonPressed(3);
    p->onButtonPressed(1);
    // The keys stand in alphabetical order because the log sorts them.
    const std::string common =
        " mask=7 ad_type=curtain banner_id=-1 forced=false level=2 location=mmenu pack=2";
    EXPECT_EQ(log.events, (std::vector<std::string>{"ADS_AD_SHOWN" + common, "ADS_AD_PRESSED" + common}));
    // Reports about the default art are logged but leave the stored counts alone, unlike those
    // about a server banner.
    EXPECT_EQ(preferences->getBannersSeenCount(), 0);
    EXPECT_EQ(preferences->getBannersClickedCount(), 0);
}

TEST_F(Curtain, AServerBannerShowsItsPictureAndCountsItsReports)
{
    writePicture(7);
    writePicture(8);
    CurtainBannerSystem* s = system(BANNER_LOCATION_PAUSE_MENU,
                                    banner(7, 1, 7, "pause_menu", "curtain", "<en>Play now</en>") +
                                        banner(8, 1, 8, "pause_menu", "curtain", "<en>#hidden</en>"));
    // The pack sits above the low eight bits and the level within them: (3 << 8) | 4 is pack 3,
    // level 4. The report adds two to each, giving pack=5 and level=6.
    preferences->setIntForKey((3 << 8) | 4, S("PREFS_LAST_PLAYED_LEVEL"), false);
    PromoBanner* p = promo(s, BANNER_LOCATION_PAUSE_MENU);
    EXPECT_EQ(p->shownBannerId(), 7);
    BaseElement* shown = p->getContainer()->getChildWithName(S("banner"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->childrenCount(), 1) << "the text button";
    p->onButtonPressed(2);
    EXPECT_EQ(log.events.back(), "ADS_AD_SHOWN mask=7 ad_type=curtain banner_id=7 forced=false level=6 "
                                 "location=levmenu pack=5");
    EXPECT_EQ(preferences->getBannersSeenCount(), 1);

    // The next one says "#hidden": its picture at its own size, no button.
    p->onButtonPressed(5);
    EXPECT_TRUE(p->isSkipping());
    p->onButtonPressed(5); // ignored while the first build runs
    // The join waits for the worker, and the frame after it puts the finished banner on screen.
    // Without the join, the frame could come before the build was done.
    p->joinSkipTask();
    frames(p, 1);
    EXPECT_FALSE(p->isSkipping());
    EXPECT_EQ(p->shownBannerId(), 8);
    EXPECT_EQ(s->getCurrentBanner()->id, 8) << "one step only";
    shown = p->getContainer()->getChildWithName(S("banner"));
    ASSERT_NE(shown, nullptr);
    // A text starting with "#" makes no button, so the banner has no children, where the one
    // before had one.
    EXPECT_EQ(shown->childrenCount(), 0);
    EXPECT_FLOAT_EQ(shown->scaleX, 1.0f);
    EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(Curtain, ClosingAtThePauseMenuKeepsLaterPauseCurtainsClosed)
{
    EXPECT_TRUE(PromoBanner::canBeForceShownOnPauseScreen());
    PromoBanner* menu = promo(system(BANNER_LOCATION_MAIN_MENU, ""), BANNER_LOCATION_MAIN_MENU);
    // Two toggles are one opening and one closing by the user.
    menu->togglePromo();
    menu->togglePromo();
    EXPECT_TRUE(PromoBanner::canBeForceShownOnPauseScreen()) << "the main menu's does not count";
    PromoBanner* pause = promo(system(BANNER_LOCATION_PAUSE_MENU, ""), BANNER_LOCATION_PAUSE_MENU);
    pause->togglePromo();
    pause->togglePromo();
    EXPECT_FALSE(PromoBanner::canBeForceShownOnPauseScreen());
}

TEST_F(Curtain, ItsTracedButtonsEndWithTheToggleThatRaisesIt)
{
    // Pressed in the order said, the banner's own button comes while the curtain is still down:
    // at the pause menu the toggle raises it for good.
    std::vector<std::string> lines;
    platform::trace::setSink([&lines](const std::string& line) { lines.push_back(line); });
    platform::trace::setEnabled(true);
    for (BannerSystemLocation location : {BANNER_LOCATION_MAIN_MENU, BANNER_LOCATION_PAUSE_MENU}) {
        lines.clear();
        PromoBanner* p = promo(system(location, ""), location);
        p->traceShown(true);
        p->onButtonPressed(2);
        frames(p, 30);
        std::vector<std::string> said;
        // Matches lines that begin with this text; other traced lines are left out.
        for (const std::string& line : lines)
            if (line.rfind("popup curtain", 0) == 0)
                said.push_back(line);
        ASSERT_EQ(1u, said.size());
        // Every entry before the last has an id that does not start with 2, and the last is the
        // toggle, 2. So "popup curtain 1@10,20 2@30,40" matches, while the same two entries
        // swapped do not.
        EXPECT_TRUE(std::regex_match(said[0], std::regex("popup curtain( [013-9][0-9]*@-?[0-9]+,-?[0-9]+)+ 2@-?[0-9]+,-?[0-9]+")))
            << said[0];
    }
    platform::trace::setEnabled(false);
    platform::trace::setSink(nullptr);
}

TEST_F(Curtain, ALinkOpensOnlyWhenItIsSafe)
{
    // With its picture on disk the feed's banner is the one shown; the default art would not carry
    // the link under test.
    writePicture(1);
    // An empty field means that nothing may arrive there. A web address goes to the launcher and
    // an all-digit "lk:app:" link to the delegate, while the other schemes, the address with a
    // space and "12a" reach neither.
    struct Case {
        std::string url;
        std::string internal;
        std::string launched;
    } cases[] = {
        {"https://example.test/game", "", "https://example.test/game"},
        {"javascript:alert(1)", "", ""},
        {"file:///etc/passwd", "", ""},
        {"data:text/html,x", "", ""},
        {"https://example.test/a b", "", ""},
        {"lk:app:12a", "", ""},
        {"lk:app:123", "lk:app:123", ""},
    };
    for (const Case& c : cases) {
        // The recorders are shared by all the cases, so each starts by emptying them.
        links.internal.clear();
        launcher.launched.clear();
        // Written out by hand because the fixture's banner() has a fixed url; CDATA lets the
        // link's characters through the XML parser as they are.
        const std::string xml = "<banner id=\"1\" weight=\"1\" image_id=\"1\" type=\"curtain\" location=\"main_menu\">"
                                "<url><![CDATA[" + c.url + "]]></url><text><en>Go</en></text></banner>";
        PromoBanner* p = promo(system(BANNER_LOCATION_MAIN_MENU, xml), BANNER_LOCATION_MAIN_MENU);
        ASSERT_EQ(p->shownBannerId(), 1);
        p->onButtonPressed(0);
        EXPECT_EQ(links.internal, c.internal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.internal})
            << c.url;
        EXPECT_EQ(launcher.launched, c.launched.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.launched})
            << c.url;
    }
}

TEST_F(Curtain, AFeedThatRemovesTheBannerBeingBuiltIsHarmless)
{
    writePicture(1);
    writePicture(2);
    writePicture(3);
    CurtainBannerSystem* s = system(BANNER_LOCATION_MAIN_MENU, banner(1, 1, 1) + banner(2, 1, 2));
    PromoBanner* p = promo(s, BANNER_LOCATION_MAIN_MENU);
    p->onButtonPressed(5);
    // Replaces the list while banner 2 is being built. The build must not lean on the old list's
    // objects, and its result still appears as 2.
    s->cacheWithXMLNode(parse(feed(banner(3, 1, 3)))); // the old list goes while the worker reads
    p->joinSkipTask();
    frames(p, 1);
    EXPECT_EQ(p->shownBannerId(), 2) << "the snapshot it was given";
    p->togglePromo();
    p->togglePromo();
    // 0.6 s of frames, enough for the 0.3 s closing to end. The second join then waits for the
    // build that brings in banner 3.
    frames(p, 30, 0.02f);
    p->joinSkipTask();
    frames(p, 1);
    EXPECT_EQ(p->shownBannerId(), 3) << "the next opening shows the new list's banner";
}

class Rope : public Curtain {
protected:
    void SetUp() override
    {
        Curtain::SetUp();
        p = promo(system(BANNER_LOCATION_MAIN_MENU, ""), BANNER_LOCATION_MAIN_MENU);
        // One second of frames lets the rope settle, so tail->pos is a steady place to put a
        // finger. The head and tail pointers below are borrowed from the drawer's rope.
        frames(p, 60);
        drawer = p->getDrawer();
        tail = drawer->rope->tail;
        head = drawer->rope->head;
    }
    // A finger held on the handle, moved by (dx, dy) each frame for `count` frames.
    std::vector<float> drag(float dx, float dy, int count, float dt)
    {
        std::vector<float> ys;
        // The finger has its own position, because the tail moves with the rope and may lag behind
        // it.
        Vector at = tail->pos;
        drawer->onTailHooked(at.x, at.y, 0);
        for (int i = 0; i < count; ++i) {
            at.x += dx;
            at.y += dy;
            // The touch comes before the frame, so the update that follows already sees the new
            // finger position. The finger is never lifted here, which leaves the drag running for
            // the caller.
            drawer->processTouchMove(at.x, at.y, 0);
            frames(p, 1, dt);
            ys.push_back(y(p));
        }
        return ys;
    }
    PromoBanner* p = nullptr;
    BungeeDrawer* drawer = nullptr;
    ConstraintedPoint* tail = nullptr;
    ConstraintedPoint* head = nullptr;
};

TEST_F(Rope, ATapOnTheHandlePressesOnceOnRelease)
{
    const Vector at = tail->pos;
    drawer->onTailHooked(at.x, at.y, 0);
    frames(p, 1);
    // Hooking the handle presses nothing; the press comes with the release, and a second release
    // finds no drag and answers false.
    EXPECT_TRUE(p->isClosed());
    EXPECT_TRUE(drawer->processTouchUp(at.x, at.y, 0));
    EXPECT_FALSE(p->isClosed());
    EXPECT_FALSE(drawer->processTouchUp(at.x, at.y, 0));
    EXPECT_EQ(links.opened, 1);
}

TEST_F(Rope, DraggingDownPullsTheCurtainToItsLowestPlace)
{
    // The finger travels 1200 units down in all, far more than the curtain can follow, so the end
    // shows the limit: 100, which is lower than the open place at 0.
    const std::vector<float> ys = drag(0, 10, 120, 1.0f / 60.0f);
    bool moved = false;
    for (size_t i = 1; i < ys.size(); ++i) {
        EXPECT_GE(ys[i], ys[i - 1]);
        moved = moved || ys[i] > -535.0f;
    }
    EXPECT_TRUE(moved);
    EXPECT_FLOAT_EQ(ys.back(), 100.0f);
    EXPECT_TRUE(p->isClosed()) << "dragging leaves the state to the release";
    // Back above the head: up, never above closed.
    Vector at = tail->pos;
    // 200 steps of 20 take the finger up 4000 units, and the curtain still stops at -535.
    for (int i = 0; i < 200; ++i) {
        at.y -= 20;
        drawer->processTouchMove(at.x, at.y, 0);
        frames(p, 1);
    }
    EXPECT_FLOAT_EQ(y(p), -535.0f);
}

TEST_F(Rope, AYankLevelWithTheHeadPressesBeforeTheLift)
{
    Vector at = tail->pos;
    drawer->onTailHooked(at.x, at.y, 0);
    // Up to the head's height first, slowly: the curtain cannot go above closed.
    while (at.y - head->pos.y > 20) {
        // Ends with the finger at most 20 below the head, the height at which the sideways pull is
        // tested.
        at.y -= 10;
        drawer->processTouchMove(at.x, at.y, 0);
        frames(p, 1);
    }
    EXPECT_TRUE(drawer->dragging);
    EXPECT_TRUE(p->isClosed());
    int frame = 0;
    // The drag is expected to end by itself; the cap of 60 frames keeps a failure from looping
    // forever.
    while (drawer->dragging && frame < 60) {
        at.x += 40;
        drawer->processTouchMove(at.x, at.y, 0);
        frames(p, 1);
        ++frame;
    }
    EXPECT_FALSE(drawer->dragging);
    EXPECT_FALSE(p->isClosed()) << "pressed while the finger is down";
    // The pull has already pressed and ended the drag, so the lift is not taken and the curtain is
    // not toggled back.
    EXPECT_FALSE(drawer->processTouchUp(at.x, at.y, 0));
    EXPECT_EQ(links.opened, 1);
}

TEST_F(Rope, ASecondFingerDoesNothing)
{
    const Vector at = tail->pos;
    drawer->onTailHooked(at.x, at.y, 0);
    // The target is noted before the other finger acts; neither its move nor its lift may change
    // it or end the drag.
    const Vector target = drawer->dragTarget;
    EXPECT_FALSE(drawer->processTouchMove(at.x, at.y + 300, 1));
    EXPECT_FALSE(drawer->processTouchUp(at.x, at.y + 300, 1));
    EXPECT_FLOAT_EQ(drawer->dragTarget.y, target.y);
    EXPECT_TRUE(drawer->dragging);
}

TEST_F(Rope, TheDimmerFollowsTheCurtain)
{
    Processing* dimmer = drawer->fadeElement;
    ASSERT_NE(dimmer, nullptr);
    frames(p, 1);
    EXPECT_FALSE(dimmer->visible);
    // The container is placed by hand, without an opening, to show that the dimmer goes by its
    // height. The alpha is 0.7 at 0 and stays there at 50, where the curtain hangs lower than
    // open.
    p->getContainer()->y = 0;
    frames(p, 1);
    EXPECT_TRUE(dimmer->visible);
    EXPECT_FLOAT_EQ(dimmer->color.a, 0.7f);
    p->getContainer()->y = 50;
    frames(p, 1);
    EXPECT_FLOAT_EQ(dimmer->color.a, 0.7f);
}

TEST_F(Rope, ATapOnTheDimmerClosesOnlyTheFullyOpenCurtain)
{
    Processing* dimmer = drawer->fadeElement;
    p->togglePromo();
    frames(p, 10, 0.02f); // still moving
    // The touch is answered true although nothing closes, so it does not pass to what lies
    // beneath. Only 0.2 s have run, and the curtain is still on its way.
    EXPECT_TRUE(dimmer->processTouchDown(320, 900, 0)) << "swallowed";
    EXPECT_FALSE(p->isClosed());
    frames(p, 20, 0.02f);
    ASSERT_FLOAT_EQ(y(p), 0.0f);
    // The refusal is by finger: the curtain is fully open now, and the same spot touched with
    // finger 0 closes it.
    EXPECT_FALSE(dimmer->processTouchDown(320, 900, 1)) << "a second finger";
    EXPECT_FALSE(p->isClosed());
    EXPECT_TRUE(dimmer->processTouchDown(320, 900, 0));
    EXPECT_TRUE(p->isClosed());
}

TEST_F(Rope, TheSameScriptGivesTheSamePlacesAtAnyFrameRate)
{
    // Forty updates last 1.33 s here and 0.28 s at the faster rate, yet the places must be exactly
    // equal. While dragged, the curtain therefore moves by the update and not by the time passed.
    const std::vector<float> slow = drag(0, 12, 40, 1.0f / 30.0f);
    // A second promo, driven by the same touches at 144 frames a second.
    PromoBanner* other = promo(system(BANNER_LOCATION_MAIN_MENU, ""), BANNER_LOCATION_MAIN_MENU);
    // drag() works through p, drawer and tail, so all three are switched to the second promo. It
    // gets the same 60 settling frames, because both ropes must start alike.
    std::swap(p, other);
    frames(p, 60);
    drawer = p->getDrawer();
    tail = drawer->rope->tail;
    const std::vector<float> fast = drag(0, 12, 40, 1.0f / 144.0f);
    EXPECT_EQ(slow, fast);
}

} // namespace
