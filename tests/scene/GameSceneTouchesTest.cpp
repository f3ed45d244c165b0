// Fingers on a level: which gadget a touch goes to and what it does there, the firefly
// a replay waits behind, touches the scene refuses or swallows, and the angle helpers the rules
// share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/Mover.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/elements/Bubble.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Snail.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Fan.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/particles/ParticlesSystem.h"
#include "graphics/timeline/Timeline.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/FanSystem.h"
#include "scene/PumpSystem.h"
#include "scene/SnailSystem.h"
#include "scene/SockSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/TouchFixture.h"
#include "scene/FireflyTouchableHint.h"
#include "scene/SceneAccess.h"
#include "scene/SuperpowerSystemTestAccess.h"
#include "scene/rockets/RocketSystem.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;
using scenetest::vMap;
using namespace sceneres;

// The middle of an element's hit box.
Vector boxCentre(GameObject* o)
{
    // The box is stored relative to the element's draw corner, so both offsets are added before
    // half the size. A touch here lands inside the box even when it is not centred on the
    // element's own x and y.
    return Vector{o->drawX + o->bb.x + o->bb.w / 2, o->drawY + o->bb.y + o->bb.h / 2};
}

// A firefly that answers every touch with the result it is given, and counts what it was asked.
class TestHint : public FireflyTouchableHint {
public:
    Y_OBJECT_ALLOC(TestHint)
    int handleTouchDown(float, float) override { return ++asked, result; }
    // Moves have their own counter, while downs and ups share asked. A test can therefore tell a
    // forwarded move from a forwarded press or lift.
    int handleTouchMove(float, float) override { return ++moves, result; }
    int handleTouchUp(float, float) override { return ++asked, result; }
    // With 0 the scene takes the touch as a miss and goes on waiting. The replay test sets 2 and
    // then 3, and both end the wait.
    int result = 0;
    int asked = 0;
    int moves = 0;
};

