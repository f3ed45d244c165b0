// The cartoons screen as a player sees it, drawn over the built bundle's menu art and kept in one
// contact sheet (build/tests/screens_cartoons.png) for a reviewer: ten episodes opened from pack
// 3's button (scrolled to the middle, selected, thumbnails and placeholders, "new" marks) with the
// episode's film ready and then playing in the frame, a page loading, the offline picture of a
// page that failed, and the one built-in episode. The strip's start scroll
// and the rectangle the page is laid over are checked against the art, and a long title against its
// placeholder.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/FileManager.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/movie/MovieScreen.h"
#include "graphics/text/Text.h"
#include "platform/gl/FrameCapture.h"
#include "promo/CartoonsController.h"
#include "promo/EpisodeListManager.h"
#include "promo/EpisodePlayerProxy.h"
#include "support/ContactSheet.h"
#include "support/FixedStep.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/SaveDataFixture.h"
#include "support/screen/MenuArtScreenTest.h"
#include "support/screen/PhoneScreen.h"
#include "support/screen/ScreenDraw.h"
#include "support/TempDir.h"
#include "support/TestFilm.h"

namespace {

YString* S(const std::string& text)
{
    return YString::createFromStdString(text);
}

// Ten episodes: odd ones have a thumbnail, even ones none (the placeholder), 7 has no film and
// 10 an address no film comes from.
std::string tenEpisodes()
{
    std::string items;
    for (int n = 1; n <= 10; ++n)
        items += "<e id=\"EP#" + std::to_string(n) + "_WD_x\" number=\"" + std::to_string(n) + "\" image_id=\"" +
                 (n % 2 == 1 ? std::to_string(40 + n) : "") + "\" url=\"" + (n == 7 ? "" : n == 10 ? "javascript:alert(1)" : "http://127.0.0.1:9/" + std::to_string(n) + ".mp4") +
                 "\"><text><en>Episode " + std::to_string(n) + ": the candy goes on a trip</en></text></e>";
    return "<episodes update=\"true\"><hash value=\"h\"/><list>" + items + "</list></episodes>";
}

class CartoonsScreens : public testsupport::MenuArtScreenTest {
protected:
    void SetUp() override
    {
        MenuArtScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        EpisodeThumbnails::reset();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        delete manager;
        EpisodeThumbnails::reset();
        MenuArtScreenTest::TearDown();
    }
    void setList(const std::string& xml)
    {
        delete manager;
        manager = new EpisodeListManager();
        manager->hostSet = true;
        manager->init();
        XMLDocument* document = XMLDocument::create();
        document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));
        ASSERT_TRUE(manager->parseEpisodeList(document->root));
    }
    // Thumbnails of odd numbers, each its own colour.
    void writeThumbnails()
    {
        for (Episode* episode : manager->episodes()) {
            const int n = episode->getNumber();
            if (n % 2 == 1) {
                std::vector<uint8_t> rgba(168u * 128u * 4u);
                for (size_t i = 0; i < rgba.size(); i += 4) {
                    rgba[i] = static_cast<uint8_t>(40 + 20 * n);
                    rgba[i + 1] = static_cast<uint8_t>(200 - 15 * n);
                    rgba[i + 2] = static_cast<uint8_t>(((i / 4) % 168) + 60);
                    rgba[i + 3] = 255;
                }
                ASSERT_TRUE(platform::writeFramePNG(episode->getImagePath()->asUtf8(), 168, 128, rgba.data()));
            }
            episode->checkValid();
        }
    }
    CartoonsController* open(int pack)
    {
        CartoonsController* screen = CartoonsController::alloc()->initWithParentPackList(nullptr, pack, manager);
        screen->activate();
        return screen;
    }
    static void frames(CartoonsController* screen, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
            screen->update(kStep);
    }

    EpisodeListManager* manager = nullptr;
};

