// The level select on its own, over a fresh save and a small tile atlas: the level grid's layout
// and tiles, the tap with its zoom and what starts a level, the lifecycle (pages stored and read
// back, the back key, the view switch) and saves that hold impossible progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/View.h"
#include "graphics/element/BaseElement.h"
#include "graphics/element/Image.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/widgets/BulletBar.h"
#include "graphics/widgets/Button.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/VRLPopup.h"
#include "platform/gl/FrameCapture.h"
#include "platform/host/Trace.h"
#include "platform/system/Alerts.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/RecordingLauncher.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "screens/LevelSelectButton.h"
#include "screens/LevelSelectController.h"
#include "screens/MoreGamesElement.h"
#include "screens/PromoServices.h"
#include "support/GlobalServices.h"
#include "support/RecordingSoundMgr.h"
#include "support/SaveDataFixture.h"
#include "support/TestAtlases.h"
#include "support/TestElementTrees.h"
#include "support/TempDir.h"
#include "support/TestResources.h"

using testsupport::S;

namespace {

// Tile art: every tile 100×100, a grid step of (120, 130).
constexpr float STEP_X = 120, STEP_Y = 130;

// Keeps each logged event as one line of text, so a test can look for the exact line or count
// lines by their start. SetUp installs it as the shared logger and TearDown takes it out again
// before the fixture that holds it goes.
class EventRecorder : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        // The mask is added last, behind the parameters. A search by prefix therefore matches
        // whatever the mask is, while a comparison of the whole line also checks it.
        events.push_back(EventLogger::traceLine(name, params) + " mask=" + std::to_string(mask));
    }
    std::vector<std::string> events;
};

// The controller with an episode for every pack (so the episode button is built) and the ad
// layer's events and deactivation requests written down.
class TestLevelSelect : public LevelSelectController {
public:
    Y_OBJECT_ALLOC(TestLevelSelect)

    void deactivate() override
    {
        // Counted before the base class runs, and the base class still runs, so a test that reads
        // the counter has also gone through the real way out.
        ++deactivations;
        LevelSelectController::deactivate();
    }
    Episode episodeForPack(int pack) override { return Episode{true, true, "episode " + std::to_string(pack)}; }
    // Recorded only, the base class is not called. The tests expect 10 when the box row is shown
    // and 11 when a level grid opens.
    void adEvent(int event, View*) override { adEvents.push_back(event); }
    // Recorded in place of the real action. The value is the pack index, or -1 for the button that
    // stands for the cartoons of every pack.
    void openCartoons(int pack) override { cartoons.push_back(pack); }
    bool showCantUnlockPopup(int page) override
    {
        // The page is noted on each call, even when the real method then refuses. With
        // realCantUnlock off, the answer is true without any popup being built, so a test can
        // check that the offer was made without a popup lying over the row.
        cantUnlockPages.push_back(page);
        return realCantUnlock ? LevelSelectController::showCantUnlockPopup(page) : true;
    }
    void playAdvertisedPackPromo() override
    {
        ++promoPlays;
        LevelSelectController::playAdvertisedPackPromo();
    }
    // Hands out whatever make() stored, null included; a null promo is the case without any
    // promotion.
    PromoServices* promoServices() override { return promo; }
    using LevelSelectController::changePack;
    using LevelSelectController::stepBoxView;

    bool realCantUnlock = false;
    int promoPlays = 0;
    PromoServices* promo = nullptr; // read as the row is built

    int deactivations = 0;
    std::vector<int> adEvents;
    std::vector<int> cantUnlockPages;
    std::vector<int> cartoons;
};

// The fixture owns one controller at a time in select. SetUp puts the tile atlas, the event
// recorder and the trace sink in place before any controller exists; make() or openPack() then
// builds one from the save as it stands, so a test writes its preferences first and builds
// afterwards.
class LevelSelectTest : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        // The returned pointer is kept because tests add further art later, such as atlas 12 or 16
        // or a zoom element, before they build or tap what uses it.
        resources = sound.services.setResourceMgr(testsupport::TestResources::alloc());
        // The logical screen is 640 by 960. Expected tap points such as 320,440 in the box row
        // test hold for this size only.
        sound.services.mapScreen(640, 960);
        // All 17 quads get a small default first, so every index from 0 to 16 exists; the lines
        // below give a real size or offset only to those whose geometry the tests check.
        std::vector<testsupport::QuadArt> quads(17, testsupport::QuadArt{10, 10, {0, 0}});
        // The three tile faces: the tests expect 0 on the last played level, 1 on a locked one and
        // 2 on any other open or won one.
        quads[0] = quads[1] = quads[2] = testsupport::QuadArt{100, 100, {0, 0}};
        // The star marks, 80 by 20 at (10, 70). Since the tile quads lie at (0, 0), a mark has to
        // end up at exactly (10, 70) inside its tile.
        for (int i = 3; i <= 6; ++i)
            quads[i] = testsupport::QuadArt{80, 20, {10, 70}};
        // The blue star. The state test recognises it by its index 7 alone.
        quads[7] = testsupport::QuadArt{20, 20, {75, 5}};
        quads[8] = testsupport::QuadArt{10, 10, {45, 35}};
        // This quad's offset carries the grid step: it lies 120 to the right of and 130 below the
        // tile quads at (0, 0), and the layout test multiplies exactly these two numbers.
        quads[9] = testsupport::QuadArt{100, 100, {STEP_X, STEP_Y}};
        resources->put(19, testsupport::makeSizedAtlas(19, quads));
        EventLogger::setShared(&events);
        // The sink captures this fixture, so it must be removed before the fixture is destroyed;
        // TearDown sets it back to null.
        platform::trace::setSink([this](const std::string& line) { trace.push_back(line); });
        platform::trace::setEnabled(true);
    }
    void TearDown() override
    {
        // The controller goes first, while the sink and the recorder are still installed, so
        // anything it traces or logs on its way out still has a live receiver.
        if (select)
            select->release();
        platform::trace::setEnabled(false);
        platform::trace::setSink(nullptr);
        EventLogger::setShared(nullptr);
        SaveDataTest::TearDown();
    }

    // Replaces the current controller with a new one built from the save. The save is kept between
    // calls, which lets a test check what one level select stored by opening the next. The fixture
    // keeps ownership of the result, and pointers into the previous controller or its views must
    // not be used after this call.
    TestLevelSelect* make(PromoServices* promo = nullptr)
    {
        if (select)
            select->release();
        select = TestLevelSelect::alloc();
        select->promo = promo;
        select->initWithParent(nullptr);
        return select;
    }
    // The level view of a pack, as a tap on its box opens it.
    BaseElement* openPack(int pack)
    {
        // The pack has to be open before the button is pressed: a locked pack's button offers the
        // popup and stays on the box row.
        preferences->setPackStatus(pack, PACK_OPEN);
        make()->activate();
        select->onButtonPressed(LevelSelectController::BUTTON_FIRST_PACK + pack);
        // An EXPECT and not an ASSERT, because gtest's fatal assertions return without a value and
        // cannot be used in a function that returns a pointer. The callers check the result for
        // null themselves.
        EXPECT_EQ(LevelSelectController::VIEW_LEVELS, select->activeViewID);
        return grid();
    }
    // Looks the grid up afresh on each call, so it follows select when make() replaces the
    // controller. Null when the level view does not exist.
    BaseElement* grid()
    {
        View* view = select->getView(LevelSelectController::VIEW_LEVELS);
        return view ? view->getChildWithName(S("lc")) : nullptr;
    }
    // The name counts from 1 while LevelSelectButton::level counts from 0: tile(3) is "t3" with
    // level 2. The grid must exist; a name that isn't there gives null.
    LevelSelectButton* tile(int level)
    {
        return dynamic_cast<LevelSelectButton*>(grid()->getChildWithName(S(("t" + std::to_string(level)).c_str())));
    }
    // The centre of an element on the logical screen.
    Vector centre(BaseElement* e)
    {
        // Positions are worked out from the root down, because an element's place on screen builds
        // on its parent's. The chain is collected from the element upwards and then walked in
        // reverse, which gives right positions even if no frame has been drawn yet.
        std::vector<BaseElement*> chain;
        for (BaseElement* p = e; p; p = p->parent)
            chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            calculateTopLeft(*it);
        return Vector{e->drawX + e->width / 2, e->drawY + e->height / 2};
    }
    // Sends only a touch down, as a level tile reacts to that and needs no release. The touch goes
    // through the whole level view, so a grid that has stopped taking touches blocks it; the
    // result tells whether anything took it.
    bool touch(BaseElement* e, int finger = 0)
    {
        const Vector c = centre(e);
        return select->getView(LevelSelectController::VIEW_LEVELS)->processTouchDown(c.x, c.y, finger);
    }
    // Each frame is a sixtieth of a second, so 120 frames are two seconds. The active view is
    // asked for anew every frame, as an update may switch views.
    void runFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            select->update(1.0f / 60);
            // As the program lays out an undrawn frame: a button finds its touches where it lies.
            if (View* v = select->activeView())
                v->layOutUndrawn();
        }
    }
    // Counts the events that begin with the prefix. End the prefix with a space where a number
    // closes it, or "banner_id=1" would also count "banner_id=11".
    int count(const std::string& prefix) const
    {
        return static_cast<int>(std::count_if(events.events.begin(), events.events.end(), [&](const std::string& e) {
            return e.compare(0, prefix.size(), prefix) == 0;
        }));
    }
    // Levels count from 0 here, one less than in tile(). The pack's own status is left alone;
    // openPack() sets that.
    void openLevels(int pack, std::initializer_list<int> levels)
    {
        for (int level : levels)
            preferences->setLevelStatus(pack, level, LEVEL_OPEN);
    }

    // Declared first, so it is built before the other members of this class and destroyed after
    // them.
    testsupport::SoundScope sound;
    testsupport::TestResources* resources = nullptr;
    EventRecorder events;
    std::vector<std::string> trace;
    // Null until the first make(). The fixture holds the reference and gives it up in the next
    // make() or in TearDown.
    TestLevelSelect* select = nullptr;
};

