// The settings screen: the language view and its choice, the settings view's layout rules (one
// language or several, the hat switch, the audio switches), the reset held for three seconds, the
// credits' scrolling and version line, the progress view's cloud button, where back leads from
// each view, and the views' --trace lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "graphics/app/Application.h"
#include "graphics/YGLBatch.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "framework/Touch.h"
#include "framework/YSet.h"
#include "play/Factory.h"
#include "graphics/element/BaseElement.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/ToggleButton.h"
#include "platform/host/Trace.h"
#include "platform/system/BundleInfo.h"
#include "platform/window/Wheel.h"
#include "progress/CloudStorage.h"
#include "progress/MainPreferences.h"
#include "progress/SocialGamingNetwork.h"
#include "screens/AchievementsPopup.h"
#include "screens/LanguageChangedDelegate.h"
#include "screens/LeaderboardsPopup.h"
#include "screens/MainSettings.h"
#include "screens/SettingsController.h"
#include "support/GlobalServices.h"
#include "support/RecordingGameService.h"
#include "support/RecordingSoundMgr.h"
#include "support/SaveDataFixture.h"
#include "support/TestAtlases.h"
#include "support/TestResources.h"
#include "support/YStrings.h"

// Works out an element's drawX and drawY without drawing a frame. The tests call it before they
// compare or touch positions on the screen.
void calculateTopLeft(BaseElement* e);