// Each test loads a level and then calls the scene's handlers through down, move and up, with
// finger 0 when none is named. Most checks read the state right after the call, without stepping
// the level. Maps use units of two pixels while touches are in pixels: a fan written at x 160, y
// 300 stands at (320, 600) and must be touched there.
class SceneTouches : public scenetest::TouchTest {
protected:
    // Steps a rocket's turn by dt.
    void turnFor(Rocket* rocket, float dt) { rocket->update(dt, dt, false); }
    // The fans take turns with their three sounds.
    int fanSounds() { return plays(SET_SND_FAN1) + plays(SET_SND_FAN2) + plays(SET_SND_FAN3); }
    bool said(const std::string& call)
    {
        // The sound log holds one text for each call, and the whole text must match. A different
        // loop or volume value therefore counts as a call that was not made.
        const std::vector<std::string>& calls = sound.sounds->calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

// A refused touch must leave nothing behind, so this checks both the handlers' answers and the
// slots. It then checks that a bad move in the middle of a real stroke does not spoil that stroke.
TEST_F(SceneTouches, TouchesOutsideTheFiveSlotsOrOffTheScreenAreRefused)
{
    level(vMap());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
        int finger;
    };
    // The slots are 0 to 4, so -1 and 5 are the nearest fingers outside them. The other cases use
    // a valid finger with one coordinate that is not finite, in x and in y.
    for (const Case& c : {Case{100, 100, -1}, Case{100, 100, 5}, Case{nan, 100, 0}, Case{100, inf, 0}, Case{-inf, 0, 1}}) {
        EXPECT_FALSE(down(c.x, c.y, c.finger)) << c.x << ", " << c.y << " finger " << c.finger;
        // The move and the lift repeat the same bad values, since each handler has to refuse them
        // itself and cannot count on the press having been refused.
        EXPECT_FALSE(move(c.x, c.y, c.finger));
        EXPECT_FALSE(up(c.x, c.y, c.finger));
    }
    for (bool active : levelCore(scene).touchActive)
        EXPECT_FALSE(active);
    EXPECT_FALSE(move(300, 300, 2)) << "a finger that is not down";
    EXPECT_EQ(0, trailLength(2));

    // A finger that is down keeps its trail when a bad move comes.
    down(40, 300);
    // The refused move must not become the finger's last point. The next move then draws one
    // segment from x 40 to x 600, which crosses both ropes. A segment starting at NaN would cross
    // nothing, and the count of two below would fail.
    EXPECT_FALSE(move(nan, 300));
    EXPECT_EQ(0, trailLength(0));
    EXPECT_FALSE(isCut(rope(0)));
    move(600, 300);
    EXPECT_EQ(2, levelCore(scene).ropesCut) << "the trail starts where the finger really was";
}

TEST_F(SceneTouches, FingersOfTheVOnSeparateSlots)
{
    // Fingers 0 and 1 each cross one rope in the same frames.
    level(vMap());
    // The fingers start on opposite sides and stop before the middle: finger 0 goes from x 40 to
    // 300 over the left rope, finger 1 from 600 to 340 over the right one. Two cuts and one trail
    // segment each show that a slot continues from its own last point.
    down(40, 300, 0);
    down(600, 320, 1);
    move(300, 300, 0);
    move(340, 320, 1);
    EXPECT_EQ(2, levelCore(scene).ropesCut);
    EXPECT_EQ(1, trailLength(0));
    EXPECT_EQ(1, trailLength(1));

    // A cut rope stays cut, so each part of this test loads the level again to start with both
    // ropes whole.
    level(vMap());
    stroke({{40, 300}, {300, 300}}, 0);
    EXPECT_TRUE(isCut(rope(0)));
    EXPECT_FALSE(isCut(rope(1))) << "finger 0 alone";

    // Four fingers held elsewhere, the fifth swipes.
    level(vMap());
    // The held fingers rest at y 900 and x 20 to 50, well away from the ropes, and fill slots 0 to
    // 3. The swipe then has to work in slot 4, the last one.
    for (int f = 0; f < 4; f++)
        down(20 + 10.0f * f, 900, f);
    stroke({{40, 300}, {600, 300}}, 4);
    EXPECT_EQ(2, levelCore(scene).ropesCut);
}

TEST_F(SceneTouches, AFanComesBeforeARocketAndTurnsByATapOrSnapsAfterADrag)
{
    // A fan at (320, 600) blowing up, a rotatable rocket 80 px up in its air.
    level(vMap({"<fan x=\"160\" y=\"300\" angle=\"0\" angleLength=\"90\" length=\"200\"/>",
                "<rocket x=\"160\" y=\"260\" angle=\"180\" isRotatable=\"true\"/>"}));
    Fan* fan = sceneSystem<FanSystem>(scene).list()->objectAtIndex(0);
    Rocket* rocket = sceneSystem<RocketSystem>(scene).rockets()->objectAtIndex(0);
    // This point is the rocket's own centre, 80 px above the fan, so both gadgets could take it.
    // The order in which the scene asks them decides, and the rocket's index stays -1.
    EXPECT_TRUE(down(320, 520));
    EXPECT_EQ(0, fan->touchIndex);
    EXPECT_EQ(-1, rocket->touchIndex) << "fans first";
    EXPECT_EQ(1, fanSounds());
    up(320, 520);
    EXPECT_FLOAT_EQ(90, fan->getDestAngle()) << "a tap";
    EXPECT_EQ(-1, fan->touchIndex);
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acFans100"));

    // A drag of 30 degrees about the fan, then the snap to the grid of its map angle.
    fan->rotation = 0;
    // The tap left a destination of 90 degrees. Both the angle and its destination go back to 0,
    // so that the drag is measured from a known start.
    fan->setDestAngle(0);
    // The finger lands 150 px straight above the fan's centre at (320, 600). The move goes to
    // about (395, 470), still 150 px away but 30 degrees round, so the fan must turn by those 30
    // degrees.
    down(320, 450);
    move(320 + 150 * std::sin(30 * M_PI / 180), 600 - 150 * std::cos(30 * M_PI / 180));
    EXPECT_TRUE(fan->rotating);
    EXPECT_NEAR(30, fan->rotation, 1e-3);
    EXPECT_EQ(0, trailLength(0)) << "a finger on a fan draws no trail";
    // The lift comes at the screen's corner, far from the fan. The fan is let go by its finger
    // number and not by the place, and the place does not change the angle: 30 degrees still snaps
    // back to 0.
    up(0, 0);
    EXPECT_FLOAT_EQ(0, fan->getDestAngle());
    EXPECT_FALSE(fan->rotating);
    EXPECT_FALSE(fan->dragged);
    EXPECT_EQ(2, testsupport::AchievementRecord::steps("acFans100")) << "either way";
    EXPECT_EQ(2, fanSounds());
}

TEST_F(SceneTouches, ATappedRocketTurnsByAnEighthAndASecondTapFinishesTheFirst)
{
    level(vMap({"<rocket x=\"160\" y=\"300\" angle=\"180\" isRotatable=\"true\"/>"}));
    Rocket* rocket = sceneSystem<RocketSystem>(scene).rockets()->objectAtIndex(0);
    // The map angle is 180 while rotation reads 0, so the later checks compare with this starting
    // value and do not assume what it is.
    const float start = rocket->startRotation;
    ASSERT_FLOAT_EQ(0, rocket->rotation);

    // Exactly 80 px away is out of reach.
    EXPECT_FALSE(down(400, 600)) << "nothing takes it";
    // The reach is a strict limit: the rocket stands at (320, 600), so x 400 is exactly 80 px away
    // and misses, while x 399.9 is 79.9 px away and is taken.
    EXPECT_EQ(-1, rocket->touchIndex);
    up(400, 600);
    EXPECT_TRUE(down(399.9f, 600));
    EXPECT_EQ(0, rocket->touchIndex);
    up(399.9f, 600);

    // A tap turns the rocket by 45 degrees over 0.1 s, so after 0.05 s it has done 22.5. The next
    // tap comes while this turn is still running.
    turnFor(rocket, 0.05f);
    EXPECT_NEAR(22.5, rocket->rotation, 1e-3) << "half-way through its 0.1 s";
    down(320, 600);
    up(320, 600);
    // Each tap adds its 45 degrees at once, before the turn has been played, so two taps give 90
    // here while rotation still lags behind.
    EXPECT_FLOAT_EQ(start + 90, rocket->startRotation);
    // A step of no time moves no turn forward, so the 45 degrees seen after it come from the
    // second tap closing the first turn. The full 0.1 s that follows plays the second turn, from
    // 45 to 90.
    turnFor(rocket, 0.0f);
    EXPECT_NEAR(45, rocket->rotation, 1e-3) << "the first turn finished at once";
    turnFor(rocket, 0.1f);
    EXPECT_NEAR(90, rocket->rotation, 1e-3);
    EXPECT_EQ(-1, rocket->touchIndex);

    // A drag follows the finger from the first move and snaps on release.
    down(320, 620);
    // The finger goes from 20 px straight below the centre to 20 px right and 20 px below, which
    // is 45 degrees about the rocket. That makes the release the end of a drag and not a tap.
    move(340, 620);
    EXPECT_TRUE(rocket->rotating);
    up(340, 620);
    EXPECT_FALSE(rocket->rotating);
    EXPECT_FLOAT_EQ(start + 90, rocket->startRotation) << "only taps add to it";
}

TEST_F(SceneTouches, TouchingABubbleOnlyPopsIt)
{
    // The map gives the touch other things it could do: the first candy has a lasso and the second
    // stands within its range. The checks below therefore show that popping the bubble uses up the
    // touch.
    level(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\" lasso=\"true\"/>",
                 "<candy candyNumber=\"second\" x=\"220\" y=\"200\"/>", "<bomb x=\"160\" y=\"300\"/>",
                 "<axe x=\"60\" y=\"300\"/>"}));
    Candy* candy = levelCore(scene).candies->objectAtIndex(0);
    Bubble* bubble = Bubble::create(levelCore(scene).levelRandom);
    // The bubble is put on the candy by hand, with its list entry, the candy's pointer and the
    // visible animation, so no step has to be played to catch it.
    sceneSystem<BubbleSystem>(scene).list()->addObject(bubble);
    candy->bubble = bubble;
    candy->bubbleAnimation->visible = true;
    ConstraintedPoint* point = scene->getCandyMatPoint(0);
    // Freeing a snail would set the weight back to 1, as the lasso test shows. A weight of 2 that
    // survives the touch proves that this did not happen.
    point->setWeight(2);
    const int pool = levelCore(scene).animations->childrenCount();

    EXPECT_TRUE(down(200, 400));
    EXPECT_EQ(nullptr, candy->bubble);
    EXPECT_FALSE(candy->bubbleAnimation->visible);
    EXPECT_EQ(nullptr, levelCore(scene).connectingRope) << "no lasso";
    EXPECT_FLOAT_EQ(2, point->weight) << "no snail freed";
    EXPECT_EQ(1, plays(SET_SND_BUBBLE_BREAK));
    EXPECT_EQ(pool + 1, levelCore(scene).animations->childrenCount()) << "the burst";
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acBubblesPopped50"));
    up(200, 400);

    Bomb* bomb = sceneSystem<BombSystem>(scene).list()->objectAtIndex(0);
    Axe* axe = sceneSystem<AxeSystem>(scene).list()->objectAtIndex(0);
    bomb->inBubble = axe->inBubble = true;
    // Child 3 is shown while inBubble is set, so the two are switched on together here and the pop
    // has to clear them both.
    for (GameObject* o : {static_cast<GameObject*>(bomb), static_cast<GameObject*>(axe)})
        o->getChild(3)->visible = true;
    EXPECT_TRUE(down(320, 600));
    up(320, 600);
    EXPECT_FALSE(bomb->inBubble);
    EXPECT_FALSE(bomb->getChild(3)->visible);
    EXPECT_TRUE(down(120, 600));
    up(120, 600);
    EXPECT_FALSE(axe->inBubble);
    // One pop each for the candy, the bomb and the axe: all three count towards the same
    // achievement and play the same sound.
    EXPECT_EQ(3, testsupport::AchievementRecord::steps("acBubblesPopped50"));
    EXPECT_EQ(3, plays(SET_SND_BUBBLE_BREAK));
}

