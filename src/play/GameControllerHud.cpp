// GameController: the head-up display over the play field, the pause menu, the counters, the
// button dispatcher and the platform's back and menu keys.
#include <cmath>
#include <cstdio>

#include "framework/Preferences.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TapTrace.h"
#include "graphics/widgets/ToggleButton.h"
#include "platform/host/Trace.h"
#include "play/ChallengeStatusPopup.h"
#include "play/Factory.h"
#include "play/GameController.h"
#include "play/GamePromotion.h"
#include "play/PlayHelpers.h"
#include "play/ResultScreen.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "framework/XMLNode.h"
#include "graphics/widgets/VRLPopup.h"
#include "resources/Catalogue.h"
#include "scene/GameScene.h"

namespace {

// Base ids of three sprite sheets used below. Factory::quad turns a sheet id and an index within
// that sheet into one quad id, so these values are not passed as quads themselves.
constexpr int RES_SMALL = 340;
constexpr int RES_SP = 348;
constexpr int RES_BUTTONS = 351;

// One quad id supplies both the picture and its place on screen, so moving the artwork in the
// sheet moves the element too. The name is what later getChildWithName lookups depend on; null
// leaves the image unnamed.
Image* placedImage(int quadId, const char* name)
{
    Image* image = Image::createWithQuad(quadId);
    setElementPositionWithQuadOffset(image, quadId);
    ScreenSizeMgr::attach(image, ATTACH_LEFT | ATTACH_TOP);
    if (name)
        image->setName(ascii(name));
    return image;
}

// Key frame times count from the previous frame, so one cycle lasts a second: alpha 0.4 to 1 and
// back to 0.4. Starting and ending on the same alpha keeps the replay from jumping. The loop
// starts here, even for shines that are still invisible.
void addPulse(BaseElement* shine)
{
    Timeline* pulse = Timeline::createWithMaxKeyFramesOnTrack(3);
    pulse->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0.4f}));
    pulse->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
    pulse->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0.4f}));
    pulse->setTimelineLoopType(LOOP_REPLAY);
    shine->addTimelinewithID(pulse, 0);
    shine->playTimeline(0);
}

// Starts with an empty string; updateSpCounter and updateHintsCounter find the label by its name
// and fill in text and scale later.
Text* counterLabel(int quadId, const char* name)
{
    Text* text = Text::createWithFontandString(RES_ID_BIG_FONT, ascii(""));
    text->anchor = CENTER;
    text->setAlignment(HCENTER);
    text->color = RGBAColor{1, 1, 1, 0.7f};
    setElementPositionWithQuadOffset(text, quadId);
    ScreenSizeMgr::attach(text, ATTACH_LEFT | ATTACH_TOP);
    text->setName(ascii(name));
    return text;
}

// The first pair of images serves the off state and the second pair the on state. The result is
// autoreleased, so the caller has to add it to a parent soon to keep it alive.
ToggleButton* toggleOf(BaseElement* up1, BaseElement* down1, BaseElement* up2, BaseElement* down2, int id,
                       ButtonDelegate* delegate)
{
    ToggleButton* toggle = ToggleButton::alloc();
    toggle->initWithUpElement1DownElement1UpElement2DownElement2andID(up1, down1, up2, down2, id);
    toggle->delegate = delegate;
    toggle->autorelease();
    return toggle;
}

// The root's next transition: a fade through white.
void fadeThroughWhite()
{
    if (RootController* root = Application::sharedRootController()) {
        root->setViewTransitionDelay(0.3f);
        root->setViewTransition(VIEW_TRANSITION_FADE_WHITE);
    }
}

} // namespace

// Zero and negative counts give an empty string, so an empty stock shows no digit at all: 0 gives
// "", 7 gives "7".
std::string GameController::counterText(int count)
{
    return count < 1 ? std::string() : std::to_string(count);
}

// Shrinks the label as digits are added, so that longer numbers fit in the same spot: 99 gives
// 0.5, 100 and 999 give 0.42, 1000 gives 0.3.
float GameController::counterScale(int count)
{
    return count < 100 ? 0.5f : count < 1000 ? 0.42f : 0.3f;
}

// Looks the container up by id on each call and gives null while the game view does not exist, so
// callers check the result before they use it.
BaseElement* GameController::hud()
{
    View* view = getView(VIEW_GAME);
    return view ? view->getChild(hudId) : nullptr;
}

// The menu is a child of the HUD container, which is why hideHudForPause has to leave this one
// child out when it hides the rest.
BaseElement* GameController::pauseBackground()
{
    BaseElement* container = hud();
    return container ? container->getChild(pauseMenuId) : nullptr;
}

