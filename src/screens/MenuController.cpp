/*
 * Builds the title screen and runs the level select, settings and cartoons as child controllers
 * over it. The menu leaves by deactivating, after writing the chosen pack and level into the root,
 * which loads the game from them. Films run as a chain: a cover goes over the visible view, an
 * optional fade ends in timelineFinished, the film plays, and moviePlaybackFinished removes the
 * cover and either leaves the menu or stays at the level select. Activation shows a due daily gift
 * first, and the main menu once that is done.
 */
#include "screens/MenuController.h"

#include <cstdio>
#include <cstring>

#include "framework/ResourceLookup.h"
#include "framework/media/SoundMgr.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "framework/native/ApplicationFunctionality.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/VBox.h"
#include "graphics/widgets/VRLPopup.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TapTrace.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/EventLogger.h"
#include "progress/Rewards.h"
#include "play/ChallengeStatusPopup.h"
#include "play/AchievementNotification.h"
#include "progress/SocialGamingNetwork.h"
#include "progress/CloudAccessor.h"
#include "progress/CloudStorage.h"
#include "progress/DailyRewardServerConfig.h"
#include "progress/RewardedVideo.h"
#include "framework/native/LocalNotification.h"
#include "play/DailyRewardScreen.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"
#include "resources/ResourceMgr.h"
#include "screens/LevelSelectController.h"
#include "screens/FreeSuperpowersPopup.h"
#include "screens/MainRootController.h"
#include "screens/RestorePopup.h"
#include "screens/SettingsController.h"

namespace {

constexpr int MENU_MAIN = 7;
constexpr int MENU_MAIN_BGR = 9;
constexpr int MENU_MAIN_ANI = 21;
constexpr int MENU_LOGO_ANI = 27;
constexpr int MUSIC_MENU = 29;

// The logo's two animations.
constexpr int LOGO_ANI_2 = 0;
// Index 0 is played when the logo is built; index 1 is played after each pause that
// timelineFinished sets up.
constexpr int LOGO_ANI_1 = 1;

const RGBAColor BLACK = {0, 0, 0, 1};
const RGBAColor WHITE = {1, 1, 1, 1};
// Two transparent colours let a fade change alpha alone: going from transparent black to opaque
// white would pass through grey.
const RGBAColor TRANSPARENT_WHITE = {1, 1, 1, 0};
const RGBAColor TRANSPARENT_BLACK = {0, 0, 0, 0};

// The resource goes into the upper 16 bits and the index into the lower 16, so quad(7, 19) is
// 458752 + 19 = 458771. An index must stay below 65536 or it would change the resource.
constexpr int quad(int resource, int index)
{
    return (resource << 16) | index;
}

// A missing string becomes an empty one, so callers can pass the result on without a null test.
YString* string363(int index)
{
    YString* text = resourceMgr ? resourceMgr->getString(quad(RES_ID_STRINGS, index)) : nullptr;
    return text ? text : YString::createWithAscii("", -1);
}

bool hasChild(View* view, const char* name)
{
    return view && view->getChildWithName(ascii(name));
}

// Null when the view is null, has no child of that name, or has one that is not a popup.
VRLPopup* popupNamed(View* view, const char* name)
{
    return view ? dynamic_cast<VRLPopup*>(view->getChildWithName(ascii(name))) : nullptr;
}

// The back key acts on what the player sees. The curtain hangs on the title view: under the daily
// gift screen, or under the house interstitial that came after it, it is hidden (a curtain forced
// open there waits to be seen).
bool seenOn(View* view, BaseElement* curtain)
{
    return view && curtain->parent == view && !taptrace::covered(curtain);
}

// The view over which a movie's cover lies: the one the player sees.
View* screenView(ViewController* fallback)
{
    // When the outro starts, the level select lies over the menu, so the root's current controller
    // is asked first and the menu's own view is the fallback.
    if (RootController* root = Application::sharedRootController())
        if (ViewController* current = root->getCurrentController())
            if (View* view = current->activeView())
                return view;
    return fallback->activeView();
}

// A movie's file as the movie manager is given it and names it back.
YString* moviePath(int movie)
{
    // The same function gives the path to the movie manager and to the comparison in
    // moviePlaybackFinished, so the two agree even when the resource has no path and the plain
    // name is used.
    ResourceMgr* resources = dynamic_cast<ResourceMgr*>(resourceMgr);
    YString* path = resources ? resources->getResPath(movie) : nullptr;
    return path ? path : YString::createWithAscii(movie == MenuController::MOVIE_INTRO ? "intro" : "outro", -1);
}

const char* movieName(int movie)
{
    return movie == MenuController::MOVIE_INTRO ? "intro" : "outro";
}

RectangleElement* fullScreenRectangle(RGBAColor colour)
{
    RectangleElement* rectangle = RectangleElement::create();
    rectangle->width = ScreenSizeMgr::FULL_SCREEN.x;
    rectangle->height = ScreenSizeMgr::FULL_SCREEN.y;
    rectangle->setAnchors(CENTER);
    rectangle->color = colour;
    return rectangle;
}

} // namespace