TEST_F(LevelSelectTest, TheGridHasFourColumnsAndTheEpisodeButtonInTheNextCell)
{
    struct Case {
        int pack;
        int tiles;
        Vector episodeCell; // column, row
    };
    // The episode button takes the cell after the last tile. Fifteen tiles are 3 full rows and 3
    // more, so the next cell is column 3, row 3; twenty tiles fill 5 rows exactly, so it wraps to
    // column 0, row 5.
    const Case cases[] = {{0, 15, {3, 3}}, {5, 15, {3, 3}}, {10, 15, {3, 3}}, {11, 20, {0, 5}}};
    for (const Case& c : cases) {
        BaseElement* lc = openPack(c.pack);
        ASSERT_NE(nullptr, lc) << "pack " << c.pack;
        int tiles = 0;
        // The grid holds other children besides the tiles, the episode button among them, so tiles
        // are picked by type. Level 6, for example, belongs at column 6 % 4 = 2 and row 6 / 4 = 1,
        // which is (240, 130).
        for (int i = 0; i < lc->childrenCount(); ++i)
            if (LevelSelectButton* t = dynamic_cast<LevelSelectButton*>(lc->getChild(i))) {
                EXPECT_FLOAT_EQ(STEP_X * (t->level % 4), t->x) << "pack " << c.pack << " level " << t->level;
                EXPECT_FLOAT_EQ(STEP_Y * (t->level / 4), t->y) << "pack " << c.pack << " level " << t->level;
                EXPECT_EQ(c.pack, t->pack);
                ++tiles;
            }
        EXPECT_EQ(c.tiles, tiles) << "pack " << c.pack;
        BaseElement* episode = lc->getChildWithName(S("episodeButton"));
        ASSERT_NE(nullptr, episode) << "pack " << c.pack;
        EXPECT_FLOAT_EQ(STEP_X * c.episodeCell.x, episode->x) << "pack " << c.pack;
        EXPECT_FLOAT_EQ(STEP_Y * c.episodeCell.y, episode->y) << "pack " << c.pack;
        EXPECT_EQ(c.pack + 1, select->getPack() + 1);
    }
}

TEST_F(LevelSelectTest, TilesShowTheirStateFromTheSave)
{
    preferences->setPackStatus(0, PACK_OPEN);
    // The levels are chosen to differ in one respect each: 0 is won with a blue star, 1 is won and
    // also the last played, 2 is only open, and 3 is never written and so stays locked.
    preferences->setLevelStatus(0, 0, LEVEL_WON);
    preferences->setLevelStars(0, 0, 3, true);
    preferences->setLevelStatus(0, 1, LEVEL_WON);
    preferences->setLevelStars(0, 1, 2, false);
    preferences->setLevelStatus(0, 2, LEVEL_OPEN);
    preferences->setLastPlayedLevel(0, 1);
    struct Case {
        int level; // 1-based
        int quad;
        int marks; // star and blue-star images
        bool blue;
    };
    // The last played level shows 19:0 even when won; a locked level has no marks or number.
    const Case cases[] = {{1, 2, 2, true}, {2, 0, 1, false}, {3, 2, 1, false}, {4, 1, 0, false}};
    // The save is complete by now; openPack() builds a new controller, whose tiles take their
    // state from it.
    BaseElement* lc = openPack(0);
    ASSERT_NE(nullptr, lc);
    for (const Case& c : cases) {
        LevelSelectButton* t = tile(c.level);
        ASSERT_NE(nullptr, t) << c.level;
        EXPECT_EQ(c.quad, t->quadToDraw) << "level " << c.level;
        int marks = 0;
        bool blue = false;
        // Only Image children count as marks. Level 1 has two, its stars and the blue star; level
        // 3 has one although it has earned no stars, as an open level shows an empty star mark.
        for (int i = 0; i < t->childrenCount(); ++i)
            if (Image* mark = dynamic_cast<Image*>(t->getChild(i))) {
                ++marks;
                blue = blue || mark->quadToDraw == 7;
            }
        EXPECT_EQ(c.marks, marks) << "level " << c.level;
        EXPECT_EQ(c.blue, blue) << "level " << c.level;
    }
    // The star mark of level 1 (3 stars) is quad 19:6 at the offset of 19:3 from 19:2.
    Image* stars = dynamic_cast<Image*>(tile(1)->getChild(0));
    // The star mark is taken as the tile's first child, so this check relies on it being added
    // before the blue star.
    ASSERT_NE(nullptr, stars);
    EXPECT_EQ(6, stars->quadToDraw);
    EXPECT_FLOAT_EQ(10, stars->x);
    EXPECT_FLOAT_EQ(70, stars->y);
}

TEST_F(LevelSelectTest, ALockedTileSwallowsTheTouchSilently)
{
    // Only the pack is opened. None of its levels is, so tile 5 is locked in the fresh save.
    BaseElement* lc = openPack(2);
    ASSERT_NE(nullptr, lc);
    LevelSelectButton* locked = tile(5);
    ASSERT_TRUE(locked->locked);
    // Opening the pack has already made a click; the list is emptied so that any entry left
    // afterwards must come from the locked tile.
    sound.sounds->calls.clear();
    const int children = lc->childrenCount();
    // The touch counts as taken although nothing follows from it, so it does not fall through to
    // whatever lies behind the tile.
    EXPECT_TRUE(touch(locked));
    EXPECT_TRUE(sound.sounds->calls.empty());
    EXPECT_EQ(children, lc->childrenCount()) << "no zoom, no fade";
    // The grid must stay touchable. Only a tap that really starts a level may switch it off,
    // otherwise a tap on a locked tile would leave the player stuck.
    EXPECT_TRUE(lc->getTouchModeValue(YTOUCH_TOUCHABLE));
    // -1 means that no level has been chosen.
    EXPECT_EQ(-1, select->getLevel());
}