TEST_F(SceneTouches, TheLassoIsThrownBetweenTheCandiesAndTheSameTapFreesASnail)
{
    // Candies at (200, 400) and (440, 400); a snail weighs on the first.
    level(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\" lasso=\"true\"/>",
                 "<candy candyNumber=\"second\" x=\"220\" y=\"200\"/>", "<snail x=\"100\" y=\"300\"/>",
                 "<sock x=\"20\" y=\"20\" group=\"1\"/>"}));
    Snail* snail = sceneSystem<SnailSystem>(scene).list()->objectAtIndex(0);
    // The snail is seated by hand: attached to candy 0 in state 1, with the candy's weight raised
    // to 3. Letting it go must undo this, giving state 2 and weight 1.
    snail->state = 1;
    snail->candyIndex = 0;
    scene->getCandyMatPoint(0)->setWeight(3);

    EXPECT_TRUE(down(230, 420)) << "inside both the lasso's 120 box and the snail's 64 box";
    Bungee* lasso = levelCore(scene).connectingRope;
    ASSERT_NE(nullptr, lasso);
    EXPECT_EQ(scene->getCandyMatPoint(0), lasso->head);
    EXPECT_EQ(scene->getCandyMatPoint(1), lasso->tail);
    float rest = 0;
    // Each part holds its rest length to the part before it, so the sum starts at index 1 and runs
    // over neighbouring pairs.
    for (int i = 1; i < lasso->parts->count(); i++)
        rest += lasso->parts->objectAtIndex(i)->restLengthFor(lasso->parts->objectAtIndex(i - 1));
    EXPECT_FLOAT_EQ(240, rest) << "the 240 px gap: 60 less than it, and the rope's own 60";
    EXPECT_EQ(4, lasso->lineWidth);
    EXPECT_TRUE(levelCore(scene).connectingRopeBreakable);
    EXPECT_EQ(1, plays(SET_SND_LASSO));
    EXPECT_EQ(1, testsupport::AchievementRecord::steps("acLasso50"));
    EXPECT_FLOAT_EQ(1, scene->getCandyMatPoint(0)->weight);
    EXPECT_EQ(2, snail->state) << "let go";
    up(230, 420);
    lasso->retain(); // compared after it is replaced

    // This tap is 30 px right of and 30 px below the second candy, so the throw is not refused for
    // lack of reach. What refuses it is the first rope, which is still whole.
    down(470, 430);
    up(470, 430);
    EXPECT_EQ(lasso, levelCore(scene).connectingRope) << "no second rope while the first holds";
    lasso->setCut(1);
    down(250, 400);
    up(250, 400);
    EXPECT_NE(lasso, levelCore(scene).connectingRope) << "a new rope for a cut one";
    EXPECT_EQ(2, plays(SET_SND_LASSO));
    // This pairs with the retain above, which kept the old rope alive so that its address could
    // not be reused by the new one while the two were compared.
    lasso->release();

    Bungee* second = levelCore(scene).connectingRope;
    // The second rope is cut first, because a whole rope would block the throw by itself and the
    // check on the sock would then prove nothing.
    second->setCut(1);
    levelCore(scene).candies->objectAtIndex(1)->teleportSock = sceneSystem<SockSystem>(scene).list()->objectAtIndex(0);
    down(200, 400);
    EXPECT_EQ(second, levelCore(scene).connectingRope) << "not while a candy is on its way through a sock";
    up(200, 400);
    levelCore(scene).candies->objectAtIndex(1)->teleportSock = nullptr;
}

