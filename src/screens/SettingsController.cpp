/*
 * Runs the settings screens: builds their views, moves between them and carries out their button
 * presses. The settings view is built up front and kept, while the others are built by openView
 * just before they are shown. Hiding a view only notes its id in viewToDelete, and the next update
 * deletes it. On-screen buttons and the system back button meet in onButtonPressed, which changes
 * the stored state first and then builds the view that displays it.
 */
#include "screens/SettingsController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/ApplicationSettings.h"
#include "framework/Device.h"
#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/YBuildConfig.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "framework/native/ApplicationFunctionality.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/app/Application.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/ColoredText.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/HBox.h"
#include "graphics/widgets/Processing.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/TapTrace.h"
#include "graphics/widgets/TimedButton.h"
#include "graphics/widgets/ToggleButton.h"
#include "graphics/widgets/VBox.h"
#include "graphics/widgets/VRLPopup.h"
#include "platform/host/Trace.h"
#include "platform/window/Wheel.h"
#include "play/AchievementNotification.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/CloudAccessor.h"
#include "progress/CloudStorage.h"
#include "progress/MainPreferences.h"
#include "progress/SocialGamingNetwork.h"
#include "resources/Catalogue.h"
#include "resources/ElementScenes.h"
#include "screens/AchievementsPopup.h"
#include "screens/LanguageChangedDelegate.h"
#include "screens/LeaderboardsPopup.h"
#include "screens/MainRootController.h"
#include "screens/PromoServices.h"

namespace {

constexpr int MENU_SETTINGS = 8;
constexpr int MENU_SETTINGS_BGR = 10;
constexpr int MENU_LOGO = 27;
constexpr int BUTTON_SMALL = 340;
constexpr int MENU_BUTTONS = 351;

constexpr int AD_EVENT_SETTINGS = 12;
constexpr int AD_EVENT_SETTINGS_CHILD = 19;

const RGBAColor DETIAL_TEXT{0.0f, 67.0f / 255.0f, 129.0f / 255.0f, 1.0f};
const RGBAColor GREY{0.3f, 0.3f, 0.3f, 1.0f};
const RGBAColor BLACK{0.0f, 0.0f, 0.0f, 1.0f};

// Indexed by activeViewID in traceView, so the order must follow the view ids up to VIEW_RESTORE.
const char* const VIEW_NAMES[] = {"settings", "language", "reset", "credits", "progress", "cloud", "restore"};
// The back button's id on each view.
const int BACK_IDS[] = {0, 1, 2, 1, 1, 2, 2};

constexpr int quad(int resource, int index)
{
    return Factory::quad(resource, index);
}

// Gives an empty string when the resource manager or the string is absent, so the builders below
// can pass the result on without a null check.
YString* text(int index)
{
    YString* s = resourceMgr ? resourceMgr->getString(quad(RES_ID_STRINGS, index)) : nullptr;
    return s ? s : YString::createWithAscii("", 0);
}

Button* bigButton(int stringIndex, int id, ButtonDelegate* delegate, float scaleX)
{
    return Factory::createIconAndTextButton(RES_ID_MENU_BUTTON_BIG, quad(RES_ID_MENU_BUTTON_BIG, 0),
                                            quad(RES_ID_MENU_BUTTON_BIG, 1), -1, text(stringIndex), RES_ID_BIG_FONT, id,
                                            delegate, false, scaleX, -1, -1.0f);
}

VBox* centredBox(float spacing, float width)
{
    VBox* box = VBox::allocAndAutorelease()->initWithOffsetAlignWidth(spacing, HCENTER, width);
    box->setAnchors(CENTER);
    box->parentAnchor = CENTER;
    return box;
}

// An empty element whose size alone makes room between the children of a box.
BaseElement* spacer(float width, float height)
{
    BaseElement* element = BaseElement::create();
    element->width = width;
    element->height = height;
    return element;
}

// Does nothing while there is no root controller or it has no promo services.
void sendAdEvent(int event, YObject* data)
{
    if (MainRootController* root = MainRootController::instance)
        if (PromoServices* promo = root->promo())
            promo->adEvent(event, data);
}

// Empty when there are no preferences or no stored locale; no entry of langs matches that, so
// neither a flag nor a check mark is shown as current.
std::string currentLocale()
{
    YString* locale = prefs ? prefs->getStringForKey(PREFS_LOCALE) : nullptr;
    return locale ? locale->asUtf8() : std::string();
}

} // namespace

// Two numberings meet here: langOrder holds row numbers of this table, whereas the flag buttons'
// ids hold positions in langOrder. Rows may be moved, since buildLangOrder looks them up by code,
// but its loop bound of 11 must follow the table's size.
const SettingsController::Lang SettingsController::langs[11] = {
    {"en", quad(MENU_SETTINGS, 11)}, {"ru", quad(MENU_SETTINGS, 10)}, {"de", quad(MENU_SETTINGS, 14)},
    {"fr", quad(MENU_SETTINGS, 17)}, {"it", quad(MENU_SETTINGS, 16)}, {"es", quad(MENU_SETTINGS, 19)},
    {"nl", quad(MENU_SETTINGS, 18)}, {"br", quad(MENU_SETTINGS, 20)}, {"zh", quad(MENU_SETTINGS, 15)},
    {"ko", quad(MENU_SETTINGS, 13)}, {"ja", quad(MENU_SETTINGS, 12)},
};