namespace {

using testsupport::S;

// The audio switches as the player left them.
class SwitchSounds : public testsupport::RecordingSoundMgr {
public:
    // A recording sound manager whose on and off bits a test can set directly. Bit 2 is the music
    // and bit 4 the sounds, so 7 has both on, 1 | 4 has the music off and 1 | 2 has the sounds
    // off.
    Y_OBJECT_ALLOC(SwitchSounds)
    void start(uint32_t bits)
    {
        // The plays recorded so far are kept, so a test that calls this midway compares taps
        // against an earlier count.
        state = bits;
        lastMusicId = -1;
    }
    // A button press may play either of two sounds, so the taps are the sum of both.
    int taps() const { return plays(359) + plays(360); }
};

// The usual application settings with the language count cut to one, which is enough to make the
// settings view leave out its language button.
class OneLanguageSettings : public MainSettings {
public:
    Y_OBJECT_ALLOC(OneLanguageSettings)
    int getSupportedLangsCount() override { return 1; }
};

// The language the root was told of.
struct RecordingLanguageDelegate : LanguageChangedDelegate {
    // A null locale is kept as "(null)", so a call without a language still shows up in the list.
    std::vector<std::string> told;
    void languageChangedTo(YString* locale) override { told.push_back(locale ? locale->asUtf8() : "(null)"); }
};

// Counts the requests to close and still passes them on, so the screen behaves as usual.
class RecordingSettings : public SettingsController {
public:
    Y_OBJECT_ALLOC(RecordingSettings)
    int deactivations = 0;
    void deactivate() override
    {
        ++deactivations;
        SettingsController::deactivate();
    }
};

// Opens the real settings screen on made-up atlases with round sizes, so positions can be worked
// out by hand. The screen has no parent. Its language delegate, the sound manager and the trace
// sink record what it does.
class Settings : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        // The cloud's state is shared by the whole process, so it is cleared before the screen can
        // ask for it.
        CloudStorage::reset();
        resources = services.setResourceMgr(testsupport::TestResources::alloc());
        sounds = services.setSoundMgr(SwitchSounds::alloc());
        sounds->start(7);
        services.mapScreen(640, 960);
        installSettings(MainSettings::alloc());
        // Layout quads: flags 100×60 in a grid, the check mark at the flag's corner, the credits'
        // window 400 high.
        std::vector<testsupport::QuadArt> layout(27, testsupport::QuadArt{100, 60, {0, 0}});
        // Offsets of quads 0 to 2 differ by 120 across and 80 down. With flags of 100 by 60 that
        // leaves 20 between neighbours both ways.
        layout[0] = testsupport::QuadArt{100, 60, {100, 200}};
        layout[1] = testsupport::QuadArt{100, 60, {220, 120}};
        layout[2] = testsupport::QuadArt{100, 60, {100, 120}};
        layout[8] = testsupport::QuadArt{400, 10, {120, 500}};
        layout[9] = testsupport::QuadArt{400, 10, {120, 100}};
        layout[4] = testsupport::QuadArt{100, 1200, {0, 0}}; // the credits' last picture: taller than the window
        layout[21] = testsupport::QuadArt{20, 20, {180, 125}};
        layout[25] = testsupport::QuadArt{80, 80, {100, 200}};
        layout[26] = testsupport::QuadArt{80, 80, {400, 200}};
        layout[23] = testsupport::QuadArt{120, 80, {100, 700}};
        layout[24] = testsupport::QuadArt{120, 80, {400, 700}};
        resources->put(8, testsupport::makeSizedAtlas(8, layout));
        resources->put(339, testsupport::makeSizedAtlas(339, std::vector<testsupport::QuadArt>(
                                                                 3, testsupport::QuadArt{300, 100, {0, 0}})));
        // The 80 high pictures of this atlas are what the layout tests count with: taking one row
        // out moves its neighbours by half of that, 40.
        resources->put(340, testsupport::makeSizedAtlas(340, std::vector<testsupport::QuadArt>(
                                                                 17, testsupport::QuadArt{80, 80, {0, 0}})));
        resources->put(351, testsupport::makeSizedAtlas(351, std::vector<testsupport::QuadArt>(
                                                                 8, testsupport::QuadArt{90, 90, {0, 870}})));
        // An id has the resource number in its upper 16 bits and the index within it in the lower
        // ones, so this is string 108 of resource 363. The quad ids further down are built the
        // same way.
        resources->putString((363 << 16) | 108, "%@");
        // The sink writes into this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        platform::trace::setSink([this](const std::string& line) { trace.push_back(line); });
        platform::trace::setEnabled(true);
    }
    void TearDown() override
    {
        // The screen goes first, while the application settings, the sounds and the trace it may
        // use are still there.
        if (settings)
            settings->release();
        platform::trace::setEnabled(false);
        platform::trace::setSink(nullptr);
        releaseAndClear(Application::appSettings);
        SaveDataTest::TearDown();
    }
    // Takes over the reference from the caller's alloc and releases the settings installed before.
    // The new object is made the application's before its init runs.
    void installSettings(MainSettings* appSettings)
    {
        releaseAndClear(Application::appSettings);
        Application::appSettings = appSettings;
        appSettings->init();
    }
    // Closes the screen opened before and starts a new one, so views and elements fetched earlier
    // are dead after this call. Tests copy out the numbers they want to compare across two
    // screens.
    RecordingSettings* open()
    {
        if (settings)
            settings->release();
        settings = RecordingSettings::alloc();
        settings->initWithParent(nullptr);
        // Set before activate(), so the delegate is in place from the first view on.
        settings->languageDelegate = &language;
        settings->activate();
        return settings;
    }
    BaseElement* named(int view, const char* name)
    {
        View* v = settings->getView(view);
        // Null means either that the view does not exist or that it has no child of that name.
        // Tests rely on the first for dropped views and on the second for buttons left out.
        return v ? v->getChildWithName(S(name)) : nullptr;
    }
    // The centre of an element in screen coordinates, which is where a touch on it has to land.
    Vector centre(BaseElement* e)
    {
        std::vector<BaseElement*> chain;
        for (BaseElement* p = e; p; p = p->parent)
            chain.push_back(p);
        // Goes from the outermost parent down to the element, because each position is worked out
        // from its parent's, which must be up to date by then.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            calculateTopLeft(*it);
        return Vector{e->drawX + e->width / 2, e->drawY + e->height / 2};
    }
    // Each call to update() is one frame. Some tests pass a whole second as a single frame, so
    // that a speed per second can be read off directly.
    void frames(int n, float dt = 1.0f / 60)
    {
        for (int i = 0; i < n; ++i)
            settings->update(dt);
    }
    std::vector<std::string> traced(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : trace)
            if (line.compare(0, prefix.size(), prefix) == 0)
                out.push_back(line);
        return out;
    }

    testsupport::GlobalServices services;
    testsupport::TestResources* resources = nullptr;
    SwitchSounds* sounds = nullptr;
    RecordingSettings* settings = nullptr;
    RecordingLanguageDelegate language;
    std::vector<std::string> trace;
};

