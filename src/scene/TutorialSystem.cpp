/*
 * Turns the map's tutorial objects into fading texts and pictures, and runs the lesson of the
 * powers. Loading gives each element a fade as timeline 0; special 0 plays it at once, while 1 and
 * 2 wait until a lifted candy or a stop of time matches `designSpecial` and `showTutorialsOf`
 * plays it. Pointers and the finger go to the front list and run timeline 1 instead.
 * `tutorialActive_` is the lesson's lock, told to the scene through its events and cleared when
 * the lesson is learned or the tutorial is cleared. `makeLists` must come before loading, since
 * the loaders add straight to the lists.
 */
#include "scene/TutorialSystem.h"

#include <memory>

#include "framework/ApplicationSettings.h"
#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/elements/Candy.h"
#include "game/elements/Tutorials.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/Application.h"
#include "graphics/element/BlackoutElement.h"
#include "graphics/text/FontGeneric.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"
#include "progress/MainPreferences.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using scenekit::CLEAR_BLACK;
using scenekit::CLEAR_WHITE;
using scenekit::drawAll;
using scenekit::each;
using scenekit::floatPosition;
using scenekit::placeAt;
using scenekit::remakeList;
using scenekit::syncAll;
using scenekit::WHITE;

namespace {

const RGBAColor BLACK{0, 0, 0, 1};

// The wait before a tutorial of the very first level shown, while the creature appears.
constexpr float FIRST_LEVEL_WAIT = 4.5f;
// The pointer's sweep across the screen.
constexpr float SWIPE_FIRST = 230;
// Both distances count from the picture's own x, so the second is the whole length of the sweep.
constexpr float SWIPE_SECOND = 490;

// Values of a map object's `special`. The number doubles as a trigger: an element with 2 has no
// lead-in and waits for `showTutorialsOf(2)`, while 1, the candy's trigger, has no name here and
// keeps the ordinary lead-in.
enum {
    TUTORIAL_AT_LOAD = 0,
    TUTORIAL_NO_LEAD_IN = 2,
    TUTORIAL_SWIPE = 3,
    TUTORIAL_SUPERPOWER = 4,
    TUTORIAL_POINTER = 5,
};

// The fade in, hold and fade out of a tutorial, in `colour`: [the first level's wait,] the lead-in,
// 1 s to `colour`, the hold, 0.5 s out.
Timeline* tutorialFade(RGBAColor clear, RGBAColor colour, bool firstLevelWait, float leadIn, float hold)
{
    // Key times count from the key before. On the first level a text shown at load stays clear for
    // 4.5 + 1.7 s, is full at 7.2 s, holds 10 s until 17.2 s and is gone at 17.7 s. With the wait
    // there are six keys, which fills the track.
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(6);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, clear));
    if (firstLevelWait)
        t->addKeyFrame(makeColorKeyFrame(FIRST_LEVEL_WAIT, TRANSITION_LINEAR, clear));
    t->addKeyFrame(makeColorKeyFrame(leadIn, TRANSITION_LINEAR, clear));
    t->addKeyFrame(makeColorKeyFrame(1.0f, TRANSITION_LINEAR, colour));
    t->addKeyFrame(makeColorKeyFrame(hold, TRANSITION_LINEAR, colour));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, clear));
    return t;
}

// A tutorial text or picture gets its fade as timeline 0, played at once when it shows at load.
void addTutorialFade(BaseElement* e, RGBAColor colour, int special, bool firstLevel, float hold)
{
    const float leadIn = special == TUTORIAL_NO_LEAD_IN ? 0 : firstLevel ? 1.7f : 0.5f;
    // A triggered element gets no first-level wait, because its timeline starts at the trigger and
    // not at load.
    e->addTimelinewithID(tutorialFade(CLEAR_BLACK, colour, firstLevel && special == TUTORIAL_AT_LOAD, leadIn, hold), 0);
    if (special == TUTORIAL_AT_LOAD)
        e->playTimeline(0);
}

