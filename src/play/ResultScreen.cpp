/*
 * Shows the result of a finished level: a panel slides in with its buttons and stars, then the
 * bonuses are counted into the score. The elements that stay are built once by
 * initWithButtonDelegate. setTimeBonusesScore has to supply the numbers before the count begins;
 * show resets the count and starts the panel. When the panel's timeline ends, timelineFinished
 * lets update run the count, a state machine on countState and countTimer, and finishCounting
 * starts the closing animations. Presses go to the delegate handed over at the start.
 */
#include "play/ResultScreen.h"

#include <cmath>
#include <cstdio>

#include "framework/Preferences.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/effects/RewardParticles.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/timeline/Track.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/TapTrace.h"
#include "platform/host/Trace.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"
#include "resources/YMapLoader.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"

int ResultScreen::hintPromoResultPanelShowCount = 0;
YString* const ResultScreen::DELAYER_HINT_STARS_ANIMATION = makePermanentString("DELAYER_HINT_STARS_ANIMATION");

namespace {

constexpr int RES_PANEL = 74;
constexpr int RES_UNLOCKED = 75;
constexpr int FONT_NUMBERS = 60;
// In seconds. After a frame of 0.5 s the count has moved by 0.032 s and is 0.468 s behind the
// clock.
constexpr float STEP_CLAMP = 0.032f;

int artQuad(int index)
{
    return Factory::quad(RES_ID_RESULT_SCREEN, index);
}

YString* number(int value)
{
    return YString::createFromStdString(std::to_string(value));
}

// A null root gives null, so lookups can be nested and tested once at the end, as
// updateHintsCounter does.
BaseElement* part(BaseElement* root, const char* name)
{
    return root ? root->getChildWithName(ascii(name)) : nullptr;
}

} // namespace