TEST(SettingsLangOrder, OthersFirstThenRuAndEnCloseTheLastRow)
{
    struct Case {
        std::vector<std::string> supported;
        std::vector<std::string> shown;
    };
    // Rows hold three flags. Eight others leave one free place, and four others or one other leave
    // two; in those cases "ru" comes before "en". Three others fill their row exactly, and then
    // "en" leads the new one.
    const std::vector<Case> cases = {
        {{"en", "ru", "de", "fr", "it", "es", "nl", "br", "ko", "ja"},
         {"de", "fr", "it", "es", "nl", "br", "ko", "ja", "ru", "en"}},
        // Three others fill their row: "en" and "ru" start a new one.
        {{"en", "ru", "de", "fr", "it"}, {"de", "fr", "it", "en", "ru"}},
        // One other: two places left in its row, and every language still shows once.
        {{"en", "ru", "de"}, {"de", "ru", "en"}},
        {{"en", "ru", "de", "fr", "it", "es"}, {"de", "fr", "it", "es", "ru", "en"}},
        {{"en"}, {"en"}},
        // A code without a flag is left out rather than shown as another language.
        {{"en", "ru", "xx", "zh"}, {"zh", "ru", "en"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown;
        // The order comes back as indices into the langs table, and they are turned into codes
        // here so that a failure can be read.
        for (int row : SettingsController::buildLangOrder(c.supported))
            shown.push_back(SettingsController::langs[row].code);
        EXPECT_EQ(c.shown, shown) << ::testing::PrintToString(c.supported);
    }
}

TEST_F(Settings, LanguageViewShowsTenFlagsInRowsWithOneCheckMark)
{
    // The language in use is set before the screen opens, since the check mark is placed when the
    // view is built.
    preferences->setStringForKey(S("fr"), PREFS_LOCALE, false);
    open()->onButtonPressed(SettingsController::BUTTON_LANGUAGE);
    ASSERT_EQ(SettingsController::VIEW_LANGUAGE, settings->activeViewID);

    BaseElement* rows = named(1, "flags");
    ASSERT_NE(nullptr, rows);
    std::vector<std::vector<std::string>> layout;
    std::vector<std::string> checked;
    int position = 0;
    for (int r = 0; r < rows->childrenCount(); ++r) {
        layout.emplace_back();
        BaseElement* row = rows->getChild(r);
        for (int i = 0; i < row->childrenCount(); ++i) {
            auto* flag = dynamic_cast<Button*>(row->getChild(i));
            ASSERT_NE(nullptr, flag);
            // Button ids run on through all the rows without starting again, so the first flag of
            // the second row has position 3.
            EXPECT_EQ(SettingsController::BUTTON_FLAG_0 + position++, flag->buttonID);
            // The check mark is a flag's last child and bears the language code as its name. Every
            // flag has one, and its visibility alone marks the choice.
            BaseElement* check = flag->getChild(flag->childrenCount() - 1);
            const std::string code = check->name ? check->name->asUtf8() : "";
            layout.back().push_back(code);
            if (check->visible)
                checked.push_back(code);
        }
    }
    // Eight others and "ru" fill three rows of three, which leaves "en" alone in the fourth.
    const std::vector<std::vector<std::string>> expected = {
        {"de", "fr", "it"}, {"es", "nl", "br"}, {"ko", "ja", "ru"}, {"en"}};
    EXPECT_EQ(expected, layout);
    EXPECT_EQ(std::vector<std::string>{"fr"}, checked);
    EXPECT_EQ(nullptr, named(1, "zh"));
}

TEST_F(Settings, Flag1008PicksRussianEverywhereAndRebuildsTheSettingsView)
{
    preferences->setStringForKey(S("en"), PREFS_LOCALE, false);
    open();
    // A view writes its trace line in a frame, not when it is opened, so a frame runs between the
    // steps to get both lines.
    frames(1);
    settings->onButtonPressed(SettingsController::BUTTON_LANGUAGE);
    frames(1);
    View* oldSettingsView = settings->getView(0);
    // Held so that the rebuilt view cannot be given the same address, which would make the
    // comparison below fail by chance.
    oldSettingsView->retain();
    // Flag ids are a base plus the position. The order de, fr, it, es, nl, br, ko, ja, ru, en puts
    // "ru" at position 8, counted from 0, and so at id 1008.
    settings->onButtonPressed(1008);

    // The choice has to reach three places: the running application's settings, the preferences
    // and the delegate, which is told just once.
    EXPECT_EQ("ru", Application::sharedAppSettings()->getString(APP_SETTING_LOCALE)->asUtf8());
    EXPECT_EQ("ru", preferences->getStringForKey(PREFS_LOCALE)->asUtf8());
    EXPECT_EQ(std::vector<std::string>{"ru"}, language.told);
    EXPECT_EQ(SettingsController::VIEW_SETTINGS, settings->activeViewID);
    EXPECT_NE(oldSettingsView, settings->getView(0)) << "view 0 is built again in the new language";
    oldSettingsView->release();
    ASSERT_NE(nullptr, named(0, "flag"));
    EXPECT_EQ(10, dynamic_cast<Image*>(named(0, "flag"))->quadToDraw)
        << "the language button carries the Russian flag";

    frames(1);
    EXPECT_EQ(nullptr, settings->getView(1)) << "the language view goes on the next frame";
    EXPECT_EQ((std::vector<std::string>{"screen settings", "view settings", "view language", "language ru",
                                        "view settings"}),
              [&] {
                  // Keeps the first two words of each line. A view's line goes on with its buttons
                  // and their places, which do not matter here: everything from the second space
                  // on is cut, and a line of two words stays whole.
                  std::vector<std::string> heads;
                  for (const std::string& line : trace)
                      heads.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
                  return heads;
              }());

    // Stored with the next save of the preferences.
    preferences->savePreferences();
    std::string storedLocale;
    EXPECT_TRUE(stored().stringForKey("PREFS_LOCALE", storedLocale));
    EXPECT_EQ("ru", storedLocale);
}

TEST_F(Settings, OneLanguageLeavesOutTheLanguageButtonAndClosesUp)
{
    // Returns plain numbers, because the elements they come from are released when the second
    // screen opens.
    auto positions = [this] {
        open();
        std::vector<float> y;
        for (const char* name : {"soundButton", "musicButton", "btn_achievements", "btn_leadboards"})
            y.push_back(named(0, name)->y);
        return std::make_pair(y, named(0, "languageButton") != nullptr);
    };
    const auto several = positions();
    installSettings(OneLanguageSettings::alloc());
    const auto one = positions();

    EXPECT_TRUE(several.second);
    EXPECT_FALSE(one.second);
    // Without the language button the column is 80 shorter. It stays centred, so the switches
    // above the gap come down by 40 and the buttons below it go up by 40.
    const float half = 40.0f; // the switches and oval buttons are 80 high
    EXPECT_FLOAT_EQ(several.first[0] + half, one.first[0]);
    EXPECT_FLOAT_EQ(several.first[1] + half, one.first[1]);
    EXPECT_FLOAT_EQ(several.first[2] - 40.0f, one.first[2]);
    EXPECT_FLOAT_EQ(several.first[3] - 40.0f, one.first[3]);
}

TEST_F(Settings, HatSwitchOnlyWithTheHatOrExactlyFortySnowflakes)
{
    struct Case {
        const char* name;
        bool bought;
        int snowflakes;
        bool hatOn;
        bool shown;
    };
    const Case cases[] = {
        {"neither", false, 0, true, false},
        {"hat bought", true, 0, true, true},
        {"hat bought but off", true, 0, false, true},
        {"forty snowflakes", false, 40, true, true},
        {"thirty-nine snowflakes", false, 39, true, false},
    };
    for (const Case& c : cases) {
        preferences->setThemeHatBought(c.bought);
        // Writes all forty levels every time, ten in each of packs 0 to 3, so the snowflakes of
        // the case before are overwritten. With 39, level 9 of pack 3 is the one that gets none.
        for (int i = 0; i < 40; ++i)
            preferences->setLevelSnowflakes(i / 10, i % 10, i < c.snowflakes ? 1 : 0);
        ASSERT_EQ(c.snowflakes, preferences->getTotalCollectedSnowflakes()) << c.name;
        // The preference can only be flipped, so it is flipped just when it differs from what the
        // case wants.
        if (preferences->isThemeHatOn() != c.hatOn)
            preferences->toggleThemeHat();
        open();
        auto* hat = dynamic_cast<ToggleButton*>(named(0, "hatButton"));
        EXPECT_EQ(c.shown, hat != nullptr) << c.name;
        // Without the button there is no look or place left to check.
        if (!hat)
            continue;
        EXPECT_EQ(!c.hatOn, hat->on()) << c.name << ": a hat turned off starts in the off look";
        // Centred on its place on the screen, not on the view's centre.
        calculateTopLeft(hat);
        // The offset of quad 7 of atlas 351 is used as the button's centre, so it is compared with
        // the middle of the button and not with its corner.
        const Vector place = getQuadOffset((351 << 16) | 7);
        EXPECT_FLOAT_EQ(place.x, hat->drawX + hat->width / 2) << c.name;
        EXPECT_FLOAT_EQ(place.y, hat->drawY + hat->height / 2) << c.name;
    }
}

TEST_F(Settings, AudioSwitchesStartAsTheStateAndSoundOnPlaysTwoTaps)
{
    sounds->start(1 | 4); // music off
    open();
    // For these switches on() means the crossed look, which is the opposite of the audio being on.
    auto* music = dynamic_cast<ToggleButton*>(named(0, "musicButton"));
    auto* sound = dynamic_cast<ToggleButton*>(named(0, "soundButton"));
    EXPECT_TRUE(music->on()) << "music off: the switch starts crossed";
    EXPECT_FALSE(sound->on());

    settings->onButtonPressed(SettingsController::BUTTON_MUSIC);
    EXPECT_TRUE(sounds->isEnabled(2));
    EXPECT_EQ(1, sounds->taps());

    sounds->start(1 | 2); // sounds off
    open();
    // The music press above has already been recorded as a tap, so what counts is the difference.
    const int before = sounds->taps();
    settings->onButtonPressed(SettingsController::BUTTON_SOUND);
    EXPECT_TRUE(sounds->isEnabled(4));
    EXPECT_EQ(before + 2, sounds->taps());
}

TEST_F(Settings, ResetFiresOnlyAfterThreeSecondsHeldAndReleasedOnTheButton)
{
    struct Case {
        const char* name;
        float held;
        bool releasedOn;
        bool resets;
    };
    // The hold is counted in steps of 0.05 s. 2.9 s gives 58 steps, which is short of the limit.
    // 3.05 s gives 61, one step beyond three seconds, so rounding in the sum cannot leave it just
    // under.
    const Case cases[] = {
        {"2.9 s", 2.9f, true, false},
        {"3.0 s", 3.05f, true, true},
        {"3.5 s released outside", 3.5f, false, false},
    };
    for (const Case& c : cases) {
        // A case that resets wipes this progress, so each one puts it back and saves it before the
        // screen opens.
        preferences->setLevelStatus(0, 5, LEVEL_WON);
        preferences->setLastPlayedLevel(0, 5);
        preferences->savePreferences();
        open()->onButtonPressed(SettingsController::BUTTON_PROGRESS);
        settings->onButtonPressed(SettingsController::BUTTON_RESET);
        ASSERT_EQ(SettingsController::VIEW_RESET, settings->activeViewID) << c.name;
        BaseElement* confirm = named(2, "resetConfirmButton");
        ASSERT_NE(nullptr, confirm) << c.name;
        const Vector at = centre(confirm);
        confirm->touchMatrix = matrixIdentity(); // as an undistorted draw leaves it
        ASSERT_TRUE(confirm->processTouchDown(at.x, at.y, 0)) << c.name;
        // Adding a half rounds to the nearest step. Otherwise a product that falls just below a
        // whole number would lose one.
        const int steps = static_cast<int>(c.held * 20.0f + 0.5f);
        frames(steps, 0.05f);
        // An x of -500 is well outside the button, so the finger is lifted off it although the
        // hold was long enough.
        confirm->processTouchUp(c.releasedOn ? at.x : -500.0f, at.y, 0);

        EXPECT_EQ(c.resets ? LEVEL_LOCKED : LEVEL_WON, preferences->getLevelStatus(0, 5)) << c.name;
        // Nothing calls savePreferences() after the touch, so a stored 0 proves that the reset
        // saved by itself. The other cases still find the 5 saved at their start.
        EXPECT_EQ(c.resets ? 0 : 5, stored().integerForKey("PREFS_LAST_PLAYED_LEVEL")) << c.name << ": saved at once";
        // After a reset the screen goes back to the progress view. A hold that fails leaves the
        // player on the reset view to try again.
        EXPECT_EQ(c.resets ? SettingsController::VIEW_PROGRESS : SettingsController::VIEW_RESET,
                  settings->activeViewID)
            << c.name;
    }
}

TEST_F(Settings, BackLeadsToTheParentView)
{
    struct Case {
        int view;
        int openedBy; // button that opens the view from its parent
        int parent;   // -1: the settings close
    };
    // Views 2, 5 and 6 lie two levels deep, under the progress view 4. Back goes up one level at a
    // time and closes the screen only from view 0.
    const Case cases[] = {
        {0, -1, -1},
        {1, SettingsController::BUTTON_LANGUAGE, 0},
        {3, SettingsController::BUTTON_CREDITS, 0},
        {4, SettingsController::BUTTON_PROGRESS, 0},
        {2, SettingsController::BUTTON_RESET, 4},
        {5, SettingsController::BUTTON_CLOUD, 4},
        {6, SettingsController::BUTTON_RESTORE_VIEW, 4},
    };
    for (const Case& c : cases) {
        open();
        // The button that opens these views is on the progress view, so that one has to be opened
        // first.
        if (c.parent == 4)
            settings->onButtonPressed(SettingsController::BUTTON_PROGRESS);
        if (c.openedBy >= 0)
            settings->onButtonPressed(c.openedBy);
        ASSERT_EQ(c.view, settings->activeViewID);
        // The presses that led here made taps too, so they are counted before going back.
        const int tapsBefore = sounds->taps();
        EXPECT_TRUE(settings->backButtonPressed());
        EXPECT_EQ(tapsBefore + 1, sounds->taps()) << "view " << c.view;
        if (c.parent < 0) {
            EXPECT_EQ(1, settings->deactivations);
        } else {
            EXPECT_EQ(c.parent, settings->activeViewID) << "view " << c.view;
            EXPECT_EQ(0, settings->deactivations);
            // The hidden view is removed in the next update and not inside the back press, so one
            // frame has to pass before the check.
            frames(1);
            EXPECT_EQ(nullptr, settings->getView(c.view)) << "view " << c.view << " is dropped after it hides";
        }
    }
}

TEST_F(Settings, CreditsScrollAtThirtyPixelsASecondUntilTheEndOrATouch)
{
    // A long text under the logo makes the column taller than the window.
    resources->putString((363 << 16) | 22, std::string(4000, 'x').c_str());
    open()->onButtonPressed(SettingsController::BUTTON_CREDITS);
    ScrollableContainer* credits = settings->creditsContainer;
    ASSERT_NE(nullptr, credits);
    const float max = credits->getMaxScroll().y;
    // At 30 a second the first second must end well before the maximum, or the speed check would
    // measure the stop instead.
    ASSERT_GT(max, 60.0f);

    frames(1, 1.0f);
    EXPECT_NEAR(30.0f, credits->getScroll().y, 0.01f);
    // Five seconds more than the whole way needs, in a single step, so the position would
    // overshoot if it were not held at the maximum.
    frames(1, max / 30.0f + 5.0f);
    EXPECT_NEAR(max, credits->getScroll().y, 0.01f) << "stops at the maximum";

    open()->onButtonPressed(SettingsController::BUTTON_CREDITS);
    // open() has released the former screen together with its container, so the pointer is fetched
    // again.
    credits = settings->creditsContainer;
    frames(1, 1.0f);
    YUITouch* touch = YUITouch::alloc()->initWithXY(5, 5);
    YSet<YUITouch>* set = YSet<YUITouch>::alloc()->initWithObjectscount(&touch, 1);
    settings->touchesBeganwithEvent(set, nullptr);
    // The set and the touch were made here, so both are released once the screen has handled the
    // event.
    set->release();
    touch->release();
    EXPECT_FALSE(settings->creditsAutoScroll);
    const float at = credits->getScroll().y;
    frames(1, 1.0f);
    EXPECT_NEAR(at, credits->getScroll().y, 0.01f) << "the first touch stops the scrolling";
}

TEST_F(Settings, CreditsFollowTheMouseWheel)
{
    resources->putString((363 << 16) | 22, std::string(4000, 'x').c_str());
    platform::wheel::add(3.0f); // turned on another screen
    open()->onButtonPressed(SettingsController::BUTTON_CREDITS);
    ScrollableContainer* credits = settings->creditsContainer;
    // One second of scrolling by itself gives 30, so the three notches turned before the credits
    // opened were dropped.
    frames(1, 1.0f);
    ASSERT_NEAR(30.0f, credits->getScroll().y, 0.01f) << "earlier notches neither scroll nor stop the credits";

    platform::wheel::add(-1.0f); // towards the player: further down
    frames(1, 1.0f);
    // The notch moves the text by one step from 30, and this same second adds no further 30: the
    // wheel stops the automatic scrolling in the frame that reads it.
    EXPECT_NEAR(30.0f + SettingsController::CREDITS_WHEEL_STEP, credits->getScroll().y, 0.01f);
    EXPECT_FALSE(settings->creditsAutoScroll);
    frames(1, 1.0f);
    EXPECT_NEAR(30.0f + SettingsController::CREDITS_WHEEL_STEP, credits->getScroll().y, 0.01f);

    // Five notches up are more than the one step down plus the first 30, so the position has to
    // stop at 0.
    platform::wheel::add(5.0f);
    frames(1);
    EXPECT_NEAR(0.0f, credits->getScroll().y, 0.01f) << "not above the top";
}

TEST_F(Settings, CreditsVersionLineIsVersionAndBuild)
{
    const std::string version = platform::system::BundleInfo::shortVersion();
    const std::string build = platform::system::BundleInfo::buildVersion();
    platform::system::BundleInfo::setVersion("2.4.1", "377");
    open()->onButtonPressed(SettingsController::BUTTON_CREDITS);
    // The line's text is fixed when the view is built, so the real version can be put back right
    // away. Doing it before the assertions keeps it from staying changed if one of them ends the
    // test.
    platform::system::BundleInfo::setVersion(version, build);
    auto* versionText = dynamic_cast<Text*>(named(3, "version"));
    ASSERT_NE(nullptr, versionText);
    EXPECT_EQ("2.4.1 (377)", versionText->getString()->asUtf8());
}

TEST_F(Settings, ProgressViewCloudButtonFollowsTheCloud)
{
    resources->putString((363 << 16) | 113, "cloud is on");
    resources->putString((363 << 16) | 114, "cloud is off");
    struct Case {
        bool available;
        bool on;
        const char* text; // null: no cloud button
    };
    // The last case has the preference on but no usable cloud, which shows that availability alone
    // decides whether there is a button. The preference just picks its text.
    const Case cases[] = {{true, true, "cloud is on"}, {true, false, "cloud is off"}, {false, true, nullptr}};
    for (const Case& c : cases) {
        CloudStorage::reset();
        // Clears away what the case before left under this name, so that the folder can be made.
        // The reset above makes the cloud look again instead of keeping its earlier answer.
        std::remove(dir.file("cloud").c_str());
        if (!c.available)
            std::fclose(std::fopen(dir.file("cloud").c_str(), "w")); // a file where the folder goes
        preferences->setBooleanForKey(c.on, S("PREFS_CLOUD_STORAGE_ON"), false);
        ASSERT_EQ(c.available, CloudStorage::isAvailable());
        open()->onButtonPressed(SettingsController::BUTTON_PROGRESS);
        BaseElement* cloud = named(4, "cloudButton");
        EXPECT_EQ(c.text != nullptr, cloud != nullptr);
        if (cloud && c.text) {
            std::vector<std::string> texts;
            // Walks all elements below the button, because the text may sit at any depth. It is a
            // std::function because a lambda cannot call itself by name otherwise.
            std::function<void(BaseElement*)> collect = [&](BaseElement* e) {
                if (auto* t = dynamic_cast<Text*>(e))
                    texts.push_back(t->getString() ? t->getString()->asUtf8() : "");
                for (int i = 0; i < e->childrenCount(); ++i)
                    collect(e->getChild(i));
            };
            collect(cloud);
            // The button may hold several texts, so it is enough that one of them matches.
            EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), c.text)) << c.text;
        }
    }
}