// One showing of a pointer hint: 2.2 s unseen, 0.3 s in, 1.5 s shown, 0.5 s out.
void addPointerShowing(Timeline* t, bool fromStart)
{
    // The first showing takes 4.5 s in all; a later one starts clear at once and takes 2.3 s. The
    // swipe's position keys are timed to the same sums.
    if (fromStart)
        t->addKeyFrame(makeColorKeyFrame(2.2f, TRANSITION_LINEAR, CLEAR_WHITE));
    else
        t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.3f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(1.0f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, CLEAR_WHITE));
}

// A pointer hint's timeline: unseen from the start (and through the first level's wait), then
// its first showing.
Timeline* pointerTimeline(int keyFrames, bool firstLevel)
{
    // The capacity must cover the longest track: one key at the start, one for the wait and five
    // for each showing, so 7 of 8 for a pointer and 12 of 14 for a swipe.
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(keyFrames);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_WHITE));
    if (firstLevel)
        t->addKeyFrame(makeColorKeyFrame(FIRST_LEVEL_WAIT, TRANSITION_LINEAR, CLEAR_WHITE));
    addPointerShowing(t, true);
    return t;
}

// Trigger 1: a candy held aloft beyond this x and above this y.
constexpr float TUTORIAL_TRIGGER_X = 400;
// y grows downward, so a candy above this line has the smaller y.
constexpr float TUTORIAL_TRIGGER_Y = 250;
constexpr int TRIGGER_CANDY_RISES = 1;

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
// Counted from 0, so this is the same picture as `tutorial10`.
constexpr int FINGER_PICTURE = 9;

YString* tutorialShownKey()
{
    return YString::createWithAscii("PREFS_SUPERPOWERS_TUTORIAL_SHOWN", -1);
}

// One tapping cycle: the finger fades in after 1.5 s, taps in two groups of three, fades out.
Timeline* fingerCycle(unsigned repeats)
{
    // Fifteen is the exact count of position keys: two rests, twelve tap moves and a closing rest.
    // The colour track ends at 7 s and the position track at 0.5 + 6.5 + 0.5 = 7.5 s, so the
    // finger is unseen and at rest when the cycle ends.
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(15);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_WHITE));
    t->addKeyFrame(makeColorKeyFrame(1.5f, TRANSITION_LINEAR, CLEAR_WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(4.5f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, CLEAR_WHITE));

    // Offsets within the holder that `animateSuperPowerTutorial` hangs the finger on, not places
    // on the screen.
    const Vector rest{0, 0};
    const Vector up{0, TAP};
    t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, rest));
    t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_LINEAR, rest));
    // Even entries lift the finger and odd ones bring it back, so the count must stay even for the
    // taps to end at rest. The 1.0 is the third return, from 3 s to 4 s of the cycle; its slower
    // move parts the two groups.
    const float taps[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (size_t i = 0; i < sizeof taps / sizeof taps[0]; i++)
        t->addKeyFrame(makePositionKeyFrame(taps[i], TRANSITION_EASE_IN_OUT, i % 2 == 0 ? up : rest));
    t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_LINEAR, rest));

    t->setTimelineLoopType(LOOP_REPLAY);
    // With 0 the count is left untouched, so no limit is set here.
    if (repeats != 0)
        t->loopsCount = static_cast<int32_t>(repeats);
    return t;
}

// A retained reference that lets go with its last copy.
std::shared_ptr<TutorialImage> holdImage(TutorialImage* image)
{
    // The press handler is a copyable function object, so its copies share this hold: however many
    // there are, the picture is retained once and released once.
    image->retain();
    return std::shared_ptr<TutorialImage>(image, [](TutorialImage* i) { i->release(); });
}

} // namespace