ResultScreen* ResultScreen::initWithButtonDelegate(ButtonDelegate* delegate)
{
    BaseElement::init();
    // Stored before the buttons are made, since createButtons and createHintPanel pass it on to
    // them.
    buttonDelegate = delegate;
    // Centred on the view, so that the panel's quads land where the art places them.
    anchor = CENTER;
    parentAnchor = CENTER;
    setSize(ScreenSizeMgr::FULL_SCREEN);
    // The screen stays disabled until show enables it.
    setEnabled(false);

    panel = FlashAnimation::createWithRes(RES_PANEL);
    // Without the animation panel stays null; part then finds no "Display 1" either, and the
    // buttons take the fallback branch below.
    if (panel) {
        panel->setToInitialStateOfTimeline(FX_RESULT_SCREEN_PANEL);
        panel->anchor = CENTER;
        panel->parentAnchor = CENTER;
        BaseElement* fold2 = part(panel, "Fold 2");
        BaseElement* fold1 = part(panel, "Fold 1");
        // Both folds move into one container of the panel's size, so that a single attachment
        // stretches them together to the full screen.
        if (fold1 && fold2) {
            BaseElement* folds = BaseElement::create();
            folds->setName(ascii("fold_pannel"));
            folds->setSize(panel->getSize());
            // The extra hold keeps a fold alive between leaving its old parent and joining the new
            // one. It is given back once the container has the fold.
            fold2->retain();
            fold1->retain();
            if (fold2->parent)
                fold2->parent->removeChild(fold2);
            if (fold1->parent)
                fold1->parent->removeChild(fold1);
            folds->addChild(fold2);
            folds->addChild(fold1);
            fold2->release();
            fold1->release();
            ScreenSizeMgr::attach(folds, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
            panel->addChild(folds);
        }
        addChild(panel);
        // This brings the end of the panel's timelines to timelineFinished, without which the
        // count would not start.
        panel->setDelegate(this);
    }
    if (BaseElement* display = part(panel, "Display 1")) {
        createButtons(display);
        Text* pass = Text::createWithFontandString(RES_ID_BIG_FONT, play::tableString(0));
        pass->setName(ascii("passText"));
        pass->setPos(getRelativeQuadOffsetEx(artQuad(21), LEFT | TOP, artQuad(43), CENTER));
        pass->anchor = CENTER;
        pass->parentAnchor = LEFT | TOP;
        display->addChild(pass);
    } else {
        // Without the part the panel would offer no way on: the buttons sit where the part would,
        // over the panel's origin quad.
        std::fprintf(stderr, "result screen: the panel has no part \"Display 1\"; its buttons sit on the screen\n");
        BaseElement* origin = BaseElement::create();
        origin->setName(ascii("buttons"));
        origin->parentAnchor = LEFT | TOP;
        origin->setSize(getQuadSize(artQuad(21)));
        setElementPositionWithQuadOffset(origin, artQuad(21));
        origin->x += ScreenSizeMgr::SCREEN_OFFSET.x;
        origin->y += ScreenSizeMgr::SCREEN_OFFSET.y;
        createButtons(origin);
        addChild(origin);
    }

    dataContainer = BaseElement::create();
    dataContainer->setName(ascii("dataContainer"));
    dataContainer->parentAnchor = LEFT | TOP;
    setElementPositionWithQuadCenter(dataContainer, artQuad(44));
    // The quad gives a place in the art's coordinates, while this element is a child of the
    // full-screen-sized screen, so the screen offset is added. Children of the panel's parts are
    // placed relative to quad 21 and need none.
    dataContainer->x += ScreenSizeMgr::SCREEN_OFFSET.x;
    dataContainer->y += ScreenSizeMgr::SCREEN_OFFSET.y;
    // The label holds to the left edge of the container and the value to the right edge, so the
    // width set by updateWidth decides how far apart they stand.
    labelText = Text::createWithFontandString(RES_ID_SMALL_FONT, ascii(""));
    labelText->anchor = LEFT | VCENTER;
    labelText->parentAnchor = LEFT | VCENTER;
    valueText = Text::createWithFontandString(RES_ID_SMALL_FONT, ascii(""));
    valueText->anchor = RIGHT | VCENTER;
    valueText->parentAnchor = RIGHT | VCENTER;
    dataContainer->addChild(labelText);
    dataContainer->addChild(valueText);
    addChild(dataContainer);

    scoreText = Text::createWithFontandString(FONT_NUMBERS, ascii(""));
    scoreText->setName(ascii("scoreText"));
    scoreText->parentAnchor = LEFT | TOP;
    setElementPositionWithQuadCenter(scoreText, artQuad(42));
    scoreText->x += ScreenSizeMgr::SCREEN_OFFSET.x;
    scoreText->y += ScreenSizeMgr::SCREEN_OFFSET.y;
    addChild(scoreText);

    createHintPanel();
    // Owned by the screen and released in dealloc. show and update use it without a null test, so
    // it has to exist before either runs.
    dispatcher = DelayedDispatcher::alloc()->init();
    createImprovedResult();
    createUnlockedPack();
    updateHintsCounter(false);
    return this;
}

// Places are measured from quad 21, so the element passed in has to start where that quad does;
// the fallback in initWithButtonDelegate builds one that does.
void ResultScreen::createButtons(BaseElement* display)
{
    struct Place {
        int id, icon, reference;
    };
    // A row is the id the delegate receives, the icon's quad and the quad that marks the button's
    // place. The first row gives id 3 the icon of quad 7 at the place of quad 8, and the icon
    // keeps its offset from that quad's centre.
    const Place places[] = {{3, 7, 8}, {2, 5, 6}, {14, 3, 4}};
    for (const Place& s : places) {
        Button* button = Factory::createButtonWithBase(
            351, Factory::quad(351, 0), Factory::quad(351, 1), 0, artQuad(s.icon), s.id, buttonDelegate,
            getRelativeQuadOffsetEx(artQuad(s.reference), CENTER, artQuad(s.icon), CENTER));
        button->setPos(getRelativeQuadOffset(artQuad(21), artQuad(s.reference)));
        button->anchor = CENTER;
        button->parentAnchor = LEFT | TOP;
        display->addChild(button);
    }
}

namespace {

// Keeps the hint panel's slide-in ending where the screen's layout puts the panel.
class SlideInListener : public ScreenSizeMgr::Listener {
public:
    void onScreenSizeChanged(BaseElement* element) override
    {
        Timeline* slide = element->getTimelinesCount() > 0 ? element->getTimeline(0) : nullptr;
        Track* track = slide ? slide->getTrack(TRACK_POSITION) : nullptr;
        if (!track || track->keyFramesCount < 1)
            return;
        // The key frame is copied, changed and written back. Only the end of the slide follows the
        // new layout; the earlier key frames keep the heights they were given in createHintPanel.
        KeyFrame last = track->keyFrames[static_cast<size_t>(track->keyFramesCount - 1)];
        last.value.pos.y = element->y;
        track->setKeyFrameAt(last, track->keyFramesCount - 1);
    }
    void onElementDetached(BaseElement*) override {}
};

} // namespace

// The panel's picture and the smaller button on it both carry id 13, so the delegate gets the same
// press from either. The panel is left disabled here, and show enables it when there is a hint to
// offer.
void ResultScreen::createHintPanel()
{
    BaseElement* hints = BaseElement::create();
    hints->setName(ascii("hintsPanel"));
    setElementPositionWithQuadOffset(hints, artQuad(9));
    // Done before the slide is built, because its key frames are taken from the position the panel
    // has by then.
    ScreenSizeMgr::attach(hints, ATTACH_LEFT | ATTACH_TOP);
    Image* upImage = Image::createWithQuad(artQuad(9));
    Image* downImage = Image::createWithQuad(artQuad(9));
    Button* area = Button::create(upImage, downImage, 13);
    area->delegate = buttonDelegate;
    area->anchor = LEFT | TOP;
    area->parentAnchor = LEFT | TOP;
    // The lower half of the panel does not react.
    area->setTouchIncreaseLeftRightTopBottom(0, 0, 0, -0.5f * upImage->height);
    hints->addChild(area);
    Button* take =
        Factory::createButton(RES_ID_RESULT_SCREEN, artQuad(11), artQuad(12), 13, buttonDelegate, false, 1.0f);
    take->anchor = LEFT | TOP;
    take->parentAnchor = LEFT | TOP;
    take->setPos(getRelativeQuadOffsetEx(artQuad(9), LEFT | TOP, artQuad(11), LEFT | TOP));
    hints->addChild(take);
    Text* counter = Text::createWithFontandString(RES_ID_SMALL_FONT, ascii(""));
    counter->setName(ascii("hintsCounter"));
    counter->anchor = CENTER;
    counter->parentAnchor = LEFT | TOP;
    counter->setAlignment(HCENTER);
    counter->setPos(getRelativeQuadOffsetEx(artQuad(9), LEFT | TOP, artQuad(10), CENTER));
    hints->addChild(counter);
    Text* offer = Text::createWithFontandString(RES_ID_SMALL_FONT, play::tableString(195));
    offer->setName(ascii("hintsText"));
    // The text is fitted to 540 first and then held to a scale of 0.8: a short one that came out
    // at 1.3 goes back to 0.8, a long one at 0.6 stays there.
    offer->scaleToFitWidth(540);
    if (offer->scaleX >= 0.8f)
        offer->setScale(Vector{0.8f, 0.8f});
    offer->anchor = CENTER;
    offer->parentAnchor = LEFT | TOP;
    offer->setAlignment(HCENTER);
    offer->color = RGBAColor{4.0f / 255, 51.0f / 255, 80.0f / 255, 1};
    Vector at = getRelativeQuadOffsetEx(artQuad(9), LEFT | TOP, artQuad(13), CENTER);
    at.x += 30;
    offer->setPos(at);
    hints->addChild(offer);
    const Vector sparklesAt = getRelativeQuadOffsetEx(artQuad(9), LEFT | TOP, artQuad(20), LEFT | TOP);
    // Plays once and stays hidden until playDelayedAnimation shows it. The wing below loops from
    // the moment it is made.
    if (FlashAnimation* sparkles = FlashAnimation::createWithRes(76)) {
        sparkles->setName(ascii("animHintStars"));
        sparkles->anchor = LEFT | TOP;
        sparkles->parentAnchor = LEFT | TOP;
        sparkles->setTimelineLoopType(FX_RESULT_SCREEN_HINT_STARS_HINT_STARS, LOOP_NONE);
        sparkles->visible = false;
        sparkles->setPos(sparklesAt);
        hints->addChild(sparkles);
    }
    if (FlashAnimation* wing = FlashAnimation::createWithRes(77)) {
        wing->anchor = LEFT | TOP;
        wing->parentAnchor = LEFT | TOP;
        wing->setTimelineLoopType(FX_RESULT_SCREEN_HINT_WING_HINT_WING, LOOP_REPLAY);
        wing->playAllTimelines();
        wing->setPos(sparklesAt);
        hints->addChild(wing);
    }
    // Slides in from above the screen's top edge when shown.
    const float drop = 1.5f * take->height;
    Timeline* slide = Timeline::createWithMaxKeyFramesOnTrack(4);
    slide->addKeyFrame(makePositionKeyFrame(0, TRANSITION_IMMEDIATE, Vector{hints->x, hints->y - drop}));
    slide->addKeyFrame(makePositionKeyFrame(0.1f, TRANSITION_LINEAR, Vector{hints->x, hints->y - drop}));
    slide->addKeyFrame(makePositionKeyFrame(0.8f, TRANSITION_EASE_OUT, Vector{hints->x, hints->y}));
    hints->addTimelinewithID(slide, 0);
    // The listener keeps no state: one serves every panel, whenever (or whether) they are freed.
    static SlideInListener slideIn;
    ScreenSizeMgr::attach(hints, &slideIn);
    // Without an offer the panel stays disabled.
    hints->setEnabled(false);
    addChild(hints);
}

// Makes a second copy of the panel's animation, resting in the first pose of its "improved"
// timeline until finishCounting plays it. When it cannot be made the screen works without it,
// since the later uses look it up by name and test the result.
void ResultScreen::createImprovedResult()
{
    FlashAnimation* improved = FlashAnimation::createWithRes(RES_PANEL);
    if (!improved)
        return;
    improved->setName(ascii("improvedResult"));
    improved->setToInitialStateOfTimeline(FX_RESULT_SCREEN_IMPROVED);
    addChild(improved);
    if (BaseElement* layer = part(improved, "Layer 2")) {
        Text* text = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, play::tableString(29), LEFT, -1);
        text->anchor = LEFT | VCENTER;
        text->parentAnchor = LEFT | TOP;
        text->setPos(getRelativeQuadOffsetEx(artQuad(22), LEFT | TOP, artQuad(41), LEFT | VCENTER));
        text->scaleToFitRect(getQuadSize(artQuad(41)));
        layer->addChild(text);
    }
}

