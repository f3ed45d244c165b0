// The menu and its settings screen as a player sees them, drawn over the built bundle's own art
// and kept in one contact sheet (build/tests/screens_menu.png) for a reviewer: the title view, the
// exit confirmation, the new-cartoon popup, each settings view (with and without the hat switch),
// the more-games page with three games, and the menu on a 768×1024 screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "play/Factory.h"
#include "screens/MenuController.h"
#include "screens/MoreGamesElement.h"
#include "screens/SettingsController.h"
#include "support/ContactSheet.h"
#include "support/FixedStep.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"
#include "support/screen/MenuArtScreenTest.h"
#include "support/screen/PhoneScreen.h"
#include "support/screen/ScreenDraw.h"
#include "support/SaveDataFixture.h"

namespace {

// A feed's list whose pictures are pack cards of the menu's art, no files read.
class CardList : public MoreGamesElement {
public:
    Y_OBJECT_ALLOC(CardList)

protected:
    Image* bannerImage(const MoreGamesBanner& banner) override
    {
        return Image::createWithQuad(Factory::quad(16, banner.id % 6));
    }
};

class MenuScreens : public testsupport::MenuArtScreenTest {
protected:
    template <class C> static void frames(C* controller, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i)
            controller->update(kStep);
    }
    // The settings view shown, after its way in.
    void addSettingsView(testsupport::ContactSheet& sheet, SettingsController* settings, int id,
                         const std::string& caption)
    {
        ASSERT_EQ(id, settings->activeViewID) << caption;
        frames(settings, 1.0f);
        sheet.add(draw(gl, settings->activeView()), caption);
    }
};

