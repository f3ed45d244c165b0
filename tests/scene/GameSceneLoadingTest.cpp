// Loading a level map into the scene: what fixture maps build, the passes in their order whatever
// the document's, refused maps, and one scene that takes many loads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "framework/Preferences.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/Mover.h"
#include "game/PathDrawer.h"
#include "game/TargetMover.h"
#include "game/elements/Bubble.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/ShieldTrigger.h"
#include "game/elements/Snail.h"
#include "game/elements/Snowflake.h"
#include "game/elements/Star.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Fan.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "game/gadgets/Spike.h"
#include "game/physics/Bungee.h"
#include "game/physics/Constraint.h"
#include "game/physics/ConstraintedPoint.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/SuperpowerTip.h"
#include "game/elements/HiddenElement.h"
#include "game/elements/Laser.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/WaterElement.h"
#include "graphics/timeline/Timeline.h"
#include "platform/host/TerminationSignal.h"
#include "resources/ResourceTestSupport.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/BubbleSystem.h"
#include "scene/ClockSystem.h"
#include "scene/Creatures.h"
#include "scene/FanSystem.h"
#include "scene/HiddenElementSystem.h"
#include "scene/LaserSystem.h"
#include "scene/PumpSystem.h"
#include "scene/SceneFixture.h"
#include "scene/SceneAccess.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SnailSystem.h"
#include "scene/SnowflakeSystem.h"
#include "scene/SockSystem.h"
#include "scene/SpikeSystem.h"
#include "scene/StarSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/WaterSystem.h"
#include "scene/rockets/RocketSystem.h"