// Loads the art first, because the builders below make images from it, then builds the title view,
// the level select and the banner.
MenuController* MenuController::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    // The menu's art and the popups' common art, at once where the screen before has not loaded
    // them yet; what is loaded stays as it is.
    if (MainResourceMgr* resources = dynamic_cast<MainResourceMgr*>(resourceMgr)) {
        resources->initLoading();
        resources->loadPack(PACK_MENU);
        resources->loadPack(PACK_COMMON);
        resources->loadImmediately(true);
    }
    // The controller keeps the view after addViewwithID, so the local reference is released and
    // the pointer stays valid for the builders.
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, VIEW_TITLE);
    view->release();
    buildTitleView(view);
    buildRaysAndLogo(view);
    // The level select is made ahead and kept between visits. rebuildLevelSelect marks it as out
    // of date, and the next showLevelSelect then replaces it.
    levelSelect = nullptr;
    recreateLevelSelect();
    rebuildLevelSelect = false;
    if (SocialGamingNetwork::isSignInButtonNeeded())
        buildSignInButtons(view);
    // recreateBanner removes whatever banner points at, so the pointer must be null before the
    // first call.
    banner = nullptr;
    recreateBanner();
    if (MainRootController* root = dynamic_cast<MainRootController*>(parent))
        root->promo()->fetchEpisodes();
    return this;
}

void MenuController::buildRaysAndLogo(View* view)
{
    rays = BaseElement::create();
    Image* light = Image::createWithQuad(quad(MENU_MAIN_ANI, 0));
    light->parentAnchor = LEFT | TOP;
    light->scaleX = 2.7f;
    light->scaleY = 2.7f;
    light->blendingMode = BLENDING_ADDITIVE;
    rays->addChild(light);
    rays->width = light->width;
    rays->height = light->height;
    // The rays turn about the centre of quad 1, not their own: the offset between the two quad
    // centres becomes the rotation centre of the wrapping element, while the light inside it is
    // only scaled.
    const Vector centre = getRelativeQuadOffsetEx(quad(MENU_MAIN_ANI, 0), CENTER, quad(MENU_MAIN_ANI, 1), CENTER);
    rays->rotationCenterX = centre.x;
    rays->rotationCenterY = centre.y;
    setElementPositionWithQuadOffset(rays, quad(MENU_MAIN_ANI, 0));
    Timeline* turn = Timeline::createWithMaxKeyFramesOnTrack(2);
    // The rays turn from 0 to 359 degrees in 20 s, about 18 degrees a second, and start over. The
    // step from 359 back to 0 is a single degree, so the turn looks continuous.
    turn->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    turn->addKeyFrame(makeRotationKeyFrame(20.0f, TRANSITION_LINEAR, 359));
    turn->setTimelineLoopType(LOOP_REPLAY);
    rays->playTimeline(rays->addTimeline(turn));
    view->addChild(rays);

    logo = FlashAnimation::createWithRes(MENU_LOGO_ANI);
    if (logo) {
        logo->setAnchors(LEFT | TOP);
        // The delegate is set before the first animation starts, since its end, reported to
        // timelineFinished, begins the cycle of pauses.
        logo->setDelegate(this);
        view->addChild(logo);
        logo->playTimeline(LOGO_ANI_2);
    }
}

// Makes two buttons with the same id at the same place, one for each sign-in state. Either press
// reaches the same case in onButtonPressed.
void MenuController::buildSignInButtons(View* view)
{
    auto make = [this, view](int up, int down) {
        Image* upImage = Image::createWithQuad(quad(MENU_MAIN, up));
        Image* downImage = Image::createWithQuad(quad(MENU_MAIN, down));
        upImage->setAnchors(CENTER);
        downImage->setAnchors(CENTER);
        Button* button = Button::create(upImage, downImage, BUTTON_SIGN_IN);
        button->anchor = CENTER;
        button->parentAnchor = LEFT | TOP;
        const Vector centre = getQuadCenter(quad(MENU_MAIN, 12));
        button->x = centre.x;
        button->y = centre.y;
        button->delegate = this;
        view->addChild(button);
        return button;
    };
    signInButton = make(8, 9);
    signedInButton = make(10, 11);
    // Both buttons exist now; this call enables the one that fits the present state and disables
    // the other.
    updateSocialGaming();
}

// Exactly one of the two buttons is enabled after this. It runs again on sign-in, sign-out,
// activation and a child's end, as the state can change at any of them.
void MenuController::updateSocialGaming()
{
    if (!SocialGamingNetwork::isSignInButtonNeeded())
        return;
    const bool signedIn = SocialGamingNetwork::isPlayerLoggedIn();
    if (signInButton)
        signInButton->setEnabled(!signedIn);
    if (signedInButton)
        signedInButton->setEnabled(signedIn);
}

void MenuController::scorerSignedIn()
{
    updateSocialGaming();
}

void MenuController::scorerSignedOut()
{
    updateSocialGaming();
}

// The old child is deleted before the new one takes its id. levelSelect is a plain pointer to a
// child the controller owns, so it must be set again whenever that child is replaced.
void MenuController::recreateLevelSelect()
{
    deleteChild(CHILD_LEVEL_SELECT);
    LevelSelectController* ls = LevelSelectController::alloc();
    ls->initWithParent(this);
    addChildwithID(ls, CHILD_LEVEL_SELECT);
    ls->release();
    levelSelect = ls;
}

void MenuController::recreateBanner()
{
    View* view = getView(VIEW_TITLE);
    if (!view)
        return;
    // The view held the old banner, so the pointer is cleared together with the child.
    if (banner) {
        view->removeChild(banner);
        banner = nullptr;
    }
    MainRootController* root = dynamic_cast<MainRootController*>(parent);
    // Without a root or a promo there is no banner, and backButtonPressed tests for that.
    banner = root ? root->promo()->createCurtainPromo(0) : nullptr;
    if (banner)
        view->addChild(banner);
}

