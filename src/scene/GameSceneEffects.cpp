// GameScene: the effect elements of the passes: the tutorial pictures and texts with their fades,
// the pause switch's waves, and the superpower flashes made when loading ends.
#include "framework/ResourceLookup.h"
#include "framework/XMLNode.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/text/FontGeneric.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"
#include "game/Mover.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/elements/Candy.h"
#include "game/elements/Laser.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Tutorials.h"
#include "game/elements/Wumpet.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using scenekit::attr;
using scenekit::floatPosition;
using scenekit::intPosition;

namespace {

// Builds tutorial pictures and texts from their map nodes and makes the two superpower flashes.
// Pictures and texts share tutorialFade, which becomes their timeline 0; it starts here for
// special 0, and for other values something else has to play it. Pointer and swipe pictures also
// get a timeline 1 that starts at once, and special decides which list takes a picture. The
// flashes read the creature and candy slots 0 and 1, so those have to be in place first.
const RGBAColor CLEAR_BLACK{0, 0, 0, 0};
const RGBAColor CLEAR_WHITE{1, 1, 1, 0};
const RGBAColor WHITE{1, 1, 1, 1};
const RGBAColor BLACK{0, 0, 0, 1};

// The wait before a tutorial of the very first level shown, while the creature appears.
constexpr float FIRST_LEVEL_WAIT = 4.5f;
// The pointer's sweep across the screen.
constexpr float SWIPE_FIRST = 230;
// Both distances count from the starting x, not from each other: a picture at x 100 passes 330 and
// ends at 590.
constexpr float SWIPE_SECOND = 490;

// Values of the map's special attribute. One without a case in the switch, such as 0, 1 or 2, puts
// the picture in the back list with timeline 0 as its fade.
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
    // Six keys are the most this track gets, with the first level's wait in. Key times count from
    // the key before: a special 0 picture on the first level takes 4.5 + 1.7 + 1 + 10 + 0.5 = 17.7
    // s, one on a later level 0.5 + 1 + 5.2 + 0.5 = 7.2 s.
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

// One showing of a pointer hint: 2.2 s unseen, 0.3 s in, 1.5 s shown, 0.5 s out.
void addPointerShowing(Timeline* t, bool fromStart)
{
    // The second showing follows straight on the first one's fade out, so it opens with a
    // zero-length key instead of the wait: the first lasts 4.5 s, the second 2.3 s.
    if (fromStart)
        t->addKeyFrame(makeColorKeyFrame(2.2f, TRANSITION_LINEAR, CLEAR_WHITE));
    else
        t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.3f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(1.0f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, WHITE));
    t->addKeyFrame(makeColorKeyFrame(0.5f, TRANSITION_LINEAR, CLEAR_WHITE));
}

} // namespace