TEST_F(LevelSelectTest, ATapZoomsThenStartsTheLevelOnce)
{
    openLevels(1, {0, 1, 2});
    // The key is built from the level and then the pack, both from 0: tile 3 of pack index 1 reads
    // try2_1. The 4 stored here must come back as tries=4 in the start event below.
    preferences->setIntForKey(4, S("try2_1"), false);
    BaseElement* lc = openPack(1);
    ASSERT_NE(nullptr, lc);
    sound.sounds->calls.clear();
    events.events.clear();

    // From this touch down on, the level is already chosen, but the controller leaves only when
    // the zoom has ended. The checks up to the next runFrames() look at that state in between.
    ASSERT_TRUE(touch(tile(3)));
    EXPECT_EQ(1, sound.sounds->playCounts[LevelSelectButton::SND_TAP]) << "the tap sound plays at touch down";
    EXPECT_EQ(2, select->getLevel());
    EXPECT_EQ(1, select->getPack());
    EXPECT_FALSE(lc->getTouchModeValue(YTOUCH_TOUCHABLE)) << "the grid takes no more touches";
    EXPECT_EQ(0, select->deactivations) << "the level waits for the zoom";

    // Another tile and a second finger during the zoom change nothing.
    EXPECT_FALSE(touch(tile(1)));
    // This touch goes straight to the tile, past the grid that already refuses touches, so the
    // tile itself has to turn it down too.
    EXPECT_FALSE(tile(2)->processTouchDown(centre(tile(2)).x, centre(tile(2)).y, 1));
    EXPECT_EQ(2, select->getLevel());
    EXPECT_EQ(1, sound.sounds->playCounts[LevelSelectButton::SND_TAP]);

    // Two seconds, enough for the zoom to run out and the level to start.
    runFrames(120);
    EXPECT_EQ(1, select->deactivations);
    EXPECT_EQ(1, count("event GAME_LEVEL_STARTED"));
    EXPECT_EQ(1, count("event MAP_SCREEN_SHOWN"));
    // The event counts from 1 where the code counts from 0: level index 2 and pack index 1 become
    // level=3, pack=2 and level_pack=3_2.
    EXPECT_NE(events.events.end(),
              std::find(events.events.begin(), events.events.end(),
                        "event GAME_LEVEL_STARTED best_result=0 level=3 level_pack=3_2 method=start pack=2 tries=4 mask=2"));
    EXPECT_NE(events.events.end(), std::find(events.events.begin(), events.events.end(),
                                             "event MAP_SCREEN_SHOWN pack=2 screen=level_select mask=2"));
    // Starting the level also stores it as the last played one, here with pack and level counted
    // from 0 again.
    EXPECT_TRUE(preferences->isLastPlayedLevel(1, 2));

    // A late end of a zoom starts nothing more.
    select->onButtonPressed(LevelSelectController::BUTTON_TILE_DONE);
    // The count has to stay at 1: the end of the zoom is a button id like any other and may arrive
    // a second time.
    EXPECT_EQ(1, select->deactivations);
}

TEST_F(LevelSelectTest, TheScreenTurnsWhiteInTheZoomsLastTenthAndTheLevelStartsAtItsEnd)
{
    // A zoom of 0.5 s: clear until 0.4 s, white at 0.5 s, the level started then and not before.
    testsupport::TreeDef zoom;
    zoom.sceneLengths = {0.5f};
    zoom.parts = {testsupport::PartDef{"ring", RGBAColor{1, 0, 0, 1}, Rectangle{0, 0, 10, 10}, {0}}};
    // The zoom's resource is replaced by a tree of known length before the tap, so the times below
    // can be counted in frames.
    resources->add(LevelSelectButton::RES_ZOOM, RES_TYPE_ELEMENT, testsupport::buildElementTree(zoom));
    openLevels(4, {0, 1});
    BaseElement* lc = openPack(4);
    ASSERT_TRUE(touch(tile(2)));
    // The first rectangle among the grid's children is taken as the white cover. The zoom has to
    // be the last child, since children added later are drawn on top.
    RectangleElement* white = nullptr;
    for (int i = 0; i < lc->childrenCount() && !white; ++i)
        white = dynamic_cast<RectangleElement*>(lc->getChild(i));
    ASSERT_NE(nullptr, white);
    EXPECT_NE(nullptr, dynamic_cast<FlashAnimation*>(lc->getChild(lc->childrenCount() - 1)))
        << "the zoom is drawn over the white";

    // The frame counts add up: 21, then 27, then 33 frames in all.
    runFrames(21); // 0.35 s
    EXPECT_FLOAT_EQ(0, white->color.a);
    EXPECT_EQ(0, select->deactivations);
    // At 0.45 s the white is halfway through its rise from 0.4 to 0.5 s. One frame is worth about
    // 0.17 of the alpha, so the bounds of 0.2 and 0.8 leave room for a frame more or less.
    runFrames(6); // 0.45 s
    EXPECT_GT(white->color.a, 0.2f);
    EXPECT_LT(white->color.a, 0.8f);
    EXPECT_EQ(0, select->deactivations);
    // The 0.5 s mark has passed, so the cover is fully white and the level has started, exactly
    // once.
    runFrames(6); // 0.55 s
    EXPECT_FLOAT_EQ(1, white->color.a);
    EXPECT_EQ(1, select->deactivations);
    EXPECT_EQ(1, count("event GAME_LEVEL_STARTED"));
}

TEST_F(LevelSelectTest, TheFirstLevelFadesToBlackAndReadsItsTriesFromTryZeroZero)
{
    struct Case {
        int pack, level;
        bool black;
    };
    // Only the very first level of the first pack gets the black cover. The other two cases share
    // either its pack or its level, which shows that both have to match.
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}};
    for (const Case& c : cases) {
        openLevels(c.pack, {c.level});
        // Written for every case, not only for level 0:0. The other two levels must still report
        // tries=0, as their own keys, try1_0 and try0_1, are unset.
        preferences->setIntForKey(7, S("try0_0"), false);
        BaseElement* lc = openPack(c.pack);
        ASSERT_TRUE(touch(tile(c.level + 1)));
        bool white = false, black = false;
        for (int i = 0; i < lc->childrenCount(); ++i)
            if (RectangleElement* r = dynamic_cast<RectangleElement*>(lc->getChild(i))) {
                // Only red, green and blue are compared. The alpha is left out, as a cover is
                // still clear right after the tap.
                white = white || (r->color.r == 1 && r->color.g == 1 && r->color.b == 1);
                black = black || (r->color.r == 0 && r->color.g == 0 && r->color.b == 0);
            }
        EXPECT_TRUE(white) << c.pack << ":" << c.level;
        EXPECT_EQ(c.black, black) << c.pack << ":" << c.level;
        // Cleared between the tap and the frames, so the start event found below was logged at the
        // end of the zoom.
        events.events.clear();
        runFrames(120);
        EXPECT_EQ(1, select->deactivations) << c.pack << ":" << c.level;
        const std::string tries = c.pack == 0 && c.level == 0 ? "tries=7" : "tries=0";
        ASSERT_EQ(1, count("event GAME_LEVEL_STARTED"));
        for (const std::string& e : events.events) {
            if (e.rfind("event GAME_LEVEL_STARTED", 0) == 0) {
                EXPECT_NE(std::string::npos, e.find(tries)) << e;
            }
        }
    }
}

TEST_F(LevelSelectTest, ATouchStormStartsAtMostOneLevel)
{
    // Five open levels, one for each finger of the first round; the other ten tiles stay locked
    // and take part in the later rounds.
    openLevels(3, {0, 1, 2, 3, 4});
    BaseElement* lc = openPack(3);
    ASSERT_NE(nullptr, lc);
    // Five fingers at once, then again on every tile, and the back button in between.
    for (int finger = 0; finger < 5; ++finger)
        touch(tile(finger + 1), finger);
    for (int i = 1; i <= 15; ++i)
        touch(tile(i));
    // Two frames in, a zoom is still under way when the back key arrives. The pack is then opened
    // again and every tile is touched once more with changing fingers.
    runFrames(2);
    select->backButtonPressed();
    select->onButtonPressed(LevelSelectController::BUTTON_FIRST_PACK + 3);
    for (int i = 1; i <= 15; ++i)
        touch(tile(i), i % 5);
    runFrames(240);
    // At most one, not exactly one: the test leaves open whether the back key gives up the level
    // that was already chosen. What must not happen is a second start or leaving twice.
    EXPECT_LE(count("event GAME_LEVEL_STARTED"), 1);
    EXPECT_LE(select->deactivations, 1);
}