// Children added later lie over earlier ones, so the background goes in first. What
// buildRaysAndLogo and recreateBanner add afterwards lies over the buttons.
void MenuController::buildTitleView(View* view)
{
    background = Image::createWithQuad(quad(MENU_MAIN_BGR, 0));
    background->setAnchors(CENTER);
    ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    view->addChild(background);

    topImage = Image::createWithQuad(quad(MENU_MAIN, 25));
    topImage->setAnchors(HCENTER | TOP);
    ScreenSizeMgr::attach(topImage, ATTACH_SCALE_TO_PHYSICAL_X | ATTACH_TOP);
    view->addChild(topImage);

    playButton = Factory::createButton(MENU_MAIN, quad(MENU_MAIN, 19), quad(MENU_MAIN, 20), BUTTON_PLAY, this, true,
                                       1.0f);
    playButton->setName(YString::createWithAscii("playButton", -1));
    view->addChild(playButton);

    settingsButton = Factory::createRoundButton(MENU_MAIN, quad(MENU_MAIN, 14), BUTTON_SETTINGS, 0, this);
    settingsButton->setName(YString::createWithAscii("settingsButton", -1));
    setElementPositionWithQuadOffset(settingsButton, quad(MENU_MAIN, 3));
    view->addChild(settingsButton);

    cartoonsButton = Factory::createRoundButton(MENU_MAIN, quad(MENU_MAIN, 17), BUTTON_CARTOONS, 0, this);
    cartoonsButton->setName(YString::createWithAscii("watchCartoonsButton", -1));
    setElementPositionWithQuadOffset(cartoonsButton, quad(MENU_MAIN, 4));
    view->addChild(cartoonsButton);
}

void MenuController::activate()
{
    MainRootController::logEvent(ascii("LAUNCH_SCREEN_SHOWN"), 2);
    ViewController::activate();
    // When the gift screen takes over, the main menu is not activated here; onDailyRewardDone does
    // it later.
    if (tryToShowDailyRewardScreen())
        return;
    activateMainMenu();
}

void MenuController::update(float dt)
{
    ViewController::update(dt);
    // The first frame that is drawn is the first that takes taps.
    if (state == STATE_ACTIVE && activeViewID == VIEW_TITLE && !tapsTraced && platform::trace::enabled()) {
        // Set before writing, so the line comes once for each time the title view starts taking
        // taps; a closing child or activateMainMenu clears the flag. The line lists each button's
        // id followed by its tap point.
        tapsTraced = true;
        std::string line = "view title";
        for (Button* button : {playButton, settingsButton, cartoonsButton})
            line += " " + std::to_string(button->buttonID) + taptrace::tapPoint(button);
        platform::trace::line(line);
    }
}

void MenuController::deactivate()
{
    if (soundMgr)
        soundMgr->stopMusic();
    // The movie manager is shared, so its delegate is cleared only while it is still this menu;
    // another object's registration stays.
    if (movieMgr && movieMgr->delegate == this)
        movieMgr->delegate = nullptr;
    ViewController::deactivate();
}

void MenuController::dealloc()
{
    // Repeated from deactivate for a menu that is destroyed without being deactivated: the manager
    // would otherwise keep a pointer to a dead object.
    if (movieMgr && movieMgr->delegate == this)
        movieMgr->delegate = nullptr;
    ViewController::dealloc();
}

// The transition is chosen before the base call that switches screens, and the achievement queue
// is paused around the switch and resumed after it.
void MenuController::activateChild(int id)
{
    if (MainRootController* root = dynamic_cast<MainRootController*>(parent))
        root->setupTransition(MAIN_VIEW_TRANSITION_FADE_BLACK);
    AchievementNotification::pauseQueue();
    ViewController::activateChild(id);
    AchievementNotification::continueQueue();
}

// Settings and cartoons are deleted when they end and made anew at the next opening, while the
// level select is kept. The achievement queue stays paused until the case has been handled.
void MenuController::onChildDeactivated(int id)
{
    AchievementNotification::pauseQueue();
    ViewController::onChildDeactivated(id);
    updateSocialGaming();
    if (MainRootController* root = dynamic_cast<MainRootController*>(parent))
        root->promo()->adEvent(16, nullptr);
    switch (id) {
    case CHILD_LEVEL_SELECT:
        levelSelectEnded();
        break;
    case CHILD_SETTINGS:
        // The title view takes taps again: said again.
        tapsTraced = false;
        platform::trace::screen(screenName());
        deleteChild(CHILD_SETTINGS);
        logMainMenuShowEvent();
        // Coming back from the settings marks the level select as out of date.
        rebuildLevelSelect = true;
        break;
    case CHILD_CARTOONS:
        tapsTraced = false;
        platform::trace::screen(screenName());
        deleteChild(CHILD_CARTOONS);
        logMainMenuShowEvent();
        // The menu music is started again after the cartoons, which the settings case does not do.
        if (soundMgr)
            soundMgr->play(MUSIC_MENU, 0, 1.0f);
        break;
    default:
        break;
    }
    AchievementNotification::continueQueue();
}