TutorialSystem::TutorialSystem(GameScene& scene) : scene_(scene)
{
    // The listeners keep `this`, so these events must not be raised once this system is gone.
    core(scene).events.lessonHoldsLock.listen([this] { return tutorialActive_; });
    core(scene).events.lessonLearned.listen([this] {
        // Without an active lesson the event must leave the scene's state alone, or it would force
        // play from some other state.
        if (tutorialActive_) {
            core(scene_).sceneState = SceneState::Play;
            tutorialActive_ = false;
        }
    });
    core(scene).events.timeStops.listen([this] {
        // Clearing `designSpecial` afterwards makes this answer once; later stops of time find 0
        // and show nothing.
        if (core(scene_).designSpecial == 2) {
            showTutorialsOf(2);
            core(scene_).designSpecial = 0;
        }
    });
}

void TutorialSystem::makeLists()
{
    remakeList(tutorialTexts_);
    remakeList(backTutorialImages_);
    remakeList(tutorialImages_);
}

void TutorialSystem::releaseLists()
{
    // The blackout is in none of the lists; `clearTutorial` lets it go.
    releaseAndClear(tutorialTexts_);
    releaseAndClear(backTutorialImages_);
    releaseAndClear(tutorialImages_);
}

void TutorialSystem::loadTutorialImage(XMLNode* object, int number)
{
    if (shouldSkipTutorialElement(object))
        return;
    int pack = 0, level = 0;
    scene_.currentPackAndLevel(pack, level);
    // Both must hold for the 4.5 s wait. Level 0 loaded with `firstMapLoad` off skips it and gets
    // the 0.5 s lead-in, but still holds for 10 s, as the hold looks at the level alone.
    const bool firstLevel = level == 0 && core(scene_).firstMapLoad;
    // Pictures are numbered from 1 and quads from 0, so `tutorial03` takes quad 2.
    TutorialImage* image = TutorialImage::createWithQuad(QUAD(SET_IMG_TUTORIAL_SIGNS, number - 1));
    // Clear until a timeline colours it; a picture waiting for its trigger would otherwise show
    // from the load on.
    image->color = CLEAR_WHITE;
    const Vector at = floatPosition(object);
    placeAt(image, at);
    image->rotation = object->floatAttr(ascii("angle"));
    const int special = object->intAttr(ascii("special"));
    image->special = special;
    image->parseMover(object);
    scene_.finishMover(image->mover, object);

    addTutorialFade(image, WHITE, special, firstLevel, level == 0 ? 10.0f : 5.2f);

    switch (special) {
    case TUTORIAL_POINTER: {
        Timeline* t = pointerTimeline(8, firstLevel);
        // The position track just keeps the picture in place, for 5 s against the 4.5 s of the
        // colour track.
        const Vector here{image->x, image->y};
        t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, here));
        if (firstLevel)
            t->addKeyFrame(makePositionKeyFrame(FIRST_LEVEL_WAIT, TRANSITION_LINEAR, here));
        t->addKeyFrame(makePositionKeyFrame(5.0f, TRANSITION_LINEAR, here));
        image->addTimelinewithID(t, 1);
        image->playTimeline(1);
        tutorialImages_->addObject(image);
        break;
    }
    case TUTORIAL_SUPERPOWER:
        // Not added to a list here: the lesson puts the picture in the front list inside a holder,
        // or drops it when the lesson was already shown.
        startSuperPowerTutorial(image);
        break;
    case TUTORIAL_SWIPE: {
        Timeline* t = pointerTimeline(14, firstLevel);
        addPointerShowing(t, false);
        const float x0 = image->x;
        const float y = image->y;
        t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{x0, y}));
        if (firstLevel)
            t->addKeyFrame(makePositionKeyFrame(FIRST_LEVEL_WAIT, TRANSITION_LINEAR, Vector{x0, y}));
        // Matches the first showing: clear for 2.2 s, in place for 0.8 s while it fades in, 1 s of
        // sweep, then 0.5 s at the far end while it fades out. Both tracks reach 4.5 s there, so a
        // time changed in one must be changed in the other.
        t->addKeyFrame(makePositionKeyFrame(2.2f, TRANSITION_LINEAR, Vector{x0, y}));
        t->addKeyFrame(makePositionKeyFrame(0.8f, TRANSITION_LINEAR, Vector{x0, y}));
        // Easing in to 230 and out to 490 joins the two halves into one sweep that speeds up and
        // then slows down.
        t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_IN, Vector{x0 + SWIPE_FIRST, y}));
        t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_OUT, Vector{x0 + SWIPE_SECOND, y}));
        t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_LINEAR, Vector{x0 + SWIPE_SECOND, y}));
        // The jump back takes no time and falls at the moment the colour is clear, so it is not
        // seen. The second pass then lasts 1.0 + 0.5 + 0.5 + 0.3 = 2.3 s, as long as a later
        // showing.
        t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{x0, y}));
        t->addKeyFrame(makePositionKeyFrame(1.0f, TRANSITION_LINEAR, Vector{x0, y}));
        t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_IN, Vector{x0 + SWIPE_FIRST, y}));
        t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_OUT, Vector{x0 + SWIPE_SECOND, y}));
        t->addKeyFrame(makePositionKeyFrame(0.3f, TRANSITION_LINEAR, Vector{x0 + SWIPE_SECOND, y}));
        t->setTimelineLoopType(LOOP_REPLAY);
        t->loopsCount = 1;
        image->addTimelinewithID(t, 1);
        image->playTimeline(1);
        // Replaces the map's `angle`, read above: a swipe picture has the same tilt in every
        // level.
        image->rotation = 10;
        tutorialImages_->addObject(image);
        break;
    }
    default:
        // Shown at load, or on the level's trigger of its number.
        backTutorialImages_->addObject(image);
        break;
    }
}