TEST_F(SceneTouches, APumpTapArmsABlowThatAMovingFingerCancels)
{
    level(vMap({"<pump x=\"60\" y=\"400\"/>", "<pump x=\"260\" y=\"400\"/>"}));
    Pump* a = sceneSystem<PumpSystem>(scene).list()->objectAtIndex(0);
    Pump* b = sceneSystem<PumpSystem>(scene).list()->objectAtIndex(1);
    const Vector at = boxCentre(a);
    EXPECT_TRUE(down(at.x, at.y));
    EXPECT_FLOAT_EQ(0.05f, a->touchTimer);
    down(boxCentre(b).x, boxCentre(b).y, 1);
    EXPECT_FLOAT_EQ(0.05f, b->touchTimer);
    move(at.x + 6, at.y + 8); // 10 px
    EXPECT_FLOAT_EQ(0.05f, a->touchTimer);
    // The distance is taken from the previous point and not from the press: 10.5 px from there
    // cancels, while the exact 10 px of the first move did not.
    move(at.x + 6, at.y + 18.5f); // 10.5 px from the last point
    EXPECT_EQ(0, a->touchTimer);
    // Finger 1 never moved, yet its pump is disarmed as well, because the cancel is not tied to
    // the finger that armed the pump.
    EXPECT_EQ(0, b->touchTimer) << "every armed pump";
}