// Gives the rows of langs in display order. Codes absent from the table and repeated codes are
// dropped, and "en" and "ru" are held back to be placed last. For en, ru, de the result is de, ru,
// en, one full row of three; for en, ru, de, fr, it the first three places are already full, so it
// is de, fr, it, en, ru.
std::vector<int> SettingsController::buildLangOrder(const std::vector<std::string>& supported)
{
    auto row = [](const std::string& code) {
        for (int i = 0; i < 11; ++i)
            if (code == langs[i].code)
                return i;
        return -1;
    };
    std::vector<int> order;
    bool hasEn = false;
    bool hasRu = false;
    for (const std::string& code : supported) {
        if (code == "en") {
            hasEn = true;
        } else if (code == "ru") {
            hasRu = true;
        } else if (row(code) >= 0 && std::find(order.begin(), order.end(), row(code)) == order.end()) {
            order.push_back(row(code));
        }
    }
    // "ru" then "en" close the last row of three when two places are left in it; otherwise "en"
    // comes first ("ru" then opens a row of its own or fills the one left open).
    const bool ruFirst = order.size() % 3 != 0;
    if (ruFirst) {
        if (hasRu)
            order.push_back(row("ru"));
        if (hasEn)
            order.push_back(row("en"));
    } else {
        if (hasEn)
            order.push_back(row("en"));
        if (hasRu)
            order.push_back(row("ru"));
    }
    return order;
}

// Worked out on the first call and kept from then on, so the language view and the press handler
// read the same positions. A supported count that changes later has no effect.
const std::vector<int>& SettingsController::langOrder()
{
    static const std::vector<int> order = [] {
        ApplicationSettings* settings = Application::sharedAppSettings();
        int count = settings ? settings->getSupportedLangsCount() : YBuildConfig::SUPPORTED_LANGS_COUNT;
        // Keeps the pointer range below inside SUPPORTED_LANGS; a negative count becomes 0 and
        // gives an empty order.
        count = std::clamp(count, 0, static_cast<int>(YBuildConfig::SUPPORTED_LANGS_COUNT));
        std::vector<std::string> codes(YBuildConfig::SUPPORTED_LANGS, YBuildConfig::SUPPORTED_LANGS + count);
        return buildLangOrder(codes);
    }();
    return order;
}

// The settings view has to exist before activate shows it, because showView itself builds nothing.
// The delegate may be null here and is checked where it is used.
SettingsController* SettingsController::initWithParent(ViewController* newParent)
{
    ViewController::initWithParent(newParent);
    languageDelegate = MainRootController::instance;
    createSettingsView();
    return this;
}

void SettingsController::activate()
{
    ViewController::activate();
    showView(VIEW_SETTINGS);
    platform::trace::line(std::string("screen ") + screenName());
}

void SettingsController::showView(int id)
{
    // A view built again before its old self was dropped must stay.
    if (id == viewToDelete)
        viewToDelete = -1;
    // The notification queue is held only while the views change places, so this pair must enclose
    // the base call.
    AchievementNotification::pauseQueue();
    ViewController::showView(id);
    AchievementNotification::continueQueue();
    // Lets update write one trace line for the view now shown.
    viewTraced = false;
    if (id == VIEW_SETTINGS)
        sendAdEvent(AD_EVENT_SETTINGS, getView(VIEW_SETTINGS));
    else
        sendAdEvent(AD_EVENT_SETTINGS_CHILD, nullptr);
}

// Does not delete the view at once: the press that led here may come from a button inside it,
// which would then be freed during its own call. The id is read before the base call, which may
// change activeViewID.
void SettingsController::hideActiveView()
{
    viewToDelete = activeViewID;
    ViewController::hideActiveView();
}

void SettingsController::update(float dt)
{
    ViewController::update(dt);
    // An id below 1 means nothing to drop: -1 is the idle value, and the settings view is never
    // deleted here because it is reused.
    if (viewToDelete >= 1) {
        // creditsContainer is a plain pointer into the credits view, so it has to be cleared
        // before that view goes, or the scrolling below would use freed memory.
        if (viewToDelete == VIEW_CREDITS)
            creditsContainer = nullptr;
        deleteView(viewToDelete);
        viewToDelete = -1;
    }
    // The desktop's mouse wheel scrolls the credits as a drag would, and stops their own scrolling.
    const float notches = platform::wheel::take();
    // The wheel is read on each update whatever view is active, so turns made on another view do
    // not reach the credits later.
    if (activeViewID == VIEW_CREDITS && creditsContainer) {
        float step = 0.0f;
        if (notches != 0.0f) {
            creditsAutoScroll = false;
            // Positive notches move back towards the start: 2 notches give a step of minus twice
            // CREDITS_WHEEL_STEP.
            step = -notches * CREDITS_WHEEL_STEP;
        } else if (creditsAutoScroll) {
            step = dt * CREDITS_SCROLL_SPEED;
        }
        if (step != 0.0f) {
            Vector scroll = creditsContainer->getScroll();
            const Vector max = creditsContainer->getMaxScroll();
            // The upper limit is applied first and zero last, so content shorter than its window,
            // should its maximum be negative, still rests at 0. With a maximum of 500, position
            // 495 and a step of 20 end at 500.
            scroll.y = std::max(0.0f, std::min(scroll.y + step, max.y));
            creditsContainer->setScroll(scroll);
        }
    }
    // Waits until the controller is active, and viewTraced keeps the line from being written again
    // on later frames.
    if (state == STATE_ACTIVE && !viewTraced)
        traceView();
}