namespace {

using scenetest::CREATURE;
using scenetest::MAP_SIZE;
using scenetest::mapOf;

// The rest lengths of a rope's constraints, head to tail.
float restLength(Bungee* rope)
{
    // Starts at 1 because each part is asked for its link to the one before it, and the head has
    // none. A rope of 5 parts sums 4 links.
    float total = 0;
    for (int i = 1; i < rope->parts->count(); i++)
        total += rope->parts->objectAtIndex(i)->restLengthFor(rope->parts->objectAtIndex(i - 1));
    return total;
}

// Adds nothing to SceneTest. The name just groups the tests of loading, which use its load, its
// preferences and the message it keeps in said.
class SceneLoading : public scenetest::SceneTest {};

// Each case loads a small map into a scene and looks at what was built. Most of the expected
// numbers come from one rule: map units are doubled, so a map position of 10 is 20 in the scene.
TEST_F(SceneLoading, FixtureMapsBuildWhatTheyDescribe)
{
    // The objects are the elements to add to a map that has a size and a creature. The check gets
    // the loaded scene, and what is printed when it fails.
    struct Case {
        const char* what;
        std::vector<std::string> objects;
        std::function<void(GameScene*)> check;
    };
    const Case cases[] = {
        {"a float position keeps its fraction", {"<star x=\"10.75\" y=\"3\"/>"},
         [](GameScene* s) {
             // 10.75 doubled is 21.5, so no fraction is dropped on the way.
             EXPECT_FLOAT_EQ(21.5f, sceneSystem<StarSystem>(s).list()->objectAtIndex(0)->x) << "its y bobs";
         }},
        {"an int position loses it", {"<grab x=\"10.75\" y=\"3.9\"/>", "<snail x=\"7.5\" y=\"1\"/>"},
         [](GameScene* s) {
             // The fraction is cut before the doubling: 10.75 becomes 10 and then 20. Cutting
             // afterwards would give 21. In the same way 3.9 gives 6 and 7.5 gives 14.
             EXPECT_FLOAT_EQ(20.0f, levelCore(s).grabs->objectAtIndex(0)->x);
             EXPECT_FLOAT_EQ(6.0f, levelCore(s).grabs->objectAtIndex(0)->y);
             EXPECT_FLOAT_EQ(14.0f, sceneSystem<SnailSystem>(s).list()->objectAtIndex(0)->x);
         }},
        {"a spike's position is an int's", {"<spike1 x=\"10.75\" y=\"3\" size=\"2\" angle=\"30\"/>"},
         [](GameScene* s) {
             Spike* spike = sceneSystem<SpikeSystem>(s).list()->objectAtIndex(0);
             // Ends the check when the list has no spike, because the next lines read through the
             // pointer.
             ASSERT_NE(nullptr, spike);
             EXPECT_FLOAT_EQ(20.0f, spike->x);
             EXPECT_FLOAT_EQ(30.0f, spike->rotation);
         }},
        {"a rocket: turned back, twice the impulse, factor 0.6 for 0",
         {"<rocket x=\"10\" y=\"20\" angle=\"30\" impulse=\"5\" impulseFactor=\"0\" time=\"2\" isRotatable=\"true\"/>",
          "<rocket x=\"10\" y=\"20\" impulseFactor=\"0.25\" path=\"RC8\" angle=\"90\"/>"},
         [](GameScene* s) {
             Rocket* r = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(0);
             // The map's angle less half a turn: 30 - 180 = -150. The start rotation is the same,
             // so the rocket begins at rest in its own direction.
             EXPECT_FLOAT_EQ(-150.0f, r->rotation);
             EXPECT_FLOAT_EQ(-150.0f, r->startRotation);
             EXPECT_FLOAT_EQ(10.0f, r->impulse);
             // A factor of 0 is replaced by 0.6. The second rocket's 0.25 is taken as it is.
             EXPECT_FLOAT_EQ(0.6f, r->impulseFactor);
             EXPECT_FLOAT_EQ(2.0f, r->time);
             EXPECT_FLOAT_EQ(20.0f, r->point->pos.x);
             // The delegate is held as an interface pointer. It is cast to the system's class
             // before the addresses are compared, as the two may differ within one object.
             EXPECT_EQ(&sceneSystem<RocketSystem>(s), static_cast<RocketSystem*>(r->delegate));
             // Two rockets are loaded, but only the first is rotatable, so the layer of the
             // superpowers gets one outline.
             EXPECT_EQ(1, sceneSystem<SuperpowerSystem>(s).layer()->childrenCount()) << "the turning rocket's outline";
             Rocket* moving = sceneSystem<RocketSystem>(s).rockets()->objectAtIndex(1);
             EXPECT_FLOAT_EQ(0.25f, moving->impulseFactor);
             ASSERT_NE(nullptr, moving->mover);
             // The mover gets the turned angle as well, 90 - 180 = -90.
             EXPECT_DOUBLE_EQ(-90.0, moving->mover->angle);
         }},
        {"a pump and a sock are turned a quarter more than the map says",
         {"<pump x=\"10\" y=\"20\" angle=\"30\" path=\"5,5\"/>", "<sock x=\"10\" y=\"20\" angle=\"30\" group=\"1\" path=\"5,5\"/>"},
         [](GameScene* s) {
             Pump* pump = sceneSystem<PumpSystem>(s).list()->objectAtIndex(0);
             // 30 + 90 = 120. The mover below holds the same angle, so the element and its path
             // agree from the start.
             EXPECT_FLOAT_EQ(120.0f, pump->rotation);
             EXPECT_DOUBLE_EQ(120.0, pump->mover->angle);
             Sock* sock = sceneSystem<SockSystem>(s).list()->objectAtIndex(0);
             EXPECT_FLOAT_EQ(120.0f, sock->rotation);
             EXPECT_DOUBLE_EQ(120.0, sock->mover->angle);
             EXPECT_EQ(1, sock->group);
             EXPECT_EQ(SOCK_READY, sock->state);
             // The centre lies above the middle of the sock. For a height of 120 it would be -(60
             // - 50) = -10.
             EXPECT_FLOAT_EQ(-(sock->height / 2 - 50), sock->rotationCenterY) << "turned about its mouth";
         }},
        {"bombs and axes take their numbers; a rope holds the later of two same-numbered bombs",
         {"<bomb x=\"1\" y=\"1\"/>", "<bomb x=\"2\" y=\"1\" bombNumber=\"third\"/>", "<bomb x=\"3\" y=\"1\"/>",
          "<axe x=\"4\" y=\"1\" axeNumber=\"second\"/>",
          "<grab x=\"1\" y=\"1\" radius=\"-1\" bombed=\"true\" candyNumber=\"first\"/>",
          "<grab x=\"1\" y=\"1\" radius=\"-1\" axed=\"true\" candyNumber=\"second\"/>"},
         [](GameScene* s) {
             // Bombs are numbered from 7 on. One without a number counts as the first and gets 7,
             // and the third gets 7 + 2 = 9.
             EXPECT_EQ(7, sceneSystem<BombSystem>(s).list()->objectAtIndex(0)->pointIndex);
             EXPECT_EQ(9, sceneSystem<BombSystem>(s).list()->objectAtIndex(1)->pointIndex);
             // Axes have numbers of their own above those of the bombs, so one index tells which
             // body a rope is tied to.
             EXPECT_EQ(13, sceneSystem<AxeSystem>(s).list()->objectAtIndex(0)->pointIndex);
             // Bombs 0 and 2 both have the index 7. The rope is tied to the point of entry 2, the
             // one that came later in the map.
             EXPECT_EQ(sceneSystem<BombSystem>(s).list()->objectAtIndex(2)->point, levelCore(s).grabs->objectAtIndex(0)->rope->tail);
             EXPECT_EQ(sceneSystem<AxeSystem>(s).list()->objectAtIndex(0)->point, levelCore(s).grabs->objectAtIndex(1)->rope->tail);
             // The word first in the map means bomb 7 here and not candy 0, because the grab is
             // marked as bombed.
             EXPECT_EQ(7, levelCore(s).grabs->objectAtIndex(0)->targetIndex);
             EXPECT_FALSE(sceneSystem<BombSystem>(s).list()->objectAtIndex(0)->getChild(3)->visible) << "its bubble, hidden";
         }},
        {"a fan", {"<fan x=\"10\" y=\"20\" angle=\"45\" angleLength=\"120\" length=\"300\"/>", "<clock x=\"5\" y=\"5\"/>"},
         [](GameScene* s) {
             Fan* fan = sceneSystem<FanSystem>(s).list()->objectAtIndex(0);
             EXPECT_FLOAT_EQ(20.0f, fan->x);
             EXPECT_FLOAT_EQ(45.0f, fan->rotation);
             EXPECT_TRUE(fan->rotatedBB);
             // The clock was loaded along with the fan and follows the same rule, 5 doubled to 10.
             EXPECT_FLOAT_EQ(10.0f, sceneSystem<ClockSystem>(s).list()->objectAtIndex(0)->x);
         }},
        {"water as wide as the map, its top the design's height above the map's bottom",
         {"<gameDesign water=\"40\" waterSpeed=\"3\"/>"},
         [](GameScene* s) {
             ASSERT_NE(nullptr, sceneSystem<WaterSystem>(s).element());
             // The width is the map's, already doubled.
             EXPECT_FLOAT_EQ(640.0f, sceneSystem<WaterSystem>(s).element()->width);
             // The load's own first update lets it sink for 0.016 s.
             EXPECT_FLOAT_EQ(80.0f - 6 * 0.016f, sceneSystem<WaterSystem>(s).element()->height);
             // y is the top edge. With the map 960 high it lies at 960 - 79.904 = 880.096, so it
             // moves down by what the height loses.
             EXPECT_FLOAT_EQ(960.0f - (80.0f - 6 * 0.016f), sceneSystem<WaterSystem>(s).element()->y);
             EXPECT_FLOAT_EQ(6.0f, sceneSystem<WaterSystem>(s).speed());
         }},
        {"no water without a water height", {"<gameDesign waterSpeed=\"3\"/>"},
         [](GameScene* s) { EXPECT_EQ(nullptr, sceneSystem<WaterSystem>(s).element()); }},
        {"the hidden star's flower floats by itself: its turn is struck out",
         {"<hiddenElement x=\"10.5\" y=\"20\" path=\"5,5\" rotateSpeed=\"40\"/>"},
         [](GameScene* s) {
             HiddenElement* flower = sceneSystem<HiddenElementSystem>(s).list()->objectAtIndex(0);
             ASSERT_NE(nullptr, flower);
             // The position is cut to a whole number first, 10.5 to 10, and then doubled to 20.
             // The path begins there.
             EXPECT_FLOAT_EQ(20.0f, flower->mover->path[0].x);
             EXPECT_EQ(0.0f, flower->mover->rotateSpeed);
             // The attribute is also taken out of the map node the scene keeps, so whoever reads
             // that node later finds no turn either.
             EXPECT_FALSE(levelCore(s).mapNode->findChildWithTagNameRecursively(YString::createWithAscii("hiddenElement", -1), true)
                              ->hasAttr(YString::createWithAscii("rotateSpeed", -1)));
         }},
        {"lasers count from 1 and turn back a quarter", {"<laser x=\"1\" y=\"1\" angle=\"30\"/>", "<laser x=\"1\" y=\"1\"/>"},
         [](GameScene* s) {
             Laser* first = sceneSystem<LaserSystem>(s).list()->objectAtIndex(0);
             // The first laser has index 1, unlike the bubbles, which count from 0.
             EXPECT_EQ(1, first->index);
             EXPECT_EQ(2, sceneSystem<LaserSystem>(s).list()->objectAtIndex(1)->index);
             // 30 - 90 = -60, the other way round from the pump and the sock.
             EXPECT_FLOAT_EQ(-60.0f, first->rotation);
             EXPECT_EQ(static_cast<GameSceneDelegate*>(s), first->scene);
         }},
        {"a pause switch brings its waves, hidden",
         {"<pauseSwitcher x=\"10\" y=\"10\"/>"},
         [](GameScene* s) {
             // The waves exist from the load on and are hidden, so the switch has them ready when
             // it is used.
             ASSERT_NE(nullptr, sceneSystem<SwitchSystem>(s).waves());
             EXPECT_FALSE(sceneSystem<SwitchSystem>(s).waves()->visible);
         }},
        {"the superpowers' flashes and tip wait for their turn", {},
         [](GameScene* s) {
             // The map of this case has no superpower element in it. These objects are made with
             // every level of this table, and code that uses them may rely on that once a level is
             // loaded.
             ASSERT_NE(nullptr, sceneSystem<SuperpowerSystem>(s).antimagnetFlash());
             EXPECT_FALSE(sceneSystem<SuperpowerSystem>(s).antimagnetFlash()->visible);
             EXPECT_FLOAT_EQ(320.0f, sceneSystem<SuperpowerSystem>(s).antimagnetFlash()->casterPos.x) << "at the creature";
             EXPECT_NE(nullptr, sceneSystem<SuperpowerSystem>(s).bounceFlash());
             EXPECT_NE(nullptr, sceneSystem<SuperpowerSystem>(s).tip());
             EXPECT_NE(nullptr, sceneSystem<SuperpowerSystem>(s).aura());
         }},
        {"a circle path is doubled about its first point", {"<star x=\"100\" y=\"100\" path=\"RC40\"/>"},
         [](GameScene* s) {
             Mover* m = sceneSystem<StarSystem>(s).list()->objectAtIndex(0)->mover;
             ASSERT_NE(nullptr, m);
             // Stops here on a wrong length, before the points are read by index.
             ASSERT_EQ(20, m->pathLen);
             // The star stands at 200, and a circle of radius 40 about it begins at 240. Doubling
             // about that first point leaves it in place, moves the centre to 240 - 2 * 40 = 160
             // and makes the radius 80.
             EXPECT_FLOAT_EQ(240.0f, m->path[0].x);
             EXPECT_FLOAT_EQ(200.0f, m->path[0].y);
             // Every point of the path lies 80 from the new centre (160, 200). The small tolerance
             // is for the sine and cosine behind the points.
             for (int i = 0; i < m->pathLen; i++)
                 EXPECT_NEAR(80.0f, std::hypot(m->path[i].x - 160.0f, m->path[i].y - 200.0f), 1e-3f) << i;
         }},
        {"a list path too", {"<star x=\"100\" y=\"100\" path=\"0,0,10,0,10,10\"/>"},
         [](GameScene* s) {
             Mover* m = sceneSystem<StarSystem>(s).list()->objectAtIndex(0)->mover;
             ASSERT_NE(nullptr, m);
             // Three pairs give four points, because the star's own position comes first.
             ASSERT_EQ(4, m->pathLen);
             EXPECT_FLOAT_EQ(220.0f, m->path[2].x) << "200 and twice the offset 10";
             // The last pair is (10, 10), so its y is 200 + 2 * 10 = 220 as well.
             EXPECT_FLOAT_EQ(220.0f, m->path[3].y);
         }},
        {"a grab of radius -1 holds candy 1 from the start",
         {"<candy candyNumber=\"first\" x=\"10\" y=\"100\"/>", "<candy candyNumber=\"second\" x=\"100\" y=\"100\"/>",
          "<grab x=\"100\" y=\"10\" radius=\"-1\" length=\"40\" candyNumber=\"second\"/>"},
         [](GameScene* s) {
             Grab* g = levelCore(s).grabs->objectAtIndex(0);
             ASSERT_NE(nullptr, g->rope);
             // Compared as a pointer: the rope ends in the candy's own mass point, so whatever
             // moves the candy pulls the rope.
             EXPECT_EQ(s->getCandyMatPoint(1), g->rope->tail);
             EXPECT_EQ(4, g->rope->lineWidth);
             // The head is fixed at the grab, which is what lets the candy hang from it.
             EXPECT_TRUE(g->rope->head->isPinned());
             // 60 + 80 = 140, added up over all the links of the rope.
             EXPECT_FLOAT_EQ(60 + 2 * 40, restLength(g->rope)) << "the rope's own 60 and twice the length";
             EXPECT_EQ(1, g->targetIndex);
             EXPECT_FALSE(g->rope->isUnBreakable());
         }},
        {"radius 0 or none makes no rope",
         {"<candy candyNumber=\"first\" x=\"10\" y=\"100\"/>", "<grab x=\"1\" y=\"1\" radius=\"0\" candyNumber=\"first\"/>",
          "<grab x=\"1\" y=\"1\" candyNumber=\"first\"/>"},
         [](GameScene* s) {
             // The first grab says 0 and the second says nothing. Both end up with radius 0 and
             // without a rope, so a missing radius is not taken for -1.
             for (int i = 0; i < 2; i++) {
                 EXPECT_EQ(nullptr, levelCore(s).grabs->objectAtIndex(i)->rope) << i;
                 EXPECT_EQ(0.0f, levelCore(s).grabs->objectAtIndex(i)->radius) << i;
             }
         }},
        {"a rope made at load that is not to break is a chain, a kicked one hangs free",
         {"<candy candyNumber=\"first\" x=\"10\" y=\"100\"/>",
          "<grab x=\"1\" y=\"1\" radius=\"-1\" length=\"10\" candyNumber=\"first\" breakable=\"no\" kicked=\"true\"/>"},
         [](GameScene* s) {
             Grab* g = levelCore(s).grabs->objectAtIndex(0);
             ASSERT_NE(nullptr, g->rope);
             // The grab and its rope each keep the property, and both have to be set for a rope
             // made at load.
             EXPECT_TRUE(g->unbreakable);
             EXPECT_TRUE(g->rope->isUnBreakable());
             // A kicked grab does not hold its rope in place. The head is a free mass with a small
             // weight of its own, so it moves in the steps.
             EXPECT_FALSE(g->rope->head->isPinned());
             EXPECT_FLOAT_EQ(0.12f, g->rope->head->weight);
         }},
        {"a gun makes no rope at load",
         {"<candy candyNumber=\"first\" x=\"10\" y=\"100\"/>",
          "<grab x=\"1\" y=\"1\" radius=\"-1\" gun=\"true\" candyNumber=\"first\"/>"},
         [](GameScene* s) { EXPECT_EQ(nullptr, levelCore(s).grabs->objectAtIndex(0)->rope); }},
        {"of two first candies the later one is the level's",
         {"<candy candyNumber=\"first\" x=\"10\" y=\"100\"/>", "<candy candyNumber=\"first\" x=\"50\" y=\"60\"/>"},
         [](GameScene* s) {
             // Ends the check when slot 0 is empty, before the candy is used.
             ASSERT_NE(nullptr, levelCore(s).candies->objectAtIndex(0));
             // 50 doubled is 100, the place of the second entry in the map. The candy and the
             // point in slot 0 both belong to it.
             EXPECT_FLOAT_EQ(100.0f, levelCore(s).candies->objectAtIndex(0)->x);
             EXPECT_FLOAT_EQ(100.0f, s->getCandyMatPoint(0)->pos.x);
             // The earlier candy is not moved on to the next slot.
             EXPECT_EQ(nullptr, levelCore(s).candies->objectAtIndex(1));
         }},
        {"a third candy is not made", {"<candy candyNumber=\"third\" x=\"1\" y=\"1\"/>", "<candy x=\"1\" y=\"1\"/>"},
         [](GameScene* s) { EXPECT_EQ(0, levelCore(s).candies->count()); }},
        {"a disco ball takes slot 2 and its look",
         {"<discoball ballNumber=\"first\" x=\"10\" y=\"10\"/>"},
         [](GameScene* s) {
             Candy* ball = levelCore(s).candies->objectAtIndex(2);
             ASSERT_NE(nullptr, ball);
             EXPECT_TRUE(ball->isDisco());
             // A plain candy has the scale 0.71. The ball is 1.45 times that, about 1.03.
             EXPECT_FLOAT_EQ(1.45f * 0.71f, ball->scaleX);
             EXPECT_NE(nullptr, ball->getChild(CANDY_CHILD_DISCO_SPARKLE));
             EXPECT_EQ(s->getCandyMatPoint(2)->pos.x, 20.0f);
         }},
        {"a candy's children: halves, blink, wings, door; a driven candy shows its wings",
         {"<candy candyNumber=\"first\" x=\"10\" y=\"10\" isDriven=\"true\" lasso=\"true\"/>",
          "<candy candyNumber=\"second\" x=\"30\" y=\"10\"/>"},
         [](GameScene* s) {
             Candy* c = levelCore(s).candies->objectAtIndex(0);
             // The children are found by their ids, and the parts of the candy that are not in use
             // exist as well.
             for (int id : {CANDY_CHILD_FIRST_HALF, CANDY_CHILD_SECOND_HALF, CANDY_CHILD_BLINK, CANDY_CHILD_DRIVEN,
                            CANDY_CHILD_DOOR})
                 EXPECT_NE(nullptr, c->getChild(id)) << id;
             EXPECT_TRUE(c->getChild(CANDY_CHILD_DRIVEN)->visible);
             // The wings are made for both candies. Being driven decides only whether they are
             // visible, so the child may be used without asking for isDriven first.
             EXPECT_FALSE(levelCore(s).candies->objectAtIndex(1)->getChild(CANDY_CHILD_DRIVEN)->visible);
             // A single candy with a lasso is enough to set the flag for the whole level.
             EXPECT_TRUE(levelCore(s).hasLasso);
             EXPECT_FLOAT_EQ(0.71f, c->scaleX);
             // The first candy stands at 20 and the second at 60, so the offset is 20 - 60 = -40,
             // counted from the second to the first.
             EXPECT_FLOAT_EQ(-40.0f, levelCore(s).candyPairOffset.x) << "the driven candy keeps its place beside the other";
         }},
        {"the joined candies' rope: width 4, a chain unless breakable",
         {"<candy candyNumber=\"first\" x=\"10\" y=\"10\"/>", "<candy candyNumber=\"second\" x=\"30\" y=\"10\"/>",
          "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"15\"/>"},
         [](GameScene* s) {
             ASSERT_NE(nullptr, levelCore(s).connectingRope);
             // The joining rope runs from candy 0 at its head to candy 1 at its tail. Code that
             // frees one of the two candies has to pick the end by this order.
             EXPECT_EQ(s->getCandyMatPoint(0), levelCore(s).connectingRope->head);
             EXPECT_EQ(s->getCandyMatPoint(1), levelCore(s).connectingRope->tail);
             EXPECT_EQ(4, levelCore(s).connectingRope->lineWidth);
             // Without the breakable attribute the join cannot be broken. The flag below keeps the
             // same answer for the scene.
             EXPECT_TRUE(levelCore(s).connectingRope->isUnBreakable());
             EXPECT_FALSE(levelCore(s).connectingRopeBreakable);
             // The rope's own 60 and the doubled 15, the same rule as for a rope on a grab.
             EXPECT_FLOAT_EQ(60 + 30, restLength(levelCore(s).connectingRope));
         }},
        {"a breakable join",
         {"<candy candyNumber=\"first\" x=\"10\" y=\"10\"/>", "<candy candyNumber=\"second\" x=\"30\" y=\"10\"/>",
          "<gameDesign candiesConnected=\"true\" candiesConnectedBreakable=\"true\"/>"},
         [](GameScene* s) {
             // No length is given in this design, and the join is made all the same.
             ASSERT_NE(nullptr, levelCore(s).connectingRope);
             EXPECT_FALSE(levelCore(s).connectingRope->isUnBreakable());
             EXPECT_TRUE(levelCore(s).connectingRopeBreakable);
         }},
        {"a design without shieldWumpet shields the ancestor",
         {"<gameDesign/>", "<shieldTrigger x=\"1\" y=\"1\"/>", "<target targetType=\"special\" x=\"40\" y=\"40\"/>"},
         [](GameScene* s) {
             // 1 means the creature of type special, 0 the basic one, and -1 that no creature is
             // shielded.
             EXPECT_EQ(1, sceneSystem<ShieldTriggerSystem>(s).shieldedTarget());
             EXPECT_FALSE(sceneSystem<Creatures>(s).ancestorWumpet()->visible) << "the shielded creature waits hidden";
             // The shield hides the creature it is for and leaves the other one as it is.
             EXPECT_TRUE(sceneSystem<Creatures>(s).basicWumpet()->visible);
         }},
        {"one that names the basic creature shields it",
         {"<gameDesign shieldWumpet=\"basic\"/>", "<shieldTrigger x=\"1\" y=\"1\"/>"},
         [](GameScene* s) {
             // The attribute overrides the choice of the ancestor that a design without it would
             // make.
             EXPECT_EQ(0, sceneSystem<ShieldTriggerSystem>(s).shieldedTarget());
             EXPECT_FALSE(sceneSystem<Creatures>(s).basicWumpet()->visible);
             // The trigger's effect is running its idle timeline right after the load, with no
             // touch needed.
             EXPECT_TRUE(sceneSystem<ShieldTriggerSystem>(s).list()->objectAtIndex(0)->fx->isTimelineAtIndexPlaying(FX_SHIELD_TRIGGER_ANI_IDLE));
         }},
        {"without a design the basic creature is shielded", {"<shieldTrigger x=\"1\" y=\"1\"/>"},
         [](GameScene* s) { EXPECT_EQ(0, sceneSystem<ShieldTriggerSystem>(s).shieldedTarget()); }},
        {"without a shield trigger no creature is", {"<gameDesign/>"},
         [](GameScene* s) { EXPECT_EQ(-1, sceneSystem<ShieldTriggerSystem>(s).shieldedTarget()); }},
        {"the design's values",
         {"<gameDesign special=\"2\" drawPathForElement=\"true\" chatAllowedAboutBasicWumpet=\"top\"/>",
          "<star x=\"1\" y=\"1\" path=\"5,0,5,5\"/>", "<star x=\"1\" y=\"1\" path=\"RC8\"/>"},
         [](GameScene* s) {
             // This value is a number of the design and not a length, so it is not doubled.
             EXPECT_EQ(2, levelCore(s).designSpecial);
             EXPECT_TRUE(levelCore(s).drawPaths);
             // The word top is kept as the direction 3.
             EXPECT_EQ(3, sceneSystem<Creatures>(s).chatDirection());
             // One star has a list path and the other a circle. Each has a mover, and each mover
             // gets a drawer of its own.
             EXPECT_EQ(2, levelCore(s).pathDrawers->count()) << "a trail for each mover";
         }},
        {"bubbles count in map order, switches are easier to hit than they look",
         {"<bubble x=\"1\" y=\"1\"/>", "<bubble x=\"2\" y=\"1\"/>", "<pauseSwitcher x=\"100\" y=\"100\"/>"},
         [](GameScene* s) {
             // The second bubble of the map has index 1, so the first one has 0.
             EXPECT_EQ(1, sceneSystem<BubbleSystem>(s).list()->objectAtIndex(1)->bubbleIndex);
             Rectangle bb = sceneSystem<SwitchSystem>(s).pauseSwitchers()->objectAtIndex(0)->bb;
             // The box starts 40 to the left of the switch's own edge, so a touch just beside the
             // picture still counts.
             EXPECT_FLOAT_EQ(-40.0f, bb.x);
             EXPECT_NE(nullptr, sceneSystem<SwitchSystem>(s).pauseSwitchers()->objectAtIndex(0)->getChild(0));
         }},
        {"a magnet switch gives every candy its glow",
         {"<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>", "<p_magnetSwitcher x=\"100\" y=\"100\"/>"},
         [](GameScene* s) {
             EXPECT_EQ(1, sceneSystem<SwitchSystem>(s).magnetSwitchers()->count());
             // The effect sits on the candy here, and the switch has one of its own, found by its
             // name below.
             EXPECT_NE(nullptr, levelCore(s).candies->objectAtIndex(0)->magnetFx);
             EXPECT_NE(nullptr, sceneSystem<SwitchSystem>(s).magnetSwitchers()->objectAtIndex(0)->getChildWithName(YString::createWithAscii("magnetFx", -1)));
         }},
        {"a snowflake", {"<snowflake x=\"10\" y=\"20\"/>"},
         [](GameScene* s) {
             ASSERT_EQ(1, sceneSystem<SnowflakeSystem>(s).list()->count());
             EXPECT_FLOAT_EQ(40.0f, sceneSystem<SnowflakeSystem>(s).list()->objectAtIndex(0)->y);
         }},
        {"a creature following candy 1",
         {"<candy candyNumber=\"first\" x=\"10\" y=\"10\"/>", "<candy candyNumber=\"second\" x=\"30\" y=\"10\"/>",
          "<target targetType=\"special\" x=\"40\" y=\"40\" followTheCandy=\"second\"/>"},
         [](GameScene* s) {
             // The later lines read entry 0, so a wrong count ends the check.
             ASSERT_EQ(1, sceneSystem<Creatures>(s).targetMovers()->count());
             TargetMover* m = sceneSystem<Creatures>(s).targetMovers()->objectAtIndex(0);
             EXPECT_EQ(1, m->candyNumber);
             // The mover holds the candy's own point and not a copy of its position, so it sees
             // where the candy is in each step.
             EXPECT_EQ(s->getCandyMatPoint(1), m->candyPoint);
             EXPECT_EQ(sceneSystem<Creatures>(s).ancestorWumpet(), m->target);
             // The support is still there but fully transparent, because the mover brings its own.
             EXPECT_EQ(0.0f, sceneSystem<Creatures>(s).ancestorSupport()->color.a) << "only the flying support shows";
         }},
    };
    for (const Case& c : cases) {
        // Puts the name of the case in front of each failure inside the loop, which would
        // otherwise all point to the same lines.
        SCOPED_TRACE(c.what);
        // The size and the creature come first in every map. Each case gets a new scene, so
        // nothing carries over from the one before.
        std::vector<std::string> objects = {MAP_SIZE, CREATURE};
        objects.insert(objects.end(), c.objects.begin(), c.objects.end());
        GameScene* scene = loaded(mapOf(objects));
        c.check(scene);
    }
}

// The colour goes with the pack of the level that the loader says is being played.
TEST_F(SceneLoading, TheLevelsPackFromTheScenesOwnLoaderDecidesTheGrabCircleColour)
{
    const std::string map = mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>",
                                   "<grab x=\"160\" y=\"140\" radius=\"60\" candyNumber=\"first\"/>"});
    // 0 and 2 are the dark packs. The others are a pack between them, the one right after, and the
    // last.
    for (int pack : {0, 1, 2, 3, 11}) {
        // Has to come before the load, because the grabs take the colour while they are built.
        playLevel(pack, 4);
        GameScene* scene = loaded(map, pack);
        EXPECT_EQ(pack == 0 || pack == 2, levelCore(scene).grabs->objectAtIndex(0)->darkPack) << "pack " << pack;
    }
    GameScene* none = newScene();
    // Without a loader there is no pack to ask for. The map must load all the same, and its grabs
    // get the normal colour.
    none->setMapLoader(nullptr);
    ASSERT_TRUE(load(none, map));
    EXPECT_FALSE(levelCore(none).grabs->objectAtIndex(0)->darkPack) << "no level being played";
}