// Follows the same scheme as createImprovedResult: resting at the start of its fly-in, rewound by
// show, played by finishCounting and optional throughout.
void ResultScreen::createUnlockedPack()
{
    FlashAnimation* unlocked = FlashAnimation::createWithRes(RES_UNLOCKED);
    if (!unlocked)
        return;
    unlocked->setName(ascii("unlockedPack"));
    unlocked->setTimelineLoopType(FX_RESULT_SCREEN_UNLOCKED_IDLE, LOOP_REPLAY);
    unlocked->setToInitialStateOfTimeline(FX_RESULT_SCREEN_UNLOCKED_FLY_IN);
    addChild(unlocked);
    if (BaseElement* lamp = part(unlocked, "lamp")) {
        // Keeps the colour changes of the lamp off the text that is added to it.
        lamp->passColorToChildren = false;
        Text* text = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, play::tableString(31), LEFT, -1);
        text->anchor = LEFT | VCENTER;
        text->parentAnchor = LEFT | TOP;
        text->setPos(getRelativeQuadOffsetEx(artQuad(2), LEFT | TOP, artQuad(40), LEFT | VCENTER));
        text->scaleToFitRect(getQuadSize(artQuad(40)));
        lamp->addChild(text);
    }
}

// The hint panel is found by name among the children, so it has to be detached from the screen
// size manager before the base class takes the children down.
void ResultScreen::dealloc()
{
    releaseAndClear(dispatcher);
    if (BaseElement* hints = part(this, "hintsPanel"))
        ScreenSizeMgr::detach(hints);
    BaseElement::dealloc();
}