TEST_F(SceneTouches, AGrabSlidesOnItsTrackWithItsRopeHeadAndAWheelKeepsItsFinger)
{
    // A track of 200 px from x 160; the grab holds the candy.
    level(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>",
                 "<grab x=\"80\" y=\"100\" radius=\"-1\" length=\"120\" candyNumber=\"first\" moveLength=\"100\"/>"}));
    Grab* g = grab(0);
    ASSERT_FLOAT_EQ(160, g->minPos);
    ASSERT_FLOAT_EQ(360, g->maxPos);
    ConstraintedPoint* head = g->rope->head;
    // The press is 10 px right of and 10 px below the grab. The grab remembers the finger number,
    // and later moves reach it through that number wherever the finger goes.
    EXPECT_TRUE(down(170, 210));
    EXPECT_EQ(0, g->moveTouchIndex);
    const Vector before = levelCore(scene).touchPos[0];
    struct Case {
        float x;
        float expected;
    };
    // The first place lies on the track and is taken as it is. The other two lie beyond its ends,
    // so 900 is held at 360 and -50 at 160.
    for (const Case& c : {Case{250, 250}, Case{900, 360}, Case{-50, 160}}) {
        EXPECT_TRUE(move(c.x, 400));
        EXPECT_FLOAT_EQ(c.expected, g->x) << c.x;
        EXPECT_FLOAT_EQ(200, g->y) << "along the track only";
        EXPECT_FLOAT_EQ(c.expected, head->pos.x);
        // The rope's points take their speed from the difference between pos and prevPos. If pos
        // alone were moved, the head would be flung along the track on the next step.
        EXPECT_FLOAT_EQ(c.expected, head->prevPos.x) << "no velocity";
        EXPECT_FLOAT_EQ(c.expected, head->pin.x) << "held there";
    }
    EXPECT_FLOAT_EQ(before.x, levelCore(scene).touchPos[0].x) << "a finger on a grab keeps its point";
    EXPECT_EQ(0, trailLength(0));
    up(160, 400);
    EXPECT_EQ(-1, g->moveTouchIndex);

    g->wheel = true;
    // The press is 89 px right of and 90 px above the grab, which the last move left at (160,
    // 200). The answer is false although the wheel has noted finger 1, so a caller cannot read
    // false as a touch nobody uses.
    EXPECT_FALSE(down(160 + 89, 200 - 90, 1)) << "the wheel keeps the finger without taking it";
    EXPECT_EQ(1, g->wheelTouchIndex);
    EXPECT_TRUE(move(100, 100, 1));
    EXPECT_FLOAT_EQ(100, g->wheelTouch.x);
    EXPECT_EQ(0, trailLength(1));
    up(100, 100, 1);
    EXPECT_EQ(-1, g->wheelTouchIndex);
}