// Fills the container with the buttons, shines and counters that lie over the field. Buttons are
// kept in fields as well, while labels and marks are reached later by name only, so renaming one
// here silently disconnects the method that updates it.
void GameController::createHud(BaseElement* container)
{
    challengeButton = Factory::createButton(RES_ID_HUD, Factory::quad(RES_ID_HUD, 4), Factory::quad(RES_ID_HUD, 5),
                                            GAME_BUTTON_CHALLENGE, this, true, 1.0f);
    ScreenSizeMgr::attach(challengeButton, ATTACH_RIGHT | ATTACH_TOP);
    container->addChild(challengeButton);
    updateChallengeButton();

    const int sp1 = Factory::quad(RES_SP, 1), sp2 = Factory::quad(RES_SP, 2), sp3 = Factory::quad(RES_SP, 3);
    // The toggle is placed by the first quad, so the other images need the offset between the two
    // quads to line up with their own artwork. The third quad is used twice, which gives the on
    // state the same look pressed or not.
    const Vector spShift = getRelativeQuadOffset(sp1, sp2);
    Image* spImages[4] = {Image::createWithQuad(sp1), Image::createWithQuad(sp2), Image::createWithQuad(sp3),
                          Image::createWithQuad(sp3)};
    for (int i = 1; i < 4; ++i)
        spImages[i]->setPos(spShift);
    superpowersButton = toggleOf(spImages[0], spImages[1], spImages[2], spImages[3], GAME_BUTTON_SUPERPOWERS, this);
    superpowersButton->setName(ascii("superpowersButton"));
    setElementPositionWithQuadOffset(superpowersButton, sp1);
    ScreenSizeMgr::attach(superpowersButton, ATTACH_LEFT | ATTACH_TOP);
    container->addChild(superpowersButton);

    ToggleButton** records[2] = {&recordTouchesButton, &recordAllButton};
    // The original images already belong to superpowersButton, so each recording toggle gets its
    // own clones, with the shift included.
    for (int r = 0; r < 2; ++r) {
        *records[r] = toggleOf(spImages[0]->clone(), spImages[1]->clone(), spImages[2]->clone(), spImages[3]->clone(),
                               r == 0 ? GAME_BUTTON_RECORD_TOUCHES : GAME_BUTTON_RECORD_ALL, this);
        ToggleButton* record = *records[r];
        // Both toggles get the same name, so a lookup by name cannot tell them apart; use the two
        // fields instead.
        record->setName(ascii("recordButton"));
        setElementPositionWithQuadOffset(record, Factory::quad(RES_SP, 4));
        // Stacks the toggles under the hint button's place: 70 below it for the first, 140 for the
        // second.
        record->y += 70.0f * (r + 1);
        ScreenSizeMgr::attach(record, ATTACH_LEFT | ATTACH_TOP);
        // The recording tools come with the hints.
        record->setEnabled(false);
        container->addChild(record);
    }

    const int hint1 = Factory::quad(RES_SP, 4), hint2 = Factory::quad(RES_SP, 5);
    Image* hintImages[4] = {Image::createWithQuad(hint1), Image::createWithQuad(hint2), Image::createWithQuad(hint2),
                            Image::createWithQuad(hint2)};
    // The same alignment as for the superpowers images: the shift is measured from the quad that
    // positions the button.
    for (int i = 1; i < 4; ++i)
        hintImages[i]->setPos(getRelativeQuadOffset(hint1, hint2));
    hintButton = toggleOf(hintImages[0], hintImages[1], hintImages[2], hintImages[3], GAME_BUTTON_HINT, this);
    hintButton->setName(ascii("hintButton"));
    setElementPositionWithQuadOffset(hintButton, hint1);
    ScreenSizeMgr::attach(hintButton, ATTACH_LEFT | ATTACH_TOP);
    hintButton->visible = false;
    container->addChild(hintButton);

    // Both shines pulse from the start but stay hidden; playSPButtonTutorial turns this one on by
    // its name.
    Image* idleShine = placedImage(Factory::quad(RES_SP, 2), "buttonIdleShine");
    addPulse(idleShine);
    idleShine->visible = false;
    container->addChild(idleShine);
    Image* shine = placedImage(Factory::quad(RES_SP, 3), "buttonShine");
    addPulse(shine);
    shine->visible = false;
    container->addChild(shine);

    container->addChild(counterLabel(Factory::quad(RES_SP, 7), "superpowersText"));
    container->addChild(counterLabel(Factory::quad(RES_SP, 6), "hintsText"));
    const char* marks[3] = {"infSp", "infHints", "checkHint"};
    const int markQuads[3] = {9, 8, 10};
    for (int i = 0; i < 3; ++i) {
        Image* mark = placedImage(Factory::quad(RES_SP, markQuads[i]), marks[i]);
        // The marks stay off until the counters are first updated: showStock switches the two
        // infinity marks, updateHintsCounter the tick.
        mark->setEnabled(false);
        container->addChild(mark);
    }

    pauseButton = Factory::createButton(RES_ID_HUD, Factory::quad(RES_ID_HUD, 0), Factory::quad(RES_ID_HUD, 1),
                                        GAME_BUTTON_PAUSE, this, true, 1.0f);
    ScreenSizeMgr::attach(pauseButton, ATTACH_RIGHT | ATTACH_TOP);
    container->addChild(pauseButton);
    MainPreferences* preferences = MainPreferences::shared();
    // Without preferences the button is created as usual. When the preference hides it,
    // restartButton is not assigned here.
    if (!(preferences && preferences->shouldHideRestartButton())) {
        restartButton = Factory::createButton(RES_ID_HUD, Factory::quad(RES_ID_HUD, 2), Factory::quad(RES_ID_HUD, 3),
                                              GAME_BUTTON_RESTART, this, true, 1.0f);
        ScreenSizeMgr::attach(restartButton, ATTACH_RIGHT | ATTACH_TOP);
        container->addChild(restartButton);
    }
}