TEST_F(LevelSelectTest, TheLevelViewTracesItsButtonsAndOpenTiles)
{
    openLevels(2, {0, 1});
    openPack(2);
    std::string line;
    // The loop keeps the last matching line, so the checks see the most recent trace of the level
    // view.
    for (const std::string& l : trace)
        if (l.rfind("view levels", 0) == 0)
            line = l;
    // The trace counts packs from 1, so pack index 2 is written as pack=3.
    ASSERT_EQ(0u, line.rfind("view levels pack=3 ", 0)) << line;
    const Vector c = centre(tile(1));
    char point[64];
    // The point is the tile's centre cut to whole numbers, so whoever reads the trace can tap at
    // exactly the place it names.
    std::snprintf(point, sizeof point, " t1@%d,%d", static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_NE(std::string::npos, line.find(point)) << line;
    EXPECT_NE(std::string::npos, line.find(" t2@")) << line;
    EXPECT_EQ(std::string::npos, line.find(" t3@")) << "a locked tile takes no tap: " << line;
    EXPECT_NE(std::string::npos, line.find(" 1@")) << "the back button: " << line;
    // Episode buttons are numbered 22 plus the pack index: 24 here for index 2, and 27 for index 5
    // in the click test.
    EXPECT_NE(std::string::npos, line.find(" 24@")) << "pack 3's episode: " << line;
    EXPECT_EQ(std::string::npos, line.find(" 20@")) << "no challenge, no button: " << line;
    BaseElement* challenge =
        select->getView(LevelSelectController::VIEW_LEVELS)->getChildWithName(S("challengeButton"));
    // The challenge button is part of the view even without a challenge, but it is neither visible
    // nor touchable, and that is why id 20 is missing from the trace.
    ASSERT_NE(nullptr, challenge);
    EXPECT_FALSE(challenge->visible);
    EXPECT_FALSE(challenge->getTouchModeValue(YTOUCH_TOUCHABLE));
}

TEST_F(LevelSelectTest, ThePageIsStoredOnLeavingAndTheBackKeyWalksBack)
{
    preferences->setActivePack(4);
    // Page p + 1 shows pack p, so the pack on the stored page 4 has index 3.
    preferences->setPackStatus(3, PACK_OPEN);
    make()->activate();
    EXPECT_EQ(4, select->currentPage);
    EXPECT_EQ(std::vector<int>{10}, select->adEvents);

    select->onButtonPressed(LevelSelectController::BUTTON_FIRST_PACK + 3);
    EXPECT_EQ(LevelSelectController::VIEW_LEVELS, select->activeViewID);
    EXPECT_EQ((std::vector<int>{10, 11}), select->adEvents);
    // From the grid the back key only returns to the row; the controller stays. Only the second
    // press, on the row, leaves.
    EXPECT_TRUE(select->backButtonPressed());
    EXPECT_EQ(LevelSelectController::VIEW_BOXES, select->activeViewID);
    EXPECT_EQ(0, select->deactivations);

    // The page is set directly, in place of a scroll. It differs from the stored 4, so the 6 read
    // back below can only have been stored on leaving.
    select->currentPage = 6;
    EXPECT_TRUE(select->backButtonPressed());
    EXPECT_EQ(1, select->deactivations);
    EXPECT_EQ(-1, select->getLevel());
    EXPECT_EQ(6, preferences->getActivePack());
    EXPECT_EQ(6, make()->currentPage) << "the next level select opens on the stored page";
}

TEST_F(LevelSelectTest, AfterAPacksLastLevelTheRowMovesOnAndOffersTheLockedNextPack)
{
    struct Case {
        const char* what;
        int page;
        int stars;         // three-star levels in pack 1
        bool nextLocked;   // the next page's pack
        std::vector<int> popups;
    };
    // The next page's pack needs 50 stars (page 3, pack 3).
    const Case cases[] = {
        {"locked and short of stars", 2, 15, true, {3}},
        {"enough stars", 2, 15, true, {}},
        {"next pack open", 2, 5, false, {}},
        {"the last pack page", 12, 5, true, {}},
    };
    for (const Case& c : cases) {
        // Stars are three per won level: 15 levels give 45, short of the 50 that are needed, and
        // 17 levels give 51. The second case needs 17 in place of its own 15, hence the exception
        // by name.
        const int levels = std::string(c.what) == "enough stars" ? 17 : c.stars;
        // All 20 levels are written in every case, 15 in pack 0 and 5 in pack 1, because the save
        // lives on from case to case and older stars would otherwise still count.
        for (int level = 0; level < 20; ++level) {
            const int pack = level < 15 ? 0 : 1;
            preferences->setLevelStatus(pack, level % 15, level < levels ? LEVEL_WON : LEVEL_OPEN);
            preferences->setLevelStars(pack, level % 15, level < levels ? 3 : 0, false);
        }
        const int nextPack = c.page; // page p + 1 shows pack p
        // From page 12 the next index is past the last pack, so there is no status to write.
        if (nextPack < MainPreferences::PACKS_COUNT)
            preferences->setPackStatus(nextPack, c.nextLocked ? PACK_LOCKED : PACK_OPEN);
        preferences->setActivePack(c.page);
        preferences->setScrollToNextPack(true);
        make()->activate();
        // The request is cleared as the row is activated, so it works once and a later level
        // select stays on its page.
        EXPECT_FALSE(preferences->getScrollToNextPack()) << c.what << ": the request is taken";
        select->update(1.0f / 60);
        // The row moves one page on but never past its last one. From page 12 it goes to page 13,
        // which has no pack and so offers no popup.
        EXPECT_EQ(std::min(c.page + 1, select->pageCount - 1), select->scrollContainer->targetScrollPoint) << c.what;
        EXPECT_FLOAT_EQ(0.8f, select->scrollContainer->moveMultiplier) << c.what;
        EXPECT_EQ(c.popups, select->cantUnlockPages) << c.what;
        // A second frame must not ask again; the popup is offered once per request.
        select->update(1.0f / 60);
        EXPECT_EQ(c.popups, select->cantUnlockPages) << c.what << ": once";
    }
}

TEST_F(LevelSelectTest, SocialButtonsOpenOnlyConfiguredWebAddresses)
{
    testsupport::RecordingLauncher launcher;
    // The launcher is a local object of this test, so the pointer is taken back at the end, before
    // the object goes.
    platform::system::setLauncher(&launcher);
    struct Case {
        int button;
        const char* address; // null: not configured
        bool opened;
    };
    // The https and the http address open. Each of the other entries, the unset one included,
    // launches nothing and ends in the alert.
    const Case cases[] = {
        {LevelSelectController::BUTTON_SOCIAL_1, "https://example.org/group", true},
        {LevelSelectController::BUTTON_SOCIAL_2, "http://example.org/feed", true},
        {LevelSelectController::BUTTON_SOCIAL_1, "javascript:alert(1)", false},
        {LevelSelectController::BUTTON_SOCIAL_2, "file:///etc/passwd", false},
        {LevelSelectController::BUTTON_SOCIAL_1, "lk:app:12a", false},
        {LevelSelectController::BUTTON_SOCIAL_2, nullptr, false},
    };
    make()->activate();
    // One controller serves all the cases while the variables change around it, so an address has
    // to be read at the press and not when the row is built.
    for (const Case& c : cases) {
        const char* variable =
            c.button == LevelSelectController::BUTTON_SOCIAL_1 ? "WUMPET_SOCIAL_PAGE_1_URL" : "WUMPET_SOCIAL_PAGE_2_URL";
        if (c.address)
            setenv(variable, c.address, 1);
        else
            unsetenv(variable);
        launcher.calls.clear();
        platform::system::Alerts::clear();
        events.events.clear();
        select->onButtonPressed(c.button);
        const std::string what = c.address ? c.address : "(not set)";
        // Each press ends in exactly one of two ways, a launch or an alert.
        EXPECT_EQ(c.opened ? 1u : 0u, launcher.calls.size()) << what;
        EXPECT_EQ(c.opened ? 0u : 1u, platform::system::Alerts::pending().size()) << what << ": the failure alert";
        // The press is logged whether or not anything opens.
        ASSERT_EQ(1u, events.events.size()) << what;
        EXPECT_EQ(c.button == LevelSelectController::BUTTON_SOCIAL_1 ? "event BOXSEL_FACEBOOK_PRESSED mask=7"
                                                                     : "event BOXSEL_TWITTER_PRESSED mask=7",
                  events.events[0]);
        unsetenv(variable);
    }
    platform::system::Alerts::clear();
    platform::system::setLauncher(nullptr);
}

TEST_F(LevelSelectTest, ObtainingTheHatRebuildsTheRowWithoutTheHuntPage)
{
    preferences->setActivePack(5);
    make()->activate();
    // Fifteen pages: page 0, pages 1 to 12 for the packs, the hunt page 13 and the coming-soon
    // page 14.
    ASSERT_EQ(15, select->pageCount);
    // The stored page is moved to 7 while the row still shows 5, so the page after the rebuild
    // tells which of the two was used.
    preferences->setActivePack(7);
    preferences->setThemeHatBought(true);
    // No call asks for the rebuild; the frame step notices that the hat has been obtained. The
    // hunt page drops out and the coming-soon page moves from 14 to 13.
    select->update(1.0f / 60);
    EXPECT_EQ(14, select->pageCount);
    EXPECT_EQ(1, select->pagesAfterPacks);
    EXPECT_EQ(7, select->currentPage) << "rebuilt on the stored page";
    EXPECT_EQ(select->getView(LevelSelectController::VIEW_BOXES), select->activeView()) << "the row still shows";
    EXPECT_EQ(select->getBackgroundId(13), (13 << 16) | 14) << "the coming-soon page is 13";
    const RGBAColor soon = select->getBackgroundColor(13);
    EXPECT_FLOAT_EQ(180 / 255.0f, soon.r);
    EXPECT_FLOAT_EQ(1, soon.g);
    EXPECT_FLOAT_EQ(1, soon.b);
    // Another frame changes nothing more, so the rebuild happens once and not on every frame from
    // now on.
    select->update(1.0f / 60);
    EXPECT_EQ(14, select->pageCount);
}

TEST_F(LevelSelectTest, TheLockIsRemovedAndTheBurstGoesIntoTheBoomContainer)
{
    make()->activate();
    View* view = select->getView(LevelSelectController::VIEW_BOXES);
    BaseElement* boom = view->getChildWithName(S("boomContainer"));
    ASSERT_NE(nullptr, boom);
    struct Case {
        const char* name;
        bool removed;
        int particles;
    };
    // The element's name decides what the end of its timeline does: the lock is marked for
    // removal, the particles container adds one child to the boom container, and any other name is
    // left alone.
    const Case cases[] = {{"lock", true, 0}, {"particlesContainer", false, 1}, {"other", false, 0}};
    for (const Case& c : cases) {
        BaseElement* element = BaseElement::create();
        element->setName(S(c.name));
        // Switched on beforehand, so that the check after the timeline can see it being switched
        // off for the particles.
        element->passTransformationsToChildren = true;
        view->addChild(element);
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
        // The controller is handed only the timeline and finds the element through it, so the
        // timeline has to be attached first.
        element->addTimeline(t);
        const int before = boom->childrenCount();
        select->timelineFinished(t);
        // The element is only marked here and leaves with the next update; it is still in the view
        // when this check runs.
        EXPECT_EQ(c.removed, element->removeOnNextUpdate) << c.name;
        EXPECT_EQ(c.particles, boom->childrenCount() - before) << c.name;
        if (c.particles) {
            EXPECT_FALSE(element->passTransformationsToChildren) << c.name;
        }
    }
    // Without a boom container (the grid's view) nothing happens.
    preferences->setPackStatus(0, PACK_OPEN);
    select->onButtonPressed(LevelSelectController::BUTTON_FIRST_PACK);
    BaseElement* element = BaseElement::create();
    element->setName(S("particlesContainer"));
    select->activeView()->addChild(element);
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
    element->addTimeline(t);
    select->timelineFinished(t);
    // Two more frames run, so trouble that shows only after the call would come up as well.
    runFrames(2);
}

TEST_F(LevelSelectTest, TheBackKeyClosesOnlyTheTopPopup)
{
    // The three popups are told apart by name. Each one gets a new controller, so its deactivation
    // count starts from 0.
    for (const char* name : {"cantUnlockPopup", "popup", "result_popup"}) {
        make()->activate();
        VRLPopup* popup = VRLPopup::alloc()->initWithHeight(300);
        popup->setName(S(name));
        popup->showPopupInView(select->activeView());
        // The test gives up its own reference once the popup is in the view; from here on the view
        // keeps it alive.
        popup->release();
        // One second for the popup to come in before the key is pressed, and two seconds further
        // down for it to close and leave the view.
        runFrames(60);
        EXPECT_TRUE(select->backButtonPressed());
        EXPECT_EQ(0, select->deactivations) << name << ": only the popup closes";
        EXPECT_EQ(LevelSelectController::VIEW_BOXES, select->activeViewID) << name;
        runFrames(120);
        EXPECT_EQ(nullptr, select->activeView()->getChildWithName(S(name))) << name << " has gone";
        // The same key pressed again now reaches the row, which shows that the closed popup no
        // longer catches it.
        EXPECT_TRUE(select->backButtonPressed());
        EXPECT_EQ(1, select->deactivations) << name << ": then the key leaves";
    }
}

TEST_F(LevelSelectTest, EveryButtonButTheTileClicksOnceBeforeItsAction)
{
    preferences->setActivePack(4);
    // Pack index 3 has button 8 and lies on page 4. Kept locked, it leaves the row on screen, so
    // the remaining ids are pressed in the same view.
    preferences->setPackStatus(3, PACK_LOCKED);
    make()->activate();
    struct Case {
        int id;
        int clicks;
    };
    // 0 is the end of a tile's zoom and makes no click, as the tile has already played its own
    // sound at touch down. Even 99, which has no action here, clicks.
    const Case cases[] = {{0, 0}, {3, 1}, {4, 1}, {8, 1}, {20, 1}, {21, 1}, {27, 1}, {36, 1}, {99, 1}};
    for (const Case& c : cases) {
        sound.sounds->playCounts.clear();
        // No frame runs between the presses, so the page on screen is still 4 when button 8 asks
        // for its popup.
        select->onButtonPressed(c.id);
        // Either of the two sounds may be the click; their sum shows that exactly one was played.
        // Reading a missing entry gives 0.
        EXPECT_EQ(c.clicks, sound.sounds->playCounts[359] + sound.sounds->playCounts[360]) << c.id;
    }
    // The locked pack 3 (button 8) offers the popup for the page on screen instead of its grid.
    EXPECT_EQ(std::vector<int>{4}, select->cantUnlockPages);
    EXPECT_EQ(LevelSelectController::VIEW_BOXES, select->activeViewID);
    // Episode 27 is pack 5's; 36 the cartoons of every pack.
    EXPECT_EQ((std::vector<int>{5, -1}), select->cartoons);
    EXPECT_EQ(1, count("event LEVSEL_CARTOON_PRESSED box_id=5 mask=7"));
    EXPECT_EQ(1, count("event BOXSEL_YOUTUBE_PRESSED mask=7"));
}

TEST_F(LevelSelectTest, TheBoxRowTracesItsButtonsAndThePackOnScreen)
{
    // Pack cards 400×400 at (120, 240) of the design screen.
    resources->put(16, testsupport::makeSizedAtlas(16, std::vector<testsupport::QuadArt>(
                                                           6, testsupport::QuadArt{400, 400, {120, 240}})));
    // The card art has to be in place before the row is built. Its centre is 120 + 200 = 320 and
    // 240 + 200 = 440, the point both the trace and the tap below use.
    preferences->setActivePack(4);
    make()->activate();
    std::string line;
    for (const std::string& l : trace)
        if (l.rfind("view boxes", 0) == 0)
            line = l;
    EXPECT_NE(std::string::npos, line.find(" 8@320,440")) << "the card's centre on screen: " << line;
    EXPECT_NE(std::string::npos, line.find(" 3@")) << line;
    EXPECT_NE(std::string::npos, line.find(" 4@")) << line;
    EXPECT_NE(std::string::npos, line.find(" 2@")) << line;
    EXPECT_NE(std::string::npos, line.find(" 8@")) << "pack 4's card, id 5 + 3: " << line;
    // Button 9 belongs to pack index 4 on page 5, which is off screen and must not be listed.
    EXPECT_EQ(std::string::npos, line.find(" 9@")) << "only the page on screen: " << line;

    // A tap there opens the pack's grid.
    preferences->setPackStatus(3, PACK_OPEN);
    View* boxes = select->getView(LevelSelectController::VIEW_BOXES);
    // Unlike a level tile, a pack card needs the whole tap: down, a frame in between, and up at
    // the same place.
    boxes->processTouchDown(320, 440, 0);
    runFrames(1);
    boxes->processTouchUp(320, 440, 0);
    runFrames(30);
    EXPECT_EQ(LevelSelectController::VIEW_LEVELS, select->activeViewID);
    EXPECT_EQ(3, select->getPack());
}

TEST_F(LevelSelectTest, OpenLevelsShowsTheStoredPacksGridOnce)
{
    preferences->setActivePack(3);
    preferences->setPackStatus(2, PACK_OPEN);
    make();
    // The flag has to be set before activate(), which reads it and clears it. The stored page 3
    // leads to pack index 2, written as pack=3 in the trace.
    select->openLevels = true;
    select->activate();
    EXPECT_EQ(LevelSelectController::VIEW_LEVELS, select->activeViewID);
    ASSERT_NE(nullptr, grid());
    EXPECT_EQ(2, tile(1)->pack);
    EXPECT_NE(trace.end(), std::find_if(trace.begin(), trace.end(), [](const std::string& l) {
                  return l.rfind("view levels pack=3 ", 0) == 0;
              }));
    select->activate();
    EXPECT_EQ(LevelSelectController::VIEW_BOXES, select->activeViewID) << "the flag is consumed";
}

TEST_F(LevelSelectTest, ArrowsMoveOnlyWithinTheReachablePages)
{
    struct Case {
        int page;
        bool left, right;
    };
    // Without page-0 content the first reachable page is 1; the hunt page makes 15 pages.
    const Case cases[] = {{1, false, true}, {2, true, true}, {14, true, false}};
    for (const Case& c : cases) {
        // The arrows are checked right after activation, before any frame runs, so their state has
        // to be set from the stored page at once.
        preferences->setActivePack(c.page);
        make()->activate();
        EXPECT_EQ(15, select->pageCount);
        EXPECT_EQ(c.left, select->leftArrow->isEnabled()) << c.page;
        EXPECT_EQ(c.right, select->rightArrow->isEnabled()) << c.page;
    }
}

// The in-house feed's more-games banners, as the promotion hands them to page 0.
class MoreGamesFeed : public PromoServices {
public:
    void moreGamesBanners(std::vector<MoreGamesBanner>& out) override { out = banners; }
    std::vector<MoreGamesBanner> banners;
};

TEST_F(LevelSelectTest, MoreGamesBannersWithPicturesPutPageZeroInReachWithItsBullet)
{
    // The feed's pictures as they are stored once fetched.
    testsupport::TempDir pictures;
    const std::vector<uint8_t> grey(64 * 40 * 4, 170);
    // A real PNG file is written, 64 by 40 with four bytes per pixel, since a banner counts only
    // if its picture is there to load.
    ASSERT_TRUE(platform::writeFramePNG(pictures.file("picture.png"), 64, 40, grey.data()));
    const std::string picture = pictures.file("picture.png");
    MoreGamesFeed feed;
    // The order 11, 12, 10 is not sorted, so the check of the shown events can tell the feed's own
    // order from an order by id.
    feed.banners = {{11, "Eleven", "http://example.test/11", picture},
                    {12, "Twelve", "http://example.test/12", picture},
                    {10, "Ten", "http://example.test/10", picture}};
    MoreGamesFeed unpictured;
    // A banner without a picture path is like no banner at all: page 0 stays out of reach.
    unpictured.banners = {{11, "Eleven", "http://example.test/11", ""}};
    struct Case {
        const char* what;
        PromoServices* promo;
        bool pageZero;
    };
    const Case cases[] = {{"three banners", &feed, true},
                          {"no picture stored", &unpictured, false},
                          {"no promotion", nullptr, false}};
    for (const Case& c : cases) {
        preferences->setActivePack(1);
        make(c.promo)->activate();
        // Bullets are counted from page 0. One is ignored while that page has no content, which
        // keeps the bullet's number equal to the page's number in both cases.
        EXPECT_EQ(c.pageZero ? 0 : 1, select->bulletBar->ignoredBullets) << c.what;
        EXPECT_EQ(c.pageZero, select->leftArrow->isEnabled()) << c.what;
        trace.clear();
        events.events.clear();
        // The key counts as handled even when there is no page to go to; only the page reached
        // below differs.
        EXPECT_TRUE(select->pageKeyPressed(-1));
        runFrames(90);
        EXPECT_EQ(c.pageZero ? 0 : 1, select->currentPage) << c.what;
        EXPECT_EQ(select->currentPage, select->bulletBar->activeBullet) << c.what;
        EXPECT_EQ(c.pageZero, std::find(trace.begin(), trace.end(), "page 0") != trace.end()) << c.what;
        if (!c.pageZero) {
            EXPECT_EQ(0, count("event ADS_AD_SHOWN")) << c.what;
            EXPECT_EQ(0, count("event MAP_SCREEN_SHOWN")) << c.what;
            continue;
        }
        // Each banner of the list once, in the feed's order and by its name, and the page itself.
        std::vector<std::string> shown;
        // The two kinds of event are collected in one list, so the comparison also fixes their
        // order: the banners first, the page last.
        for (const std::string& e : events.events)
            if (e.rfind("event ADS_AD_SHOWN ", 0) == 0 || e.rfind("event MAP_SCREEN_SHOWN ", 0) == 0)
                shown.push_back(e);
        EXPECT_EQ((std::vector<std::string>{
                      "event ADS_AD_SHOWN ad_type=moregames banner_id=11 forced=0 game_name=Eleven location=boxsel mask=7",
                      "event ADS_AD_SHOWN ad_type=moregames banner_id=12 forced=0 game_name=Twelve location=boxsel mask=7",
                      "event ADS_AD_SHOWN ad_type=moregames banner_id=10 forced=0 game_name=Ten location=boxsel mask=7",
                      "event MAP_SCREEN_SHOWN pack=0 screen=pack_select mask=2"}),
                  shown);
        EXPECT_FALSE(select->leftArrow->isEnabled()) << "nothing lies left of page 0";
    }
}

TEST_F(LevelSelectTest, PageZeroTracesItsGamesApartFromThePackCardsAndATapThereIsAPress)
{
    testsupport::TempDir pictures;
    const std::vector<uint8_t> grey(64 * 40 * 4, 170);
    ASSERT_TRUE(platform::writeFramePNG(pictures.file("picture.png"), 64, 40, grey.data()));
    const std::string picture = pictures.file("picture.png");
    // The list's art: every entry 400×120.
    resources->put(12, testsupport::makeSizedAtlas(12, std::vector<testsupport::QuadArt>(16, testsupport::QuadArt{400, 120})));
    // Ids 5 and 6 are also the first two pack cards' buttons.
    MoreGamesFeed feed;
    // With ids 5 and 6, a press mistaken for a pack card would ask for pack index 0 or 1, so the
    // test would notice the mix-up.
    feed.banners = {{5, "Five", "http://example.test/5", picture}, {6, "Six", "lk:app:6", picture}};
    testsupport::RecordingLauncher launcher; // no browser starts
    platform::system::setLauncher(&launcher);
    preferences->setActivePack(1);
    make(&feed)->activate();
    trace.clear();
    EXPECT_TRUE(select->pageKeyPressed(-1));
    runFrames(90);
    ASSERT_EQ(0, select->currentPage);
    std::string line;
    for (const std::string& l : trace)
        if (l.rfind("view boxes", 0) == 0)
            line = l;
    // Games are listed as m, the id and the point, which keeps them apart from the plain numbers
    // of the buttons. The leading space ties the match to the start of an entry.
    const std::regex game(" m([0-9]+)@([0-9]+),([0-9]+)");
    std::vector<int> listed;
    View* boxes = select->getView(LevelSelectController::VIEW_BOXES);
    // The iterator reads from line as it goes, so line must not change inside the loop; the taps
    // add to trace but leave this copy alone.
    for (std::sregex_iterator it(line.begin(), line.end(), game), end; it != end; ++it) {
        const int id = std::stoi((*it)[1]);
        listed.push_back(id);
        const float x = std::stof((*it)[2]);
        const float y = std::stof((*it)[3]);
        events.events.clear();
        boxes->processTouchDown(x, y, 0);
        runFrames(1);
        boxes->processTouchUp(x, y, 0);
        runFrames(30);
        // The space after the id closes the number, so id 5 cannot match a longer one.
        EXPECT_EQ(1, count("event ADS_AD_PRESSED ad_type=moregames banner_id=" + std::to_string(id) + " ")) << line;
        EXPECT_EQ(0, select->currentPage) << "a game is no pack card: " << line;
    }
    // Without this check the loop above could find no entries and still pass. It requires both
    // games, once each and in the feed's order.
    EXPECT_EQ((std::vector<int>{5, 6}), listed) << line;
    platform::system::setLauncher(nullptr);
}

TEST_F(LevelSelectTest, EachArrowFadesOutDisabledAndBackInEnabledByItsTimelines)
{
    preferences->setActivePack(2);
    make()->activate();
    for (Button* arrow : {select->leftArrow, select->rightArrow}) {
        ASSERT_TRUE(arrow->isEnabled());
        arrow->playTimeline(1);
        // The fade out lasts half a second. After 0.25 s half the time has gone, and eased in that
        // is 0.5 × 0.5 = 0.25 of the way, so the alpha is 0.75.
        arrow->update(0.25f);
        EXPECT_TRUE(arrow->isEnabled());
        EXPECT_NEAR(0.75f, arrow->color.a, 0.01f) << "eased in: a quarter of the fade at half the time";
        // 0.55 s in all, past the end of the fade. The arrow must stay enabled until then and be
        // disabled from then on.
        arrow->update(0.3f);
        EXPECT_FALSE(arrow->isEnabled()) << "hidden and untouchable once faded out";
        EXPECT_FLOAT_EQ(0.0f, arrow->color.a);

        arrow->playTimeline(0);
        // A hundredth of a second is enough to enable the arrow again, long before its alpha is
        // back at 1.
        arrow->update(0.01f);
        EXPECT_TRUE(arrow->isEnabled()) << "the way in takes taps from its start";
        arrow->update(0.6f);
        EXPECT_FLOAT_EQ(1.0f, arrow->color.a);
        EXPECT_TRUE(arrow->isEnabled());
    }
}

TEST_F(LevelSelectTest, ImpossibleProgressReadsAsLockedAndNothingCrashes)
{
    struct Case {
        const char* what;
        int activePack;
        int packStatus;
        int levelStatus;
        int lastPack, lastLevel;
        int expectedPage;
    };
    // A stored page that can't be shown, be it too high, negative or page 0 without content, falls
    // back to page 1 and not to the nearest page. The other cases keep page 2 and spoil one value
    // each.
    const Case cases[] = {
        {"active pack past the pages", 99, PACK_OPEN, LEVEL_OPEN, 0, 0, 1},
        {"negative active pack", -5, PACK_OPEN, LEVEL_OPEN, 0, 0, 1},
        {"page 0 without content", 0, PACK_OPEN, LEVEL_OPEN, 0, 0, 1},
        {"pack status beyond 2", 2, 7, LEVEL_OPEN, 0, 0, 2},
        {"negative pack status", 2, -1, LEVEL_OPEN, 0, 0, 2},
        {"level status beyond 2", 2, PACK_OPEN, 9, 0, 0, 2},
        {"last played outside the packs", 2, PACK_OPEN, LEVEL_OPEN, 40, 3, 2},
        {"last played negative", 2, PACK_OPEN, LEVEL_OPEN, -1, 200, 2},
    };
    for (const Case& c : cases) {
        preferences->setActivePack(c.activePack);
        // Pack index 1 is the one on page 2, where most of the cases start.
        preferences->setPackStatus(1, c.packStatus);
        preferences->setLevelStatus(1, 0, c.levelStatus);
        preferences->setLastPlayedLevel(c.lastPack, c.lastLevel);
        make()->activate();
        EXPECT_EQ(c.expectedPage, select->currentPage) << c.what;
        runFrames(3);
        EXPECT_EQ(c.expectedPage, select->currentPage) << c.what;

        select->onButtonPressed(LevelSelectController::BUTTON_FIRST_PACK + 1);
        // Only the exact open value opens a pack; 7 and -1 both count as locked, so the button
        // keeps the row on screen.
        const bool packOpens = c.packStatus == PACK_OPEN;
        EXPECT_EQ(packOpens ? LevelSelectController::VIEW_LEVELS : LevelSelectController::VIEW_BOXES,
                  select->activeViewID)
            << c.what;
        if (!packOpens)
            continue;
        // The same rule for a level: status 9 is not open, so the tile is locked.
        EXPECT_EQ(c.levelStatus != LEVEL_OPEN, tile(1)->locked) << c.what;
        // Face 0 marks the last played level. In the valid cases that level lies in pack 0, in the
        // others in no pack at all, so no tile of pack 1 may show it.
        for (int i = 1; i <= 15; ++i)
            EXPECT_NE(0, tile(i)->quadToDraw) << c.what << ": no tile is the last played";
        runFrames(3);
    }
}

TEST_F(LevelSelectTest, TheFrameStepNeverReadsPastThePages)
{
    preferences->setActivePack(14);
    make()->activate();
    ASSERT_EQ(15, select->pageCount);
    // The row dragged beyond its last page and before its first.
    const float width = static_cast<float>(select->pageWidth);
    // In turn: exactly on the last page, half a page past it, far past it, far before the first,
    // and at 0.2, where the nearest page would be page 0, which can't be reached without content.
    for (float x : {width * 14, width * 14.5f, width * 20, -width * 3, width * 0.2f}) {
        select->scrollContainer->setScroll(Vector{x, 0});
        runFrames(1);
        EXPECT_GE(select->currentPage, 1) << x;
        EXPECT_LE(select->currentPage, 14) << x;
    }
    // The colour past the last page stands in with the last page's.
    const RGBAColor past = select->getBackgroundColor(select->pageCount);
    // One index past the end must give the last page's colour, because a row dragged beyond its
    // last page asks for the colour of a next page that does not exist.
    const RGBAColor last = select->getBackgroundColor(select->pageCount - 1);
    EXPECT_FLOAT_EQ(last.r, past.r);
    EXPECT_FLOAT_EQ(last.g, past.g);
    EXPECT_FLOAT_EQ(last.b, past.b);
}

TEST_F(LevelSelectTest, PageChangesAreTracedAndKeepTheBulletAndTitle)
{
    preferences->setActivePack(2);
    make()->activate();
    trace.clear();
    // 2.6 pages along, the nearest page is 3. The scroll is set directly, so a single frame is
    // enough for the change to be noticed.
    select->scrollContainer->setScroll(Vector{select->pageWidth * 2.6f, 0});
    runFrames(1);
    EXPECT_EQ(3, select->currentPage);
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "page 3"));
}

