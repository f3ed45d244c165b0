// The more-games list made from banner records: which banners become entries, their bottles, the
// edge images of a list that scrolls, and what a tap on an entry reports and opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "platform/system/Alerts.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/RecordingLauncher.h"
#include "progress/EventLogger.h"
#include "screens/MoreGamesElement.h"
#include "screens/MoreGamesScrollableContainer.h"
#include "support/YStrings.h"

namespace {

using testsupport::S;

// Banners whose image is "there" have a picture; no file is read.
class TestList : public MoreGamesElement {
public:
    Y_OBJECT_ALLOC(TestList)

protected:
    Image* bannerImage(const MoreGamesBanner& banner) override
    {
        // Null stands for a banner without a picture, so both an empty name and "missing.png" take
        // that path. The image made here has no texture behind it.
        return banner.image == "there" ? Image::create(nullptr) : nullptr;
    }
};

// Flattens each logged event into one line of text, so a test can compare name, parameters and
// mask in a single check.
class PressedEvents : public EventLogger {
public:
    void logEventWithParams(YString* name, YDictionary* params, int mask) override
    {
        std::string line = name->asUtf8();
        // The fixed key order makes the line independent of the dictionary's own order. Keys
        // outside this list are not recorded.
        for (const char* k : {"banner_id", "ad_type", "location", "game_name"}) {
            // Params may be null; then only the name and the mask are written. A key that is
            // absent, or whose value is neither text nor a number, is left out of the line.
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

using testsupport::RecordingLauncher;

// The defaults give a web link and a title, so tests about pictures or layout need to pass only
// the id and the image.
MoreGamesBanner banner(int id, const char* image, const char* link = "https://example.org/game",
                       const char* text = "Game")
{
    MoreGamesBanner b;
    b.id = id;
    b.image = image;
    b.link = link;
    b.text = text;
    return b;
}

class MoreGamesList : public testing::Test {
protected:
    void SetUp() override
    {
        // The screen size, logger and launcher are process-wide, so they are replaced for each
        // test and put back or cleared in TearDown.
        savedScreen = ScreenSizeMgr::SCREEN;
        ScreenSizeMgr::SCREEN = Vector{640, 960};
        EventLogger::setShared(&log);
        platform::system::setLauncher(&launcher);
        platform::system::Alerts::clear();
    }
    void TearDown() override
    {
        // The lists go first, while the logger and launcher are still installed. Those two are
        // members of the fixture, so their global pointers must be cleared before the fixture is
        // destroyed.
        for (TestList* l : lists)
            l->release();
        platform::system::Alerts::clear();
        platform::system::setLauncher(nullptr);
        EventLogger::setShared(nullptr);
        ScreenSizeMgr::SCREEN = savedScreen;
    }
    // The fixture releases the list in TearDown, so a test may use the returned pointer to its end
    // and must not release it itself.
    TestList* make(const std::vector<MoreGamesBanner>& banners, bool fromFeed = true)
    {
        TestList* list = TestList::alloc();
        list->initWithBanners(nullptr, banners, pages, fromFeed);
        lists.push_back(list);
        return list;
    }
    // The edge images: the list's own images, beside the viewport and the title.
    static int edgeImages(MoreGamesElement* list)
    {
        // Looks at direct children only, so the pictures and bottles nested inside the entries are
        // not counted.
        int n = 0;
        for (int i = 0; i < list->childrenCount(); i++)
            if (dynamic_cast<Image*>(list->getChild(i)))
                n++;
        return n;
    }

    Vector savedScreen;
    PressedEvents log;
    RecordingLauncher launcher;
    BaseElement* pages = BaseElement::create();
    std::vector<TestList*> lists;
};

TEST_F(MoreGamesList, WithoutAPictureThereIsNoEntry)
{
    MoreGamesElement* list = make({banner(3, ""), banner(4, "missing.png")});
    // The count covers the banners passed in, not the entries made, so it stays 2 although both
    // were skipped.
    EXPECT_EQ(2, list->bannerCount);
    EXPECT_EQ("", list->idList->asUtf8());
    EXPECT_EQ(2, list->box->childrenCount()) << "only the two spacers";
    EXPECT_EQ(0, edgeImages(list)) << "nothing to scroll, no edges";
    EXPECT_TRUE(list->links.empty());
    EXPECT_EQ(pages, list->scroll->outer) << "sideways drags go to the pages";
    // A skipped banner's id belongs to no entry, so pressing it must log nothing.
    list->onButtonPressed(3);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(MoreGamesList, BottleStylesFollowTheSourceIndexSkippedBannersCounted)
{
    // The style is 4 plus the source index modulo 3. The second banner is skipped but keeps its
    // index, so the entries have indexes 0, 2, 3 and 4 and get styles 4, 6, 4 and 5. Numbering
    // only the visible entries would give 4, 5, 6, 4.
    MoreGamesElement* list = make({banner(10, "there"), banner(11, ""), banner(12, "there"), banner(13, "there"),
                                   banner(14, "there")});
    EXPECT_EQ("10,12,13,14", list->idList->asUtf8());
    // Four entries between two spacers, which is why the loop below runs from child 1 to child 4.
    ASSERT_EQ(6, list->box->childrenCount());
    std::vector<int> styles;
    for (int i = 1; i <= 4; i++) {
        Button* entry = dynamic_cast<Button*>(list->box->getChild(i));
        ASSERT_NE(nullptr, entry);
        // The entry's frame holds the picture, and the bottle lies on the picture.
        BaseElement* frame = entry->getChild(0);
        BaseElement* picture = frame->getChild(frame->childrenCount() - 1);
        Image* bottle = dynamic_cast<Image*>(picture->getChild(picture->childrenCount() - 1));
        ASSERT_NE(nullptr, bottle);
        // Only the low 16 bits of the quad value are compared.
        styles.push_back(bottle->quadToDraw & 0xFFFF);
    }
    EXPECT_EQ((std::vector<int>{4, 6, 4, 5}), styles);

    MoreGamesElement* provider = make({banner(1, "there"), banner(2, "there")}, false);
    // With fromFeed false, 256 is added to each id: 1 becomes 257 and 2 becomes 258.
    EXPECT_EQ("257,258", provider->idList->asUtf8()) << "the provider's ids are moved past the feed's";
}

TEST_F(MoreGamesList, FiveBubblesRiseInEachPictureAndRiseAgainWhenDone)
{
    MoreGamesElement* list = make({banner(1, "there")});
    Button* entry = dynamic_cast<Button*>(list->box->getChild(1));
    ASSERT_NE(nullptr, entry);
    BaseElement* frame = entry->getChild(0);
    BaseElement* picture = frame->getChild(frame->childrenCount() - 1);
    // The picture, five bubbles, the bottle on top.
    ASSERT_EQ(2 + MoreGamesElement::BUBBLES, picture->childrenCount());
    // Child 0 of the picture is not a bubble, so they start at 1. Each is three nested elements,
    // wobble, path and bubble, so the sideways motion, the rise and the fade run on separate
    // timelines.
    for (int b = 1; b <= MoreGamesElement::BUBBLES; b++) {
        BaseElement* wobble = picture->getChild(b);
        ASSERT_EQ(1, wobble->getTimelinesCount());
        EXPECT_EQ(TIMELINE_PLAYING, wobble->getTimeline(0)->state);
        BaseElement* path = wobble->getChild(0);
        BaseElement* bubble = path->getChild(0);
        // Path and bubble hold the same number of timelines because one index selects the matching
        // rise and fade in both.
        ASSERT_EQ(MoreGamesElement::RISE_VARIANTS, path->getTimelinesCount());
        ASSERT_EQ(MoreGamesElement::RISE_VARIANTS, bubble->getTimelinesCount());
        // The list must be the delegate, since its timelineFinished is what starts the next rise.
        EXPECT_EQ(list, path->getTimeline(0)->delegate);
        EXPECT_EQ(TIMELINE_PLAYING, path->getTimeline(0)->state);
        EXPECT_EQ(TIMELINE_PLAYING, bubble->getTimeline(0)->state);
    }

    // Risen: one way again, the path and the bubble's fade on the same one.
    BaseElement* path = picture->getChild(1)->getChild(0);
    BaseElement* bubble = path->getChild(0);
    // The next variant is not assumed: each round searches for the one playing, and eight rounds
    // repeat the check over several restarts.
    for (int round = 0; round < 8; round++) {
        // The end of a rise is imitated by stopping the path's timeline and calling the delegate
        // by hand. The bubble's own fades are not stopped here, so finding exactly one playing
        // shows that the restart ends the earlier fade.
        path->getTimeline(0)->stopTimeline();
        list->timelineFinished(path->getTimeline(0));
        int playing = -1;
        for (int v = 0; v < MoreGamesElement::RISE_VARIANTS; v++)
            if (bubble->getTimeline(v)->state == TIMELINE_PLAYING) {
                EXPECT_EQ(-1, playing) << "one fade at a time";
                playing = v;
            }
        // Must be fatal, because the value is used as a timeline index on the next line.
        ASSERT_NE(-1, playing);
        EXPECT_EQ(TIMELINE_PLAYING, path->getTimeline(playing)->state);
    }
}

TEST_F(MoreGamesList, AListTallerThanItsViewGetsItsEdges)
{
    std::vector<MoreGamesBanner> many;
    // For a height of 960 this is 960 * 0.6 / 8 + 2 = 74 entries, enough to overfill 576 units
    // even if each entry were only 8 high.
    const int count = static_cast<int>(ScreenSizeMgr::SCREEN.y * 0.6f / 8) + 2;
    for (int i = 0; i < count; i++)
        many.push_back(banner(i + 1, "there"));
    MoreGamesElement* list = make(many);
    // Checks the precondition first: without real overflow, the edge count below would prove
    // nothing about scrolling.
    ASSERT_GT(list->box->height, list->scroll->height);
    EXPECT_EQ(4, edgeImages(list));
}

TEST_F(MoreGamesList, ATapReportsThePressAndOpensOnlyWhatIsSafe)
{
    struct Case {
        const char* link;
        int launched; // the desktop's opener started
        int alerts;   // the store page's stand-in
    };
    // The press is logged in every row, including those where nothing opens. The two lk:app rows
    // differ in the id: 123 raises the alert, while 12;x, which is not all digits, opens nothing.
    const Case cases[] = {
        {"https://example.org/game", 1, 0},
        {"lk:app:123", 0, 1},
        {"lk:promo:7", 0, 0}, // the game's own link: nothing opens
        {"lk:app:12;x", 0, 0},
        {"javascript:alert(1)", 0, 0},
        {"file:///etc/passwd", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The log, the launcher and the alerts are shared by all rows, so each must be emptied or
        // the counts would add up.
        log.events.clear();
        launcher.calls.clear();
        platform::system::Alerts::clear();
        // Lists from earlier rows stay alive until TearDown, but the press is sent directly to
        // this one, so their equal ids do not matter.
        MoreGamesElement* list = make({banner(5, "there", c.link, "Rope Game")});
        list->onButtonPressed(5);
        EXPECT_EQ(std::vector<std::string>{"ADS_AD_PRESSED banner_id=5 ad_type=moregames location=boxsel "
                                           "game_name=Rope Game mask=2"},
                  log.events);
        EXPECT_EQ(static_cast<size_t>(c.launched), launcher.calls.size());
        EXPECT_EQ(static_cast<size_t>(c.alerts), platform::system::Alerts::pending().size());
    }
    log.events.clear();
    // The list's only entry has id 5, so 6 matches nothing and no press is reported.
    make({banner(5, "there")})->onButtonPressed(6);
    EXPECT_TRUE(log.events.empty()) << "no entry of that id";
}

} // namespace