// The level select reports its choice through getPack and getLevel. A -1 in either means that no
// level was chosen, and the title view simply takes over again.
void MenuController::levelSelectEnded()
{
    const int pack = levelSelect ? levelSelect->getPack() : -1;
    const int level = levelSelect ? levelSelect->getLevel() : -1;
    if (pack == -1 || level == -1) {
        // The back key.
        tapsTraced = false;
        platform::trace::screen(screenName());
        logMainMenuShowEvent();
        return;
    }
    // Written before the menu deactivates, because the root queues packs by packToPlay as soon as
    // it does.
    if (MainRootController* root = dynamic_cast<MainRootController*>(parent)) {
        root->packToPlay = pack;
        root->levelToPlay = level;
    }
    // The title view is covered in one colour so that it is not seen again on the way out: black
    // for pack 0, level 0, where the intro follows on a black cover, and white for the other
    // levels.
    const bool first = pack == 0 && level == 0;
    if (View* view = getView(VIEW_TITLE))
        view->addChild(fullScreenRectangle(first ? BLACK : WHITE));
    if (first) {
        // The first level always comes after the intro.
        touchesEnabled = false;
        // No fade is needed, as the title is already covered. The menu does not deactivate here;
        // moviePlaybackFinished does that after the intro.
        playWithFadeView(MOVIE_INTRO, false, BLACK, WHITE);
        return;
    }
    deactivate();
}

// Closes one thing for each press, tried in order: cartoon popup, other popup, gift offer, open
// curtain, interstitial, restore popups, and last the exit question. The key is reported as
// handled on every path.
bool MenuController::backButtonPressed()
{
    View* view = activeView();
    if (view) {
        VRLPopup* popup = popupNamed(view, "cartoon_popup");
        if (!popup)
            popup = popupNamed(view, "popup");
        if (popup) {
            popup->hidePopup();
            play::playClick();
            return true;
        }
        // The daily gift's offer of another pick, over the gift screen: declined, unless the exit
        // question came while the offer waited to show and lies over it.
        auto* offer = dynamic_cast<DailyRespinPopup*>(view->getChildWithName(ascii("DailyRespinPopup")));
        // A higher child index lies on top. With the offer at 3 and the question at 5, the offer
        // is passed over and the press closes the question further down.
        BaseElement* question = view->getChildWithName(ascii("exit_confirm_popup"));
        const bool underQuestion = offer && question && view->children->getObjectIndex(question) >
                                                            view->children->getObjectIndex(offer);
        if (offer && !underQuestion && offer->backKeyPressed())
            return true;
    }
    MainRootController* root = dynamic_cast<MainRootController*>(parent);
    if (banner && root && seenOn(view, banner) && root->promo()->closeCurtainIfOpen(banner))
        return true;
    // With no active view there is nothing to close or to show a question on, so the key is just
    // swallowed.
    if (!view)
        return true;
    // The interstitial swallows the key even when there is no root to close it through, so the
    // exit question does not come up with it.
    if (BaseElement* interstitial = view->getChildWithName(ascii("interstitial"))) {
        if (root)
            root->promo()->closeInterstitial(interstitial);
        return true;
    }
    for (const char* name : {"restorePopup", "restoreStatusPopup"}) {
        if (VRLPopup* restore = popupNamed(view, name)) {
            restore->hidePopup();
            return true;
        }
    }
    // The key toggles the question: one press asks, the next takes it away. Leaving the program
    // needs the question's own button.
    if (VRLPopup* confirm = popupNamed(view, "exit_confirm_popup"))
        confirm->hidePopup();
    else
        showExitConfirmPopup();
    play::playClick();
    return true;
}

void MenuController::onButtonPressed(int id)
{
    // The click sounds even for a press that the test below then ignores.
    play::playClick();
    // One action a frame: a second press in the same frame finds the menu on its way out or
    // behind a child.
    if (state != STATE_ACTIVE || activeChild() || !touchesEnabled)
        return;
    switch (id) {
    case BUTTON_PLAY:
        play();
        break;
    case BUTTON_SETTINGS:
        showSettings();
        break;
    case BUTTON_CARTOONS:
        MainRootController::logEvent(ascii("MMENU_YOUTUBE_PRESSED"), 7);
        showCartoonController();
        break;
    case BUTTON_EXIT:
        YNative::ApplicationFunctionality::exit(0);
        break;
    case BUTTON_STAY:
        // No pointer to the question is kept; it is found by the name that showExitConfirmPopup
        // gave it.
        if (VRLPopup* popup = popupNamed(activeView(), "exit_confirm_popup"))
            popup->hidePopup();
        break;
    case BUTTON_WATCH_CARTOONS:
        if (VRLPopup* popup = popupNamed(activeView(), "cartoon_popup")) {
            // Taken out of sight at once, so that closing the popup is not seen while the cartoons
            // open.
            popup->visible = false;
            popup->hidePopup();
        }
        MainRootController::logEvent(ascii("CARTOONPOPUP_WATCH_PRESSED"), 7);
        showCartoonController();
        break;
    case BUTTON_SIGN_IN:
        SocialGamingNetwork::signInButtonPressed();
        break;
    default:
        break;
    }
}

ViewController* MenuController::createSettings()
{
    SettingsController* settings = SettingsController::alloc();
    settings->initWithParent(this);
    return settings;
}

void MenuController::showSettings()
{
    // Settings already open are left alone: a second controller would claim the same child id.
    if (getChild(CHILD_SETTINGS))
        return;
    ViewController* settings = createSettings();
    if (!settings)
        return;
    addChildwithID(settings, CHILD_SETTINGS);
    settings->release();
    activateChild(CHILD_SETTINGS);
}