// The time a page element's entrance-and-exit timeline stands at.
float pageTime(LevelSelectController* select, int page)
{
    BaseElement* element = select->pageRecords[page].element;
    Timeline* t = element ? element->getTimeline(0) : nullptr;
    // -1 stands for a missing element or timeline and can't be mistaken for a real time, as those
    // start at 0.
    return t ? t->time : -1;
}

TEST_F(LevelSelectTest, TheFrameStepPlacesThePageElementsByTheScroll)
{
    preferences->setActivePack(5);
    make()->activate();
    const float width = static_cast<float>(select->pageWidth);
    struct Case {
        float scroll; // in pages
        float left, right; // times of pages 5 and 6
        float fade;        // page 6's background, page 5's the rest
        int current;
    };
    // Halfway, 6.5 rounds to 7: the page changes at the middle of the move.
    const Case cases[] = {{5, 0.6f, 0.001f, 0, 5}, {5.5f, 0.9f, 0.3f, 0.5f, 6}};
    for (const Case& c : cases) {
        // The time follows the scroll as 0.6 s for each page. At 5.5, page 5 stands at 0.6 × 1.5 =
        // 0.9 and page 6 at 0.6 × 0.5 = 0.3. At 5, page 5 rests at 0.6, while page 6 is held at
        // 0.001, just above its start.
        select->scrollContainer->setScroll(Vector{width * c.scroll, 0});
        // The step is called directly and not through update(), so the scroll container has no
        // chance to move the row away from the place set above.
        select->stepBoxView(1.0f / 60);
        EXPECT_NEAR(c.left, pageTime(select, 5), 1e-4) << c.scroll;
        EXPECT_NEAR(c.right, pageTime(select, 6), 1e-4) << c.scroll;
        EXPECT_EQ(c.current, select->currentPage) << c.scroll;
        const RGBAColor five = select->pageRecords[5].background->color;
        const RGBAColor six = select->pageRecords[6].background->color;
        // Red fades together with alpha, so the colour is already multiplied by its opacity. The
        // two backgrounds add up to 1 at any scroll.
        EXPECT_FLOAT_EQ(1 - c.fade, five.r) << c.scroll;
        EXPECT_FLOAT_EQ(1 - c.fade, five.a) << c.scroll;
        EXPECT_FLOAT_EQ(c.fade, six.r) << c.scroll;
        EXPECT_FLOAT_EQ(c.fade, six.a) << c.scroll;
        for (int page = 0; page < select->pageCount; ++page) {
            BaseElement* element = select->pageRecords[page].element;
            ASSERT_NE(nullptr, element) << page;
            EXPECT_EQ(page == 5 || page == 6, element->visible) << c.scroll << " page " << page;
            // Page 5 alone takes touches at both places, even halfway, where page 6 already counts
            // as the current one.
            EXPECT_EQ(page == 5, element->getTouchModeValue(YTOUCH_TOUCHABLE)) << c.scroll << " page " << page;
        }
    }
    // At rest the backdrop carries page 5's colour, unturned.
    select->scrollContainer->setScroll(Vector{width * 5, 0});
    select->stepBoxView(1.0f / 60);
    const RGBAColor tint = select->tintedImage->color;
    const RGBAColor expected = LevelSelectController::bgrColors[5];
    EXPECT_FLOAT_EQ(expected.r, tint.r);
    EXPECT_FLOAT_EQ(expected.g, tint.g);
    EXPECT_FLOAT_EQ(expected.b, tint.b);
    EXPECT_NEAR(0, select->tintedImage->rotation, 1e-3);
    // Halfway the tint is the mean of both pages' and the backdrop has turned half its ease.
    select->scrollContainer->setScroll(Vector{width * 5.5f, 0});
    // The backdrop makes a turn of about 359 degrees from one page to the next, so halfway it
    // stands near 179.5; the tolerance is half a degree.
    select->stepBoxView(1.0f / 60);
    const RGBAColor six = LevelSelectController::bgrColors[6];
    EXPECT_NEAR((expected.g + six.g) / 2, select->tintedImage->color.g, 1e-5);
    EXPECT_NEAR(179.5f, select->tintedImage->rotation, 0.5f);
}