TEST_F(SceneLoading, ThePassesRunInTheirOrderWhateverTheDocuments)
{
    // Grabs, creatures and the design before the candies they hold, the size last.
    GameScene* scene = loaded("<level><first>"
                              "<grab x=\"1\" y=\"1\" radius=\"-1\" length=\"10\" candyNumber=\"second\"/>"
                              "<target targetType=\"basic\" x=\"10\" y=\"10\" followTheCandy=\"first\"/>"
                              "<gameDesign candiesConnected=\"true\"/>"
                              "</first><second>"
                              "<candy candyNumber=\"second\" x=\"5\" y=\"5\"/><candy candyNumber=\"first\" x=\"9\" y=\"9\"/>"
                              "<map width=\"100\" height=\"200\"/>"
                              "</second></level>");
    // Built although the grab stands before its candy in the document. Making it in document order
    // would have found no point to tie the rope to.
    ASSERT_NE(nullptr, levelCore(scene).grabs->objectAtIndex(0)->rope);
    EXPECT_EQ(scene->getCandyMatPoint(1), levelCore(scene).grabs->objectAtIndex(0)->rope->tail);
    EXPECT_NE(nullptr, levelCore(scene).connectingRope);
    // The creature comes before the candies too, and its mover still has the point of candy 0.
    EXPECT_EQ(scene->getCandyMatPoint(0), sceneSystem<Creatures>(scene).targetMovers()->objectAtIndex(0)->candyPoint);
    // The size is the last element of the second group and is found there, 100 doubled to 200.
    EXPECT_FLOAT_EQ(200.0f, levelCore(scene).mapSize.x);
    EXPECT_FLOAT_EQ(400.0f, levelCore(scene).mapSize.y);
}