// Builds three nested layers: a rectangle that dims the field, a common container that fades, and
// a main container that holds the buttons and slides for the promo. In each of them timeline 0
// opens and timeline 1 closes. The HUD container must already be in the game view, because the
// finished menu is added to it.
void GameController::createPauseMenu()
{
    BaseElement* container = hud();
    RectangleElement* background = RectangleElement::create();
    background->setName(ascii("pauseBgr"));
    background->setSize(ScreenSizeMgr::FULL_SCREEN);
    ScreenSizeMgr::attach(background, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    background->anchor = CENTER;
    background->parentAnchor = CENTER;
    background->color = RGBAColor{1, 1, 1, 0};
    // This flag is what isPauseMenuShowing reads, so the menu has to start disabled.
    background->setEnabled(false);
    // The rectangle is stretched to the full screen and tinted black. Passed on, the stretch would
    // distort the buttons and the tint would darken them, so the common container below runs a
    // fade of its own.
    background->passTransformationsToChildren = false;
    background->passColorToChildren = false;

    // Darkens the field to half black over 0.2 seconds. The HUD is hidden from this timeline's
    // callback and not by setPauseEnabled directly.
    Timeline* opening = Timeline::createWithMaxKeyFramesOnTrack(4);
    opening->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    opening->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, RGBAColor{0, 0, 0, 0.5f}));
    opening->addKeyFrame(makeCallbackKeyFrame(0, TRANSITION_IMMEDIATE, 0, nullptr, [this, background](float) {
        background->setEnabled(true);
        hideHudForPause(true);
    }));
    background->addTimelinewithID(opening, 0);
    // The callbacks are ordered: the HUD comes back first and the background is disabled after it,
    // so the rectangle is still drawn while it fades.
    Timeline* closing = Timeline::createWithMaxKeyFramesOnTrack(3);
    closing->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{0, 0, 0, 0.5f}));
    closing->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
    closing->addKeyFrame(makeCallbackKeyFrame(0, TRANSITION_IMMEDIATE, 0, nullptr, [this](float) { hideHudForPause(false); }));
    closing->addKeyFrame(makeCallbackKeyFrame(0.2f, TRANSITION_IMMEDIATE, 0, nullptr,
                                              [background](float) { background->setEnabled(false); }));
    // setPauseEnabled picks 0 or 1 for the background and the common container alike, so the
    // indexes of both have to stay in step.
    background->addTimelinewithID(closing, 1);

    BaseElement* common = BaseElement::create();
    common->setName(ascii("commonContainer"));
    common->setSize(background->getSize());
    common->anchor = HCENTER | TOP;
    common->parentAnchor = HCENTER | TOP;
    // Pass 0 builds the fade in, from alpha 0 to 1, and pass 1 the fade out, over the same 0.2
    // seconds as the background.
    for (int i = 0; i < 2; ++i) {
        Timeline* fade = Timeline::createWithMaxKeyFramesOnTrack(2);
        fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, i == 0 ? 0.0f : 1.0f}));
        fade->addKeyFrame(makeColorKeyFrame(0.2f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, i == 0 ? 1.0f : 0.0f}));
        common->addTimelinewithID(fade, i);
    }
    background->addChild(common);

    BaseElement* main = BaseElement::create();
    main->setName(ascii("mainContainer"));
    main->setSize(ScreenSizeMgr::SCREEN);
    main->anchor = HCENTER | TOP;
    main->parentAnchor = HCENTER | TOP;
    // The resting place without a promo. promoOpen starts from this value and promoClose ends on
    // it, so a change here has to be made in both.
    main->y = -200;
    // Slides the buttons down to make room for the banner: a short wait at -200, a fall to 0, a
    // rebound to -18 and a rest at -12, 0.4 seconds in all. promoBannerOpen plays it.
    Timeline* promoOpen = Timeline::createWithMaxKeyFramesOnTrack(5);
    promoOpen->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{0, -200}));
    promoOpen->addKeyFrame(makePositionKeyFrame(0.1f, TRANSITION_LINEAR, Vector{0, -200}));
    promoOpen->addKeyFrame(makePositionKeyFrame(0.15f, TRANSITION_EASE_OUT, Vector{0, 0}));
    promoOpen->addKeyFrame(makePositionKeyFrame(0.1f, TRANSITION_EASE_OUT, Vector{0, -18}));
    promoOpen->addKeyFrame(makePositionKeyFrame(0.05f, TRANSITION_LINEAR, Vector{0, -12}));
    main->addTimelinewithID(promoOpen, 0);
    // Starts at -12, where promoOpen ends, so the change of direction does not jump. It overshoots
    // to -210, comes back to -192 and settles at -200.
    Timeline* promoClose = Timeline::createWithMaxKeyFramesOnTrack(4);
    promoClose->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{0, -12}));
    promoClose->addKeyFrame(makePositionKeyFrame(0.3f, TRANSITION_LINEAR, Vector{0, -210}));
    promoClose->addKeyFrame(makePositionKeyFrame(0.1f, TRANSITION_EASE_OUT, Vector{0, -192}));
    promoClose->addKeyFrame(makePositionKeyFrame(0.05f, TRANSITION_LINEAR, Vector{0, -200}));
    main->addTimelinewithID(promoClose, 1);
    common->addChild(main);

    // One offset, measured between the centres of two result-screen quads, is shared by all the
    // buttons that are built from a round base and an icon.
    const Vector iconOffset = getRelativeQuadOffsetEx(Factory::quad(RES_ID_RESULT_SCREEN, 6), CENTER,
                                                      Factory::quad(RES_ID_RESULT_SCREEN, 5), CENTER);
    // Here icon is a finished quad id, while centre is still an index into the HUD sheet, resolved
    // when the button is placed. The audio entry has icon -1 because its branch never reads it.
    struct Place {
        int icon, id, centre;
        float scale;
        const char* name;
    };
    const Place places[] = {{Factory::quad(RES_SMALL, 14), GAME_BUTTON_RESUME, 13, 1, nullptr},
                            {Factory::quad(RES_ID_RESULT_SCREEN, 7), GAME_BUTTON_MENU, 10, 1, nullptr},
                            {Factory::quad(RES_ID_RESULT_SCREEN, 5), GAME_BUTTON_RESTART, 12, 1, nullptr},
                            {-1, GAME_BUTTON_AUDIO, 11, 0.7f, nullptr},
                            {Factory::quad(RES_SMALL, 15), GAME_BUTTON_SKIP, 15, 0.7f, "skipButton"}};
    for (const Place& s : places) {
        BaseElement* button;
        if (s.id == GAME_BUTTON_AUDIO) {
            ToggleButton* audio =
                Factory::createRoundAudioButton(RES_SMALL, Factory::quad(RES_SMALL, 9), GAME_BUTTON_AUDIO, this);
            // A new toggle starts in its first state. If setting 1 is already off, it is flipped
            // once so that the picture agrees with the setting; otherwise each later press would
            // show the opposite.
            if (soundMgr && !soundMgr->isEnabled(1))
                audio->toggle();
            button = audio;
        } else {
            button = Factory::createButtonWithBase(RES_BUTTONS, Factory::quad(RES_BUTTONS, 0),
                                                   Factory::quad(RES_BUTTONS, 1), 0, s.icon, s.id, this, iconOffset);
        }
        button->parentAnchor = LEFT | TOP;
        setElementPositionWithQuadCenter(button, Factory::quad(RES_ID_HUD, s.centre));
        if (s.scale != 1)
            button->setScale(Vector{s.scale, s.scale});
        // The skip button alone is named, because updateSkipButton has to find it again to grey
        // it.
        if (s.name)
            button->setName(ascii(s.name));
        main->addChild(button);
    }
    // The curtain promo hangs in the common container, so it fades in and out with the menu.
    if (BaseElement* curtain = GamePromotion::shared()->createPauseCurtainBanner(this))
        common->addChild(curtain);
    // The id returned by addChild is how pauseBackground finds the menu from now on.
    pauseMenuId = container->addChild(background);
}