TEST_F(CartoonsScreens, APacksEpisodeComesToTheMiddleOfTheStripAndThePageGoesOverTheHolder)
{
    setList(tenEpisodes());
    CartoonsController* screen = open(5); // "EP#6_WD"
    ASSERT_EQ(6, screen->getSelected());
    frames(screen, 0.6f);
    BaseElement* button = screen->activeView()->getChildWithName(S("CB5"));
    ASSERT_NE(nullptr, button);
    EXPECT_GT(screen->getStartScroll(), 0);
    EXPECT_FLOAT_EQ(-screen->getStartScroll(), screen->getContent()->x) << "the 0.5 s scroll is over";
    // The button's centre in the middle of the screen.
    calculateTopLeftRecursively(button->parent);
    calculateTopLeft(button);
    EXPECT_NEAR(W / 2.0f, button->drawX + button->width / 2, 1.0f);

    // The rectangle of quad 22:13, where the holder stands on the 640×960 screen.
    const Vector at = getQuadOffset((22 << 16) | 13);
    const Vector size = getQuadSize((22 << 16) | 13);
    ASSERT_GT(size.x, 0);
    const Rectangle r = screen->holderRectangle();
    EXPECT_NEAR(at.x, r.x, 0.5f);
    EXPECT_NEAR(at.y, r.y, 0.5f);
    EXPECT_FLOAT_EQ(size.x, r.w);
    EXPECT_FLOAT_EQ(size.y, r.h);

    // A long title wraps and shrinks into its placeholder.
    BaseElement* second = screen->activeView()->getChildWithName(S("CB1"));
    ASSERT_NE(nullptr, second);
    Text* title = nullptr;
    BaseElement* placeholder = nullptr;
    std::vector<BaseElement*> walk{second};
    while (!walk.empty() && !title) {
        BaseElement* e = walk.back();
        walk.pop_back();
        for (int i = 0; i < e->childrenCount(); ++i)
            if (BaseElement* c = e->getChild(i)) {
                if ((title = dynamic_cast<Text*>(c)) && title->getString()->asUtf8().rfind("Episode 2", 0) == 0) {
                    placeholder = e;
                    break;
                }
                title = nullptr;
                walk.push_back(c);
            }
    }
    ASSERT_NE(nullptr, title) << "episode 2 has no thumbnail: its placeholder carries the title";
    EXPECT_GT(title->getRealHeight(), placeholder->height) << "unscaled it would overflow";
    EXPECT_LE(title->getRealHeight() * title->scaleY, placeholder->height + 0.01f);
    EXPECT_LE(title->getRealWidth() * title->scaleX, placeholder->width + 0.01f);
    screen->deactivate();
    screen->release();
}

TEST_F(CartoonsScreens, TheScreenInOneSheet)
{
    testsupport::ContactSheet sheet(W, H, 3);
    // The films of the pages are drawn over the frame, as the canvas presents it.
    testsupport::TempDir filmBundle;
    MovieScreen films(gl.canvas(), filmBundle.path());
    MovieHost::setShared(&films);
    auto shot = [&](CartoonsController* screen) {
        testsupport::draw(gl, screen->activeView()); // the strip draws what its last frame laid out
        testsupport::draw(gl, screen->activeView());
        glBindFramebuffer(GL_FRAMEBUFFER, gl.canvas()->viewFramebuffer);
        films.draw();
        return gl.frame();
    };
    auto run = [&](CartoonsController* screen, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
            screen->update(kStep);
            films.update(kStep);
        }
    };

    setList(tenEpisodes());
    writeThumbnails();
    preferences->setBooleanForKey(true, S("PREFS_EPISODE_WATCHED_3"), false);
    // Episode 4's film is in the caches already: stripes of colour that move.
    testsupport::FilmRecipe recipe;
    recipe.width = 320;
    recipe.height = 180;
    recipe.frames = 20;
    recipe.pixel = [](int frame, int x, int y) {
        const int band = ((x + frame * 16) / 40) % 4;
        const testsupport::Rgb colours[4] = {{230, 60, 60}, {240, 200, 40}, {40, 170, 90}, {50, 90, 220}};
        return y < 20 ? testsupport::Rgb{20, 20, 20} : colours[band];
    };
    std::string why;
    ASSERT_TRUE(testsupport::writeFilm(manager->getEpisode(4)->filmSource().path, recipe, &why)) << why;

    CartoonsController* screen = open(3);
    run(screen, 1.0f);
    // The film is read off the main thread: frames until it is ready, at most 10 s.
    BaseElement* spinner = screen->activeView()->getChildWithName(S("TP"));
    for (int i = 0; i < 2000 && spinner->isEnabled(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        run(screen, kStep);
    }
    ASSERT_FALSE(spinner->isEnabled()) << "the film did not get ready";
    sheet.add(shot(screen), "Pack 3: episode 4 in the middle, its film ready; no new mark on 4 (watched) "
                            "and 7 (no film)");
    const Rectangle page = screen->holderRectangle();
    ASSERT_TRUE(EpisodePlayerProxy::shared()->tap(page.x + page.w / 2, page.y + page.h / 2));
    run(screen, 0.5f);
    sheet.add(shot(screen), "A tap in the frame plays the film");

    screen->onButtonPressed(CartoonsController::BUTTON_EPISODE + 2);
    run(screen, 0.2f);
    sheet.add(shot(screen), "Episode 2 pressed: its film on its way (\"Loading video...\")");
    screen->onButtonPressed(CartoonsController::BUTTON_EPISODE + 10);
    run(screen, 0.2f);
    sheet.add(shot(screen), "Episode 10, whose film address is refused: the offline picture");
    screen->deactivate();
    screen->release();

    setList(EpisodeListManager::builtInList());
    CartoonsController* builtIn = open(-1);
    run(builtIn, 1.0f);
    sheet.add(shot(builtIn), "The built-in episode only: its placeholder without title, no scroll (this film host "
                             "has no bundle films: the offline picture)");
    builtIn->deactivate();
    builtIn->release();
    MovieHost::setShared(nullptr);

    ASSERT_TRUE(sheet.write(WUMPET_TEST_OUTPUT_DIR "/screens_cartoons.png"));
}

} // namespace