// A map is judged before the old level is touched. After three refusals the old level must still
// be there, down to the same objects.
TEST_F(SceneLoading, ARefusedMapLeavesTheSceneAsItWas)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>",
                                     "<star x=\"100\" y=\"1\"/>"}));
    // Pointers are kept and compared below, since a level rebuilt from the same map would have
    // equal values but other objects.
    XMLNode* kept = levelCore(scene).mapNode;
    Wumpet* creature = sceneSystem<Creatures>(scene).basicWumpet();
    // Read after the first load, which has already counted as a try.
    const int tries = prefs->getIntForKey(YString::createWithAscii("try1_0", -1));
    // Three kinds of fault: a map with four stars, a size with width 0, and a text that is not
    // well-formed XML.
    for (const std::string& bad : {mapOf({MAP_SIZE, "<star x=\"1\" y=\"1\"/>", "<star x=\"1\" y=\"1\"/>",
                                         "<star x=\"1\" y=\"1\"/>", "<star x=\"1\" y=\"1\"/>"}),
                                   mapOf({"<map width=\"0\" height=\"1\"/>"}), std::string("<level><broken></level>")}) {
        EXPECT_FALSE(load(scene, bad));
        // find gives 0 only when the message begins with these words.
        EXPECT_EQ(0u, said.find("GameScene: the map is refused: ")) << said;
        // One line for each refusal, so a map with several faults does not fill the output.
        EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
    }
    EXPECT_EQ(kept, levelCore(scene).mapNode);
    EXPECT_EQ(creature, sceneSystem<Creatures>(scene).basicWumpet());
    EXPECT_EQ(1, sceneSystem<StarSystem>(scene).list()->count());
    EXPECT_EQ(1, levelCore(scene).candies->count());
    // The scene still counts as loaded, so the old level can be played on.
    EXPECT_TRUE(levelCore(scene).mapLoaded);
    EXPECT_EQ(tries, prefs->getIntForKey(YString::createWithAscii("try1_0", -1))) << "a refused map is no try";
}