// ---- the lesson of the player's powers

void TutorialSystem::startSuperPowerTutorial(TutorialImage* image)
{
    // Once the lesson is marked as shown there is no gift, no lock and no finger. Without `prefs`
    // it counts as not yet shown.
    if (!image || (prefs && prefs->getBooleanForKey(tutorialShownKey())))
        return;
    GameScene& s = scene_;
    MainPreferences* preferences = MainPreferences::shared();
    // The gift has a mark of its own, so a lesson that runs again locks the level again but grants
    // nothing more.
    if (preferences && !preferences->getStuckSP(TUTORIAL_GIFT)) {
        preferences->setStuckSP(TUTORIAL_GIFT);
        preferences->alterSPCount(GIFT_SUPERPOWERS);
        if (core(s).gameController)
            core(s).gameController->updateSpCounter(true);
    }
    tutorialActive_ = true;
    // A blackout from an earlier lesson is released before its pointer is overwritten. The new one
    // is retained because this member holds it until `clearTutorial`.
    releaseAndClear(tutorialBlackout_);
    tutorialBlackout_ = BlackoutElement::createWithPosition(HOLE);
    tutorialBlackout_->retain();
    animateSuperPowerTutorial(image, 0);
}

void TutorialSystem::animateSuperPowerTutorial(TutorialImage* image, unsigned repeats) const
{
    if (!image)
        return;
    GameScene& s = scene_;
    if (BaseElement* button = core(s).powersButton())
        calculateTopLeftRecursively(button);

    // The finger's own x and y belong to its tapping track, which writes offsets of 0 and -20. Its
    // place on the screen comes from the holder, so a place set here would be lost.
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

    // The holder, not the picture, joins the front list, which is why that list holds
    // `BaseElement`; the finger is reached through it as its child.
    BaseElement* holder = BaseElement::create();
    holder->x = FINGER_AT.x;
    holder->y = FINGER_AT.y;
    holder->anchor = LEFT | TOP;
    holder->parentAnchor = LEFT | TOP;
    holder->addChild(image);
    ScreenSizeMgr::attach(holder, LEFT | TOP);
    tutorialImages_->addObject(holder);

    GameScreenDelegate* controller = core(s).gameController;
    // Without a controller the finger still taps, but no press handler is set to end it.
    if (!controller)
        return;
    controller->playSPButtonTutorial();
    // The press handler keeps its own hold on the finger: a press that comes after the level was
    // cleared or reloaded finds it alive, just no longer shown. It reaches the controller, not
    // the scene, so it outlives neither.
    std::shared_ptr<TutorialImage> finger = holdImage(image);
    // The timeline goes first, since a running colour track would write over the clear colour. The
    // holder stays in the front list, so the finger is hidden rather than taken out.
    controller->superPowersActivateHandler = [finger, controller] {
        finger->stopTimeline(FINGER_TIMELINE);
        finger->removeTimeline(FINGER_TIMELINE);
        finger->color = CLEAR_WHITE;
        // Last: this replaces the running handler, and with it what it holds.
        controller->superPowersActivateHandler = [] {};
    };
}