// Leaves viewTraced unset when there is no view or its id has no name, so the next update tries
// again. Otherwise it is set even with tracing off, which spares later frames the work; the list
// of buttons is gathered only when tracing is on.
void SettingsController::traceView()
{
    View* view = activeView();
    if (!view || activeViewID < 0 || activeViewID > VIEW_RESTORE)
        return;
    viewTraced = true;
    if (platform::trace::enabled())
        platform::trace::line(std::string("view ") + VIEW_NAMES[activeViewID] + taptrace::tappableButtons(view));
}

// The base call comes first so that the touch still reaches the view. A touch anywhere on the
// credits view ends their own scrolling, not just one on the text, and the result stays that of
// the base class.
bool SettingsController::touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    bool handled = ViewController::touchesBeganwithEvent(touches, event);
    if (activeViewID == VIEW_CREDITS)
        creditsAutoScroll = false;
    return handled;
}

// Undoes the topmost thing first: a running process indicator, then the restore popup, then the
// view itself. Each press removes one of these, and the result is always true, so the press counts
// as handled even when no view is active.
bool SettingsController::backButtonPressed()
{
    if (Processing::isActive()) {
        Processing::hideProcessing();
        return true;
    }
    View* view = activeView();
    if (!view)
        return true;
    if (auto* popup = dynamic_cast<VRLPopup*>(view->getChildWithName(ascii("restoreStatusPopup")))) {
        popup->hidePopup();
        return true;
    }
    // Goes through the same handler as the on-screen back button, so the click sound and the
    // destination are the same. BACK_IDS must therefore agree with the backId each create method
    // gives to createViewBase.
    if (activeViewID >= VIEW_SETTINGS && activeViewID <= VIEW_RESTORE)
        onButtonPressed(BACK_IDS[activeViewID]);
    return true;
}

// Builds the view anew before showing it, so its labels and marks reflect the state of that
// moment. An id without a case, such as that of the settings view, is shown as it already exists.
void SettingsController::openView(int id)
{
    switch (id) {
    case VIEW_LANGUAGE:
        createLanguageView();
        break;
    case VIEW_RESET:
        createResetView();
        break;
    case VIEW_CREDITS:
        createCreditsView();
        break;
    case VIEW_PROGRESS:
        createProgressView();
        break;
    case VIEW_CLOUD:
        createCloudView();
        break;
    case VIEW_RESTORE:
        createRestoreView();
        break;
    default:
        break;
    }
    showView(id);
}