// Unlike a refused map, a load that is broken off has already removed the old level. The scene is
// left empty and not half old and half new.
TEST_F(SceneLoading, ASignalToEndStopsTheLoadAndLeavesNothingHalfBuilt)
{
    const std::string map = mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>",
                                   "<star x=\"100\" y=\"1\"/>", "<grab x=\"1\" y=\"1\" radius=\"-1\" candyNumber=\"first\"/>"});
    GameScene* scene = loaded(map);
    // The request is a state of the whole process. The result is kept in a variable so that the
    // request is taken back before anything is checked and cannot reach other tests.
    platform::setTerminationRequested(true);
    const bool loadedWhileEnding = load(scene, map);
    platform::setTerminationRequested(false);
    EXPECT_FALSE(loadedWhileEnding);
    // A message here would blame the map for a load that was merely ended.
    EXPECT_EQ("", said) << "ending is no fault of the map";
    EXPECT_FALSE(levelCore(scene).mapLoaded);
    EXPECT_EQ(0, levelCore(scene).candies->count());
    EXPECT_EQ(0, sceneSystem<StarSystem>(scene).list()->count());
    EXPECT_EQ(0, levelCore(scene).grabs->count());
    // There is no creature at all now, whereas clearScene leaves a hidden one. Code that runs
    // after a broken load has to expect null.
    EXPECT_EQ(nullptr, sceneSystem<Creatures>(scene).basicWumpet());

    // The broken load leaves nothing behind that would hinder the next one, and the same map gives
    // a whole level again.
    ASSERT_TRUE(load(scene, map)) << said;
    EXPECT_EQ(1, sceneSystem<StarSystem>(scene).list()->count());
    EXPECT_EQ(1, levelCore(scene).grabs->count());
}