void TutorialSystem::showSPFingerAnim()
{
    // Touches neither the lock nor the blackout, so the level is not held while this finger shows.
    GameScene& s = scene_;
    int pack = 0;
    int level = 0;
    s.currentPackAndLevel(pack, level);
    TutorialImage* image = TutorialImage::createWithQuad(QUAD(SET_IMG_TUTORIAL_SIGNS, FINGER_PICTURE));
    image->color = CLEAR_WHITE;
    image->x = 120;
    image->y = 180;
    image->special = TUTORIAL_SUPERPOWER;

    Timeline* fade = Timeline::createWithMaxKeyFramesOnTrack(5);
    fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_BLACK));
    fade->addKeyFrame(makeColorKeyFrame(level == 0 && core(s).firstMapLoad ? 1.7f : 0.5f, TRANSITION_LINEAR, CLEAR_BLACK));
    fade->addKeyFrame(makeColorKeyFrame(1.0f, TRANSITION_LINEAR, WHITE));
    fade->addKeyFrame(makeColorKeyFrame(pack == 0 && level == 0 ? 10.0f : 5.2f, TRANSITION_LINEAR, WHITE));
    fade->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, CLEAR_BLACK));
    image->addTimelinewithID(fade, 0);

    // One cycle, where the lesson's finger goes on until the press.
    animateSuperPowerTutorial(image, 1);
}

void TutorialSystem::loadTutorialText(XMLNode* object)
{
    if (shouldSkipTutorialElement(object))
        return;
    int pack = 0, level = 0;
    scene_.currentPackAndLevel(pack, level);
    const bool firstLevel = level == 0 && core(scene_).firstMapLoad;
    // Without a resource manager, or with a resource of another type, the text is created with a
    // null font.
    YObject* font = resourceMgr ? resourceMgr->getResource(SET_FNT_SMALL_FONT) : nullptr;
    TutorialText* text = TutorialText::createWithFont(dynamic_cast<FontGeneric*>(font));
    const Vector at = floatPosition(object);
    placeAt(text, at);
    const int special = object->intAttr(ascii("special"));
    text->special = special;
    text->setAlignment(HCENTER);
    // The map gives half of the text's width: 150 there becomes 300 here.
    text->setStringandWidth(object->stringAttr(ascii("text")),
                            2.0f * static_cast<float>(object->intAttr(ascii("width"))));
    text->color = CLEAR_BLACK;
    // The hold is 10 s on level 0 as for pictures, but 5 s elsewhere against their 5.2 s.
    addTutorialFade(text, BLACK, special, firstLevel, level == 0 ? 10.0f : 5.0f);
    tutorialTexts_->addObject(text);
}