// The click is played before the id is looked at, so an id that no case handles still makes a
// sound. Cases that change stored state do so before they open the next view, because that view
// reads the state while it is built.
void SettingsController::onButtonPressed(int id)
{
    play::playClick();
    switch (id) {
    case BUTTON_BACK_MENU:
        deactivate();
        break;
    case BUTTON_BACK_SETTINGS:
        showView(VIEW_SETTINGS);
        break;
    case BUTTON_BACK_PROGRESS:
    case BUTTON_RESET_CANCEL:
        openView(VIEW_PROGRESS);
        break;
    case BUTTON_MUSIC:
        // 2 stands for the music and 4, below, for the sounds; createSettingsView asks isEnabled
        // with the same numbers to set the buttons' first look.
        if (soundMgr)
            soundMgr->toggle(2);
        break;
    case BUTTON_SOUND:
        if (soundMgr)
            soundMgr->toggle(4);
        // Heard when the sounds were just turned on.
        play::playClick();
        break;
    case BUTTON_LANGUAGE:
        openView(VIEW_LANGUAGE);
        break;
    case BUTTON_CREDITS:
        sendAdEvent(AD_EVENT_SETTINGS_CHILD, nullptr);
        // Set again for each opening, since a touch or a wheel turn during an earlier visit may
        // have cleared it.
        creditsAutoScroll = true;
        openView(VIEW_CREDITS);
        break;
    case BUTTON_RESET:
        openView(VIEW_RESET);
        break;
    // Resetting changes the preferences and the save that follows stores them, in that order. The
    // progress view opens even when there are no preferences to reset.
    case BUTTON_RESET_CONFIRM:
        if (MainPreferences* preferences = MainPreferences::shared()) {
            preferences->resetToDefaults();
            preferences->savePreferences();
        }
        openView(VIEW_PROGRESS);
        break;
    // Strings 25 and 26 hold the addresses, while the two buttons take their labels from strings
    // 23 and 24.
    case BUTTON_LINK_1:
        MainRootController::openUrl(text(25));
        break;
    case BUTTON_LINK_2:
        MainRootController::openUrl(text(26));
        break;
    case BUTTON_PROGRESS:
        sendAdEvent(AD_EVENT_SETTINGS_CHILD, nullptr);
        openView(VIEW_PROGRESS);
        break;
    case BUTTON_CLOUD:
        openView(VIEW_CLOUD);
        break;
    case BUTTON_CLOUD_ON:
    case BUTTON_CLOUD_OFF:
        // Comes before openView because createProgressView chooses the cloud button's label from
        // the current cloud state.
        switchCloudStorage(id == BUTTON_CLOUD_ON);
        openView(VIEW_PROGRESS);
        break;
    case BUTTON_RESTORE_VIEW:
        openView(VIEW_RESTORE);
        break;
    case BUTTON_RESTORE:
        // The button is disabled before the request starts, so a second press cannot start another
        // one. It is not enabled again here; opening the view anew builds a fresh button.
        if (View* view = getView(VIEW_RESTORE))
            if (BaseElement* button = view->getChildWithName(ascii("restoreProgress")))
                button->setEnabled(false);
        if (CloudAccessor* cloud = CloudAccessor::sharedInstance())
            cloud->restoreProgress();
        break;
    // The desktop's game service is local and always at hand: its views are the game's own popups.
    case BUTTON_LEADERBOARDS:
        if (LeaderboardsPopup* popup = LeaderboardsPopup::create(); popup && activeView())
            popup->showPopupInView(activeView());
        break;
    case BUTTON_ACHIEVEMENTS:
        if (AchievementsPopup* popup = AchievementsPopup::create(); popup && activeView())
            popup->showPopupInView(activeView());
        break;
    case BUTTON_HAT:
        if (MainPreferences* preferences = MainPreferences::shared())
            preferences->toggleThemeHat();
        break;
    default:
        // Flag ids run from BUTTON_FLAG_0 by position in langOrder. This check is what keeps the
        // unchecked index in chooseLanguage within bounds; with six languages, offsets 0 to 5
        // pass.
        if (id >= BUTTON_FLAG_0 && id < BUTTON_FLAG_0 + static_cast<int>(langOrder().size()))
            chooseLanguage(id - BUTTON_FLAG_0);
        break;
    }
}

// The choice is stored first, so cloud code that reads the preference finds the new value.
// Switching on then sends progress and purchases, while switching off sends nothing.
void SettingsController::switchCloudStorage(bool on)
{
    if (prefs)
        prefs->setBooleanForKey(on, ascii("PREFS_CLOUD_STORAGE_ON"), false);
    if (!on)
        return;
    if (CloudAccessor* cloud = CloudAccessor::sharedInstance()) {
        cloud->updateProgress(true);
        cloud->updatePurchases();
    }
}

// Makes the parts shared by the views here. Children are painted in the order they are added, so
// the background goes in first and whatever the caller adds later lies above it.
View* SettingsController::createViewBase(int viewId, int backId)
{
    View* view = View::alloc()->initFullscreen();
    addViewwithID(view, viewId);
    // Gives up the reference from alloc once the controller holds the view. The pointer returned
    // is borrowed, so callers must not release it.
    view->release();

    Image* background = Image::createWithQuad(quad(MENU_SETTINGS_BGR, 0));
    background->setAnchors(CENTER);
    background->parentAnchor = CENTER;
    ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    view->addChild(background);

    Factory::createFanForView(view);

    Button* back = Factory::createIconAndTextButton(MENU_BUTTONS, quad(MENU_BUTTONS, 0), quad(MENU_BUTTONS, 1),
                                                    quad(MENU_BUTTONS, 2), nullptr, -1, backId, this, true, 1.0f, -1,
                                                    -1.0f);
    back->setName(ascii("backButton"));
    ScreenSizeMgr::attach(back, ATTACH_LEFT | ATTACH_BOTTOM);
    view->addChild(back);
    return view;
}