// Loads the same map again and again and follows three things: the elements are new, the counters
// of the attempt start over, and the number of tries grows by one each time.
TEST_F(SceneLoading, OneSceneManyLoads)
{
    // Names the level being played before the first load, because the tries are counted under its
    // key.
    playLevel(2, 3);
    GameScene* scene = newScene(2);
    const std::string map = mapOf({MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"1\" y=\"1\"/>",
                                   "<star x=\"100\" y=\"1\"/>", "<grab x=\"1\" y=\"1\" radius=\"-1\" candyNumber=\"first\"/>"});
    YString* tries = YString::createWithAscii("try3_2", -1);
    ASSERT_TRUE(load(scene, map));
    Star* firstStar = sceneSystem<StarSystem>(scene).list()->objectAtIndex(0);
    Grab* firstGrab = levelCore(scene).grabs->objectAtIndex(0);
    // Held so that the old elements outlive the reload. Freed memory could be given to the new
    // ones, and the comparison of addresses below would then mean nothing.
    firstStar->retain();
    firstGrab->retain();
    // Set by hand to values other than 0, so that the reload is seen to clear them.
    levelCore(scene).candiesEaten = 2;
    levelCore(scene).ropesCut = 5;
    EXPECT_EQ(1, prefs->getIntForKey(tries));

    ASSERT_TRUE(load(scene, map));
    EXPECT_NE(firstStar, sceneSystem<StarSystem>(scene).list()->objectAtIndex(0)) << "a restart makes every element anew";
    EXPECT_NE(firstGrab, levelCore(scene).grabs->objectAtIndex(0));
    EXPECT_EQ(1, sceneSystem<StarSystem>(scene).list()->count());
    EXPECT_EQ(0, levelCore(scene).candiesEaten) << "like the ropes cut, each attempt counts its own candies";
    EXPECT_EQ(0, levelCore(scene).ropesCut);
    // A restart of the level counts as a try, just like the first load.
    EXPECT_EQ(2, prefs->getIntForKey(tries));
    ASSERT_TRUE(load(scene, map));
    EXPECT_EQ(3, prefs->getIntForKey(tries));
    // Gives back the two holds taken above, so the old elements can go.
    firstStar->release();
    firstGrab->release();

    // A map picked by name is no level of the player's: its loads count no tries.
    loader()->switchToManualMode();
    ASSERT_TRUE(load(scene, map));
    // Still 3 after a load that worked, so the count depends on the mode of the loader and not on
    // the load alone.
    EXPECT_EQ(3, prefs->getIntForKey(tries));
}