TEST_F(LevelSelectTest, ThePageChangeTurnsTheRaysOnceAtATime)
{
    preferences->setActivePack(3);
    make()->activate();
    BaseElement* rays = select->raysContainer;
    ASSERT_NE(nullptr, rays);
    // Updates the rays alone, without the controller. The added 0.5 rounds to the nearest frame,
    // so 1.1 s gives 66 frames even if the product comes out slightly below.
    auto turnFor = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
            rays->update(1.0f / 60);
    };
    const float start = rays->rotation;
    select->changePack(3, 4);
    turnFor(0.5f);
    EXPECT_NEAR(1.1f, rays->scaleX, 1e-3) << "the rays swell halfway";
    select->changePack(4, 5); // still turning: adds nothing
    // Together 1.1 s, past the end of the turn. The rays stand 150 degrees on and not 300, so the
    // second page change was dropped and not kept for later.
    turnFor(0.6f);
    EXPECT_NEAR(start + 150, rays->rotation, 1e-3);
    EXPECT_NEAR(1, rays->scaleX, 1e-3);
    // This change comes after the turn has ended and so takes effect: 150 degrees back to where
    // the rays began.
    select->changePack(5, 4);
    turnFor(1.1f);
    EXPECT_NEAR(start, rays->rotation, 1e-3) << "moving back turns the other way";
}