void SettingsController::createSettingsView()
{
    View* view = createViewBase(VIEW_SETTINGS, BUTTON_BACK_MENU);
    MainPreferences* preferences = MainPreferences::shared();

    // The hat button appears once the hat is bought or the collected snowflakes total exactly 40;
    // without preferences it is left out.
    if (preferences && (preferences->isThemeHatBought() || preferences->getTotalCollectedSnowflakes() == 40)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        ToggleButton* hat = Factory::createToggleButton(BUTTON_SMALL, quad(BUTTON_SMALL, 6), quad(BUTTON_SMALL, 7),
                                                        quad(BUTTON_SMALL, 16), BUTTON_HAT, this, Vector{nan, nan});
        hat->setName(ascii("hatButton"));
        hat->anchor = CENTER;
        setElementPositionWithQuadOffset(hat, quad(MENU_BUTTONS, 7));
        view->addChild(hat);
        ScreenSizeMgr::attach(hat, ATTACH_RIGHT | ATTACH_BOTTOM);
        // A new toggle button shows its "on" side, so it is flipped once when the stored state is
        // off. The sound and music buttons below follow the same rule.
        if (!preferences->isThemeHatOn())
            hat->toggle();
    }

    ToggleButton* sound = Factory::createAudioButton(BUTTON_SMALL, quad(BUTTON_SMALL, 9), BUTTON_SOUND, this);
    sound->setName(ascii("soundButton"));
    setElementPositionWithQuadOffset(sound, quad(MENU_SETTINGS, 26));
    ToggleButton* music = Factory::createAudioButton(BUTTON_SMALL, quad(BUTTON_SMALL, 8), BUTTON_MUSIC, this);
    music->setName(ascii("musicButton"));
    setElementPositionWithQuadOffset(music, quad(MENU_SETTINGS, 25));
    view->addChild(sound);
    view->addChild(music);
    if (soundMgr && !soundMgr->isEnabled(4))
        sound->toggle();
    if (soundMgr && !soundMgr->isEnabled(2))
        music->toggle();

    Button* achievements =
        Factory::createOvalButton(BUTTON_SMALL, quad(BUTTON_SMALL, 11), BUTTON_ACHIEVEMENTS, -1, this, Factory::NO_OFFSET);
    setElementPositionWithQuadOffset(achievements, quad(MENU_SETTINGS, 23));
    achievements->setName(ascii("btn_achievements"));
    view->addChild(achievements);
    Button* leaderboards =
        Factory::createOvalButton(BUTTON_SMALL, quad(BUTTON_SMALL, 10), BUTTON_LEADERBOARDS, -1, this, Factory::NO_OFFSET);
    setElementPositionWithQuadOffset(leaderboards, quad(MENU_SETTINGS, 24));
    leaderboards->setName(ascii("btn_leadboards"));
    view->addChild(leaderboards);
    // Also steers the layout: when this is false the lower pair is disabled and the rest moves
    // down at the end of this method.
    const bool gameService = SocialGamingNetwork::isPlayerLoggedIn() || SocialGamingNetwork::isSignInButtonNeeded();
    achievements->setEnabled(gameService);
    leaderboards->setEnabled(gameService);

    // Spans the space between the bottom of the music button and the top of the leaderboards
    // button, and the menu box is centred in it. Music at y 100 with height 80 and leaderboards at
    // y 400 give a band from 180 with height 220. It must be measured before the shifts below move
    // those buttons.
    BaseElement* middle = BaseElement::create();
    middle->parentAnchor = LEFT | TOP;
    middle->width = ScreenSizeMgr::SCREEN.x;
    middle->y = music->y + music->height;
    middle->height = leaderboards->y - middle->y;
    middle->setName(ascii("middle"));
    view->addChild(middle);
    VBox* box = centredBox(-20.0f, ScreenSizeMgr::SCREEN.x);
    middle->addChild(box);

    ApplicationSettings* settings = Application::sharedAppSettings();
    int k = 0;
    if (settings && settings->getSupportedLangsCount() >= 2) {
        Button* language = bigButton(16, BUTTON_LANGUAGE, this, 1.0f);
        language->setName(ascii("languageButton"));
        language->x = 15.0f;
        box->addChild(language);
        const std::string locale = currentLocale();
        // Stops at the first match; with an unknown or empty locale the button simply carries no
        // flag.
        for (const Lang& lang : langs) {
            if (locale != lang.code)
                continue;
            Image* flag = Image::createWithQuad(lang.flagQuad);
            flag->setAnchors(CENTER);
            flag->parentAnchor = LEFT | TOP;
            flag->setScale(0.6f);
            setElementPositionWithRelativeQuadOffset(flag, quad(RES_ID_MENU_BUTTON_BIG, 0),
                                                     quad(RES_ID_MENU_BUTTON_BIG, 2));
            flag->setName(ascii("flag"));
            language->addChild(flag);
            break;
        }
        k = 1;
    } else {
        // Without the language button the box is one row shorter, so the upper pair comes down and
        // the lower pair goes up by half a button each to close the gaps.
        sound->y += sound->height / 2.0f;
        music->y += music->height / 2.0f;
        achievements->y -= achievements->height / 2.0f;
        leaderboards->y -= leaderboards->height / 2.0f;
    }

    // The rows alternate between 15 and 0. With the language button at 15, k is 1 and progress
    // gets 0 and credits 15; without it, k is 0 and they get 15 and 0.
    const float X[] = {15.0f, 0.0f, 15.0f};
    Button* progress = bigButton(112, BUTTON_PROGRESS, this, -1.0f);
    progress->setName(ascii("progressButton"));
    progress->x = X[k];
    progress->rotation = -1.0f;
    box->addChild(progress);
    Button* credits = bigButton(15, BUTTON_CREDITS, this, 1.0f);
    credits->setName(ascii("creditsButton"));
    credits->x = X[k + 1];
    box->addChild(credits);

    // This shift adds to the one made for a missing language button: with both buttons 80 high,
    // the sound button then moves down 40 + 40 = 80. The band moves too, so the box keeps its
    // distance from the upper pair.
    if (!gameService) {
        const float shift = music->height / 2.0f;
        middle->y += shift;
        sound->y += shift;
        music->y += shift;
    }
}