// Loads a full level, then one with nothing but a size, then one without a size. What the second
// load does not replace must be cleared, apart from the size, which is kept.
TEST_F(SceneLoading, ALevelKeepsNothingOfTheCreaturesOrWaterOfTheLevelBefore)
{
    GameScene* scene = loaded(mapOf({MAP_SIZE, CREATURE, "<target targetType=\"special\" x=\"10\" y=\"10\"/>",
                                     "<gameDesign water=\"40\" waterSpeed=\"2\"/>"}));
    EXPECT_NE(nullptr, sceneSystem<Creatures>(scene).ancestorWumpet());
    // 80 - 4 * 0.016 = 79.936, with the speed 2 doubled to 4.
    EXPECT_FLOAT_EQ(80.0f - 4 * 0.016f, sceneSystem<WaterSystem>(scene).level()) << "sunk for the load's first update";
    ASSERT_TRUE(load(scene, mapOf({"<map width=\"10\" height=\"20\"/>"})));
    // A map without targets leaves the pointers null and not set to the creatures of the level
    // before.
    EXPECT_EQ(nullptr, sceneSystem<Creatures>(scene).basicWumpet());
    EXPECT_EQ(nullptr, sceneSystem<Creatures>(scene).ancestorWumpet());
    EXPECT_EQ(nullptr, sceneSystem<Creatures>(scene).basicSupport());
    EXPECT_EQ(0.0f, sceneSystem<WaterSystem>(scene).level());
    // The speed is cleared together with the level, so water of a later level does not start with
    // an old speed.
    EXPECT_EQ(0.0f, sceneSystem<WaterSystem>(scene).speed());
    // Without a size of its own a level keeps the size of the one before.
    ASSERT_TRUE(load(scene, mapOf({CREATURE})));
    // The 10 of the level before, doubled when that one was loaded and not doubled again here.
    EXPECT_FLOAT_EQ(20.0f, levelCore(scene).mapSize.x);
}