TEST_F(SceneTouches, LockedTouchesAreSwallowedAndTheLastLiftEndsTheWait)
{
    level(vMap());
    levelCore(scene).sceneState = SceneState::Locked;
    EXPECT_TRUE(down(40, 300));
    // A locked scene still marks the slot on the press and clears it on the lift, so it knows
    // which fingers are down when the state changes.
    EXPECT_TRUE(levelCore(scene).touchActive[0]);
    EXPECT_TRUE(move(600, 300));
    EXPECT_EQ(0, trailLength(0));
    EXPECT_FALSE(isCut(rope(0)));
    EXPECT_TRUE(up(600, 300));
    EXPECT_FALSE(levelCore(scene).touchActive[0]);

    levelCore(scene).sceneState = SceneState::Play;
    // An unloaded map swallows the move just as the locked state does, even though the scene is in
    // play. The flag is set back before the next part, which needs a loaded level.
    levelCore(scene).mapLoaded = false;
    down(40, 300);
    EXPECT_TRUE(move(600, 300));
    EXPECT_EQ(0, levelCore(scene).ropesCut);
    up(600, 300);
    levelCore(scene).mapLoaded = true;

    // The appearance ended while two fingers were down.
    BaseElement* button = BaseElement::create();
    // The button starts out untouchable, so finding it touchable at the end shows that the last
    // lift switched it on.
    button->setTouchMode(YTOUCH_TOUCHABLE, false);
    screen.superpowerButton = button;
    down(40, 300, 0);
    down(40, 320, 1);
    // The state is set after both presses, so their slots are already active. The wait ends when
    // no slot is active any more: the first lift leaves finger 1 down and changes nothing, the
    // second returns the scene to play.
    levelCore(scene).sceneState = SceneState::WaitingForTouchEnd;
    EXPECT_TRUE(move(600, 300, 0));
    EXPECT_EQ(0, levelCore(scene).ropesCut);
    EXPECT_TRUE(up(600, 300, 0));
    EXPECT_EQ(SceneState::WaitingForTouchEnd, levelCore(scene).sceneState) << "a finger is still down";
    EXPECT_TRUE(up(40, 320, 1));
    EXPECT_EQ(SceneState::Play, levelCore(scene).sceneState);
    EXPECT_TRUE(button->getTouchModeValue(YTOUCH_TOUCHABLE));
    screen.superpowerButton = nullptr;
    stroke({{40, 300}, {600, 300}});
    EXPECT_EQ(2, levelCore(scene).ropesCut) << "and the level takes fingers again";
}