// Uses the pack and level the preferences propose, or 0 and 0 without preferences. A new game goes
// through the intro straight into its first level; otherwise the level select opens.
void MenuController::play()
{
    int pack = 0;
    int level = 0;
    MainPreferences* preferences = MainPreferences::shared();
    if (preferences)
        preferences->getPackAndLevelForPlay(pack, level);
    // Written even when the level select opens next. On the intro route the root reads these
    // values after the film, with no other step to set them.
    if (MainRootController* root = dynamic_cast<MainRootController*>(parent)) {
        root->packToPlay = pack;
        root->levelToPlay = level;
    }
    // Pack 0, level 0 alone does not prove a new game: a completed one that is given the same pair
    // goes to the level select.
    if (pack == 0 && level == 0 && !(preferences && preferences->isGameCompleted())) {
        // A fresh game: the intro, then its first level; no more taps on the way out.
        if (View* view = getView(VIEW_TITLE))
            view->addChild(fullScreenRectangle(WHITE));
        touchesEnabled = false;
        // The cover fades in here, unlike in levelSelectEnded, and the film waits for the end of
        // that fade.
        playWithFadeView(MOVIE_INTRO, true, BLACK, WHITE);
        return;
    }
    showLevelSelect(false, false);
}

void MenuController::showLevelSelect(bool playEnding, bool openLevels)
{
    if (rebuildLevelSelect || !levelSelect) {
        rebuildLevelSelect = false;
        recreateLevelSelect();
    }
    // Set before the activation, so the value is in place when the level select comes up.
    levelSelect->openLevels = openLevels;
    activateChild(CHILD_LEVEL_SELECT);
    // The outro starts after the level select is active, because screenView then finds that
    // screen's view and lays the cover over it.
    if (playEnding) {
        SocialGamingNetwork::updateAchievementsProgress();
        playWithFadeView(MOVIE_OUTRO, false, WHITE, BLACK);
    }
}

void MenuController::showCartoonController()
{
    MainRootController* root = dynamic_cast<MainRootController*>(parent);
    ViewController* cartoons = root ? root->promo()->createCartoonsScreen(this, -1) : nullptr;
    // Without the promotion library there is no cartoons screen to open.
    if (!cartoons)
        return;
    addChildwithID(cartoons, CHILD_CARTOONS);
    cartoons->release();
    activateChild(CHILD_CARTOONS);
}

// The popup is not examined: whichever one closed, the counters of the level select and of the
// menu are refreshed.
void MenuController::popupClosed(VRLPopup*)
{
    if (levelSelect)
        levelSelect->updateSPCounter(levelSelect->getView(0), false);
    refreshCounters();
}

void MenuController::openInternalLink(YString* link)
{
    if (!link)
        return;
    const std::string text = link->asUtf8();
    // "lk:app:abc" has the seven characters of the prefix cut off and opens the store for "abc".
    // "lk:cartoons" opens the cartoons screen, and other links are ignored.
    if (text.compare(0, 7, "lk:app:") == 0)
        {
        const std::string id = text.substr(7);
        YNative::ApplicationFunctionality::openStore(YString::createWithUtf8(id.data(), static_cast<int>(id.size())));
    }
    else if (text == "lk:cartoons")
        showCartoonController();
}

// Serves two timelines. The end of the cover's fade starts the waiting film; the end of a logo
// timeline sets up the next pause. The element tells them apart, and a timeline of another element
// changes nothing.
void MenuController::timelineFinished(Timeline* timeline)
{
    if (filmAfterFade != NO_FILM && timeline && fadeView && timeline->element == fadeView) {
        playFilmOverCover();
        return;
    }
    if (!logo || !timeline || timeline->element != logo)
        return;
    // Index 2 is the wait timeline from the last round, after the logo's own two. It is removed so
    // that the new one can take the same index.
    if (logo->getTimelinesCount() >= 3)
        logo->removeTimeline(2);
    // A draw of 0 gives a pause of 5 s, and a draw of 20 gives 25 s.
    const int pause = 5 + static_cast<int>(logoDraw.uniform(21));
    Timeline* wait = Timeline::createWithMaxKeyFramesOnTrack(3);
    // The second key frame holds for the pause and the third then starts LOGO_ANI_1. When that
    // animation ends, the logo reports here again and the cycle goes on.
    wait->addKeyFrame(makeSingleAction(logo, ACTION_DELAY, 0, 0, 0));
    wait->addKeyFrame(makeSingleAction(logo, ACTION_DELAY, 0, 0, static_cast<float>(pause)));
    wait->addKeyFrame(makeSingleAction(logo, ACTION_PLAY_TIMELINE, 0, LOGO_ANI_1, 0));
    logo->addTimelinewithID(wait, 2);
    logo->playTimeline(2);
}

void MenuController::playWithFadeView(int movie, bool animate, RGBAColor fadeColour, RGBAColor endColour)
{
    // The fade reports to the menu, which outlives the cover: a menu that goes before the fade
    // ends (the program ending) takes the waiting film with it.
    filmAfterFade = movie;
    filmEndColour = endColour;
    // The cover makes the change of picture itself, so the root's own transition is switched off.
    if (MainRootController* root = dynamic_cast<MainRootController*>(parent))
        root->setupTransition(MAIN_VIEW_TRANSITION_NONE);
    // The cover is known in two ways: the pointer identifies its fade and is used to remove it,
    // and the name is how playFilmOverCover finds it in the visible view.
    fadeView = fullScreenRectangle(fadeColour);
    fadeView->setName(ascii("blackViewVideo"));
    screenView(this)->addChild(fadeView);
    if (animate) {
        // Alpha alone changes during the fade. A black cover has a red value of 0, so it starts at
        // transparent black and is opaque after 0.3 s; a cover with red at 1 starts at transparent
        // white.
        Timeline* fade = Timeline::createWithMaxKeyFramesOnTrack(2);
        fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE,
                                            fadeColour.r == 1.0f ? TRANSPARENT_WHITE : TRANSPARENT_BLACK));
        fade->addKeyFrame(makeColorKeyFrame(0.3f, TRANSITION_LINEAR, fadeColour));
        fade->delegate = this;
        fadeView->playTimeline(fadeView->addTimeline(fade));
    } else {
        // Without a fade the film starts inside this call. A film that cannot be played has then
        // also finished before the return, and fadeView is null again.
        fadeView->color = fadeColour;
        playFilmOverCover();
    }
}