// Hiding stores each child's visible flag along with the child, and showing puts the stored flags
// back. A hint button that was invisible before the pause therefore stays invisible after it,
// where setting all children visible would reveal it.
void GameController::hideHudForPause(bool hide)
{
    BaseElement* container = hud();
    BaseElement* background = pauseBackground();
    if (!container)
        return;
    if (hide) {
        // A second hide before the matching show is ignored. Without this test it would record the
        // children as invisible, and the HUD would stay hidden after the pause.
        if (!hiddenByPause.empty())
            return;
        for (int i = 0; i < container->childrenCount(); ++i) {
            BaseElement* child = container->getChild(i);
            if (!child || child == background)
                continue;
            hiddenByPause.emplace_back(child, child->visible);
            child->visible = false;
        }
        // Touch goes off for the whole container first and on for the menu afterwards, so the
        // menu's buttons take the taps while the pause lasts.
        container->setTouchMode(YTOUCH_TOUCHABLE, false);
        if (background)
            background->setTouchMode(YTOUCH_TOUCHABLE, true);
    } else {
        // Children added since the hide are not in the list and keep whatever flag they have.
        for (auto& entry : hiddenByPause)
            entry.first->visible = entry.second;
        hiddenByPause.clear();
    }
}

// Stays true through the closing fade, since the background is disabled only by a callback of the
// closing timeline.
bool GameController::isPauseMenuShowing()
{
    BaseElement* background = pauseBackground();
    return background && background->isEnabled();
}