TEST_F(SceneTouches, AReplayWaitingBehindAFireflyHearsOnlyTheFirstFinger)
{
    level(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"100\" y=\"200\" isDriven=\"true\"/>",
                 "<grab x=\"20\" y=\"100\" radius=\"-1\" length=\"120\" candyNumber=\"first\"/>"}));
    TestHint* hint = TestHint::alloc();
    levelCore(scene).fireflyHint = hint;
    // The scene gives up its reference when the wait ends. This second one keeps the hint alive
    // for the checks after that, and a count of 1 at the end shows that the scene's own is gone.
    hint->retain();
    levelCore(scene).replayWaiting = true;
    Candy* candy = levelCore(scene).candies->objectAtIndex(0);
    candy->getChild(CANDY_CHILD_DRIVEN)->updateable = false;

    EXPECT_TRUE(down(40, 300, 1));
    EXPECT_EQ(0, hint->asked);
    EXPECT_FALSE(levelCore(scene).touchActive[1]) << "swallowed whole";
    EXPECT_TRUE(down(40, 300, 0));
    EXPECT_EQ(1, hint->asked);
    EXPECT_TRUE(levelCore(scene).replayWaiting) << "a miss";
    // The stroke would cut the rope in a running level: the line from the grab at (40, 200) to the
    // candy at (200, 400) passes y 300 at x 120. Here the move goes to the hint alone.
    EXPECT_TRUE(move(600, 300, 0));
    EXPECT_EQ(1, hint->moves);
    EXPECT_FALSE(isCut(rope(0)));
    EXPECT_EQ(0, trailLength(0));
    EXPECT_TRUE(move(600, 300, 1));
    EXPECT_EQ(1, hint->moves);

    hint->result = 2;
    // The log is emptied so that the loop found below can only have been started by this lift, not
    // by the loading of the level.
    sound.sounds->calls.clear();
    EXPECT_TRUE(up(600, 300, 0));
    EXPECT_EQ(nullptr, levelCore(scene).fireflyHint);
    EXPECT_FALSE(levelCore(scene).replayWaiting);
    EXPECT_TRUE(said("play 156 loop -1 volume 1")) << "the wings' loop again";
    EXPECT_TRUE(candy->getChild(CANDY_CHILD_DRIVEN)->updateable);
    EXPECT_EQ(1, hint->getRetainCount()) << "let go";
    hint->release();

    // A good answer at touch down ends the wait too.
    TestHint* second = TestHint::alloc();
    second->result = 3;
    levelCore(scene).fireflyHint = second;
    levelCore(scene).replayWaiting = true;
    EXPECT_TRUE(down(40, 300, 0));
    EXPECT_FALSE(levelCore(scene).replayWaiting);
    EXPECT_EQ(nullptr, levelCore(scene).fireflyHint);
}