void SettingsController::createLanguageView()
{
    const std::vector<int>& order = langOrder();
    View* view = createViewBase(VIEW_LANGUAGE, BUTTON_BACK_SETTINGS);

    // The gaps are read from the atlas: quad 0 lies below quad 2, and quad 1 to its right. With
    // quad 2 at y 100 and 60 high and quad 0 at y 190, the row gap is 190 - 160 = 30.
    const float rowSpacing =
        getQuadOffset(quad(MENU_SETTINGS, 0)).y -
        (getQuadOffset(quad(MENU_SETTINGS, 2)).y + getQuadSize(quad(MENU_SETTINGS, 2)).y);
    const float columnSpacing =
        getQuadOffset(quad(MENU_SETTINGS, 1)).x -
        (getQuadOffset(quad(MENU_SETTINGS, 2)).x + getQuadSize(quad(MENU_SETTINGS, 2)).x);
    VBox* rows = centredBox(rowSpacing, ScreenSizeMgr::SCREEN.x);
    rows->setName(ascii("flags"));
    view->addChild(rows);

    const std::string locale = currentLocale();
    HBox* row = nullptr;
    for (size_t i = 0; i < order.size(); ++i) {
        const Lang& lang = langs[order[i]];
        Button* button = Factory::createButton(MENU_SETTINGS, lang.flagQuad, lang.flagQuad,
                                               BUTTON_FLAG_0 + static_cast<int>(i), this, false, 1.0f);
        Image* check = Image::createWithQuad(quad(MENU_SETTINGS, 21));
        check->parentAnchor = LEFT | TOP;
        setElementPositionWithRelativeQuadOffset(check, quad(MENU_SETTINGS, 2), quad(MENU_SETTINGS, 21));
        // Named by language code so that chooseLanguage can find the mark again.
        check->setName(ascii(lang.code));
        button->addChild(check);
        check->setEnabled(locale == lang.code);
        // Starts a row at positions 0, 3, 6 and so on. Position 0 always starts one, so row is set
        // before its first use. buildLangOrder counts on the same three per row.
        if (i % 3 == 0) {
            row = HBox::allocAndAutorelease()->initWithOffsetAlignHeight(columnSpacing, VCENTER, button->height);
            rows->addChild(row);
        }
        row->addChild(button);
    }
}

// Takes a position in langOrder, not a row of langs; the caller has checked its range.
void SettingsController::chooseLanguage(int position)
{
    const Lang& lang = langs[langOrder()[position]];
    YString* code = ascii(lang.code);
    if (ApplicationSettings* settings = Application::sharedAppSettings())
        settings->setString(APP_SETTING_LOCALE, code);
    if (prefs)
        prefs->setStringForKey(code, PREFS_LOCALE, false);
    // Turns on the chosen mark and turns off the others. Languages that are not offered have no
    // mark and are skipped. Comparing addresses works because lang refers into the same table.
    if (View* view = getView(VIEW_LANGUAGE))
        for (const Lang& other : langs)
            if (BaseElement* check = view->getChildWithName(ascii(other.code)))
                check->setEnabled(&other == &lang);
    platform::trace::line(std::string("language ") + lang.code);
    if (languageDelegate)
        languageDelegate->languageChangedTo(code);
    // The settings view outlives its hiding, so its texts and flag would stay in the old language.
    // It is rebuilt after the locale is stored and the delegate told, since building reads both
    // strings and locale. Deleting it at once is possible because the press came from the language
    // view; the other views are built anew when opened.
    deleteView(VIEW_SETTINGS);
    createSettingsView();
    showView(VIEW_SETTINGS);
}

void SettingsController::createProgressView()
{
    View* view = createViewBase(VIEW_PROGRESS, BUTTON_BACK_SETTINGS);
    VBox* box = centredBox(-10.0f, ScreenSizeMgr::FULL_SCREEN.x * 0.9f);
    view->addChild(box);
    Button* reset = bigButton(14, BUTTON_RESET, this, 1.0f);
    reset->setName(ascii("resetButton"));
    reset->x = 15.0f;
    box->addChild(reset);
    // Where cloud storage is not available the button is left out, and the cloud view cannot be
    // reached from here. Otherwise string 113 labels it when on and 114 when off.
    if (CloudStorage::isAvailable()) {
        const bool on = CloudAccessor::isTurnedOn();
        Button* cloud = bigButton(on ? 113 : 114, BUTTON_CLOUD, this, -1.0f);
        cloud->setName(ascii("cloudButton"));
        cloud->x = 0.0f;
        box->addChild(cloud);
    }
}

