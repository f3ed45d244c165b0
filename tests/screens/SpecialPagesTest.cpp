// The level select's special pages: which pages the box view has, the hunt page's counter and
// seasonal look, the automatic scroll to it, page 0's more-games switch and its reach, the
// sponsor banner, the coming-soon page's link buttons and bubble, and the floating decorations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "game/elements/Wumpet.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/text/Text.h"
#include "graphics/text/TextFixtures.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/timeline/Track.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/RecordingLauncher.h"
#include "progress/EventLogger.h"
#include "screens/MoreGamesElement.h"
#include "screens/PromoServices.h"
#include "screens/SpecialPages.h"
#include "support/GlobalServices.h"
#include "support/SaveDataFixture.h"
#include "support/TestAtlases.h"
#include "support/TestResources.h"

using testsupport::S;
using namespace levelselect;

namespace {

using testsupport::RecordingLauncher;

// Turns a logged event into one line of text, so a test can compare names, parameters and order as
// plain strings. An event with banner 3 and the game name "rope" becomes "ADS_AD_SHOWN banner_id=3
// game_name=rope mask=7".
class EventNames : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        std::string line = name->asUtf8();
        // The fixed key order makes the text independent of how the dictionary is ordered. A key
        // outside this pair leaves no trace in the line.
        for (const char* k : {"banner_id", "game_name"}) {
            // Null params and a missing key both end as a null object, and dynamic_cast on null
            // gives null, so the key is skipped. A present but empty string still prints
            // "game_name=", which keeps the two situations apart.
            YObject* o = params ? params->objectForKey(S(k)) : nullptr;
            if (YString* s = dynamic_cast<YString*>(o))
                line += std::string(" ") + k + "=" + s->asUtf8();
            else if (YNumber* n = dynamic_cast<YNumber*>(o))
                line += std::string(" ") + k + "=" + std::to_string(n->int64Value());
        }
        events.push_back(line + " mask=" + std::to_string(mask));
    }
    std::vector<std::string> events;
};

// These two functions stand in for the calendar through Wumpet::setDateSource, so the seasonal
// look does not depend on the day the tests run.
Wumpet::MonthDay halloweenDay()
{
    return Wumpet::MonthDay{10, 31};
}
Wumpet::MonthDay winterDay()
{
    return Wumpet::MonthDay{12, 20};
}