// To be called before the first counting step, which copies the time and the star bonus. A time
// that is not finite counts as zero. The score is given separately and shown exactly at the end of
// the count, whatever the bonuses add up to.
void ResultScreen::setTimeBonusesScore(float time, int bonusForTime, int bonusForStars, int score)
{
    levelTime = std::isfinite(time) ? time : 0.0f;
    timeBonus = static_cast<float>(bonusForTime);
    starBonus = static_cast<float>(bonusForStars);
    finalScore = score;
}

// Runs on the container: after the delay the star's animation and sound start, and 0.3 s later the
// sparkles. The callbacks hold the star by plain pointer, so it has to live as long as the
// container's timeline; show makes it a child of the container or the container itself.
void ResultScreen::createCollectingTimeline(BaseElement* container, FlashAnimation* star, int sceneIndex, float delay,
                                            int index)
{
    Timeline* collect = Timeline::createWithMaxKeyFramesOnTrack(3);
    collect->addKeyFrame(makeCallbackKeyFrame(0, TRANSITION_IMMEDIATE, 0, nullptr, nullptr));
    collect->addKeyFrame(makeCallbackKeyFrame(delay, TRANSITION_IMMEDIATE, 0, nullptr, [star, sceneIndex, index](float) {
        star->playTimeline(sceneIndex);
        // Indexes 0 to 2 are the ordinary stars with sounds 109 to 111; the blue star passes 3 and
        // gets 112.
        if (soundMgr)
            soundMgr->play(109 + index, 0, 1.0f);
    }));
    collect->addKeyFrame(makeCallbackKeyFrame(0.3f, TRANSITION_IMMEDIATE, 0, nullptr, [star, index](float) {
        StarParticles* sparkles = StarParticles::alloc();
        // True for the three ordinary stars, false for the blue one.
        sparkles->initWithParam(index < 3);
        sparkles->x = star->drawX - star->x;
        sparkles->y = star->drawY - star->y;
        star->addChild(sparkles);
        sparkles->startSystem(15);
        // Gives back the hold from alloc; from here on the star keeps the sparkles.
        sparkles->release();
    }));
    container->addAndPlayTimeline(collect);
}