void SettingsController::createResetView()
{
    View* view = createViewBase(VIEW_RESET, BUTTON_BACK_PROGRESS);
    const float width = ScreenSizeMgr::FULL_SCREEN.x * 0.9f;
    VBox* box = centredBox(-10.0f, width);
    view->addChild(box);

    Text* title = Text::allocAndAutorelease()->initWithFontandString(RES_ID_BIG_FONT, text(17));
    title->setAlignment(HCENTER);
    title->setStringandWidth(text(17), width);
    box->addChild(title);
    // Moves what is added next, the warning, up by 20 beyond the box's own spacing; the + 10 after
    // the warning moves the confirm button down. Both act only on later children, so their place
    // between the addChild calls matters.
    box->nextPosition -= 20.0f;

    Text* warning = Text::allocAndAutorelease()->initWithFontandString(RES_ID_SMALL_FONT, text(21));
    warning->color = DETIAL_TEXT;
    warning->setAlignment(HCENTER);
    warning->setStringandWidth(text(21), width);
    // Must come before addChild, so that the box lays out the next child by the reduced height.
    warning->height -= 10.0f;
    box->addChild(warning);
    box->nextPosition += 10.0f;

    // Makes a new label per call, because the up and down images each need a child of their own.
    auto label = [] {
        Text* t = Text::createWithFontandString(RES_ID_BIG_FONT, text(18));
        t->setAnchors(CENTER);
        t->parentAnchor = CENTER;
        return t;
    };
    Image* up = Image::createWithQuad(quad(RES_ID_MENU_BUTTON_BIG, 0));
    up->addChild(label());
    Image* down = Image::createWithQuad(quad(RES_ID_MENU_BUTTON_BIG, 1));
    down->setScale(0.9f);
    setElementPositionWithRelativeQuadOffset(down, quad(RES_ID_MENU_BUTTON_BIG, 1), quad(RES_ID_MENU_BUTTON_BIG, 0));
    down->addChild(label());
    TimedButton* confirm = TimedButton::allocAndAutorelease();
    confirm->initWithUpElementDownElementandID(up, down, BUTTON_RESET_CONFIRM);
    // Set by hand because this button's init takes no delegate, unlike bigButton; without it the
    // confirmation would not reach onButtonPressed.
    confirm->delegate = this;
    confirm->holdTime = RESET_HOLD_TIME;
    confirm->x = -5.0f;
    confirm->setName(ascii("resetConfirmButton"));
    box->addChild(confirm);

    Button* cancel = bigButton(19, BUTTON_RESET_CANCEL, this, -1.0f);
    cancel->setName(ascii("cancelButton"));
    cancel->x = 5.0f;
    box->addChild(cancel);
}

void SettingsController::createCreditsView()
{
    YString* version = YString::stringWithFormat(text(108), {YNative::ApplicationFunctionality::getVersion(true)});
    View* view = createViewBase(VIEW_CREDITS, BUTTON_BACK_SETTINGS);

    // Quad 9 marks the top of the text window and quad 8 its bottom, so h is the window's height.
    // The edge pieces stand ornamentGap outside it.
    const float y9 = getQuadOffset(quad(MENU_SETTINGS, 9)).y;
    const float h = getRelativeQuadOffset(quad(MENU_SETTINGS, 9), quad(MENU_SETTINGS, 8)).y;
    const float ornamentGap = getRelativeQuadOffset(quad(MENU_SETTINGS, 8), quad(MENU_SETTINGS, 6)).y;
    // Adds a mirrored piece above the window and an upright one below, and returns the piece's
    // width, from which the text width is taken. With y9 = 100, h = 600, a gap of 10 and pieces 40
    // high, the top one is at 100 - 10 - 40 = 50 and the bottom one at 710.
    auto addEdges = [&](int quadIndex) {
        Image* top = Image::createWithQuad(quad(MENU_SETTINGS, quadIndex));
        top->scaleY = -1.0f;
        top->setAnchors(HCENTER | TOP);
        top->parentAnchor = HCENTER | TOP;
        top->y = y9 - ornamentGap - top->height;
        ScreenSizeMgr::attach(top, ATTACH_TOP);
        view->addChild(top);
        Image* bottom = Image::createWithQuad(quad(MENU_SETTINGS, quadIndex));
        bottom->setAnchors(HCENTER | TOP);
        bottom->parentAnchor = HCENTER | TOP;
        bottom->y = y9 + h + ornamentGap;
        ScreenSizeMgr::attach(bottom, ATTACH_BOTTOM);
        view->addChild(bottom);
        return top->width;
    };
    const float ornamentWidth = addEdges(6);

    const float columnWidth = ScreenSizeMgr::SCREEN.x;
    VBox* column = VBox::allocAndAutorelease()->initWithOffsetAlignWidth(-20.0f, HCENTER, columnWidth);
    column->addChild(spacer(columnWidth, 70.0f));
    FlashAnimation* logo = FlashAnimation::createWithRes(MENU_LOGO);
    // The logo is optional: if it cannot be created, the column goes on with the version text.
    if (logo) {
        logo->setToInitialStateOfTimeline(FX_MENU_LOGO_ANI_1);
        column->addChild(logo);
    }
    Text* versionText =
        Text::createWithFontStringAlignandWidth(RES_ID_SMALL_FONT, version, HCENTER, ornamentWidth * 0.9f);
    // On the settings' paper sheet white would not read: the explanations' dark blue does.
    versionText->color = DETIAL_TEXT;
    versionText->setName(ascii("version"));
    column->addChild(versionText);
    column->addChild(spacer(0.0f, 0.025f * ScreenSizeMgr::SCREEN.y));
    Button* link1 = bigButton(23, BUTTON_LINK_1, this, 1.0f);
    Button* link2 = bigButton(24, BUTTON_LINK_2, this, -1.0f);
    link1->setScale(0.8f);
    link2->setScale(0.8f);
    column->addChild(link1);
    column->addChild(link2);
    column->addChild(spacer(0.0f, 0.025f * ScreenSizeMgr::SCREEN.y));
    ColoredText* credits = ColoredText::allocAndAutorelease();
    credits->initWithFontandString(RES_ID_SMALL_FONT, text(22));
    credits->color = BLACK;
    credits->setAlignment(HCENTER);
    credits->setStringandWidth(text(22), ornamentWidth * 0.9f);
    column->addChild(credits);
    column->addChild(spacer(columnWidth, 50.0f));
    column->addChild(Image::createWithQuad(quad(MENU_SETTINGS, 4)));
    column->addChild(spacer(columnWidth, 0.1f * ScreenSizeMgr::SCREEN.y));

    ScrollableContainer* scroller = ScrollableContainer::allocAndAutorelease();
    // The edge pieces are attached to the top and the bottom of the screen, so the window between
    // them grows by SCREEN_OFFSET.y at both ends.
    scroller->initWithWidthHeightContainer(columnWidth, h + 2.0f * ScreenSizeMgr::SCREEN_OFFSET.y, column);
    // The horizontal limit is far wider than a screen, so in practice only vertical movement can
    // reach the threshold; the vertical one follows the pixel density.
    scroller->cancelThreshold = Vector{99999.0f, Device::getDensity() * 0.04f};
    scroller->y = y9;
    scroller->setAnchors(HCENTER | TOP);
    scroller->parentAnchor = HCENTER | TOP;
    scroller->setName(ascii("creditsScroller"));
    ScreenSizeMgr::attach(scroller, ATTACH_TOP);
    view->addChild(scroller);
    // Kept without a retain: the view owns the scroller, and update clears this pointer before it
    // deletes the view.
    creditsContainer = scroller;
    // Notches turned before the credits opened are not meant for them.
    platform::wheel::take();

    // Added after the scroller so that these pieces are painted over the moving text, while those
    // of quad 6 lie beneath it.
    addEdges(7);
}