TEST_F(MenuScreens, TheTitleTheExitConfirmationAndEachSettingsViewInOneSheet)
{
    testsupport::ContactSheet sheet(W, H, 4);

    MenuController* menu = MenuController::alloc();
    menu->initWithParent(nullptr);
    // Shown without the title view's entry checks: no gifts or popups over it.
    menu->ViewController::showView(MenuController::VIEW_TITLE);
    View* title = menu->getView(MenuController::VIEW_TITLE);
    frames(menu, 1.0f);
    sheet.add(draw(gl, title), "The title view: rays, logo, play, settings and cartoons buttons");
    menu->showExitConfirmPopup();
    frames(menu, 1.0f);
    sheet.add(draw(gl, title), "The exit confirmation over the title view: exit and stay");
    menu->release();

    MenuController* cartoons = MenuController::alloc();
    cartoons->initWithParent(nullptr);
    cartoons->ViewController::showView(MenuController::VIEW_TITLE);
    cartoons->showNewCartoonPopup();
    frames(cartoons, 1.0f);
    ASSERT_NE(nullptr, cartoons->activeView()->getChildWithName(testsupport::S("cartoon_popup")));
    sheet.add(draw(gl, cartoons->activeView()), "The new-cartoon popup over the title view: watch");
    cartoons->release();

    // The stored locale is the one the language view checks.
    preferences->setStringForKey(testsupport::S("ru"), PREFS_LOCALE, false);
    SettingsController* settings = SettingsController::alloc();
    settings->initWithParent(nullptr);
    settings->activate();
    addSettingsView(sheet, settings, SettingsController::VIEW_SETTINGS,
                    "Settings: music, sound, language, progress, credits");
    {
        // The hat owned: its switch at the bottom right, turned off here.
        preferences->setThemeHatBought(true);
        if (preferences->isThemeHatOn())
            preferences->toggleThemeHat();
        SettingsController* hat = SettingsController::alloc();
        hat->initWithParent(nullptr);
        hat->activate();
        ASSERT_NE(nullptr, hat->activeView()->getChildWithName(testsupport::S("hatButton")));
        addSettingsView(sheet, hat, SettingsController::VIEW_SETTINGS,
                        "Settings with the hat owned: the hat switch, off");
        hat->release();
        preferences->setThemeHatBought(false);
    }
    settings->onButtonPressed(SettingsController::BUTTON_LANGUAGE);
    addSettingsView(sheet, settings, SettingsController::VIEW_LANGUAGE,
                    "Language: de fr it / es nl br / ko ja ru / en, the check mark on ru");
    settings->onButtonPressed(SettingsController::BUTTON_BACK_SETTINGS);
    settings->onButtonPressed(SettingsController::BUTTON_PROGRESS);
    addSettingsView(sheet, settings, SettingsController::VIEW_PROGRESS,
                    "Progress: reset and the cloud button (off)");
    settings->onButtonPressed(SettingsController::BUTTON_RESET);
    addSettingsView(sheet, settings, SettingsController::VIEW_RESET,
                    "Reset: the button to press and hold 3 s, and cancel");
    settings->onButtonPressed(SettingsController::BUTTON_BACK_PROGRESS);
    settings->onButtonPressed(SettingsController::BUTTON_CLOUD);
    addSettingsView(sheet, settings, SettingsController::VIEW_CLOUD, "Cloud: the offer, yes and no");
    settings->onButtonPressed(SettingsController::BUTTON_BACK_PROGRESS);
    settings->onButtonPressed(SettingsController::BUTTON_RESTORE_VIEW);
    addSettingsView(sheet, settings, SettingsController::VIEW_RESTORE,
                    "Restore without cloud metadata: nothing to restore");
    settings->onButtonPressed(SettingsController::BUTTON_BACK_PROGRESS);
    settings->onButtonPressed(SettingsController::BUTTON_BACK_SETTINGS);
    settings->onButtonPressed(SettingsController::BUTTON_CREDITS);
    ASSERT_EQ(SettingsController::VIEW_CREDITS, settings->activeViewID);
    ASSERT_NE(nullptr, settings->creditsContainer);
    // Scrolling by themselves until halfway down.
    const float half = settings->creditsContainer->getMaxScroll().y / 2;
    ASSERT_GT(half, 0) << "the credits fit their window: nothing scrolls";
    for (int i = 0; i < 60 * 600 && settings->creditsContainer->getScroll().y < half; ++i)
        settings->update(kStep);
    EXPECT_GE(settings->creditsContainer->getScroll().y, half);
    sheet.add(draw(gl, settings->activeView()), "Credits halfway, scrolling by themselves");
    settings->release();

    {
        // The level select's first page as a feed with three games fills it: its background and
        // the list; the pictures stand in with pack cards.
        services.mapScreen(W, H);
        View* page = View::alloc()->initFullscreen();
        Image* background = Image::createWithQuad(Factory::quad(13, 0));
        background->setAnchors(CENTER);
        ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
        page->addChild(background);
        BaseElement* element = BaseElement::create();
        element->setSize(ScreenSizeMgr::SCREEN);
        element->setAnchors(CENTER);
        page->addChild(element);
        std::vector<MoreGamesBanner> games;
        const char* names[] = {"Rope Rescue", "Candy Clouds", "Moon Hopper"};
        for (int i = 0; i < 3; ++i)
            games.push_back(MoreGamesBanner{10 + i, names[i], "https://example.org/game" + std::to_string(i),
                                            "card " + std::to_string(i)});
        CardList* list = CardList::alloc();
        list->initWithBanners(nullptr, games, element, true);
        element->addChild(list);
        list->release();
        EXPECT_EQ("10,11,12", list->idList ? list->idList->asUtf8() : std::string());
        for (int i = 0; i < static_cast<int>(1.0f / kStep); ++i)
            page->update(kStep);
        sheet.add(draw(gl, page), "The more-games page with three games: bottles, names, bubbles");
        page->release();
    }

    {
        // A taller screen, its own canvas and art.
        testsupport::HeadlessCanvas wide(768, 1024);
        ASSERT_TRUE(wide) << "expected a headless GL ES 2.0 canvas";
        testsupport::GlobalServices wideServices;
        ASSERT_TRUE(testsupport::loadMenuArt(wideServices)->isAllLoaded());
        MenuController* wideMenu = MenuController::alloc();
        wideMenu->initWithParent(nullptr);
        frames(wideMenu, 1.0f);
        const std::vector<uint8_t> frame = draw(wide, wideMenu->getView(MenuController::VIEW_TITLE));
        wideMenu->release();
        // Cleared to black: the background must cover it to the corners.
        for (auto [x, y] : {std::pair<int, int>{0, 0}, {767, 0}, {0, 1023}, {767, 1023}}) {
            const size_t i = (static_cast<size_t>(y) * 768 + x) * 4;
            EXPECT_GT(frame[i] + frame[i + 1] + frame[i + 2], 60) << "corner " << x << "," << y;
        }
        sheet.add(frame, 768, 1024, "The menu at 768×1024: background and top image reach the edges");
    }

    ASSERT_TRUE(sheet.write(WUMPET_TEST_OUTPUT_DIR "/screens_menu.png"));
}

} // namespace
