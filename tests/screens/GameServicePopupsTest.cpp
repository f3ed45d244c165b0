// The game service's popups and the cloud offer's text: a text too wide is shrunk to the popups'
// content width and laid out at its shrunk height, an achievement row keeps its long title inside
// the row, a leaderboard row names its pack left of its score, and both lists stand in the
// frame's body, below its header band.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ScreenSizeMgr.h"
#include "graphics/text/Text.h"
#include "graphics/text/TextFixtures.h"
#include "graphics/widgets/HBox.h"
#include "graphics/widgets/VBox.h"
#include "progress/Achievement.h"
#include "screens/AchievementsPopup.h"
#include "screens/CloudPopup.h"
#include "screens/CloudPopupLayout.h"
#include "screens/LeaderboardsPopup.h"
#include "support/GlobalServices.h"
#include "support/SaveDataFixture.h"
#include "support/TestAtlases.h"
#include "support/TestResources.h"

using testsupport::QuadArt;
using testsupport::S;

namespace {

constexpr float HEADER = 90;
constexpr float FOOT = 60;

class GameServicePopups : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        services.mapScreen(640, 960);
        // Glyphs 10 wide: a text of n characters is 10 n wide.
        resources->put(cloudpopups::FONT, texttest::makeFont(U"abcdefghijklmnopqrstuvwxyz %0123456789-"));
        // The frame: foot, body, header, seven quads the popups do not use, the close button.
        std::vector<QuadArt> frame = {QuadArt{500, FOOT}, QuadArt{500, 10}, QuadArt{500, HEADER}};
        for (int i = 3; i < 10; ++i)
            frame.push_back(QuadArt{4, 4});
        frame.push_back(QuadArt{60, 60});
        resources->put(cloudpopups::FRAME_ATLAS, testsupport::makeSizedAtlas(cloudpopups::FRAME_ATLAS, frame));
    }
    static Text* text(const std::string& s)
    {
        return Text::createWithFontandString(cloudpopups::FONT, YString::createWithUtf8(s.c_str(), -1));
    }
    // Left and right edge of what is drawn of a child placed in a box: scaled about its centre.
    static std::pair<float, float> drawnSpan(BaseElement* e)
    {
        const float margin = 0.5f * (1 - e->scaleX) * e->width;
        return {e->x + margin, e->x + e->width - margin};
    }
    // The list's box: the popup's last child.
    static BaseElement* listBox(VRLPopup* popup) { return popup->getChild(popup->childrenCount() - 1); }

    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
};