// Offers both choices whatever the present state is. Either one is stored by switchCloudStorage
// and leads back to the progress view. The labels are strings 18 and 19, the same ones the reset
// view uses to confirm and cancel.
void SettingsController::createCloudView()
{
    View* view = createViewBase(VIEW_CLOUD, BUTTON_BACK_PROGRESS);
    const float width = ScreenSizeMgr::FULL_SCREEN.x * 0.9f;
    VBox* box = centredBox(-10.0f, width);
    view->addChild(box);
    Text* explanation = Text::createWithFontStringAlignandWidth(RES_ID_SMALL_FONT, text(115), HCENTER, width);
    explanation->color = DETIAL_TEXT;
    explanation->setAnchors(CENTER);
    explanation->parentAnchor = CENTER;
    box->addChild(explanation);
    Button* on = bigButton(18, BUTTON_CLOUD_ON, this, 1.0f);
    on->setName(ascii("cloudOnButton"));
    box->addChild(on);
    Button* off = bigButton(19, BUTTON_CLOUD_OFF, this, -1.0f);
    off->setName(ascii("cloudOffButton"));
    box->addChild(off);
}

void SettingsController::createRestoreView()
{
    View* view = createViewBase(VIEW_RESTORE, BUTTON_BACK_PROGRESS);
    VBox* box = centredBox(-20.0f, ScreenSizeMgr::FULL_SCREEN.x * 0.9f);
    view->addChild(box);
    const float width = ScreenSizeMgr::FULL_SCREEN.x * 0.95f;
    // Adds each text to the box as it is made, so the order of the calls below is the order from
    // top to bottom.
    auto line = [&](YString* s, RGBAColor colour) {
        Text* t = Text::createWithFontStringAlignandWidth(RES_ID_SMALL_FONT, s, HCENTER, width);
        t->color = colour;
        box->addChild(t);
        return t;
    };
    line(text(124), DETIAL_TEXT);
    YString* meta = CloudStorage::getMetaData();
    const std::string metaText = meta ? meta->asUtf8() : std::string();
    // The first two characters are a prefix that is not shown: "1;Level 5" appears as "Level 5".
    // The length check matters because substr(2) throws on a text shorter than two characters.
    const std::string shown = metaText.size() > 2 ? metaText.substr(2) : std::string();
    Text* status =
        line(meta ? YString::createWithUtf8(shown.data(), static_cast<int>(shown.size())) : text(123), GREY);
    status->setName(ascii("metaData"));
    line(text(125), DETIAL_TEXT);
    // The button is built only for the prefix "1;". Other prefixes show their text without it, and
    // absent metadata shows string 123. Comparing from position 0 is valid even for an empty text,
    // which simply does not match.
    if (meta && metaText.compare(0, 2, "1;") == 0) {
        Button* restore = bigButton(126, BUTTON_RESTORE, this, 1.0f);
        restore->setName(ascii("restoreProgress"));
        restore->setScale(0.82f);
        // Negative amounts shrink the touch area to match the scaled picture: a width of 400 drawn
        // at 0.82 is 328, so each side gives up 400 * 0.18 / 2 = 36.
        const float dx = -restore->width * 0.18f / 2.0f;
        const float dy = -restore->height * 0.18f / 2.0f;
        restore->setTouchIncreaseLeftRightTopBottom(dx, dx, dy, dy);
        box->addChild(restore);
    }
}