void GameScene::loadTutorialImage(XMLNode* object, int number)
{
    if (shouldSkipTutorialElement(object))
        return;
    int pack = 0, level = 0;
    currentPackAndLevel(pack, level);
    // Level 0 loaded with firstMapLoad false skips the waits, while the 10 s hold below goes by
    // the level alone and stays.
    const bool firstLevel = level == 0 && firstMapLoad;
    // Picture numbers count from 1, quads from 0.
    TutorialImage* image = TutorialImage::createWithQuad(QUAD(SET_IMG_TUTORIAL_SIGNS, number - 1));
    image->color = CLEAR_WHITE;
    const Vector at = floatPosition(object);
    image->x = at.x;
    image->y = at.y;
    image->rotation = object->floatAttr(attr("angle"));
    const int special = object->intAttr(attr("special"));
    image->special = special;
    image->parseMover(object);
    finishMover(image->mover, object);

    const float leadIn = special == TUTORIAL_NO_LEAD_IN ? 0 : firstLevel ? 1.7f : 0.5f;
    image->addTimelinewithID(tutorialFade(CLEAR_BLACK, WHITE, firstLevel && special == TUTORIAL_AT_LOAD, leadIn,
                                          level == 0 ? 10.0f : 5.2f),
                             0);
    if (special == TUTORIAL_AT_LOAD)
        image->playTimeline(0);

    switch (special) {
    case TUTORIAL_POINTER: {
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(8);
        t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_WHITE));
        if (firstLevel)
            t->addKeyFrame(makeColorKeyFrame(FIRST_LEVEL_WAIT, TRANSITION_LINEAR, CLEAR_WHITE));
        addPointerShowing(t, true);
        const Vector here{image->x, image->y};
        t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, here));
        if (firstLevel)
            t->addKeyFrame(makePositionKeyFrame(FIRST_LEVEL_WAIT, TRANSITION_LINEAR, here));
        t->addKeyFrame(makePositionKeyFrame(5.0f, TRANSITION_LINEAR, here));
        image->addTimelinewithID(t, 1);
        image->playTimeline(1);
        // Pointer and swipe pictures go in the front list, which draw() takes near its end, over
        // the elements; the default case uses the back list, drawn under them.
        tutorialImages->addObject(image);
        break;
    }
    case TUTORIAL_SUPERPOWER:
        startSuperPowerTutorial(image);
        break;
    case TUTORIAL_SWIPE: {
        // On the first level both tracks have 12 keys, and after its wait both add up to 6.8 s;
        // change a time in one and the sweep slips against the fades.
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(14);
        t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, CLEAR_WHITE));
        if (firstLevel)
            t->addKeyFrame(makeColorKeyFrame(FIRST_LEVEL_WAIT, TRANSITION_LINEAR, CLEAR_WHITE));
        addPointerShowing(t, true);
        addPointerShowing(t, false);
        const float x0 = image->x;
        const float y = image->y;
        t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{x0, y}));
        if (firstLevel)
            t->addKeyFrame(makePositionKeyFrame(FIRST_LEVEL_WAIT, TRANSITION_LINEAR, Vector{x0, y}));
        // Opaque at 2.5 s, the pointer rests until 3.0 s, sweeps until 4.0 s and stands still
        // while it fades out until 4.5 s.
        t->addKeyFrame(makePositionKeyFrame(2.2f, TRANSITION_LINEAR, Vector{x0, y}));
        t->addKeyFrame(makePositionKeyFrame(0.8f, TRANSITION_LINEAR, Vector{x0, y}));
        t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_IN, Vector{x0 + SWIPE_FIRST, y}));
        t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_OUT, Vector{x0 + SWIPE_SECOND, y}));
        t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_LINEAR, Vector{x0 + SWIPE_SECOND, y}));
        // Jumps back to the start at the moment the picture is fully clear, so the return isn't
        // seen.
        t->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{x0, y}));
        t->addKeyFrame(makePositionKeyFrame(1.0f, TRANSITION_LINEAR, Vector{x0, y}));
        t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_IN, Vector{x0 + SWIPE_FIRST, y}));
        t->addKeyFrame(makePositionKeyFrame(0.5f, TRANSITION_EASE_OUT, Vector{x0 + SWIPE_SECOND, y}));
        t->addKeyFrame(makePositionKeyFrame(0.3f, TRANSITION_LINEAR, Vector{x0 + SWIPE_SECOND, y}));
        t->setTimelineLoopType(LOOP_REPLAY);
        t->loopsCount = 1;
        image->addTimelinewithID(t, 1);
        image->playTimeline(1);
        // Overrides the angle read from the map.
        image->rotation = 10;
        tutorialImages->addObject(image);
        break;
    }
    default:
        // Shown at load, or on the level's trigger of its number.
        backTutorialImages->addObject(image);
        break;
    }
}

// Uses the same fades as a picture but in black, without a mover or a timeline 1. Special 3 to 5
// have no case of their own here, so such a text stays clear until its timeline 0 is played.
void GameScene::loadTutorialText(XMLNode* object)
{
    if (shouldSkipTutorialElement(object))
        return;
    int pack = 0, level = 0;
    currentPackAndLevel(pack, level);
    const bool firstLevel = level == 0 && firstMapLoad;
    YObject* font = resourceMgr ? resourceMgr->getResource(SET_FNT_SMALL_FONT) : nullptr;
    TutorialText* text = TutorialText::createWithFont(dynamic_cast<FontGeneric*>(font));
    const Vector at = floatPosition(object);
    text->x = at.x;
    text->y = at.y;
    const int special = object->intAttr(attr("special"));
    text->special = special;
    text->setAlignment(HCENTER);
    text->setStringandWidth(object->stringAttr(attr("text")),
                            2.0f * static_cast<float>(object->intAttr(attr("width"))));
    text->color = CLEAR_BLACK;
    const float leadIn = special == TUTORIAL_NO_LEAD_IN ? 0 : firstLevel ? 1.7f : 0.5f;
    text->addTimelinewithID(tutorialFade(CLEAR_BLACK, BLACK, firstLevel && special == TUTORIAL_AT_LOAD, leadIn,
                                         level == 0 ? 10.0f : 5.0f),
                            0);
    if (special == TUTORIAL_AT_LOAD)
        text->playTimeline(0);
    tutorialTexts->addObject(text);
}

// Can run again for the next level: each flash is released before its pointer is overwritten, and
// the member owns the new object until then.
void GameScene::makeSuperpowerFlashes()
{
    const Vector caster = creatures_.basicWumpet() ? creatures_.basicWumpet()->getPos() : Vector{0, 0};
    releaseAndClear(antimagnetFlash);
    antimagnetFlash = AntimagnetFlash::alloc()->initWithCasterPosAndPulsePos(caster, Vector{-1, -1});
    antimagnetFlash->visible = false;
    Candy* first = candies->objectAtIndex(0);
    Candy* second = candies->objectAtIndex(1);
    // An empty slot, or a blink child of another type, leaves a null blink to pass on.
    Animation* firstBlink = first ? dynamic_cast<Animation*>(first->getChild(CANDY_CHILD_BLINK)) : nullptr;
    Animation* secondBlink = second ? dynamic_cast<Animation*>(second->getChild(CANDY_CHILD_BLINK)) : nullptr;
    releaseAndClear(bounceFlash);
    bounceFlash = BounceFlash::alloc()->initWithCandyBlinkAndTIndex(firstBlink, secondBlink, 1);
}