TEST_F(Settings, GameServiceButtonsShowWhenSignedInAndOpenTheGamesOwnViews)
{
    ASSERT_FALSE(SocialGamingNetwork::isPlayerLoggedIn());
    open();
    EXPECT_FALSE(named(0, "btn_achievements")->visible);
    EXPECT_FALSE(named(0, "btn_leadboards")->visible);
    // Kept as numbers, since the signed-out screen is released by the next open().
    const float signedOutMusic = named(0, "musicButton")->y;
    const float signedOutMiddle = named(0, "middle")->y;

    // Making this object signs the player in, as the next line checks, so it has to stay in scope
    // until the end of the test.
    testsupport::AchievementRecord record;
    ASSERT_TRUE(SocialGamingNetwork::isPlayerLoggedIn());
    open();
    EXPECT_TRUE(named(0, "btn_achievements")->visible);
    EXPECT_TRUE(named(0, "btn_leadboards")->visible);
    // With the two buttons hidden the column is 80 shorter, and half of that, 40, is how much
    // lower the switches sit than when signed in.
    EXPECT_FLOAT_EQ(signedOutMusic - 40.0f, named(0, "musicButton")->y) << "signed out, the switches move down";
    EXPECT_FLOAT_EQ(signedOutMiddle - 40.0f, named(0, "middle")->y);

    struct Case {
        int button;
        std::function<bool(BaseElement*)> isPopup;
    };
    const Case cases[] = {
        {SettingsController::BUTTON_ACHIEVEMENTS, [](BaseElement* e) { return dynamic_cast<AchievementsPopup*>(e); }},
        {SettingsController::BUTTON_LEADERBOARDS, [](BaseElement* e) { return dynamic_cast<LeaderboardsPopup*>(e); }},
    };
    for (const Case& c : cases) {
        // A new screen for each button, so a popup left from the case before cannot pass for this
        // one's.
        open()->onButtonPressed(c.button);
        View* view = settings->activeView();
        bool shown = false;
        // The popup is looked for among the direct children of the view in front.
        for (int i = 0; i < view->childrenCount(); ++i)
            shown = shown || c.isPopup(view->getChild(i));
        EXPECT_TRUE(shown) << "button " << c.button;
    }
}