void MenuController::playFilmOverCover()
{
    // Taken and cleared before the film starts, so a later timeline end cannot start it again.
    const int movie = filmAfterFade;
    filmAfterFade = NO_FILM;
    platform::trace::line(std::string("movie ") + movieName(movie));
    if (BaseElement* cover = screenView(this)->getChildWithName(ascii("blackViewVideo"))) {
        // The cover keeps its colour for 1.5 s and then changes to the end colour in one step. For
        // the intro that is black, then white. An end colour with alpha 0 leaves the cover as it
        // is.
        if (filmEndColour.a != 0) {
            Timeline* turn = Timeline::createWithMaxKeyFramesOnTrack(3);
            turn->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, cover->color));
            turn->addKeyFrame(makeColorKeyFrame(1.5f, TRANSITION_LINEAR, cover->color));
            turn->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, filmEndColour));
            cover->playTimeline(cover->addTimeline(turn));
        }
    }
    YString* path = moviePath(movie);
    // Last: a film that cannot be played ends at once, inside playURL.
    if (movieMgr) {
        // The delegate must be set before playURL, which may report the end before it returns.
        // Without a movie manager the end is reported directly, so the menu goes on as if the film
        // had been played.
        movieMgr->delegate = this;
        movieMgr->playURL(path);
    } else {
        moviePlaybackFinished(path);
    }
}

// The cover goes first, whatever was played. The path then tells which film ended: the intro
// leaves the menu for the game, the outro stays at the level select, and an unknown path does
// nothing more.
void MenuController::moviePlaybackFinished(YString* url)
{
    if (fadeView) {
        if (fadeView->parent)
            fadeView->parent->removeChild(fadeView);
        fadeView = nullptr;
    }
    const std::string path = url ? url->asUtf8() : std::string();
    if (path == moviePath(MOVIE_INTRO)->asUtf8()) {
        platform::trace::line("movie intro finished");
        if (MainRootController* root = dynamic_cast<MainRootController*>(parent))
            root->setupTransition(MAIN_VIEW_TRANSITION_NONE);
        // The root takes this as the menu's end and loads the pack and level written into it
        // before the film.
        deactivate();
    } else if (path == moviePath(MOVIE_OUTRO)->asUtf8()) {
        platform::trace::line("movie outro finished");
        // The end screen flag is cleared only after the outro, so a later return to the level
        // select does not play it again.
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->setShowEndScreen(false);
        if (soundMgr)
            soundMgr->play(MUSIC_MENU, 0, 1.0f);
        if (levelSelect)
            levelSelect->showResultPopup = true;
    }
}

namespace {

// The exit confirmation and the new-cartoon popup: a content box over the popup, its close button.
VRLPopup* confirmationPopup(VBox* content, const char* name)
{
    VRLPopup* popup = VRLPopup::allocAndAutorelease();
    // The popup is made half as high again as its content, so the content must have all its
    // children before it is passed in: a height of 400 gives 600.
    popup->initWithHeight(content->height * 1.5f);
    popup->setName(ascii(name));
    popup->setAnchors(CENTER);
    popup->addChild(content);
    // The popup is the delegate of its own close button, so that press does not go through the
    // menu's onButtonPressed.
    Button* close = Factory::createButton(RES_ID_MENU_POPUP, quad(RES_ID_MENU_POPUP, 10), quad(RES_ID_MENU_POPUP, 10),
                                          0, popup, false, 1.0f);
    close->setAnchors(LEFT | TOP);
    setElementPositionWithRelativeQuadOffset(close, quad(RES_ID_MENU_POPUP, 2), quad(RES_ID_MENU_POPUP, 10));
    popup->addChild(close);
    return popup;
}

// The box is autoreleased, so it has to be added to a parent soon to stay alive.
VBox* contentBox(float spacing)
{
    VBox* box = VBox::alloc();
    box->initWithOffsetAlignWidth(spacing, HCENTER, ScreenSizeMgr::SCREEN.x);
    box->autorelease();
    box->setAnchors(CENTER);
    return box;
}

Button* bigButton(int text, int id, ButtonDelegate* delegate)
{
    return Factory::createIconAndTextButton(RES_ID_MENU_BUTTON_BIG, quad(RES_ID_MENU_BUTTON_BIG, 0),
                                            quad(RES_ID_MENU_BUTTON_BIG, 1), -1, string363(text), RES_ID_BIG_FONT, id,
                                            delegate, false, 1.0f, -1, -1.0f);
}

} // namespace

void MenuController::showExitConfirmPopup()
{
    View* view = activeView();
    if (!view)
        return;
    // The width of the popup's quad is cut to a whole number, and the text wraps at 85 per cent of
    // it: 400.7 becomes 400 and the text gets 340.
    const float w = static_cast<float>(static_cast<int>(getQuadSize(quad(RES_ID_MENU_POPUP, 2)).x));
    VBox* content = contentBox(50);
    content->addChild(Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, string363(117), HCENTER, w * 0.85f));
    VBox* buttons = contentBox(0);
    buttons->addChild(bigButton(18, BUTTON_EXIT, this));
    buttons->addChild(bigButton(19, BUTTON_STAY, this));
    content->addChild(buttons);
    // The name is what the back key and BUTTON_STAY look for when they close the question.
    confirmationPopup(content, "exit_confirm_popup")->showPopupInView(view);
}