bool TutorialSystem::shouldSkipTutorialElement(XMLNode* node)
{
    // Whatever is missing means skip: no node, no locale on it, or no settings to compare with.
    // The two strings must be equal as a whole.
    YString* locale = node ? node->stringAttr(ascii("locale")) : nullptr;
    ApplicationSettings* settings = Application::sharedAppSettings();
    YString* interface = settings ? settings->getString(APP_SETTING_LOCALE) : nullptr;
    return !locale || !interface || !locale->isEqualToString(interface);
}

void TutorialSystem::update(float dt)
{
    // Lists not yet made and empty slots are passed over, here and in the two loops below.
    for (int i = 0, n = tutorialTexts_ ? tutorialTexts_->count() : 0; i < n; i++)
        if (TutorialText* t = tutorialTexts_->objectAtIndex(i))
            t->update(dt);
    for (int i = 0, n = backTutorialImages_ ? backTutorialImages_->count() : 0; i < n; i++)
        if (TutorialImage* t = backTutorialImages_->objectAtIndex(i))
            t->update(dt, -1);
    for (int i = 0, n = tutorialImages_ ? tutorialImages_->count() : 0; i < n; i++)
        if (BaseElement* t = tutorialImages_->objectAtIndex(i))
            t->update(dt);
}

// ---- 47

void TutorialSystem::stageTutorialSpecial()
{
    GameScene& s = scene_;
    if (core(s).designSpecial != TRIGGER_CANDY_RISES)
        return;
    for (int k = 0; k <= 6; k++) {
        Candy* c = core(s).candies->objectAtIndex(k);
        ConstraintedPoint* p = s.getCandyMatPoint(k);
        // Both limits are exclusive: a candy aloft at (410, 240) sets the trigger off, one at
        // (400, 240) or (410, 250) does not. The null tests come first, as the position is read
        // through `p`.
        if (!c || !p || !core(s).events.candyAloft(k) || p->pos.x <= TUTORIAL_TRIGGER_X ||
            p->pos.y >= TUTORIAL_TRIGGER_Y)
            continue;
        showTutorialsOf(TRIGGER_CANDY_RISES);
        // Without this the fades would start over on each step while the candy stays in the
        // corner.
        core(s).designSpecial = 0;
        return;
    }
}

void TutorialSystem::showTutorialsOf(int special)
{
    // Timeline 0 is the fade stored by `addTutorialFade`. The front list is not asked, as its
    // pointers start by themselves at load.
    auto show = [special](auto* t) {
        if (t->special == special)
            t->playTimeline(0);
    };
    each(tutorialTexts_, show);
    each(backTutorialImages_, show);
}

void TutorialSystem::clearTutorial()
{
    // Unlike the end of a learned lesson, this leaves the scene's state as it is.
    releaseAndClear(tutorialBlackout_);
    tutorialActive_ = false;
}

// ---- drawing

void TutorialSystem::drawBack()
{
    // Texts go first, so a back picture that overlaps one covers it.
    drawAll(tutorialTexts_);
    drawAll(backTutorialImages_);
}

void TutorialSystem::drawFront()
{
    for (int i = 0; tutorialImages_ && i < tutorialImages_->count(); i++)
        if (BaseElement* t = tutorialImages_->objectAtIndex(i); t && t->visible)
            t->draw();
}

void TutorialSystem::drawBlackout()
{
    // The flag decides: after the lesson is learned the blackout still exists until
    // `clearTutorial`, but it is no longer drawn.
    if (tutorialActive_ && tutorialBlackout_)
        tutorialBlackout_->draw();
}

void TutorialSystem::digestLesson(StateWriter& w) const
{
    // The lock is all that enters the digest here; the fades and pictures are left out of it.
    w.b(tutorialActive_);
}

void TutorialSystem::syncDrawState()
{
    syncAll(backTutorialImages_);
    each(tutorialTexts_, [](TutorialText* t) { calculateTopLeft(t); });
    each(tutorialImages_, [](BaseElement* t) { calculateTopLeft(t); });
}
