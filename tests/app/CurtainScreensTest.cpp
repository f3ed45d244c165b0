// The curtain promo over the main menu as a player sees it, drawn with the built bundle's art and
// kept in one contact sheet (build/tests/screens_curtain.png) for a reviewer: closed with its rope
// and handle, open on a house banner, and open on its own art when there is no banner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/XMLDocument.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/FileManager.h"
#include "graphics/app/View.h"
#include "platform/gl/FrameCapture.h"
#include "promo/CurtainBannerSystem.h"
#include "promo/PromoBanner.h"
#include "screens/MenuController.h"
#include "support/ContactSheet.h"
#include "support/FixedStep.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/screen/MenuArtScreenTest.h"
#include "support/screen/PhoneScreen.h"
#include "support/screen/ScreenDraw.h"
#include "support/SaveDataFixture.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb at(const std::vector<uint8_t>& frame, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * W + x) * 4;
    return Rgb{frame[i], frame[i + 1], frame[i + 2]};
}

bool near(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12;
}

class CurtainScreens : public testsupport::MenuArtScreenTest {
protected:
    void SetUp() override
    {
        // Mapped before the art loads, as at launch.
        services.mapScreen(W, H);
        MenuArtScreenTest::SetUp();
    }
    // Drawn every frame, as the game does: the rope hangs from where the curtain was drawn.
    void frames(MenuController* menu, View* view, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
            menu->update(kStep);
            draw(gl, view);
        }
    }
};

TEST_F(CurtainScreens, ClosedOpenOnABannerAndOpenOnItsOwnArt)
{
    testsupport::ContactSheet sheet(W, H, 3);
    // Banner 7's picture: one colour, easy to find on screen.
    const Rgb colour{200, 60, 90};
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 640 * 400; ++i)
        rgba.insert(rgba.end(), {static_cast<uint8_t>(colour.r), static_cast<uint8_t>(colour.g),
                                 static_cast<uint8_t>(colour.b), 255});
    ASSERT_TRUE(platform::writeFramePNG(BaseBanner::getImagePath(7), 640, 400, rgba.data()));
    BaseBanner::judgeImageFile(7);
    const std::string xml = "<config><response>change</response><banner id=\"7\" weight=\"1\" image_id=\"7\" "
                            "type=\"curtain\" location=\"main_menu\"><url>https://example.test/</url>"
                            "<text><en>Play it</en></text></banner></config>";
    XMLDocument* document = XMLDocument::create();
    document->parseData(YData::dataWithBytes(xml.data(), static_cast<int>(xml.size())));

    MenuController* menu = MenuController::alloc();
    menu->initWithParent(nullptr);
    menu->ViewController::showView(MenuController::VIEW_TITLE);
    View* title = menu->getView(MenuController::VIEW_TITLE);

    for (bool withBanner : {true, false}) {
        CurtainBannerSystem* system = CurtainBannerSystem::alloc()->initWithLocation(BANNER_LOCATION_MAIN_MENU);
        if (withBanner)
            system->cacheWithXMLNode(document->root);
        PromoBanner* promo = PromoBanner::alloc()->initWithSystem(system, BANNER_LOCATION_MAIN_MENU);
        promo->showBanner();
        title->addChild(promo);
        frames(menu, title, 1.0f);
        if (withBanner) {
            const std::vector<uint8_t> closed = draw(gl, title);
            EXPECT_FALSE(near(at(closed, 320, 300), colour)) << "closed: the banner is out of sight";
            sheet.add(closed, "Closed: the curtain's edge, its toggle and the rope's handle at the top");
        }
        promo->togglePromo();
        frames(menu, title, 1.0f);
        EXPECT_EQ(promo->shownBannerId(), withBanner ? 7 : -1);
        const std::vector<uint8_t> open = draw(gl, title);
        EXPECT_EQ(near(at(open, 320, 200), colour), withBanner);
        sheet.add(open, withBanner ? "Open on banner 7 with its text button, the arrows off (one banner)"
                                   : "Open on the curtain's own art and its store button (no banner)");
        title->removeChild(promo);
        promo->release();
        system->release();
    }
    menu->release();
    ASSERT_TRUE(sheet.write(WUMPET_TEST_OUTPUT_DIR "/screens_curtain.png"));
}

} // namespace