// Builds the surroundings a special page reads while it is created: atlases, fonts, strings, a
// date, an event log and a link launcher. The tests then pass either the shared element or a page
// of their own to the creating functions.
class SpecialPages : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        // Clears addresses that the machine's own environment may hold. The social button tests
        // count on "unset" as their starting point.
        unsetenv("WUMPET_SOCIAL_PAGE_1_URL");
        unsetenv("WUMPET_SOCIAL_PAGE_2_URL");
        // The fixture keeps this pointer to add and remove single resources later; it does not
        // release it itself.
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        resources->put(7, testsupport::makeAtlas({7, 19, 40, 40}));
        resources->put(11, testsupport::makeAtlas({11, 46, 30, 30}));
        resources->put(14, testsupport::makeAtlas({14, 6, 200, 100}));
        resources->put(15, testsupport::makeAtlas({15, 6, 200, 100}));
        resources->put(16, testsupport::makeAtlas({16, 9, 120, 200}));
        resources->put(339, testsupport::makeAtlas({339, 4, 200, 80}));
        resources->put(351, testsupport::makeAtlas({351, 12, 60, 60}));
        // The glyphs cover what the hunt page test reads back: the digits and slash of "39/40" and
        // the letters of "string 55".
        for (int font : {353, 354})
            resources->put(font, texttest::makeFont(U"abcdefghijklmnopqrstuvwxyz /0123456789"));
        // A string's id carries 363 in the high bits and its index in the low 16. The text repeats
        // the index, so a test can tell from "string 57" which string the code chose.
        for (int n : {35, 55, 57, 136})
            resources->putString((363 << 16) | n, ("string " + std::to_string(n)).c_str());
        // Winter is the default look. A test that needs another season sets its own source before
        // it builds the page.
        Wumpet::setDateSource(&winterDay);
        // The log and the launcher are members of the fixture and are registered by address, so
        // TearDown has to unregister them before the fixture is destroyed.
        EventLogger::setShared(&log);
        platform::system::setLauncher(&launcher);
        // The view comes from alloc and init and is released in TearDown. The element hangs in it
        // as a child and has no release of its own here.
        view = View::alloc()->init();
        element = BaseElement::create();
        element->setSize(Vector{320, 480});
        view->addChild(element);
    }
    void TearDown() override
    {
        // The view goes first, while the logger, launcher and date source its elements may use are
        // still registered. Setting those to null afterwards leaves no global pointer to this
        // fixture's members.
        view->release();
        platform::system::setLauncher(nullptr);
        EventLogger::setShared(nullptr);
        Wumpet::setDateSource(nullptr);
        unsetenv("WUMPET_SOCIAL_PAGE_1_URL");
        unsetenv("WUMPET_SOCIAL_PAGE_2_URL");
        SaveDataTest::TearDown();
    }
    void takeSnowflakes(int n)
    {
        // Fills levels from the start with 3 snowflakes apiece and puts the remainder in the last
        // one, at 15 levels to a box. For 40 that is 13 full levels and one with 1; the first
        // snowflake of box 1 would be the 46th. Zero writes nothing, and levels filled by an
        // earlier call are not cleared.
        for (int level = 0; n > 0; ++level, n -= 3)
            preferences->setLevelSnowflakes(level / 15, level % 15, n >= 3 ? 3 : n);
    }
    // Button ids among the element's children, in order.
    std::vector<int> buttonIds()
    {
        // Looks at direct children and skips those that are not buttons. A button nested in a
        // holder would not be listed.
        std::vector<int> ids;
        for (int i = 0; i < element->childrenCount(); ++i)
            if (Button* b = dynamic_cast<Button*>(element->getChild(i)))
                ids.push_back(b->buttonID);
        return ids;
    }
    // The row of the box view: one scroll point per page.
    ScrollableContainer* row(int pages, float pageWidth = 320)
    {
        ScrollableContainer* c = ScrollableContainer::allocAndAutorelease();
        // The content is as wide as the pages side by side, so page k rests at scroll k *
        // pageWidth. With 14 pages of 320 the last one is at 4160.
        c->initWithWidthHeightContainerWidthHeight(pageWidth, 480, pages * pageWidth, 480);
        c->turnScrollPointsOnWithCapacity(pages);
        for (int k = 0; k < pages; ++k)
            c->addScrollPointAtXY(pageWidth * k, 0);
        view->addChild(c);
        return c;
    }

    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
    EventNames log;
    RecordingLauncher launcher;
    View* view = nullptr;
    BaseElement* element = nullptr;
};

TEST_F(SpecialPages, TheHuntPageLastsWhileTheHatIsNotOwnedAndSnowflakesRemain)
{
    // The cases sit on both sides of the limit: 39 snowflakes keep the page and 40 end it. Owning
    // the hat ends it even at 3.
    struct Case {
        int snowflakes;
        bool hat;
        bool hunt;
    };
    for (const Case& c : {Case{0, false, true}, Case{39, false, true}, Case{40, false, false}, Case{3, true, false}}) {
        // Without the reset, the last case would still hold the 40 snowflakes of the case before
        // it, since takeSnowflakes only adds or overwrites levels.
        preferences->resetToDefaults();
        takeSnowflakes(c.snowflakes);
        preferences->setThemeHatBought(c.hat);
        // Checks the setup itself, so a wrong total is reported as such and not as a wrong answer
        // about the page.
        ASSERT_EQ(c.snowflakes, preferences->getTotalCollectedSnowflakes());
        EXPECT_EQ(c.hunt, shouldShowSnowflakePage()) << c.snowflakes << " snowflakes, hat " << c.hat;
    }

    struct Layout {
        bool hunt;
        int pageCount, pagesAfterPacks, huntPage, comingSoon;
    };
    // Page 0 and the 12 packs on pages 1 to 12 make 13 pages, and pagesAfterPacks adds 2 or 1 to
    // that. Without the hunt its index is -1, which matches no real page, and the coming-soon page
    // moves up from 14 to 13.
    for (const Layout& l : {Layout{true, 15, 2, 13, 14}, Layout{false, 14, 1, -1, 13}}) {
        const BoxPages pages = BoxPages::make(l.hunt);
        EXPECT_EQ(l.pageCount, pages.pageCount);
        EXPECT_EQ(l.pagesAfterPacks, pages.pagesAfterPacks);
        EXPECT_EQ(l.huntPage, pages.huntPage);
        EXPECT_EQ(l.comingSoon, pages.comingSoonPage);
    }
}