TEST_F(Settings, RestoreViewWithoutCloudMetadataOffersNothing)
{
    resources->putString((363 << 16) | 123, "nothing saved in the cloud");
    open()->onButtonPressed(SettingsController::BUTTON_PROGRESS);
    settings->onButtonPressed(SettingsController::BUTTON_RESTORE_VIEW);
    ASSERT_EQ(SettingsController::VIEW_RESTORE, settings->activeViewID);
    auto* status = dynamic_cast<Text*>(named(6, "metaData"));
    ASSERT_NE(nullptr, status);
    EXPECT_EQ("nothing saved in the cloud", status->getString()->asUtf8());
    // With nothing to restore the button is left out altogether, not just hidden.
    EXPECT_EQ(nullptr, named(6, "restoreProgress"));
}

TEST_F(Settings, EachViewSaysItsButtonsOnceItTakesTaps)
{
    open();
    EXPECT_TRUE(traced("view settings").empty()) << "nothing before the first frame";
    // Two frames and still one line: the view speaks in its first frame and then stays silent.
    frames(2);
    ASSERT_EQ(1u, traced("view settings").size());
    const std::string line = traced("view settings")[0];
    // The space before each number matters: without it, "3@" would also be found inside "13@".
    for (const char* id : {" 0@", " 3@", " 4@", " 5@", " 13@", " 6@"})
        EXPECT_NE(std::string::npos, line.find(id)) << line;
    for (const char* id : {" 19@", " 20@"})
        EXPECT_EQ(std::string::npos, line.find(id)) << line << ": hidden buttons take no taps";

    settings->onButtonPressed(SettingsController::BUTTON_PROGRESS);
    // The progress view needs a frame of its own before the next press, or it would be left before
    // it could write its line.
    frames(1);
    settings->onButtonPressed(SettingsController::BUTTON_RESET);
    frames(1);
    EXPECT_EQ(1u, traced("view progress").size());
    ASSERT_EQ(1u, traced("view reset").size());
    EXPECT_NE(std::string::npos, traced("view reset")[0].find(" 9@")) << traced("view reset")[0];
}

} // namespace