void MenuController::showNewCartoonPopup()
{
    View* view = activeView();
    if (!view)
        return;
    const float w = static_cast<float>(static_cast<int>(getQuadSize(quad(RES_ID_MENU_POPUP, 2)).x));
    VBox* content = contentBox(10);
    Text* text = Text::createWithFontStringAlignandWidth(RES_ID_SMALL_FONT, string363(142), HCENTER, w * 0.8f);
    text->color = BLACK;
    content->addChild(text);
    content->addChild(bigButton(141, BUTTON_WATCH_CARTOONS, this));
    confirmationPopup(content, "cartoon_popup")->showPopupInView(view);
}

bool MenuController::shouldShowNewCartoonPopup()
{
    MainRootController* root = dynamic_cast<MainRootController*>(Application::sharedRootController());
    return shouldShowNewCartoonPopup(root ? root->promo()->episodeCount() : 0);
}

// Compares the number of episodes with the one stored last time. With 3 stored and 5 now, the flag
// is set and 5 is stored. A second call with 5 sets nothing, but the flag stays on until
// tryToShowNewCartoonPopup clears it.
bool MenuController::shouldShowNewCartoonPopup(int episodes)
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return false;
    if (preferences->getCountOfCartoons() < episodes)
        preferences->setShouldShowNewCartoonPopup(1);
    preferences->setCountOfCartoons(episodes);
    return preferences->shouldShowNewCartoonPopup();
}

void MenuController::tryToShowNewCartoonPopup()
{
    View* view = activeView();
    // An interstitial or a cloud popup has the screen first; nothing is changed, so the cartoon
    // popup can still come at a later activation.
    if (!view || hasChild(view, "interstitial") || hasChild(view, "cloudPopup"))
        return;
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return;
    // A popup still there from an earlier showing is removed and the flag set again, so that it
    // can be built anew instead of lying there twice.
    if (BaseElement* leftOver = view->getChildWithName(ascii("cartoon_popup"))) {
        preferences->setShouldShowNewCartoonPopup(1);
        view->removeChild(leftOver);
    }
    MainRootController* root = dynamic_cast<MainRootController*>(parent);
    PromoServices* promo = root ? root->promo() : nullptr;
    // The count is compared first, and stored even when there is no promo. The flag is cleared
    // only once the popup is shown, so without an unwatched episode it waits.
    if (shouldShowNewCartoonPopup(promo ? promo->episodeCount() : 0) && promo && promo->isThereUnwatchedEpisode()) {
        showNewCartoonPopup();
        preferences->setShouldShowNewCartoonPopup(0);
    }
}

// The root's session outlives the menu, which is deleted and rebuilt around each game. A menu
// without that root falls back on its own, which ends with it.
MenuSideSession& MenuController::session()
{
    if (auto* root = dynamic_cast<MainRootController*>(parent))
        return root->menuSide;
    return ownSession;
}

void MenuController::showView(int id)
{
    ViewController::showView(id);
    if (id != VIEW_TITLE)
        return;
    // The first showing of the title view in a session tries the interstitial, and the flag is set
    // even if none came up. Later showings report an event and check for gifts instead.
    if (!session().menuInterstitialShown) {
        tryShowInterstitial();
        session().menuInterstitialShown = true;
    } else {
        if (MainRootController* root = dynamic_cast<MainRootController*>(parent))
            root->promo()->adEvent(9, getView(VIEW_TITLE));
        checkForGifts();
    }
    firstRun();
}

void MenuController::tryShowInterstitial()
{
    MainRootController* root = dynamic_cast<MainRootController*>(parent);
    MainPreferences* preferences = MainPreferences::shared();
    if (!root || !preferences)
        return;
    PromoServices* promo = root->promo();
    // A value below 1 switches the interstitial off, and leaving here also keeps zero out of the
    // remainder below.
    const int sessions = promo->interstitialSessions(2);
    if (sessions < 1)
        return;
    const int launch = preferences->getTimesPlayed();
    // With sessions at 3, launches 2, 5 and 8 pass, since (5 - 2) % 3 is 0; launch 4 gives 2 and
    // is turned away. The first launch shows none.
    if (launch <= 1 || (launch - 2) % sessions != 0)
        return;
    if (preferences->getTotalLevelsWon() < promo->interstitialAfterLevels(2))
        return;
    BaseElement* interstitial = promo->createInterstitial(2);
    if (!interstitial)
        return;
    // The name is how the back key and the cartoon popup's check find the interstitial.
    interstitial->setName(ascii("interstitial"));
    if (View* view = getView(VIEW_TITLE))
        view->addChild(interstitial);
}

void MenuController::interstitialOpened(int bannerId)
{
    reportInterstitial("ADS_AD_SHOWN", bannerId);
}

void MenuController::interstitialClosed()
{
    if (MainRootController* root = dynamic_cast<MainRootController*>(parent))
        root->promo()->adEvent(9, activeView());
}

void MenuController::interstitialActionPressed(int bannerId, YString* url)
{
    play::playClick();
    // Links that begin with "lk:" stay inside the game, and others go to the system. Without a
    // link the press is still reported.
    if (url && url->asUtf8().compare(0, 3, "lk:") == 0)
        openInternalLink(url);
    else if (url)
        YNative::ApplicationFunctionality::openURL(url);
    reportInterstitial("ADS_AD_PRESSED", bannerId);
}

void MenuController::interstitialCancelPressed()
{
    play::playClick();
}

