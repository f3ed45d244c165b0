// GameScene: the superpower tutorial of a level. The first time a map with the tutorial's picture
// loads, the player gets three superpowers once per install, the field goes dark but for a hole
// at the superpower button, and a finger taps the button until the player presses it; the level
// stays locked until superpowers are on.
#include <memory>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "game/elements/Tutorials.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/timeline/Timeline.h"
#include "progress/MainPreferences.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneIds.h"

using namespace sceneres;

namespace {

const RGBAColor CLEAR_WHITE{1, 1, 1, 0};
const RGBAColor CLEAR_BLACK{0, 0, 0, 0};
const RGBAColor WHITE{1, 1, 1, 1};

// The one-time gift of the tutorial, a bit of the grants already made.
constexpr int TUTORIAL_GIFT = 2;
constexpr int GIFT_SUPERPOWERS = 3;
const Vector HOLE{60, 30};
// Where the finger stands below the button, from the physical screen's top-left corner.
const Vector FINGER_AT{110, 110};
constexpr float FINGER_TURN = 20;
constexpr float FINGER_SCALE = 0.6f;
constexpr float TAP = -20;
constexpr int FINGER_TIMELINE = 1;
constexpr int SUPERPOWER_TUTORIAL = 4;
constexpr int FINGER_PICTURE = 9;

YString* tutorialShownKey()
{
    return YString::createWithAscii("PREFS_SUPERPOWERS_TUTORIAL_SHOWN", -1);
}

// One tapping cycle: the finger fades in after 1.5 s, taps in two groups of three, fades out.
Timeline* fingerCycle(unsigned repeats)
{
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(15);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_WHITE));
    t->addKeyFrame(makeColorKeyFrame(1.5f, TRANSITION_LINEAR, CLEAR_WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(4.5f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, CLEAR_WHITE));

    const Vector rest{0, 0};
    const Vector up{0, TAP};
    t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, rest));
    t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_LINEAR, rest));
    const float taps[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (size_t i = 0; i < sizeof taps / sizeof taps[0]; i++)
        t->addKeyFrame(makePositionKeyFrame(taps[i], TRANSITION_EASE_IN_OUT, i % 2 == 0 ? up : rest));
    t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_LINEAR, rest));

    t->setTimelineLoopType(LOOP_REPLAY);
    if (repeats != 0)
        t->loopsCount = static_cast<int32_t>(repeats);
    return t;
}

// A retained reference that lets go with its last copy.
std::shared_ptr<TutorialImage> holdImage(TutorialImage* image)
{
    image->retain();
    return std::shared_ptr<TutorialImage>(image, [](TutorialImage* i) { i->release(); });
}

} // namespace

void GameScene::startSuperPowerTutorial(TutorialImage* image)
{
    if (!image || (prefs && prefs->getBooleanForKey(tutorialShownKey())))
        return;
    MainPreferences* preferences = MainPreferences::shared();
    if (preferences && !preferences->getStuckSP(TUTORIAL_GIFT)) {
        preferences->setStuckSP(TUTORIAL_GIFT);
        preferences->alterSPCount(GIFT_SUPERPOWERS);
        if (gameController)
            gameController->updateSpCounter(true);
    }
    spTutorialActive = true;
    releaseAndClear(spTutorialBlackout);
    spTutorialBlackout = BlackoutElement::createWithPosition(HOLE);
    spTutorialBlackout->retain();
    animateSuperPowerTutorial(image, 0);
}

void GameScene::animateSuperPowerTutorial(TutorialImage* image, unsigned repeats) const
{
    if (!image)
        return;
    BaseElement* button = gameController ? gameController->getSuperpowerButton() : nullptr;
    if (button)
        calculateTopLeftRecursively(button);

    image->x = 0;
    image->y = 0;
    image->rotationCenterX = -image->width / 2;
    image->rotationCenterY = -image->height / 2;
    image->rotation = FINGER_TURN;
    image->scaleX = image->scaleY = FINGER_SCALE;
    image->anchor = LEFT | TOP;
    image->parentAnchor = LEFT | TOP;
    image->addTimelinewithID(fingerCycle(repeats), FINGER_TIMELINE);
    image->playTimeline(FINGER_TIMELINE);

    BaseElement* holder = BaseElement::create();
    holder->x = FINGER_AT.x;
    holder->y = FINGER_AT.y;
    holder->anchor = LEFT | TOP;
    holder->parentAnchor = LEFT | TOP;
    holder->addChild(image);
    ScreenSizeMgr::attach(holder, LEFT | TOP);
    tutorials_.tutorialImages()->addObject(holder);

    GameScreenDelegate* controller = gameController;
    if (!controller)
        return;
    controller->playSPButtonTutorial();
    // The press handler keeps its own hold on the finger: a press that comes after the level was
    // cleared or reloaded finds it alive, just no longer shown. It reaches the controller, not
    // the scene, so it outlives neither.
    std::shared_ptr<TutorialImage> finger = holdImage(image);
    controller->superPowersActivateHandler = [finger, controller] {
        finger->stopTimeline(FINGER_TIMELINE);
        finger->removeTimeline(FINGER_TIMELINE);
        finger->color = CLEAR_WHITE;
        // Last: this replaces the running handler, and with it what it holds.
        controller->superPowersActivateHandler = [] {};
    };
}

void GameScene::showSPFingerAnim()
{
    int pack = 0;
    int level = 0;
    currentPackAndLevel(pack, level);
    TutorialImage* image = TutorialImage::createWithQuad(QUAD(SET_IMG_TUTORIAL_SIGNS, FINGER_PICTURE));
    image->color = CLEAR_WHITE;
    image->x = 120;
    image->y = 180;
    image->special = SUPERPOWER_TUTORIAL;

    Timeline* fade = Timeline::createWithMaxKeyFramesOnTrack(5);
    fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_BLACK));
    fade->addKeyFrame(makeColorKeyFrame(level == 0 && firstMapLoad ? 1.7f : 0.5f, TRANSITION_LINEAR, CLEAR_BLACK));
    fade->addKeyFrame(makeColorKeyFrame(1.0f, TRANSITION_LINEAR, WHITE));
    fade->addKeyFrame(makeColorKeyFrame(pack == 0 && level == 0 ? 10.0f : 5.2f, TRANSITION_LINEAR, WHITE));
    fade->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, CLEAR_BLACK));
    image->addTimelinewithID(fade, 0);

    animateSuperPowerTutorial(image, 1);
}