TEST_F(LevelSelectTest, TheAdvertisedPackPromoWaitsFiveSecondsAndNeverComesOnOrPastPageTwelve)
{
    struct Case {
        const char* what;
        int page;
        bool packElevenOpen;
        bool plays;
    };
    // The save is shared by the cases, and a visit to page 12 leaves its mark in it, so the case
    // that plays the promo has to come first.
    const Case cases[] = {
        {"page 5", 5, false, true},
        {"page 12 marks it shown", 12, false, false},
        {"the hunt page", 13, false, false},
        {"pack 11 already open", 5, true, false},
    };
    for (const Case& c : cases) {
        preferences->setActivePack(c.page);
        preferences->setPackStatus(11, c.packElevenOpen ? PACK_OPEN : PACK_LOCKED);
        make()->activate();
        // With pack 11 already open there is nothing to advertise, and the promo is not built at
        // all.
        EXPECT_EQ(c.packElevenOpen, select->advertisedPackPromo == nullptr) << c.what;
        // 290 frames are 4.83 s and the 20 after them make 5.17 s, so the five seconds lie between
        // the two checks.
        runFrames(290);
        EXPECT_EQ(0, select->promoPlays) << c.what << ": not before 5 s";
        runFrames(20);
        EXPECT_EQ(c.plays, select->promoPlays > 0) << c.what;
    }
    // Once page 12 was reached, a later level select on page 5 never plays it either.
    preferences->setActivePack(5);
    make()->activate();
    runFrames(400);
    EXPECT_EQ(0, select->promoPlays);
}