void GameController::setHudTouchable(bool touchable)
{
    if (BaseElement* container = hud())
        container->setTouchMode(YTOUCH_TOUCHABLE, touchable);
}

// Freezes or releases the scene and starts the menu's timelines. Hiding and restoring the HUD is
// left to the callbacks of those timelines, so it follows from playing them and does not happen
// inside this call.
void GameController::setPauseEnabled(bool on)
{
    gameScene->setLaserPauseEnabled(on);
    BaseElement* background = pauseBackground();
    if (background) {
        // Enabling happens at once so that the opening can be seen. There is no matching disable
        // for closing: the closing timeline does that after the fade, and doing it here would cut
        // the fade off.
        if (on)
            background->setEnabled(true);
        background->setTouchMode(YTOUCH_TOUCHABLE, on);
    }
    gameScene->updateable = !on;
    gameScene->setTouchMode(YTOUCH_TOUCHABLE, !on);
    // The stars layer may have been turned off by showInterstitial, so leaving a pause turns it
    // back on.
    if (!on && gameScene->hudStarsLayer())
        gameScene->hudStarsLayer()->setEnabled(true);
    gameScene->setPauseEnabled(on);
    if (background) {
        BaseElement* common = background->getChildWithName(ascii("commonContainer"));
        // A resume pressed while the menu is still opening would otherwise leave two timelines
        // setting the same colour.
        background->stopAllTimelines();
        background->playTimeline(on ? 0 : 1);
        if (common) {
            common->stopAllTimelines();
            common->playTimeline(on ? 0 : 1);
        }
    }
    // Writes one line with the id and tap point of each child of the main container. A child that
    // is neither kind of button gets -1.
    if (on && background && platform::trace::enabled()) {
        std::string line = "popup pause";
        if (BaseElement* main = background->getChildWithName(ascii("mainContainer")))
            for (int i = 0; i < main->childrenCount(); ++i) {
                BaseElement* b = main->getChild(i);
                int id = -1;
                if (Button* button = dynamic_cast<Button*>(b))
                    id = button->buttonID;
                else if (ToggleButton* toggle = dynamic_cast<ToggleButton*>(b))
                    id = toggle->buttonID;
                // Greyed, the skip takes a tap and does nothing with it.
                if (id == GAME_BUTTON_SKIP && !canSkipLevel())
                    continue;
                line += " " + std::to_string(id) + taptrace::tapPoint(b);
            }
        platform::trace::line(line);
    }
    // pauseTraced holds the argument of the previous call, so the closing line is written only
    // after an opening and not on a repeated close.
    if (!on && pauseTraced)
        platform::trace::line("popup pause closed");
    if (BaseElement* common = background ? background->getChildWithName(ascii("commonContainer")) : nullptr)
        GamePromotion::shared()->pauseCurtainShown(common->getChildWithName(ascii("promoBanner")), on);
    pauseTraced = on;
}