// Can be called again on the same screen: the old stars are removed, the closing animations
// rewound and the count reset. The scene is kept by plain pointer and cleared when the panel has
// slid in, so it has to live until then. The unnamed flag is ignored. resultImproved and
// packUnlocked are not reset here.
void ResultScreen::show(bool withSuperpowers, int stars, bool blueStar, bool, GameScene* levelScene, bool byHint)
{
    superpowersUsed = withSuperpowers;
    scene = levelScene;
    hintReplay = byHint;
    countingStarted = false;

    if (BaseElement* display = part(panel, "Display 2")) {
        display->passTransformationsToChildren = false;
        // Stars of an earlier result would otherwise stay under the new ones.
        if (BaseElement* old = part(display, "starsContainer"))
            display->removeChild(old);
        BaseElement* starsContainer = BaseElement::create();
        starsContainer->setName(ascii("starsContainer"));
        starsContainer->anchor = LEFT | TOP;
        starsContainer->parentAnchor = LEFT | TOP;
        starsContainer->setSize(display->getSize());
        starsContainer->excludeFromRecursion = true;
        // The first star waits for the panel to finish sliding in. With a slide of 1 s, three
        // stars start at 1.0, 1.4 and 1.8 s, and a blue one at 2.2 s.
        float delay = panel->getTimeline(FX_RESULT_SCREEN_PANEL) ? panel->getTimeline(FX_RESULT_SCREEN_PANEL)->getLength() : 0;
        for (int i = 0; i < 3; ++i) {
            FlashAnimation* star = FlashAnimation::createWithRes(RES_PANEL);
            if (!star)
                break;
            star->setToInitialStateOfTimeline(FX_RESULT_SCREEN_STAR);
            star->anchor = LEFT | TOP;
            star->parentAnchor = LEFT | TOP;
            // With a blue star the three stand at quads 30 to 32 and leave quad 33 to it; without
            // one they use quads 37 to 39.
            star->setPos(getRelativeQuadOffset(artQuad(21), artQuad((blueStar ? 30 : 37) + i)));
            // A star that was not earned is added all the same, but has no timeline and rests in
            // its first pose.
            if (i < stars) {
                createCollectingTimeline(starsContainer, star, FX_RESULT_SCREEN_STAR, delay, i);
                delay += 0.4f;
            }
            starsContainer->addChild(star);
        }
        if (blueStar) {
            if (FlashAnimation* blue = FlashAnimation::createWithRes(RES_PANEL)) {
                blue->setToInitialStateOfTimeline(FX_RESULT_SCREEN_STAR_BLUE);
                blue->anchor = LEFT | TOP;
                blue->parentAnchor = LEFT | TOP;
                blue->setPos(getRelativeQuadOffset(artQuad(21), artQuad(33)));
                // The blue star is its own container, so the timeline runs on the star it
                // animates.
                createCollectingTimeline(blue, blue, FX_RESULT_SCREEN_STAR_BLUE, delay, 3);
                starsContainer->addChild(blue);
            }
        }
        display->addChild(starsContainer);
        if (Text* pass = dynamic_cast<Text*>(part(this, "passText")))
            pass->setString(play::tableString(stars < 0 ? 0 : stars > 3 ? 3 : stars));

        // The hint offer, for a level never won with three stars that has a solution to offer.
        if (BaseElement* hints = part(this, "hintsPanel")) {
            int pack = 0, level = 0;
            if (scene)
                scene->currentPackAndLevel(pack, level);
            MainPreferences* preferences = MainPreferences::shared();
            const int best = preferences ? preferences->getLevelBestStars(pack, level) : 0;
            const bool offer = stars <= 2 && best <= 2 && levelHasRecordedSolution(pack, level);
            hints->setEnabled(offer);
            if (offer) {
                hints->playAllTimelines();
                // An earlier show may have left the sparkles visible. They return after 0.6 s,
                // while the panel's slide still has 0.3 s to go.
                if (BaseElement* sparkle = part(hints, "animHintStars"))
                    sparkle->visible = false;
                // The dispatcher keeps no hold on its parameter: the name is one that lives on.
                dispatcher->callObjectSelectorParamafterDelay(this, playDelayedAnimation,
                                                              DELAYER_HINT_STARS_ANIMATION, 0.6f);
                noteHintPanelShown();
            }
        }
    }

    // The count starts over at its setup state, but update does not enter it until countingStarted
    // is set. The texts are made fully clear because they may still hold the previous result.
    countState = -1;
    const RGBAColor clear{0, 0, 0, 0};
    scoreText->color = clear;
    labelText->color = clear;
    valueText->color = clear;
    if (FlashAnimation* improved = dynamic_cast<FlashAnimation*>(part(this, "improvedResult")))
        improved->setToInitialStateOfTimeline(FX_RESULT_SCREEN_IMPROVED);
    if (FlashAnimation* unlocked = dynamic_cast<FlashAnimation*>(part(this, "unlockedPack")))
        unlocked->setToInitialStateOfTimeline(FX_RESULT_SCREEN_UNLOCKED_FLY_IN);

    if (panel)
        panel->playTimeline(FX_RESULT_SCREEN_PANEL);
    else
        countingStarted = true; // nothing to slide in: count at once
    setEnabled(true);
    if (soundMgr)
        soundMgr->play(113, 0, 1.0f);
}