TEST_F(SceneLoading, AMapLoadedIntoTwoFreshScenesBuildsTheSameLevel)
{
    // The map holds the elements whose building takes random draws or depends on others: lasso,
    // ropes, a moving star, the join and both creatures.
    const std::string map = mapOf({MAP_SIZE, CREATURE, "<target targetType=\"special\" x=\"20\" y=\"400\"/>",
                                   "<candy candyNumber=\"first\" x=\"160\" y=\"100\" lasso=\"true\"/>",
                                   "<candy candyNumber=\"second\" x=\"100\" y=\"100\"/>",
                                   "<grab x=\"160\" y=\"10\" radius=\"-1\" length=\"50\" candyNumber=\"first\"/>",
                                   "<grab x=\"100\" y=\"10\" radius=\"30\" moveLength=\"20\"/>",
                                   "<star x=\"50\" y=\"50\" path=\"RC20\" moveSpeed=\"30\"/>", "<star x=\"70\" y=\"70\"/>",
                                   "<bubble x=\"90\" y=\"90\"/>", "<snail x=\"120\" y=\"120\"/>",
                                   "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"30\"/>"});
    // What a level is made of, as text: kinds, positions, rotations, rope lengths, random draws.
    auto describe = [](GameScene* s) {
        // The text is compared as a whole, so a difference in any one value shows up with its line
        // in the failure message.
        std::string out;
        auto add = [&out](const char* kind, GameObject* o) {
            char line[160];
            // Nine significant digits are enough to tell any two different float values apart, so
            // equal text means equal positions.
            std::snprintf(line, sizeof line, "%s %.9g %.9g %.9g\n", kind, o->x, o->y, o->rotation);
            out += line;
        };
        for (int i = 0; i < levelCore(s).candies->count(); i++)
            if (Candy* c = levelCore(s).candies->objectAtIndex(i))
                add("candy", c);
        for (int i = 0; i < levelCore(s).grabs->count(); i++) {
            Grab* g = levelCore(s).grabs->objectAtIndex(i);
            add("grab", g);
            // The second grab has a radius of 30 and no rope at load, so its line would read -1. A
            // missing rope thus shows in the text instead of being read through null.
            out += "rope " + std::to_string(g->rope ? g->rope->getLength() : -1) + "\n";
        }
        for (int i = 0; i < sceneSystem<StarSystem>(s).list()->count(); i++)
            add("star", sceneSystem<StarSystem>(s).list()->objectAtIndex(i));
        add("bubble", sceneSystem<BubbleSystem>(s).list()->objectAtIndex(0));
        add("snail", sceneSystem<SnailSystem>(s).list()->objectAtIndex(0));
        add("creature", sceneSystem<Creatures>(s).basicWumpet());
        out += "join " + std::to_string(levelCore(s).connectingRope->getLength()) + "\n";
        // The idle countdowns and the pending greeting belong to the creatures and are compared
        // because a random draw would make them differ between loads.
        out += "countdowns " + std::to_string(sceneSystem<Creatures>(s).basicIdleCountdown()) + " " +
               std::to_string(sceneSystem<Creatures>(s).ancestorIdleCountdown()) + " " +
               std::to_string(sceneSystem<Creatures>(s).greetingPending()) + "\n";
        // Child 3 is an image on a candy with a lasso. The cast gives null for anything else, and
        // the length is then written as -1.
        Image* lasso = dynamic_cast<Image*>(levelCore(s).candies->objectAtIndex(0)->getChild(3));
        out += "lasso " + std::to_string(lasso ? lasso->getTimeline(0)->getLength() : -1) + "\n";
        return out;
    };
    GameScene* one = loaded(map);
    // Other draws from the level's stream in between change nothing.
    levelCore(one).levelRandom.next();
    // The second scene is built after the draw above, so a stream shared between the scenes would
    // show as a difference.
    GameScene* two = loaded(map);
    EXPECT_EQ(describe(one), describe(two));
    // The stream of this scene has moved on by a draw. The load has to start it over, or the
    // restarted level would differ from the fresh one.
    ASSERT_TRUE(load(one, map));
    EXPECT_EQ(describe(two), describe(one)) << "a restart is the same level again";
}

} // namespace