void GameController::traceHud()
{
    if (!platform::trace::enabled())
        return;
    // Said as a level starts, and again whenever the buttons that take taps change (the toggles
    // wait for the creature's entrance, the hint's for the powers to end); not while the pause
    // menu or a panel hides them all.
    const std::string buttons = taptrace::tappableButtons(hud(), pauseBackground());
    // A pending request is answered even when the text is empty or unchanged. Otherwise an empty
    // list is skipped without touching hudButtonsSaid, so opening and closing the pause menu over
    // the same buttons says nothing new.
    if (!traceHudPending && (buttons.empty() || buttons == hudButtonsSaid))
        return;
    traceHudPending = false;
    hudButtonsSaid = buttons;
    platform::trace::line("view game" + buttons);
}

// Changes the look only. The greyed button still takes taps, and onButtonPressed asks canSkipLevel
// again before it acts.
void GameController::updateSkipButton()
{
    BaseElement* background = pauseBackground();
    BaseElement* skip = background ? background->getChildWithName(ascii("skipButton")) : nullptr;
    if (skip)
        skip->color = RGBAColor{1, 1, 1, canSkipLevel() ? 1.0f : 0.4f};
}

BaseElement* GameController::getSuperpowerButton()
{
    BaseElement* container = hud();
    return container ? container->getChildWithName(ascii("superpowersButton")) : nullptr;
}

// Touch and alpha change together so that the look matches the behaviour. The on or off state of
// the toggle is left as it is.
void GameController::disableHintButton(bool disable)
{
    if (!hintButton)
        return;
    hintButton->setTouchMode(YTOUCH_TOUCHABLE, !disable);
    hintButton->color = RGBAColor{1, 1, 1, disable ? 0.5f : 1.0f};
}

void GameController::disableSpButton(bool disable)
{
    if (!superpowersButton)
        return;
    superpowersButton->setTouchMode(YTOUCH_TOUCHABLE, !disable);
    superpowersButton->color = RGBAColor{1, 1, 1, disable ? 0.5f : 1.0f};
}

// The shine has been pulsing unseen since createHud, so making it visible is enough. The hint
// button is blocked to leave the superpowers button as the one to press; this method undoes
// neither change.
void GameController::playSPButtonTutorial()
{
    if (BaseElement* shine = hud() ? hud()->getChildWithName(ascii("buttonIdleShine")) : nullptr)
        shine->visible = true;
    disableHintButton(true);
}

namespace {

// The count as text and scale, or the infinity mark in its place; the pulse goes to what shows.
void showStock(Text* text, BaseElement* infinity, bool unlimited, int count, bool pulse)
{
    // The infinity mark may be missing, but text must not be null: both callers return early when
    // they find no label.
    if (infinity)
        infinity->setEnabled(unlimited);
    text->setEnabled(!unlimited);
    if (!unlimited) {
        text->setString(YString::createFromStdString(GameController::counterText(count)));
        const float scale = GameController::counterScale(count);
        text->setScale(Vector{scale, scale});
    }
    // Nothing pulses at a limited count of 0, where the label is empty, and a timeline 0 that is
    // already playing is left to finish and not started over.
    BaseElement* shown = unlimited ? infinity : text;
    if (pulse && shown && (unlimited || count > 0) && !shown->isTimelineAtIndexPlaying(0))
        Factory::animateTextChange(shown);
}

} // namespace

// Without preferences the stock counts as 0 and limited, which leaves the label empty. The pulse
// flag asks for the change to be animated, as popupClosed does after the hints popup.
void GameController::updateSpCounter(bool pulse)
{
    BaseElement* container = hud();
    Text* text = container ? dynamic_cast<Text*>(container->getChildWithName(ascii("superpowersText"))) : nullptr;
    if (!text)
        return;
    MainPreferences* preferences = MainPreferences::shared();
    const bool unlimited = preferences && preferences->isSPUnlim();
    const int count = preferences ? preferences->getSPCount() : 0;
    showStock(text, container->getChildWithName(ascii("infSp")), unlimited, count, pulse);
}

void GameController::updateHintsCounter(bool pulse)
{
    BaseElement* container = hud();
    Text* text = container ? dynamic_cast<Text*>(container->getChildWithName(ascii("hintsText"))) : nullptr;
    if (!text)
        return;
    MainPreferences* preferences = MainPreferences::shared();
    const bool unlimited = preferences && preferences->isHintsUnlim();
    const int count = preferences ? preferences->getHintsCount() : 0;
    BaseElement* infinity = container->getChildWithName(ascii("infHints"));
    BaseElement* check = container->getChildWithName(ascii("checkHint"));
    // A hint paid for in this level shows a tick in place of the stock.
    const bool bought = loader() && preferences && preferences->isLevelHintBought(getCurrentPack(), getCurrentLevel());
    if (check)
        check->setEnabled(bought);
    // A bought hint suppresses the infinity mark as well. With unlimited hints, a count of 5 and a
    // bought hint, showStock is told "limited", turns the mark off and enables the label with "5".
    showStock(text, infinity, unlimited && !bought, count, pulse);
    // Has to follow showStock, which has just enabled the label; in the other order the number
    // would show beside the tick.
    if (bought)
        text->setEnabled(false);
}