// Hears the timelines of the panel. The level's scene is cleared when the first timeline ends and
// then forgotten, so a later end does not clear it twice.
void ResultScreen::timelineFinished(Timeline* timeline)
{
    if (!panel || timeline->element != panel)
        return;
    if (panel->getTimeline(0) == timeline && scene) {
        scene->clearScene();
        scene = nullptr;
    }
    // Slid in: its buttons are where a finger finds them.
    if (!countingStarted)
        platform::trace::line("view result" + taptrace::buttons(this));
    countingStarted = true;
}

// Rounds to whole seconds and does not fold minutes into hours: 83.6 gives "1:24" and 3725 gives
// "62:05". The limits are applied before the cast, because a double outside the range of int has
// no defined result there.
std::string ResultScreen::formatTime(float seconds)
{
    const double whole = std::isfinite(seconds) ? std::round(static_cast<double>(seconds)) : 0.0;
    const int total = whole > 1e8 ? 100000000 : whole < 0 ? 0 : static_cast<int>(whole);
    const int minutes = total / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", minutes, total - 60 * minutes);
    return text;
}

// Colour and alpha get the same factor, so 0 matches the clear colour set by show and 1 is full
// white.
void ResultScreen::setColumnsAlpha(float a)
{
    labelText->color = RGBAColor{a, a, a, a};
    valueText->color = RGBAColor{a, a, a, a};
}

// Call it after changing either text. A label 200 wide with a value makes the container 310 wide,
// and the value ends at its right edge; a value 60 wide then stands 50 from the label. An empty
// value adds nothing, so the label has the container to itself.
void ResultScreen::updateWidth()
{
    dataContainer->width = labelText->width + (valueText->width > 1 ? 110.0f : 0.0f);
    dataContainer->height = std::fmax(labelText->height, valueText->height);
}

void ResultScreen::setValue(int value)
{
    shownValue = value;
    valueText->setString(number(value));
}

void ResultScreen::setScore(int value)
{
    shownScore = value;
    scoreText->setString(number(value));
}

// State 10 lies outside the range update handles, so the count stops here. The improved-result
// animation is left to a full count, while an unlocked pack is shown after the short endings too.
void ResultScreen::finishCounting(bool withImproved)
{
    countState = 10;
    if (withImproved && resultImproved)
        if (FlashAnimation* improved = dynamic_cast<FlashAnimation*>(part(this, "improvedResult")))
            improved->playTimeline(FX_RESULT_SCREEN_IMPROVED);
    if (packUnlocked)
        if (FlashAnimation* unlocked = dynamic_cast<FlashAnimation*>(part(this, "unlockedPack")))
            unlocked->playTimeline(FX_RESULT_SCREEN_UNLOCKED_FLY_IN);
}