void MenuController::reportInterstitial(const char* name, int bannerId)
{
    MainPreferences* preferences = MainPreferences::shared();
    // One number holds both parts, the level in the low 8 bits and the pack above them. A value of
    // 515 is 2 * 256 + 3, so it is reported as level 5 and pack 4 after 2 is added to each.
    const int last = preferences ? preferences->getIntForKey(ascii("PREFS_LAST_PLAYED_LEVEL")) : 0;
    YDictionary* params = YDictionary::dictionary();
    params->setObjectforKey(YString::createWithAscii(std::to_string(bannerId).c_str(), -1), ascii("banner_id"));
    params->setObjectforKey(ascii("interstitial"), ascii("ad_type"));
    params->setObjectforKey(ascii("true"), ascii("forced"));
    params->setObjectforKey(ascii("mmenu"), ascii("location"));
    params->setObjectforKey(YString::createWithAscii(std::to_string((last & 255) + 2).c_str(), -1), ascii("level"));
    params->setObjectforKey(YString::createWithAscii(std::to_string((last >> 8) + 2).c_str(), -1), ascii("pack"));
    MainRootController::logEventWithParams(ascii(name), params, 7);
}

// Shared by a normal activation and the end of the daily gift. The title view is shown before
// onActivate, because the popups started there go onto the active view.
void MenuController::activateMainMenu()
{
    tapsTraced = false;
    platform::trace::line("screen menu");
    showView(VIEW_TITLE);
    updateSocialGaming();
    onActivate();
}

void MenuController::firstRun()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences || !preferences->checkForFirstRun(true))
        return;
    preferences->alterSPCount(2);
    // Cloud data beginning with "1;" brings up the restore offer. The level select is then marked
    // for a rebuild, as a restore can change the progress it shows.
    YString* meta = CloudStorage::getMetaData();
    if (meta && meta->asUtf8().compare(0, 2, "1;") == 0) {
        if (RestorePopup* popup = RestorePopup::create())
            popup->showPopupInCurrentView();
        rebuildLevelSelect = true;
    }
}

// True means that the gift screen now has the view and the caller must not show the main menu. On
// every false the menu comes up as usual.
bool MenuController::tryToShowDailyRewardScreen()
{
    DailyReward* reward = DailyRewardServerConfig::instance()->getReward();
    if (activeViewID == VIEW_DAILY_GIFT || !reward || !reward->shouldShowPopup())
        return false;
    // The video is requested as soon as a gift is due, before the screen is built, to give it time
    // to load.
    RewardedVideoManager* videos = RewardedVideoManager::instance();
    if (!videos->isAvailable())
        videos->loadAd();
    if (getView(VIEW_DAILY_GIFT))
        return false;
    DailyRewardScreen* screen = DailyRewardScreen::allocAndAutorelease();
    // The callback holds a plain pointer to the menu. The screen becomes one of the menu's own
    // views, and onDailyRewardDone then does what activate left out.
    if (!screen->initWithParams(reward, [this] { onDailyRewardDone(); }))
        return false;
    addViewwithID(screen, VIEW_DAILY_GIFT);
    showView(VIEW_DAILY_GIFT);
    platform::trace::line("screen dailygift");
    return true;
}

// The gift is recorded as shown before the menu comes up, so the checks that follow already see it
// as done.
void MenuController::onDailyRewardDone()
{
    DailyRewardServerConfig* config = DailyRewardServerConfig::instance();
    config->updateTimeTicket();
    if (DailyReward* reward = config->getReward())
        reward->popupShown();
    YNative::LocalNotification::cancel(0);
    activateMainMenu();
}

// The cartoon popup comes last because it gives way to a cloud popup, which updateCloud may just
// have put up.
void MenuController::onActivate()
{
    continueAchievementQueue();
    checkForGifts();
    updateCloud();
    tryToShowNewCartoonPopup();
}

void MenuController::continueAchievementQueue()
{
    AchievementNotification::continueQueue();
    // Copied and cleared before it is acted on, so a request is served once and does not return
    // with the next activation.
    const std::string show = session().showOnActivation;
    session().showOnActivation.clear();
    if (show == "achievements" || show == "leaderboards") {
        // The settings' game-service buttons, pressed as a player would.
        showSettings();
        // Looked up only after showSettings, which creates the child; if no settings screen came
        // of it, the press is dropped.
        if (auto* settings = dynamic_cast<SettingsController*>(getChild(CHILD_SETTINGS)))
            settings->onButtonPressed(show == "achievements" ? SettingsController::BUTTON_ACHIEVEMENTS
                                                             : SettingsController::BUTTON_LEADERBOARDS);
    } else if (show == "challenge") {
        Rewards* rewards = Rewards::sharedRewards();
        // The challenge is checked before it is asked whether one is active, so the answer rests
        // on the present state.
        rewards->checkChallenge();
        if (rewards->isChallengeActive()) {
            ChallengeStatusPopup* popup = ChallengeStatusPopup::createWithDefaultHeight();
            if (popup && currentView())
                popup->showPopupInView(currentView());
        } else {
            std::fprintf(stderr, "--show challenge: no challenge is active\n");
        }
    }
}

void MenuController::updateCloud()
{
    if (CloudAccessor* cloud = CloudAccessor::sharedInstance()) {
        cloud->showCloudNotificationPopup();
        cloud->updateProgress(true);
    }
}

void MenuController::checkForGifts()
{
    // A true result means that a gift was handled, and the level select is rebuilt at its next
    // opening to take it into account.
    if (showPendingGift(currentView(), this))
        rebuildLevelSelect = true;
}