// toggle() flips the state whatever it is, so it is called only when the button is on; unguarded,
// it would switch an idle button on.
void GameController::clearRecording()
{
    recordingHint = false;
    if (recordTouchesButton && recordTouchesButton->on())
        recordTouchesButton->toggle();
}

void GameController::switchHintToggleOff()
{
    if (hintButton && hintButton->on())
        hintButton->toggle();
}

// Shared by the restart during play and the one on the result screen, which differ in the exit
// code they pass. Each restart logs both a start and a completion event.
void GameController::restartPath(int code)
{
    GameScene* s = gameScene;
    logLevelEvent("GAME_LEVEL_STARTED", "method", "manual_restart", false);
    fadeThroughWhite();
    logLevelEvent("GAME_LEVEL_COMPLETED", "reason", "restart", true);
    // A restart leaves a replay and a recording alike.
    isHintReplay = false;
    clearRecording();
    // The exit code is stored before adInterstitialEvent runs, so whatever follows from that call
    // finds the new state.
    state = code;
    s->setEnabled(true);
    play::playClick();
    adInterstitialEvent();
}

// Takes the ids of the HUD, the pause menu and the result screen alike. The back and menu keys and
// openInternalLink call it too, so each case has to check for itself whether its action applies
// now; a button being hidden is not enough. Unknown ids are ignored.
void GameController::onButtonPressed(int id)
{
    GameScene* s = gameScene;
    switch (id) {
    case GAME_BUTTON_PAUSE:
    case GAME_BUTTON_PAUSE_SILENT:
        // Ignored when the scene already stands still, under a popup for example, or when an exit
        // code has replaced the playing state.
        if (!s->updateable || state != GAME_EXIT_PLAYING)
            return;
        // Sounds stop before the click is played, or the click would be cut off with them.
        if (soundMgr)
            soundMgr->stopAllSounds();
        if (id == GAME_BUTTON_PAUSE)
            play::playClick();
        setPauseEnabled(true);
        return;
    case GAME_BUTTON_RESUME:
        // The keys send a resume whenever the scene is not updating, which is also the case under
        // a popup. Without this test the key would start the level behind that popup.
        if (!isPauseMenuShowing())
            return;
        playMusic();
        play::playClick();
        setPauseEnabled(false);
        s->resumeAfterPause(isHintReplay);
        return;
    case GAME_BUTTON_AUDIO:
        // The music is stopped whichever way the setting went and is not restarted here; the
        // resume button calls playMusic.
        if (soundMgr) {
            soundMgr->toggle(1);
            play::playClick();
            soundMgr->stopMusic();
        }
        return;
    case GAME_BUTTON_RESTART:
        s->cancelDelayedCalls();
        stopGameSounds();
        if (soundMgr && soundMgr->isEnabled(1))
            playMusic();
        // The cleanup above runs in any state, but once an exit code is set a further press does
        // not log or start a second restart.
        if (state == GAME_EXIT_PLAYING)
            restartPath(GAME_EXIT_RESTART);
        return;
    case GAME_BUTTON_RESULT_RESTART:
        restartPath(GAME_EXIT_RESULT_RESTART);
        updateCloudProgress();
        return;
    case GAME_BUTTON_MENU:
        clearRecording();
        isHintReplay = false;
        s->hideCurtains(true);
        switchHintToggleOff();
        // With the result screen up the level is already over, so the break event is kept for
        // leaving in the middle of play.
        if (!resultScreen->visible)
            logLevelEvent("GAME_LEVEL_COMPLETED", "reason", "break", true);
        // The transition and the exit code are both set before deactivate, so that they are in
        // place when this controller gives up the screen.
        fadeThroughWhite();
        state = GAME_EXIT_MENU;
        stopGameSounds();
        // Superpowers are switched off through the scene and not by flipping the button, so the
        // scene takes part in the change.
        if (superpowersButton && superpowersButton->on())
            s->toggleSuperpowers();
        deactivate(true);
        play::playClick();
        updateCloudProgress();
        return;
    case GAME_BUTTON_NEXT: {
        clearRecording();
        isHintReplay = false;
        s->hideCurtains(true);
        switchHintToggleOff();
        updateHintsCounter(false);
        playMusic();
        // On pack 11, level 19 the scene is not enabled again; for other levels it is.
        if (!(getCurrentPack() == 11 && getCurrentLevel() == 19))
            s->setEnabled(true);
        fadeThroughWhite();
        play::playClick();
        adInterstitialEvent();
        updateCloudProgress();
        return;
    }
    case GAME_BUTTON_SKIP:
        // Needed although the button is greyed, because a grey button still delivers its press.
        if (!canSkipLevel())
            return;
        clearRecording();
        isHintReplay = false;
        s->hideCurtains(true);
        switchHintToggleOff();
        updateHintsCounter(false);
        logLevelEvent("GAME_LEVEL_COMPLETED", "reason", "break", true);
        playMusic();
        stopGameSounds();
        // A skip leaves with the same kind of exit code as a finished level, although the event
        // logged above gives "break" as the reason.
        state = GAME_EXIT_LEVEL_DONE;
        deactivate(true);
        play::playClick();
        return;
    case GAME_BUTTON_SUPERPOWERS:
        superpowersPressed();
        return;
    case GAME_BUTTON_RECORD_TOUCHES:
    case GAME_BUTTON_RECORD_ALL:
        recordPressed(id == GAME_BUTTON_RECORD_ALL);
        return;
    case GAME_BUTTON_HINT:
    case GAME_BUTTON_RESULT_HINT:
        hintPressed(id);
        return;
    case GAME_BUTTON_CHALLENGE:
        challengePressed();
        return;
    default:
        return;
    }
}