void ResultScreen::update(float dt)
{
    // A long (or broken) frame counts for one short step: no state is ever skipped.
    if (!(dt <= STEP_CLAMP))
        dt = std::isnan(dt) ? 0.0f : STEP_CLAMP;
    // A negative step would push countTimer up again.
    if (dt < 0)
        dt = 0;
    BaseElement::update(dt);
    // Comes before the test of countingStarted, because the sparkles of the hint panel are due
    // while the result panel may still be sliding in.
    dispatcher->update(dt);
    if (!countingStarted)
        return;
    // True in the one frame in which the timer runs out. The timer stops at exactly 0, so the
    // formulas below end on their final values, and the rest of the frame's time is dropped.
    bool reached = false;
    if (countTimer > 0) {
        countTimer = std::fmax(0.0f, countTimer - dt);
        reached = countTimer == 0;
    }
    if (countState < -1 || countState > 9)
        return;
    // Runs down from the length of the state to 0, so the fades in use 1 - t / 0.2 and the fades
    // out t / 0.2.
    const float t = countTimer;
    switch (countState) {
    // Prepares the first texts while they are still clear, and passes on without waiting.
    case -1:
        shownTime = levelTime;
        setScore(0);
        labelText->setString(play::tableString(9));
        setValue(static_cast<int>(starBonus));
        updateWidth();
        // A hint's replay takes precedence over superpowers. Both skip state 1, the one place that
        // makes the score visible, so the score stays hidden for them.
        countState = hintReplay ? 9 : superpowersUsed ? 8 : 1;
        countTimer = 0.2f;
        return;
    // The divisor has to equal the time set on entry, here 0.2 s: with 0.05 s left the texts are
    // at 0.75. The other fades depend on this in the same way.
    case 1: {
        const float a = 1 - t / 0.2f;
        setColumnsAlpha(a);
        scoreText->color = RGBAColor{a, a, a, a};
        if (reached) {
            countState = 2;
            countTimer = 1.0f;
        }
        return;
    }
    // This state lasts exactly 1 s, so t serves directly as the share still to be moved. With a
    // star bonus of 3000 and t at 0.25, the value shows 750 and the score 2250. Another length
    // would need a division here.
    case 2:
        setValue(static_cast<int>(starBonus * t));
        setScore(static_cast<int>((1 - t) * starBonus));
        updateWidth();
        if (reached) {
            countState = 3;
            countTimer = 0.2f;
        }
        return;
    case 3:
        setColumnsAlpha(t / 0.2f);
        if (reached) {
            countState = 4;
            countTimer = 0.2f;
            // The texts are changed in the frame in which the old ones have faded out, so the swap
            // is not seen.
            labelText->setString(play::tableString(8));
            valueText->setString(YString::createFromStdString(formatTime(shownTime)));
            updateWidth();
        }
        return;
    case 4:
        setColumnsAlpha(1 - t / 0.2f);
        if (reached) {
            countState = 5;
            countTimer = 1.0f;
        }
        return;
    // Again 1 s long. With a time of 40 s, a star bonus of 3000 and a time bonus of 2000, t at 0.5
    // shows "0:20" and a score of 4000.
    case 5:
        shownTime = levelTime * t;
        setScore(static_cast<int>(starBonus + (1 - t) * timeBonus));
        valueText->setString(YString::createFromStdString(formatTime(shownTime)));
        if (reached) {
            countState = 6;
            countTimer = 0.2f;
            // Replaces the sum of the bonuses with the score handed in, so the number that stays
            // is the given one.
            setScore(finalScore);
        }
        return;
    case 6:
        setColumnsAlpha(t / 0.2f);
        if (reached) {
            countState = 7;
            countTimer = 0.2f;
            labelText->setString(play::tableString(10));
            // The last label has no value. It is emptied before updateWidth, which then takes the
            // label's width alone.
            valueText->setString(ascii(""));
            updateWidth();
        }
        return;
    case 7:
        setColumnsAlpha(1 - t / 0.2f);
        if (reached)
            finishCounting(true);
        return;
    // The two short endings differ in their text only: string 4 for a hint's replay, string 13 for
    // superpowers. The label is fitted to the width of quad 44 because it stands there alone.
    case 8:
    case 9:
        labelText->setString(play::tableString(countState == 9 ? 4 : 13));
        labelText->scaleToFitWidth(getQuadSize(artQuad(44)).x);
        valueText->setString(ascii(""));
        updateWidth();
        setColumnsAlpha(1 - t / 0.2f);
        if (reached)
            finishCounting(false);
        return;
    default:
        return;
    }
}