TEST_F(SceneTouches, TheAntimagnetFingerIsTheFirstInSuperpowerMode)
{
    level(vMap());
    ASSERT_NE(nullptr, sceneSystem<SuperpowerSystem>(scene).antimagnetFlash());
    SuperpowerSystemTestAccess::setPowers(sceneSystem<SuperpowerSystem>(scene), 4);
    SuperpowerSystemTestAccess::setTimer(sceneSystem<SuperpowerSystem>(scene), 3);
    // Finger 1 presses at the same place first, so the finger number is the one thing that differs
    // when finger 0 then starts the drag.
    down(600, 900, 1);
    EXPECT_FALSE(sceneSystem<SuperpowerSystem>(scene).drag()) << "only finger 0";
    down(600, 900, 0);
    EXPECT_TRUE(sceneSystem<SuperpowerSystem>(scene).drag());
    EXPECT_EQ(0, sceneSystem<SuperpowerSystem>(scene).timer());
    EXPECT_TRUE(sceneSystem<SuperpowerSystem>(scene).antimagnetFlash()->visible);
    up(600, 900, 0);
    EXPECT_FALSE(sceneSystem<SuperpowerSystem>(scene).drag());

    // The locked input stops other touches but not this one: the press starts the drag again after
    // the lift above had ended it.
    levelCore(scene).inputLocked = true;
    down(600, 900, 0);
    EXPECT_TRUE(sceneSystem<SuperpowerSystem>(scene).drag()) << "after the end too";
}

TEST_F(SceneTouches, AngleHelpers)
{
    struct Turn {
        float in, out;
    };
    // The change is brought into -180 to 180 by whole turns: 190 becomes -170 and 540 becomes 180.
    // Both ends are kept as they are. For 1e9 the remainder is 280, which gives -80, so huge
    // values have to come out right as well.
    for (const Turn& t : {Turn{540, 180}, Turn{-540, -180}, Turn{190, -170}, Turn{180, 180}, Turn{-180, -180},
                          Turn{0, 0}, Turn{720, 0}, Turn{-190, 170}, Turn{1e9f, std::fmod(1e9f, 360.0f) - 360}}) {
        float d = t.in;
        GameScene::recalcCandyRotateDelta(&d);
        EXPECT_FLOAT_EQ(t.out, d) << t.in;
    }
    struct Nearest {
        float target, angle, out;
    };
    // The second argument is moved by whole turns towards the first: 0 goes up three turns to 1080
    // for a target of 1000, and 350 drops one turn to -10 for a target of 10.
    for (const Nearest& n : {Nearest{1000, 0, 1080}, Nearest{-1000, 0, -360}, Nearest{10, 350, -10},
                             Nearest{0, 30, 30}, Nearest{0, -720, 0}})
        EXPECT_FLOAT_EQ(n.out, GameScene::nearestAngleToFrom(n.target, n.angle)) << n.target << " from " << n.angle;
    // Far and broken values end too.
    EXPECT_NEAR(5e6f, GameScene::nearestAngleToFrom(5e6f, 0), 180);
    // A NaN target gives nothing to move towards, so the angle comes back unchanged. At 1e30 a
    // float cannot tell one turn from the next, so the check below asks just for a finite answer.
    EXPECT_FLOAT_EQ(10, GameScene::nearestAngleToFrom(std::nanf(""), 10));
    EXPECT_TRUE(std::isfinite(GameScene::nearestAngleToFrom(1e30f, 0)));
    struct Between {
        float a, b, out;
    };
    // The result is the shorter way round, from 0 to 180: 10 and 350 are 20 apart across zero, and
    // 725 loses two turns to leave 5. An expected value of -1 marks the case where only that range
    // is checked.
    for (const Between& m : {Between{10, 350, 20}, Between{0, 180, 180}, Between{-90, 90, 180}, Between{725, 0, 5},
                             Between{30, 30, 0}, Between{1e20f, 0, -1}}) {
        const float got = GameScene::minAngleBetweenAandB(m.a, m.b);
        if (m.out >= 0) {
            EXPECT_FLOAT_EQ(m.out, got) << m.a << ", " << m.b;
        } else {
            EXPECT_TRUE(got >= 0 && got <= 180) << "a huge angle still ends";
        }
    }
}

} // namespace