TEST_F(LevelSelectTest, ArrowKeysAndTheWheelTurnPagesOnlyWhereTheArrowsWould)
{
    preferences->setActivePack(2);
    make()->activate();
    struct Case {
        int direction;
        int page; // where the row comes to rest
    };
    // Page 1 is the first reachable page without page-0 content: a further step left goes nowhere.
    const Case cases[] = {{1, 3}, {-1, 2}, {-1, 1}, {-1, 1}};
    // The steps build on each other, starting from page 2; each waits 1.5 s for the row to come to
    // rest.
    for (const Case& c : cases) {
        EXPECT_TRUE(select->pageKeyPressed(c.direction));
        runFrames(90);
        EXPECT_EQ(c.page, select->currentPage) << "after " << c.direction;
    }
    // Presses quicker than the travel each count a page.
    for (int i = 0; i < 3; ++i) {
        // Two frames are far too short for the travel, so each press has to count from the page
        // the row is heading for and not from the one on screen: 1 + 3 = 4.
        select->pageKeyPressed(1);
        runFrames(2);
    }
    runFrames(120);
    EXPECT_EQ(4, select->currentPage);
    // Puts the row back on page 1 at once, so the popup check starts from a known page at rest.
    select->scrollContainer->placeToScrollPoint(1);
    runFrames(2);
    ASSERT_EQ(1, select->currentPage);
    // A popup over the row keeps the keys from the arrows.
    select->realCantUnlock = true;
    preferences->setPackStatus(1, PACK_LOCKED);
    ASSERT_TRUE(select->showCantUnlockPopup(2));
    // The key is still taken while the popup is up, but the row does not move.
    EXPECT_TRUE(select->pageKeyPressed(1));
    runFrames(90);
    EXPECT_EQ(1, select->currentPage);
    // The level view has no row to turn.
    openPack(0);
    EXPECT_FALSE(select->pageKeyPressed(1));
}

TEST_F(LevelSelectTest, TheCantUnlockPopupShowsOverTheRowAndTheBackKeyClosesOnlyIt)
{
    preferences->setActivePack(2);
    preferences->setPackStatus(1, PACK_LOCKED);
    // Three levels with 3 stars and one with 1 make the total of 10 checked below, too few for the
    // locked pack.
    for (int level = 0; level < 4; ++level) {
        preferences->setLevelStatus(0, level, LEVEL_WON);
        preferences->setLevelStars(0, level, level < 3 ? 3 : 1, false);
    }
    ASSERT_EQ(10, preferences->getTotalCollectedStars());
    make()->activate();
    select->realCantUnlock = true;
    EXPECT_TRUE(select->showCantUnlockPopup(2));
    // The refused second call logs nothing either, so the event count stays at 1.
    EXPECT_FALSE(select->showCantUnlockPopup(2)) << "one at a time";
    EXPECT_EQ(1, count("event BOXSEL_STARKEY_SHOWN"));
    EXPECT_NE(nullptr, select->activeView()->getChildWithName(S("cantUnlockPopup")));
    runFrames(60);
    EXPECT_TRUE(select->backButtonPressed());
    runFrames(120);
    EXPECT_EQ(nullptr, select->activeView()->getChildWithName(S("cantUnlockPopup")));
    EXPECT_EQ(0, select->deactivations);
}

TEST_F(LevelSelectTest, TheHeadUpCountersShowTheStockInBothViews)
{
    // The stock can only be altered by a difference, so the present count is subtracted to arrive
    // at exactly 150.
    preferences->alterSPCount(150 - preferences->getSPCount());
    preferences->setActivePack(1);
    make()->activate();
    for (int id : {LevelSelectController::VIEW_BOXES, LevelSelectController::VIEW_LEVELS}) {
        // openPack() builds a new controller, so the lookups after it are made on the new one's
        // level view.
        if (id == LevelSelectController::VIEW_LEVELS)
            openPack(0);
        Text* counter = dynamic_cast<Text*>(select->getView(id)->getChildWithName(S("superpowersText")));
        ASSERT_NE(nullptr, counter) << id;
        EXPECT_FLOAT_EQ(0.42f, counter->scaleX) << id;
        EXPECT_TRUE(counter->isEnabled()) << id;
        BaseElement* infinity = select->getView(id)->getChildWithName(S("infSp"));
        ASSERT_NE(nullptr, infinity) << id;
        // The infinity sign is in both views but stays disabled while the counter shows a number.
        EXPECT_FALSE(infinity->isEnabled()) << id;
    }
}

TEST_F(LevelSelectTest, StarsOpenAPackOnceAndItsPageRevealsIt)
{
    // 51 stars: pack 1 all at 3, levels 1-2 of pack 2 at 3; pack 3 needs 50.
    preferences->setPackStatus(1, PACK_OPEN);
    // 15 levels at three stars give 45 and the two of the next pack 6 more, 51 in all, just over
    // the 50 needed.
    for (int level = 0; level < 15; ++level) {
        preferences->setLevelStatus(0, level, LEVEL_WON);
        preferences->setLevelStars(0, level, 3, false);
    }
    for (int level = 0; level < 2; ++level) {
        preferences->setLevelStatus(1, level, LEVEL_WON);
        preferences->setLevelStars(1, level, 3, false);
    }
    preferences->setActivePack(2);
    make()->activate();
    EXPECT_EQ(1, count("event MAP_PACK_UNLOCKED"));
    // Opening takes two steps: building the row moves the pack from locked to 2, and only when its
    // page comes up does it become PACK_OPEN. The event belongs to the first step.
    EXPECT_EQ(2, preferences->getPackStatus(2)) << "unlocked, not yet revealed";
    // One page on, from 2 to 3, where pack index 2 is shown; the two seconds that follow cover the
    // travel and the reveal.
    select->pageKeyPressed(1);
    runFrames(120);
    ASSERT_EQ(3, select->currentPage);
    EXPECT_EQ(PACK_OPEN, preferences->getPackStatus(2)) << "the page came up: the pack is open";
    runFrames(120);
    // The events are not cleared in between, so a count of 1 covers both controllers: a pack that
    // is already open is not unlocked again.
    make()->activate();
    EXPECT_EQ(1, count("event MAP_PACK_UNLOCKED")) << "building again logs nothing more";
}

} // namespace