TEST_F(GameServicePopups, ATextWiderThanTheContentWidthIsShrunkToIt)
{
    const float width = cloudpopups::contentWidth();
    ASSERT_FLOAT_EQ(0.8f * 640, width);
    struct Case {
        int letters;
        float scale;
    };
    // 10 px a letter: 30 fit, 51.2 just fill the width, 128 are 2.5 times too wide.
    const Case cases[] = {{30, 1.0f}, {51, 1.0f}, {128, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        Text* t = text(std::string(c.letters, 'w'));
        const float height = t->height;
        const float real = t->getRealWidth();
        cloudpopups::shrinkToContentWidth(t);
        EXPECT_NEAR(c.scale, t->scaleX, 1e-3f);
        EXPECT_FLOAT_EQ(t->scaleX, t->scaleY);
        EXPECT_LE(real * t->scaleX, width + 0.01f);
        EXPECT_FLOAT_EQ(height * t->scaleY, t->height) << "laid out at the shrunk height";
    }

    // The cloud offer's text: one word longer than the width cannot wrap, so it is shrunk, and the
    // box under it starts right below its shrunk height.
    resources->putString((363 << 16) | 116, std::string(128, 'w').c_str());
    CloudPopup* popup = CloudPopup::create();
    ASSERT_NE(popup, nullptr);
    BaseElement* outer = listBox(popup);
    Text* offer = dynamic_cast<Text*>(outer->getChild(0));
    ASSERT_NE(offer, nullptr);
    EXPECT_NEAR(width, offer->getRealWidth() * offer->scaleX, 0.01f);
    EXPECT_FLOAT_EQ(offer->height + 35, outer->getChild(1)->y);
}

TEST_F(GameServicePopups, AnAchievementRowKeepsItsLongTitleInsideTheRow)
{
    const float width = cloudpopups::contentWidth();
    struct Case {
        const char* what;
        int titleLetters;
        bool icon;
        bool shrunk;
    };
    const Case cases[] = {
        {"short title", 10, true, false},
        {"long title", 120, true, true},
        {"long title, no icon", 120, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseElement* icon = nullptr;
        if (c.icon) {
            icon = BaseElement::create();
            icon->setSize(Vector{100, 100});
            icon->setScale(0.7f);
        }
        Text* percent = text("37 %");
        percent->scaleToFitWidth(width * 0.2f);
        Text* title = text(std::string(c.titleLetters, 't'));
        HBox* row = AchievementsPopup::makeRow(icon, percent, title, width);
        EXPECT_LE(row->width, width + 0.01f);
        EXPECT_EQ(c.shrunk, title->scaleX < 1.0f);
        // What is drawn stands side by side, in order, inside the row.
        float right = 0;
        for (int i = 0; i < row->childrenCount(); ++i) {
            const auto span = drawnSpan(row->getChild(i));
            EXPECT_GE(span.first + 0.01f, right) << "child " << i << " overlaps the one before";
            right = span.second;
        }
        EXPECT_LE(right, width + 0.01f);
        if (c.shrunk) {
            EXPECT_NEAR(width, right, 0.01f) << "a long title takes all that is left";
        }
    }

    // The popup builds its rows so: the first achievement's long title stays inside its row.
    resources->putString((363 << 16) | Achievement::all()[0]->titleStringId, std::string(150, 't').c_str());
    AchievementsPopup* popup = AchievementsPopup::create();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->rowAt(0), nullptr);
    EXPECT_LE(popup->rowAt(0)->width, width + 0.01f);
    const int rows = static_cast<int>(Achievement::all().size());
    EXPECT_NE(popup->rowAt(rows - 1), nullptr) << "a row for every achievement";
    EXPECT_EQ(popup->rowAt(rows), nullptr);
}

TEST_F(GameServicePopups, EachLeaderboardRowNamesItsPackLeftOfItsScoreAtOneSize)
{
    const float width = cloudpopups::contentWidth();
    for (int pack = 0; pack < 12; pack++)
        resources->putString((363 << 16) | (43 + pack), ("pack " + std::string(1, char('a' + pack))).c_str());
    // 100 letters, 1000 px: shrunk into what the score leaves of the row.
    resources->putString((363 << 16) | 43, std::string(100, 'm').c_str());
    LeaderboardsPopup* popup = LeaderboardsPopup::create();
    ASSERT_NE(popup, nullptr);
    BaseElement* list = listBox(popup)->getChild(0);
    ASSERT_EQ(12, list->childrenCount());
    for (int pack = 0; pack < 12; pack++) {
        SCOPED_TRACE(pack);
        BaseElement* row = list->getChild(pack);
        auto* name = dynamic_cast<Text*>(row->getChild(0));
        auto* score = dynamic_cast<Text*>(row->getChild(1));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(score, nullptr);
        if (pack > 0) {
            EXPECT_EQ("pack " + std::string(1, char('a' + pack)), name->getString()->asUtf8());
        }
        EXPECT_EQ("-", popup->scoreText(pack));
        // The name's drawn right end (scaled about its left end) stays left of the score's drawn
        // left end (scaled about its right end), every row at one size.
        EXPECT_LE(name->width * name->scaleX, width - score->width * score->scaleX) << "the name runs into the score";
        EXPECT_FLOAT_EQ(dynamic_cast<Text*>(list->getChild(0)->getChild(0))->scaleX, name->scaleX);
    }
    EXPECT_LT(dynamic_cast<Text*>(list->getChild(0)->getChild(0))->scaleX, 0.5f) << "the long name shrinks them all";
}

TEST_F(GameServicePopups, BothListsStandBelowTheHeaderAndAboveTheFoot)
{
    ASSERT_FLOAT_EQ(HEADER, cloudpopups::headerHeight());
    VRLPopup* popups[] = {AchievementsPopup::create(), LeaderboardsPopup::create()};
    for (VRLPopup* popup : popups) {
        ASSERT_NE(popup, nullptr);
        SCOPED_TRACE(popup->name->asUtf8());
        BaseElement* list = listBox(popup);
        EXPECT_EQ(list->anchor, HCENTER | TOP);
        EXPECT_GE(list->y, HEADER) << "the list starts below the header";
        EXPECT_LE(list->y + list->height, popup->height - FOOT);
        EXPECT_LE(popup->height, ScreenSizeMgr::SCREEN.y);
    }
}

} // namespace