TEST_F(SpecialPages, BackgroundsAndColoursOfEachPageStayInsideThePages)
{
    const BoxPages hunt = BoxPages::make(true);
    const BoxPages plain = BoxPages::make(false);
    struct Case {
        const BoxPages* pages;
        int page;
        int quad;
        int colour;
    };
    // The coming-soon page keeps quad and colour 14 in both layouts, so the plain one jumps from
    // 12 to 14 and leaves out the hunt's 13. Indexes outside the row are clamped: 15 gives 14 and
    // -1 gives 0.
    const Case cases[] = {
        {&plain, 0, 0, 0},   {&plain, 1, 1, 1},   {&plain, 12, 12, 12}, {&plain, 13, 14, 14},
        {&plain, 14, 14, 14}, // one past the last: the frame step's read at rest
        {&hunt, 13, 13, 13}, {&hunt, 14, 14, 14}, {&hunt, 15, 14, 14},  {&hunt, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // A quad is addressed by its resource in the high bits and its index in the low 16, here
        // resource 13. The colour index is the bare number.
        EXPECT_EQ((13 << 16) | c.quad, c.pages->backgroundQuad(c.page)) << "page " << c.page;
        EXPECT_EQ(c.colour, c.pages->colorIndex(c.page)) << "page " << c.page;
    }
}

TEST_F(SpecialPages, TheHuntPageCountsSnowflakesInTheSeasonsColours)
{
    // One short of the 40 that end the hunt, so the counter shows the highest value the page can
    // still have.
    takeSnowflakes(39);
    struct Case {
        Wumpet::DateSource date;
        int resource;
        RGBAColor colour;
    };
    const Case cases[] = {
        {&winterDay, 14, RGBAColor{94 / 255.0f, 137 / 255.0f, 185 / 255.0f, 1}},
        {&halloweenDay, 15, RGBAColor{87 / 255.0f, 56 / 255.0f, 35 / 255.0f, 1}},
    };
    for (const Case& c : cases) {
        // The date has to be in place before createSnowflakeHunt runs, because the season decides
        // which atlas, colour and title the page is built with.
        Wumpet::setDateSource(c.date);
        BaseElement* page = BaseElement::create();
        page->setSize(Vector{320, 480});
        createSnowflakeHunt(page);
        // The test relies on the order of children: the holder is the page's first child, and
        // inside it the frame is at 0 and the title at 2. Reordering them in the builder breaks
        // these lookups. The counter is found by name instead.
        BaseElement* holder = page->getChild(0);
        ASSERT_NE(nullptr, holder);
        Image* frame = dynamic_cast<Image*>(holder->getChild(0));
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(c.resource, frame->texture->resourceId);
        Text* counter = dynamic_cast<Text*>(page->getChildWithName(S("snowflakeCounter")));
        ASSERT_NE(nullptr, counter);
        EXPECT_EQ("39/40", counter->getString()->asUtf8());
        // Colour channels run from 0 to 1, so the winter red of 94 out of 255 is about 0.369 and
        // the Halloween red of 87 about 0.341.
        EXPECT_FLOAT_EQ(c.colour.r, counter->color.r) << "resource " << c.resource;
        EXPECT_FLOAT_EQ(c.colour.b, counter->color.b) << "resource " << c.resource;
        Text* title = dynamic_cast<Text*>(holder->getChild(2));
        ASSERT_NE(nullptr, title);
        // The title follows the same season as the frame: atlas 15 goes with string 57 and atlas
        // 14 with string 55.
        EXPECT_EQ(c.resource == 15 ? "string 57" : "string 55", title->getString()->asUtf8());
    }
}

TEST_F(SpecialPages, TheAutomaticScrollToTheHuntPage)
{
    // Collects the activation counts in a range for which the scroll would happen. The steps below
    // add one condition at a time, and the preferences set by earlier steps stay in force.
    auto pick = [&](int from, int to) {
        std::vector<int> counts;
        for (int n = from; n <= to; ++n)
            if (shouldScrollToSnowflakePage(n))
                counts.push_back(n);
        return counts;
    };
    EXPECT_TRUE(pick(1, 16).empty()) << "the game screen has not asked for it";
    preferences->setBooleanForKey(true, S("PREFS_SHOULD_SCROLL_TO_SNOWFLAKE_AD"), false);
    EXPECT_EQ(16u, pick(1, 16).size()) << "not scrolled yet: every activation";
    preferences->setBooleanForKey(true, S("PREFS_SCROLLED_TO_SNOWFLAKE_AD"), false);
    // Once the scroll has happened, it is repeated on every fifth activation, which in 1 to 16
    // means 5, 10 and 15.
    EXPECT_EQ((std::vector<int>{5, 10, 15}), pick(1, 16));
    // Both preferences are still set, so it is the end of the hunt at 40 snowflakes that stops the
    // scroll.
    takeSnowflakes(40);
    EXPECT_TRUE(pick(1, 16).empty()) << "no hunt page, no scroll";
}

TEST_F(SpecialPages, TheMoreGamesSwitcherShowsTheFeedOnTheFirstLaunchOnly)
{
    int shown = 0;
    // The provider's ids are filled in even when it reports no banners. The choice therefore has
    // to come from providerHasBanners and not from whether the id list is empty.
    auto sources = [&](bool provider, bool feed, int launches) {
        MoreGamesSources s;
        s.providerHasBanners = [provider] { return provider; };
        s.providerShown = [&shown] { ++shown; };
        s.providerBanners = {21, 22};
        if (feed)
            s.feedBanners = {3, 7};
        s.timesPlayed = launches;
        return s;
    };
    struct Case {
        bool provider, feed;
        int launches;
        const char* active; // "3,7" the feed, "21,22" the provider, "" none
        bool providerBuilt;
    };
    // With both lists on hand the launch count decides: the feed on launch 1, the provider on
    // launch 2. With a single list the count does not matter. The provider's list is built
    // whenever it has banners, even while the feed is the active one.
    const Case cases[] = {
        {true, true, 1, "3,7", true},    {true, true, 2, "21,22", true}, {false, true, 2, "3,7", false},
        {true, false, 1, "21,22", true}, {false, false, 1, "", false},
    };
    for (const Case& c : cases) {
        MoreGamesSwitcher* s = MoreGamesSwitcher::allocAndAutorelease()->init(view, sources(c.provider, c.feed, c.launches),
                                                                             nullptr);
        MoreGamesElement* active = s->getActiveElement();
        EXPECT_EQ(c.active, active ? active->getBannerIdsString() : std::string())
            << "provider " << c.provider << " feed " << c.feed << " launch " << c.launches;
        EXPECT_EQ(c.providerBuilt, s->providerList != nullptr);
    }

    // The provider's banners arrive later: from the second launch its list takes over on return.
    bool providerReady = false;
    MoreGamesSources later = sources(false, true, 2);
    // The flag is captured by reference, so it can change after the switcher was built. The lambda
    // from sources() holds its answer by value.
    later.providerHasBanners = [&providerReady] { return providerReady; };
    MoreGamesSwitcher* s = MoreGamesSwitcher::allocAndAutorelease()->init(view, later, nullptr);
    s->switchBanners(view, nullptr);
    EXPECT_EQ("3,7", s->getActiveElement()->getBannerIdsString());
    // The counter is shared with the cases above, so zero also shows that building a switcher with
    // an active provider list does not count as showing it.
    EXPECT_EQ(0, shown);
    providerReady = true;
    // This call finds banners for the first time: it makes the provider's list active, disables
    // the feed's list and reports the showing once.
    s->switchBanners(view, nullptr);
    EXPECT_EQ("21,22", s->getActiveElement()->getBannerIdsString());
    EXPECT_FALSE(s->feedList->isEnabled());
    EXPECT_EQ(1, shown) << "the provider hears its list was shown";
}

TEST_F(SpecialPages, ComingToPageZeroReportsEachBannerOfTheActiveListInOrder)
{
    MoreGamesSources feed;
    feed.feedBanners = {3, 7};
    MoreGamesSwitcher* s = MoreGamesSwitcher::allocAndAutorelease()->init(view, feed, nullptr);
    // The last argument looks up a game's name by banner id. Banner 7 has none, and the event then
    // carries an empty game_name instead of dropping the key.
    moreGamesPageShown(s, view, nullptr, [](int id) { return id == 3 ? std::string("rope") : std::string(); });
    EXPECT_EQ((std::vector<std::string>{"ADS_AD_SHOWN banner_id=3 game_name=rope mask=7",
                                        "ADS_AD_SHOWN banner_id=7 game_name= mask=7"}),
              log.events);
    log.events.clear();
    // A null switcher is what createMoreGames returns for a page without content, so arriving
    // there has to work without a list and without a name lookup.
    moreGamesPageShown(nullptr, view, nullptr, nullptr);
    EXPECT_TRUE(log.events.empty()) << "no list, nothing to report";
}

TEST_F(SpecialPages, WithoutContentPageZeroIsOutOfReach)
{
    ScrollableContainer* pages = row(14);
    // With empty sources the function returns null and also limits the row, so the first page that
    // can be reached is page 1 at scroll 320.
    EXPECT_EQ(nullptr, createMoreGames(element, view, pages, MoreGamesSources()));
    pages->setScroll(Vector{320, 0});
    // A positive move drags the content to the right and lowers the scroll: from 320 it would
    // reach 0, but the limit holds it at 320.
    pages->moveContainerBy(Vector{320, 0});
    EXPECT_FLOAT_EQ(320, pages->getScroll().x) << "the row cannot be dragged to page 0";
    // A move of -6400 would take the scroll to 6720. It stops at 4160, the position of page 13.
    pages->moveContainerBy(Vector{-320 * 20, 0});
    EXPECT_FLOAT_EQ(320 * 13, pages->getScroll().x) << "nor past the last page";

    // A fresh row is needed because the first one had its reach cut. With content the same drag
    // from page 1 arrives at 0.
    ScrollableContainer* open = row(14);
    MoreGamesSources feed;
    feed.feedBanners = {3, 7};
    MoreGamesSwitcher* s = createMoreGames(element, view, open, feed);
    ASSERT_NE(nullptr, s);
    // The switcher is added to the element as its last child, on top of what was there.
    EXPECT_EQ(s, element->getChild(element->childrenCount() - 1));
    open->setScroll(Vector{320, 0});
    open->moveContainerBy(Vector{320, 0});
    EXPECT_FLOAT_EQ(0, open->getScroll().x);
}

// The promotion as page 0 sees it.
class PageZeroPromo : public PromoServices {
public:
    // Replaces whatever the caller's vector held and does not append to it.
    void moreGamesBanners(std::vector<MoreGamesBanner>& out) override { out = banners; }
    bool outsideHasBanners() override { return outside; }
    void outsideShown() override { ++shown; }
    std::vector<MoreGamesBanner> banners;
    bool outside = false;
    int shown = 0;
};

TEST_F(SpecialPages, PageZeroTakesTheFeedEntriesWithAPictureAndAsksTheProviderEachTime)
{
    // A null promotion is a valid argument and gives sources without content.
    const MoreGamesSources none = pageZeroSources(nullptr);
    EXPECT_TRUE(none.feedEntries.empty());
    EXPECT_FALSE(hasMoreGamesContent(none)) << "no promotion systems: no content";

    PageZeroPromo promo;
    promo.banners = {{4, "Four", "lk:app:4", "/pictures/4.png"},
                     {5, "Five", "https://example.test/5", ""},
                     {6, "Six", "lk:app:6", "/pictures/6.png"}};
    // timesPlayed is a plain number copied when the sources are made, so the launch count has to
    // be stored before that call.
    preferences->setIntForKey(3, S("PREFS_LAUNCHES_COUNT"), false);
    const MoreGamesSources sources = pageZeroSources(&promo);
    // Two lists come from the same feed. feedBanners drops entry 5, which has no picture, while
    // feedEntries keeps all three, so "Six" is at index 2 there.
    EXPECT_EQ(sources.feedBanners, (std::vector<int>{4, 6})) << "in feed order, the one without a picture left out";
    ASSERT_EQ(sources.feedEntries.size(), 3u);
    EXPECT_EQ(sources.feedEntries[2].text, "Six");
    EXPECT_EQ(sources.timesPlayed, 3);
    EXPECT_FALSE(sources.hasProviderBanners());
    // The sources ask the promotion again on each call and do not store its answer, so the
    // promotion object has to outlive them.
    promo.outside = true;
    EXPECT_TRUE(sources.hasProviderBanners()) << "asked when the page comes, not when it is built";
    sources.providerShown();
    EXPECT_EQ(promo.shown, 1);

    promo.outside = false;
    promo.banners = {{5, "Five", "https://example.test/5", ""}};
    const MoreGamesSources bare = pageZeroSources(&promo);
    // When no entry has a picture the full list is emptied too, unlike the mixed feed above, where
    // the entry without one was kept.
    EXPECT_TRUE(bare.feedEntries.empty());
    EXPECT_TRUE(bare.feedBanners.empty());
    EXPECT_FALSE(hasMoreGamesContent(bare)) << "entries without pictures give the page nothing";
}

TEST_F(SpecialPages, TheSponsorTextFallsBackToEnglish)
{
    SponsorshipPage sponsor;
    sponsor.texts = {{"en", "Play"}, {"de", "Spielen"}};
    struct Case {
        const char* language;
        const char* text;
    };
    // An exact language match wins, and both an unlisted language and an empty code fall back to
    // "en".
    for (const Case& c : {Case{"de", "Spielen"}, Case{"fr", "Play"}, Case{"", "Play"}})
        EXPECT_EQ(c.text, sponsorTextFor(sponsor, c.language)) << c.language;
    sponsor.texts = {{"de", "Spielen"}};
    EXPECT_EQ("", sponsorTextFor(sponsor, "fr")) << "no English either: no text";
}

TEST_F(SpecialPages, TheSponsorButtonOpensOnlyWebAndStoreLinks)
{
    struct Case {
        const char* link;
        bool opens;
    };
    // The scheme at the start of the link decides: http and https reach the launcher, while other
    // schemes and an empty link do not.
    const Case cases[] = {
        {"https://example.org/sponsor", true}, {"http://example.org/", true}, {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},         {"", false},
    };
    for (const Case& c : cases) {
        // The launcher and the log live as long as the test, so the counts of one case would add
        // to the next without this.
        launcher.calls.clear();
        log.events.clear();
        BaseElement* page = BaseElement::create();
        SponsorshipPage sponsor;
        sponsor.link = c.link;
        sponsor.texts = {{"en", "Play"}};
        createSponsorshipBanner(page, sponsor);
        // The banner's holder is the page's first child, with the picture at 0 and the button at
        // 1.
        BaseElement* holder = page->getChild(0);
        ASSERT_NE(nullptr, holder);
        EXPECT_FLOAT_EQ(150, holder->y);
        BaseElement* banner = holder->getChild(0);
        EXPECT_FLOAT_EQ(200, banner->width) << "no banner picture: the blank";
        Button* button = dynamic_cast<Button*>(holder->getChild(1));
        ASSERT_NE(nullptr, button);
        // Runs the handlers directly, as a press would, without simulating touches or needing the
        // page in a view.
        for (auto& handler : button->pressHandlers)
            (*handler)(button);
        EXPECT_EQ(c.opens ? 1u : 0u, launcher.calls.size()) << c.link;
        // The press is logged even when the link is refused, so this expectation is the same for
        // each case.
        EXPECT_EQ(std::vector<std::string>{"BOXSEL_SPONSORBANNER_PRESSED mask=7"}, log.events) << c.link;
    }
}

TEST_F(SpecialPages, SocialButtonsNeedTheirAddressAndAnOldEnoughPlayer)
{
    struct Case {
        const char* first;
        const char* second;
        bool restricted;
        std::vector<int> ids;
    };
    // Button 36 needs no address. Button 34 depends on the first address and 35 on the second, and
    // the age restriction removes both even when they are configured.
    const Case cases[] = {
        {nullptr, nullptr, false, {36}},
        {"https://social.example/one", nullptr, false, {36, 34}},
        {"https://social.example/one", "https://micro.example/two", false, {36, 34, 35}},
        {"https://social.example/one", "https://micro.example/two", true, {36}},
    };
    for (const Case& c : cases) {
        // The element is reused between cases and buttonIds() reads its children, so the previous
        // page's buttons have to go first.
        element->removeAllChildren();
        // The environment outlasts a case, so each variable is either set or removed every time.
        // Passing null to setenv is not allowed, hence the separate unset branch.
        c.first ? setenv("WUMPET_SOCIAL_PAGE_1_URL", c.first, 1) : unsetenv("WUMPET_SOCIAL_PAGE_1_URL");
        c.second ? setenv("WUMPET_SOCIAL_PAGE_2_URL", c.second, 1) : unsetenv("WUMPET_SOCIAL_PAGE_2_URL");
        preferences->setCoppaRestricted(c.restricted);
        ComingSoonPage page = createComingSoon(element, nullptr);
        EXPECT_EQ(c.ids, buttonIds());
        ASSERT_NE(nullptr, page.bubble);
        // The bubble exists from the start but with alpha 0; updateComingSoonBubble brings it in
        // later.
        EXPECT_FLOAT_EQ(0, page.bubble->color.a) << "the bubble waits for the page";
        EXPECT_EQ(3, page.objects->childrenCount()) << "the decorations";
    }
}

TEST_F(SpecialPages, SocialLinksOpenOnlyTheirConfiguredWebAddress)
{
    struct Case {
        const char* address; // null: not configured
        bool opens;
    };
    // Here the accepted links are web addresses. The "lk:app:" form that feed entries use is
    // turned down for a social button.
    const Case cases[] = {
        {nullptr, false},
        {"https://social.example/wumpet", true},
        {"javascript:alert(1)", false},
        {"file:///home", false},
        {"lk:app:12ab", false},
    };
    for (const Case& c : cases) {
        launcher.calls.clear();
        c.address ? setenv("WUMPET_SOCIAL_PAGE_1_URL", c.address, 1) : unsetenv("WUMPET_SOCIAL_PAGE_1_URL");
        // The return value and the launcher have to agree: true goes with one launch, false with
        // none. The address is read at the time of the call, so changing the variable between
        // cases is enough.
        EXPECT_EQ(c.opens, openSocialPage(BUTTON_SOCIAL_1)) << (c.address ? c.address : "unset");
        EXPECT_EQ(c.opens ? 1u : 0u, launcher.calls.size()) << (c.address ? c.address : "unset");
    }
    EXPECT_FALSE(openSocialPage(BUTTON_CARTOONS)) << "no address for other buttons";
}

TEST_F(SpecialPages, TheBubblePopsUpOncePerStayAndHidesOnTheMove)
{
    ComingSoonPage page = createComingSoon(element, nullptr);
    Image* bubble = page.bubble;
    // The latch belongs to the caller and is passed back in on each frame. It lets the function
    // pop the bubble up once and not restart it while the page stays at rest; 0 means the next
    // stay may pop it up.
    float latch = 0;
    // Plays n frames of 1/60 second in the order the screen needs: first decide whether a timeline
    // starts, then advance the bubble. 30 frames are half a second.
    auto frames = [&](int n, bool resting, bool onPage) {
        for (int i = 0; i < n; ++i) {
            updateComingSoonBubble(bubble, latch, resting, onPage);
            bubble->update(1.0f / 60);
        }
    };
    frames(30, true, false);
    EXPECT_FLOAT_EQ(0, bubble->color.a) << "resting elsewhere";
    frames(1, true, true);
    // Timeline 0 is the pop-up and timeline 1 the hiding, and one frame at rest on the page is
    // enough to start the first.
    EXPECT_TRUE(bubble->isTimelineAtIndexPlaying(0));
    // One second is long enough for the pop-up to finish at full alpha and scale. The further
    // resting frames must not start it again.
    frames(60, true, true);
    EXPECT_FLOAT_EQ(1, bubble->color.a);
    EXPECT_FLOAT_EQ(1, bubble->scaleX);
    EXPECT_FALSE(bubble->isTimelineAtIndexPlaying(0)) << "once per stay";
    // The first frame of movement starts the hiding and sets the latch back to 0, which is what
    // allows the pop-up at the end of this test.
    frames(1, false, false);
    EXPECT_TRUE(bubble->isTimelineAtIndexPlaying(1));
    EXPECT_FLOAT_EQ(0, latch);
    // A third of a second is enough for the bubble to fade out completely.
    frames(20, false, false);
    EXPECT_FLOAT_EQ(0, bubble->color.a);
    frames(1, true, true);
    EXPECT_TRUE(bubble->isTimelineAtIndexPlaying(0)) << "the next stay pops it up again";
}

TEST_F(SpecialPages, DecorationsFloatFromWhereTheyStand)
{
    // A path element of our own: "obj" moves from (10, 10) to (30, 50) in one second.
    FlashAnimation* path = FlashAnimation::create();
    BaseElement* obj = BaseElement::create();
    obj->setName(S("obj"));
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
    t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{10, 10}));
    t->addKeyFrame(makePositionKeyFrame(1, TRANSITION_LINEAR, Vector{30, 50}));
    obj->addTimelinewithID(t, 0);
    path->addChild(obj);
    // The path has to be registered before createObjectTimeline runs, since that call reads it
    // from resource 26.
    resources->put(26, path);

    BaseElement* decoration = BaseElement::create();
    // The decoration starts away from the path's own first point, which shows whether positions
    // are copied or shifted.
    decoration->setPos(Vector{100, 200});
    createObjectTimeline(decoration);
    Timeline* own = decoration->getTimeline(0);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(LOOP_REPLAY, own->timelineLoopType);
    Track* track = own->getTrack(TRACK_POSITION);
    ASSERT_NE(nullptr, track);
    // The path's movement is taken relative to its first key and added to the decoration's
    // position. Key 0 stays at (100, 200); key 1 is (30, 50) minus (10, 10), so (20, 40) further
    // on, at (120, 240).
    EXPECT_FLOAT_EQ(100, track->getKeyFrame(0)->value.pos.x);
    EXPECT_FLOAT_EQ(200, track->getKeyFrame(0)->value.pos.y);
    EXPECT_FLOAT_EQ(120, track->getKeyFrame(1)->value.pos.x);
    EXPECT_FLOAT_EQ(240, track->getKeyFrame(1)->value.pos.y);
    // The timeline is already playing when the function returns, so the caller does not start it.
    EXPECT_TRUE(decoration->isTimelineAtIndexPlaying(0));

    // Without the path no timeline is added, and the call returns normally with the decoration
    // left in place.
    resources->remove(26);
    BaseElement* still = BaseElement::create();
    createObjectTimeline(still);
    EXPECT_EQ(nullptr, still->getTimeline(0)) << "no path art: it stands still";
}

} // namespace