// The popup is found by name in the view and no pointer to it is kept, so null simply means that
// none is open.
VRLPopup* GameController::getChallengePopup()
{
    View* view = getView(VIEW_GAME);
    return view ? dynamic_cast<VRLPopup*>(view->getChildWithName(ascii(ChallengeStatusPopup::elementName))) : nullptr;
}

// The menu key never dismisses a popup: while an interstitial, the hints offer, the challenge
// popup or the result screen is up, the press is swallowed. Only the cross-promotion is closed by
// it. It returns true on each path, so the key counts as handled.
bool GameController::menuButtonPressed()
{
    View* view = activeView();
    if (view && view->getChildWithName(ascii("interstitial")))
        return true;
    if (BaseElement* promo = view ? view->getChildWithName(ascii("promoView")) : nullptr) {
        GamePromotion::shared()->closeCrossPromoView(promo);
        return true;
    }
    if (view && view->getChildWithName(ascii("hints_popup")))
        return true;
    if (getChallengePopup() || resultScreen->isEnabled())
        return true;
    // A running scene asks for the pause and a standing one for the resume; the guards in
    // onButtonPressed reject the request if it does not fit.
    onButtonPressed(gameScene->updateable ? GAME_BUTTON_PAUSE : GAME_BUTTON_RESUME);
    return true;
}

// Unlike the menu key, back closes what is on top. The order of the tests is the priority:
// challenge popup, cross-promotion, hints offer, result screen, and at last the pause menu. One
// press handles one of them.
bool GameController::backButtonPressed()
{
    View* view = activeView();
    if (VRLPopup* challenge = getChallengePopup()) {
        challenge->hidePopup();
        return true;
    }
    if (BaseElement* promo = view ? view->getChildWithName(ascii("promoView")) : nullptr) {
        GamePromotion::shared()->closeCrossPromoView(promo);
        return true;
    }
    if (VRLPopup* offer = view ? dynamic_cast<VRLPopup*>(view->getChildWithName(ascii("hints_popup"))) : nullptr) {
        play::playClick();
        offer->hidePopup();
        return true;
    }
    // On the result screen back does the same as its menu button, including the exit code and the
    // cloud update.
    if (resultScreen->isEnabled()) {
        onButtonPressed(GAME_BUTTON_MENU);
        return true;
    }
    onButtonPressed(gameScene->updateable ? GAME_BUTTON_PAUSE : GAME_BUTTON_RESUME);
    return true;
}

// Popups are told apart by their names, so a popup without a name is ignored and one with a new
// name needs a branch here if the scene is to run again after it.
void GameController::popupClosed(VRLPopup* popup)
{
    if (!popup || !popup->name)
        return;
    if (popup->name->isEqualToString(ascii(ChallengeStatusPopup::elementName))) {
        updateChallengeButton();
        resumeGame();
    }
    // A plain popup can lie over the pause menu. Closing it there must leave the game paused, so
    // the scene resumes only if the menu is not showing.
    if (popup->name->isEqualToString(ascii("popup")) && !isPauseMenuShowing())
        resumeGame();
    if (popup->name->isEqualToString(ascii("hints_popup"))) {
        resumeGame();
        // The stock may have changed while the offer was open, so both counters are read again,
        // with the pulse.
        updateSpCounter(true);
        updateHintsCounter(true);
    }
}