// Does nothing when the panel or its counter is absent. Without preferences the stock counts as
// empty.
void ResultScreen::updateHintsCounter(bool animate)
{
    Text* counter = dynamic_cast<Text*>(part(part(this, "hintsPanel"), "hintsCounter"));
    if (!counter)
        return;
    MainPreferences* preferences = MainPreferences::shared();
    const int count = preferences ? preferences->getHintsCount() : 0;
    // An empty stock shows no number at all instead of a zero, and is not animated.
    counter->setString(count >= 1 ? number(count) : ascii(""));
    // Longer numbers are drawn smaller to fit the same spot: 99 at 0.7, 100 at 0.6 and 1000 at
    // 0.42.
    const float scale = count < 1 ? 0.7f : count < 100 ? 0.7f : count < 1000 ? 0.6f : 0.42f;
    counter->setScale(Vector{scale, scale});
    if (animate && count >= 1)
        Factory::animateTextChange(counter);
}

// The run's count is static, so it goes on across screens and rises even without preferences. Both
// counts are raised before the event is built, so the numbers sent include this showing.
void ResultScreen::noteHintPanelShown()
{
    ++hintPromoResultPanelShowCount;
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return;
    preferences->incrementHintPanelShowedCount();
    YDictionary* params = YDictionary::create();
    params->setObjectforKey(preferences->getLastPlayedLevelString(), ascii("level"));
    params->setObjectforKey(YNumber::numberWithInt64(hintPromoResultPanelShowCount), ascii("times_session"));
    params->setObjectforKey(YNumber::numberWithInt64(preferences->getHintPanelShowedCount()), ascii("times"));
    EventLogger::shared()->logEventWithParams(ascii("CUSTOM_HINTPROMORESULT_SHOWN"), params, 7);
}

// More than a question: when the answer is true, the next pack has been unlocked and the event
// sent, so call it at the point where the unlocking should happen.
bool ResultScreen::shouldShowUnlockedPack(YMapLoader* levels)
{
    MainPreferences* preferences = MainPreferences::shared();
    // A map from the picker records nothing, so it opens nothing either.
    if (!levels || levels->isManualMode() || !preferences)
        return false;
    const int next = levels->getCurrentPack() + 1;
    // The range is tested first, so the preferences are not asked about a pack that does not
    // exist; after the last pack the answer is false.
    if (next < 0 || next >= MainPreferences::PACKS_COUNT || preferences->getPackStatus(next) != PACK_LOCKED ||
        !preferences->isPackShouldBeUnlocked(next))
        return false;
    preferences->unlockPack(next, 1);
    YDictionary* params = YDictionary::create();
    params->setObjectforKey(YString::createWithAscii("stars", -1), YString::createWithAscii("method", -1));
    // The event counts packs from one: after pack index 4 the unlocked index is 5 and the event
    // says 6.
    params->setObjectforKey(YNumber::numberWithInt64(next + 1), YString::createWithAscii("pack", -1));
    EventLogger::shared()->logEventWithParams(YString::createWithAscii("MAP_PACK_UNLOCKED", -1), params, 2);
    return true;
}

// The delayed call made by show. The target comes as a plain pointer and has to be the
// ResultScreen passed there, since the cast cannot check it. The name is compared by its text, and
// another name is ignored.
void ResultScreen::playDelayedAnimation(void* target, YObject* name)
{
    ResultScreen* screen = static_cast<ResultScreen*>(target);
    YString* text = dynamic_cast<YString*>(name);
    if (!screen || !text || !text->isEqualToString(DELAYER_HINT_STARS_ANIMATION))
        return;
    if (BaseElement* stars = part(part(screen, "hintsPanel"), "animHintStars")) {
        stars->visible = true;
        // Stopped first, so that a run left over from an earlier show does not carry on into this
        // one.
        stars->stopAllTimelines();
        stars->playAllTimelines();
    }
}
