// The laser: where its beam stops (disco balls, and candies with the superpowers on), the sounds
// of a change, the glow and reflection of a lit ball, the per-level bit in the save data and the
// achievement, a beam that turns with its mover, the disco tune's crossover over the game music,
// and the laser drawn headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "progress/Achievement.h"
#include "support/FixedStep.h"
#include "support/RecordingGameService.h"
#include "game/elements/Candy.h"
#include "game/elements/Laser.h"
#include "graphics/element/Image.h"
#include "graphics/widgets/TiledImage.h"
#include "support/LevelCanvas.h"
#include "support/XmlNodes.h"
#include "support/YStrings.h"

namespace {

using testsupport::xmlNode;

// The radius of a disco ball for the beam. A ball at 300 in front of a laser at 100 stops the beam
// after 200 - 46.4 = 153.6.
constexpr float kBall = 46.4f;
// The beam's full length: the longer side of the 640 × 960 screen.
constexpr float kFull = 960;

using testsupport::str;

// The progress counted for the achievement, which goes up once for each laser that has a ball in
// its line for the first time in a level.
int laserSteps()
{
    return testsupport::AchievementRecord::steps("acLaserBlocked10");
}

// The base class is a parameter so that the same helpers serve the tests without drawing and those
// on a canvas. Because the base depends on the parameter, its members have to be reached through
// this->.
template <class Base> class LaserTestOn : public Base {
protected:
    testsupport::AchievementRecord achievements;
    // Gives back the reference that alloc gave the test below.
    ~LaserTestOn() override { music->release(); }

    // The level's music, which its lasers share.
    LaserMusic* music = LaserMusic::alloc();

    // A laser as the scene makes it from a map node at (x, y) with "angle" 90 unless given:
    // its beam then runs along +x.
    Laser* laser(float x, float y, int index = 1, const char* angle = "90", const char* path = nullptr,
                 const char* rotateSpeed = nullptr)
    {
        // When this returns, the laser already knows whether its bit is set in the level's saved
        // value. A test must therefore choose the level and the save data before it calls this.
        Laser* l = Laser::create(music);
        l->scene = &this->scene;
        l->setIndex(index);
        l->x = x;
        l->y = y;
        // The rotation is the map's angle less 90, so "90" gives 0, a beam along +x, and "180"
        // gives 90, a beam straight down.
        l->rotation = std::strtof(angle, nullptr) - 90;
        l->updateRotation();
        XMLNode* n = xmlNode({{"angle", angle}});
        if (path)
            n->setAttribute(str("path"), str(path));
        if (rotateSpeed)
            n->setAttribute(str("rotateSpeed"), str(rotateSpeed));
        // The mover comes from the same node. A path of "0,0" with a rotateSpeed makes a laser
        // that turns on the spot.
        l->parseMover(n);
        return l;
    }
    // A disco ball in `slot` at pos, with the three light layers the scene gives every ball.
    Candy* ball(int slot, Vector pos)
    {
        // The resource is in the upper 16 bits and the quad, here 2, in the lower ones.
        Candy* c = Candy::createWithQuad((SET_IMG_OBJ_DISCOBALL << 16) | 2);
        for (int id : {7, 8, 9}) {
            BaseElement* layer = BaseElement::create();
            // The layers start fully transparent, so any glow a test finds was put there by a
            // laser.
            layer->color = RGBAColor{1, 1, 1, 0};
            c->addChildwithID(layer, id);
        }
        // The position goes into the scene's point for the slot, and tests move the ball later
        // through scene.points[slot]->pos.
        return this->scene.putCandyElement(slot, c, pos);
    }
    Candy* candy(int slot, Vector pos)
    {
        return this->scene.putCandyElement(slot, Candy::createWithQuad((SET_IMG_OBJ_CANDY_01 << 16) | 0), pos);
    }
    // One simulation step of the scene: the disco flag moved on, the lasers, then the music.
    void step(std::initializer_list<Laser*> lasers, int n = 1)
    {
        for (int i = 0; i < n; i++) {
            music->prevDiscoMusicIsPlaying = music->discoMusicIsPlaying;
            music->discoMusicIsPlaying = false;
            for (Laser* l : lasers)
                l->update(kStep, kStep);
            music->updateSound(kStep);
        }
    }
    static float length(Laser* l) { return std::sqrt(l->beam.x * l->beam.x + l->beam.y * l->beam.y); }
    testsupport::RecordingSoundMgr* sounds() { return this->sound.sounds; }
};

using LaserTest = LaserTestOn<testsupport::EffectsTest>;

// Follows one laser through a whole encounter: the ball stops the beam, the level's bit is saved,
// other lasers add to it, and the ball leaves again.
TEST_F(LaserTest, ADiscoBallAheadStopsTheBeamAtItsEdge)
{
    this->scene.playLevel(6, 4);
    testsupport::SaveDataScope save;
    Laser* l = laser(100, 400);
    EXPECT_EQ(l->rotation, 0);
    ball(2, Vector{300, 400});
    step({l});

    EXPECT_EQ(l->blockerIndex, 2);
    EXPECT_NEAR(l->beam.x, 153.6f, 1e-3);
    EXPECT_NEAR(l->beam.y, 0, 1e-3);
    EXPECT_NEAR(l->beamUpper->width, 153.6f, 1e-3);
    EXPECT_TRUE(l->endRing->visible);
    EXPECT_NEAR(l->endRing->x, 153.6f, 1e-3);
    EXPECT_TRUE(l->reflection->visible);
    // The reflection is placed relative to the emitter, at the ball's centre: 300 - 100.
    EXPECT_EQ(l->reflection->x, 200);
    EXPECT_EQ(l->reflection->y, 0);
    EXPECT_EQ(l->reflection->rotation, 360) << "a ball on the axis keeps 360";
    EXPECT_TRUE(music->discoMusicIsPlaying);
    EXPECT_EQ(sounds()->plays(SET_SND_LASER_ON), 1);

    // The key ends in the numbers given to playLevel above, so each level keeps a value of its
    // own.
    YString* key = str("PREFS_LASER_COLLIDED__6_4");
    EXPECT_EQ(save.preferences->getIntForKey(key), 1) << "bit 0 for the first laser";
    EXPECT_TRUE(l->ballCollision);
    EXPECT_EQ(laserSteps(), 1);

    step({l}, 10);
    EXPECT_EQ(sounds()->plays(SET_SND_LASER_ON), 1) << "one sound a change";
    EXPECT_EQ(sounds()->plays(SET_SND_LASER_OFF), 0);
    EXPECT_EQ(laserSteps(), 1) << "once per laser and level";

    // A second laser of the level has its own bit.
    Laser* second = laser(100, 380, 2);
    step({l, second});
    EXPECT_EQ(save.preferences->getIntForKey(key), 3);
    EXPECT_EQ(laserSteps(), 2);
    // A laser made again for the level finds its bit set and counts nothing more.
    Laser* again = laser(100, 400, 1);
    EXPECT_TRUE(again->ballCollision);
    step({again});
    EXPECT_EQ(laserSteps(), 2);

    // The ball moves away: the beam runs free again.
    this->scene.points[2]->pos = Vector{300, 700};
    // The ball is now 300 px off the line. Just the first laser is stepped, so the one stop sound
    // is its own.
    step({l});
    EXPECT_EQ(l->blockerIndex, -1);
    EXPECT_NEAR(length(l), kFull, 1e-3);
    EXPECT_FALSE(l->endRing->visible);
    EXPECT_FALSE(l->reflection->visible);
    EXPECT_EQ(sounds()->plays(SET_SND_LASER_OFF), 1);

    // Kept without a save: a restart reads nothing.
    save.restart();
    EXPECT_EQ(save.preferences->getIntForKey(key), 0);
}

// The distance from the line must be strictly less than the radius: 46.4 misses on both sides and
// 46 hits. A ball whose centre is behind the emitter does not count, even when it reaches over it,
// as the one at 80 does with its edge at 126.4.
TEST_F(LaserTest, ABallOnTheEdgeOfTheLineOrBehindDoesNotStopIt)
{
    struct Case {
        const char* what;
        Vector at;
        bool stops;
    };
    const Case cases[] = {
        {"|b| = R", {300, kBall}, false},
        {"|b| = -R", {300, -kBall}, false},
        {"just inside", {300, 46.0f}, true},
        {"behind", {50, 0}, false},
        {"behind, overlapping the emitter", {80, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Laser* l = laser(100, 0);
        // The ball goes into slot 2 again, so each case has one ball to meet.
        ball(2, Vector{c.at.x, c.at.y});
        step({l});
        EXPECT_EQ(l->blockerIndex, c.stops ? 2 : -1);
        EXPECT_EQ(l->ballCollision, c.stops) << "only a ball in the line counts";
        if (!c.stops) {
            EXPECT_NEAR(length(l), kFull, 1e-3);
        }
    }
}

// The entry point would be 20 - 46.4, behind the emitter. The length is held at 0, so the beam
// does not point backwards, while the ball still counts as what stops it.
TEST_F(LaserTest, AnEmitterInsideABallAheadHasNoBeam)
{
    Laser* l = laser(100, 400);
    ball(3, Vector{120, 400});
    step({l});
    EXPECT_EQ(l->blockerIndex, 3);
    EXPECT_EQ(length(l), 0);
    EXPECT_TRUE(l->endRing->visible);
    EXPECT_EQ(l->endRing->x, 0) << "the end ring at the emitter";
}

// The balls are 10 px to either side of the line, so both are entered at about 154.7. Slot 3 is
// filled first to show that the slot number decides and not the order of adding.
TEST_F(LaserTest, AtEqualEntryTheLowerSlotStopsTheBeam)
{
    Laser* l = laser(100, 400);
    ball(3, Vector{300, 410});
    ball(2, Vector{300, 390});
    step({l});
    EXPECT_EQ(l->blockerIndex, 2);
    EXPECT_NEAR(l->reflection->y, -10, 1e-4);
    // The angle of -12.4 degrees is brought into the range by adding 360, which gives about 347.6.
    // That is also why a ball on the axis has 360 and not 0.
    EXPECT_NEAR(l->reflection->rotation, 360 + std::asin(-10 / kBall) * 180 / M_PI, 1e-3) << "within (0, 360]";

    // One pixel farther makes slot 2 the later entry, and slot 3 takes over. The beam is never
    // free in between, yet the sound plays again.
    this->scene.points[2]->pos = Vector{301, 390};
    step({l});
    EXPECT_EQ(l->blockerIndex, 3) << "a later slot must be strictly nearer";
    EXPECT_NEAR(l->reflection->rotation, std::asin(10 / kBall) * 180 / M_PI, 1e-3);
    EXPECT_EQ(sounds()->plays(SET_SND_LASER_ON), 2) << "a change of stopping body";
}

// What stops the beam and what counts for the achievement are decided apart. The ball at 2000 is
// beyond the beam's 960 and does not stop it, but it is in the line and sets ballCollision.
TEST_F(LaserTest, WithSuperpowersACandyStopsTheBeamAndABallBehindStillCounts)
{
    Laser* l = laser(100, 400);
    candy(0, Vector{200, 400});
    ball(2, Vector{2000, 400}); // behind the candy and beyond the screen
    step({l});
    EXPECT_EQ(l->blockerIndex, -1) << "superpowers off: the candy is no obstacle";
    EXPECT_TRUE(l->checkCollision(Vector{200, 400}, 32)) << "and the scene breaks it";
    EXPECT_TRUE(l->ballCollision) << "the ball in the line counts even out of sight";
    EXPECT_EQ(laserSteps(), 1);

    this->scene.superpowers = 5;
    step({l});
    EXPECT_EQ(l->blockerIndex, 0);
    // A candy reaches 32 px from its centre: 200 - 100 - 32 = 68.
    EXPECT_NEAR(length(l), 68, 1e-3);
    EXPECT_TRUE(l->endRing->visible);
    EXPECT_FALSE(l->reflection->visible);
    // The disco tune belongs to balls; a candy that stops the beam does not start it.
    EXPECT_FALSE(music->discoMusicIsPlaying);
    EXPECT_EQ(sounds()->plays(SET_SND_LASER_ON), 1);
    EXPECT_EQ(laserSteps(), 1);
}

// checkCollision answers for the beam of the last step, so a moved or added ball needs a step
// before the question.
TEST_F(LaserTest, ACandyBehindTheBlockerIsSafe)
{
    Laser* l = laser(100, 400);
    step({l});
    EXPECT_TRUE(l->checkCollision(Vector{500, 400}, 32));
    // The second argument is half the side of the square. At 430 its top edge is at 398, across
    // the beam at 400; at 433 it is at 401 and misses.
    EXPECT_TRUE(l->checkCollision(Vector{500, 430}, 32)) << "the square reaches the beam";
    EXPECT_FALSE(l->checkCollision(Vector{500, 433}, 32));
    ball(2, Vector{300, 400});
    step({l});
    // The beam now ends at x 253.6, short of the square that starts at 468.
    EXPECT_FALSE(l->checkCollision(Vector{500, 400}, 32));
    EXPECT_TRUE(l->checkCollision(Vector{200, 400}, 32));
}

// 60 degrees a second for 30 steps is 30 degrees. The direction is compared at each step, so a
// beam that lagged behind its emitter's rotation would fail before the end.
TEST_F(LaserTest, APathLaserReAimsEveryStep)
{
    Laser* turning = laser(100, 400, 1, "90", "0,0", "60");
    Laser* fixed = laser(100, 400, 2, "180");
    EXPECT_EQ(fixed->rotation, 90) << "\"angle\" - 90";
    for (int i = 1; i <= 30; i++) {
        step({turning, fixed});
        const double a = turning->rotation * M_PI / 180;
        EXPECT_NEAR(turning->beam.x / kFull, std::cos(a), 0.01) << "step " << i;
        EXPECT_NEAR(turning->beam.y / kFull, std::sin(a), 0.01) << "step " << i;
    }
    EXPECT_NEAR(turning->rotation, 30, 1e-3);
    EXPECT_EQ(fixed->rotation, 90);
    EXPECT_NEAR(fixed->beam.x, 0, 1);
    EXPECT_NEAR(fixed->beam.y, kFull, 1e-3);
}

// A lit layer gains 64 / 60 in one step and is held at 1. When left it loses 16 / 60 a step: two
// steps leave 0.47, and four would go below zero and are held at 0.
TEST_F(LaserTest, ALitBallGlowsAndFadesWhenLeft)
{
    Laser* l = laser(100, 400);
    Candy* lit = ball(2, Vector{300, 400});
    Candy* other = ball(4, Vector{300, 800});
    step({l});
    for (int id : {7, 8, 9}) {
        EXPECT_EQ(lit->getChild(id)->color.a, 1) << "64 a second";
        EXPECT_EQ(other->getChild(id)->color.a, 0);
    }
    this->scene.points[2]->pos = Vector{300, 900};
    step({l}, 2);
    EXPECT_NEAR(lit->getChild(8)->color.a, 1 - 32 * kStep, 1e-5) << "16 a second";
    step({l}, 2);
    EXPECT_EQ(lit->getChild(9)->color.a, 0);
}

// The bit is index - 1 taken modulo 32 and kept from being negative. 33 therefore shares bit 0
// with 1, and 0 becomes 31. The two extreme values show that the calculation must not overflow.
TEST_F(LaserTest, BitNumbersStayWithinTheLevelsValue)
{
    struct Case {
        int index, bit;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{32, 31}, Case{33, 0}, Case{0, 31}, Case{-1, 30},
                         Case{INT_MIN, 31}, Case{INT_MAX, 30}}) {
        EXPECT_EQ(Laser::collisionBit(c.index), c.bit) << "index " << c.index;
    }
    this->scene.playLevel(7, 2);
    testsupport::SaveDataScope save;
    Laser* l = laser(100, 400, 0);
    ball(2, Vector{300, 400});
    step({l});
    // Bit 31 is the sign bit of the stored int, so the value is compared as unsigned.
    EXPECT_EQ(static_cast<unsigned>(save.preferences->getIntForKey(str("PREFS_LASER_COLLIDED__7_2"))), 1u << 31);
}

// Integer preferences in memory that count their writes.
class CountingPrefs : public Preferences {
public:
    Y_OBJECT_ALLOC(CountingPrefs)

    void setIntForKey(int value, YString* key, bool save) override
    {
        // Stored under the key's text, because equal keys may be different YString objects.
        ints[key->asUtf8()] = value;
        writes++;
    }
    int getIntForKey(YString* key) override
    {
        // A key that was never written reads as 0, which the laser takes as no bits set.
        auto found = ints.find(key->asUtf8());
        return found == ints.end() ? 0 : found->second;
    }

    std::map<std::string, int> ints;
    int writes = 0;
};

// No playLevel here, so there is no key to save under. The laser still counts its ball once, and
// the number of writes shows that nothing went to the preferences.
TEST_F(LaserTest, WithoutALevelTheBitIsKeptInMemoryOnly)
{
    testsupport::GlobalServices services;
    CountingPrefs* memory = services.setPrefs(CountingPrefs::alloc());
    Laser* l = laser(100, 400);
    ball(2, Vector{300, 400});
    step({l});
    EXPECT_TRUE(l->ballCollision);
    EXPECT_EQ(laserSteps(), 1);
    EXPECT_EQ(memory->writes, 0);
}

// musicCrossOver rests at -0.5 and rises by the step's time while a ball is lit. The loop starts
// as it reaches 0, after 0.5 s, and is at full volume at 1, one second later. The game music gets
// 1 - c meanwhile.
TEST_F(LaserTest, TheDiscoLoopWaitsHalfASecondOfLightFadesInAndOut)
{
    Laser* l = laser(100, 400);
    ball(2, Vector{300, 400});

    // Lit for a third of a second: the loop never starts.
    step({l}, 20);
    this->scene.points[2]->pos = Vector{300, 900};
    step({l}, 70);
    EXPECT_EQ(sounds()->plays(SET_SND_DISCO_LOOP), 0);
    EXPECT_EQ(music->musicCrossOver, -0.5f) << "the wait starts again from the beginning";
    this->scene.points[2]->pos = Vector{300, 400};
    step({l}, 20);
    this->scene.points[2]->pos = Vector{300, 900};
    // Five dark steps are enough to lose the wait. If the value merely sank at the rate it rose,
    // 15 of the 20 steps would be kept, and the start measured below would come too early.
    step({l}, 5);
    EXPECT_EQ(sounds()->plays(SET_SND_DISCO_LOOP), 0) << "two short lights do not add up";

    // Lit for good: the loop starts at 0.5 s and is full a second later, the game music
    // following at 1 - c.
    this->scene.points[2]->pos = Vector{300, 400};
    // -1 stands for not seen yet; afterwards each holds the number of the step.
    int started = -1, full = -1;
    for (int i = 1; i <= 120; i++) {
        step({l});
        if (started < 0 && sounds()->plays(SET_SND_DISCO_LOOP) > 0)
            started = i;
        if (started > 0) {
            EXPECT_NEAR(sounds()->lastVolume(SET_SND_MUSIC_GAME), 1 - music->musicCrossOver, 1e-6) << "step " << i;
            if (full < 0 && sounds()->loopVolume(SET_SND_DISCO_LOOP) == 1.0f)
                full = i;
        }
    }
    EXPECT_NEAR(started * kStep, 0.5, 1.5 * kStep);
    EXPECT_NEAR((full - started) * kStep, 1.0, 1.5 * kStep);
    EXPECT_EQ(sounds()->loopsPlaying(SET_SND_DISCO_LOOP), 1);
    // 176 is the number under which the disco loop appears in the record. The search is for
    // entries that begin with the text, which is what rfind with position 0 tests.
    const auto first = std::find_if(soundCalls().begin(), soundCalls().end(),
                                    [](const std::string& c) { return c.rfind("play 176 ", 0) == 0; });
    ASSERT_NE(first, soundCalls().end());
    EXPECT_EQ(first->rfind("play 176 loop -1 volume ", 0), 0u) << *first;

    // Unlit: gone within a second; the game music keeps the volume it was last given.
    this->scene.points[2]->pos = Vector{300, 900};
    // Stops at the first step without the loop. The limit of 70 is a little more than the second
    // that the fade may take.
    int stopped = -1;
    for (int i = 1; i <= 70 && stopped < 0; i++) {
        step({l});
        if (sounds()->loopsPlaying(SET_SND_DISCO_LOOP) == 0)
            stopped = i;
    }
    EXPECT_GT(stopped, 0);
    EXPECT_LE(stopped * kStep, 1.0 + 1.5 * kStep);
    // The fade-out brought it back to 1 - c with c just above 0.
    const float music = sounds()->lastVolume(SET_SND_MUSIC_GAME);
    EXPECT_GT(music, 1 - kStep);
    EXPECT_LE(music, 1);
    // Once the loop is gone, the game music's volume is left alone, so that other code can set it
    // without being overruled at each step.
    step({l}, 10);
    EXPECT_EQ(sounds()->lastVolume(SET_SND_MUSIC_GAME), music);
    EXPECT_EQ(this->music->musicCrossOver, -0.5f);
}

// The pause resets the whole state, the wanted crossover included; if that stayed high, the fade
// would take up again from it.
TEST_F(LaserTest, PauseSilencesTheLoopAndGivesTheMusicBack)
{
    Laser* l = laser(100, 400);
    ball(2, Vector{300, 400});
    step({l}, 100);
    ASSERT_EQ(sounds()->loopsPlaying(SET_SND_DISCO_LOOP), 1);

    // The loop's sound is not loaded in this level: nothing to stop.
    music->setPauseEnabled();
    EXPECT_EQ(std::count(soundCalls().begin(), soundCalls().end(), "stop 176 count -1"), 0);
    EXPECT_EQ(sounds()->lastVolume(SET_SND_MUSIC_GAME), 1);
    EXPECT_FALSE(music->discoMusicIsPlaying);
    EXPECT_EQ(music->musicCrossOver, -0.5f);
    EXPECT_EQ(music->desiredMusicCrossOver, -0.5f);

    // Any object will do, since the pause just asks whether the resource is present. The release
    // gives back the test's reference after the resource manager has been given the object.
    YObject* loaded = YObject::alloc();
    this->res()->add(SET_SND_DISCO_LOOP, RES_TYPE_SOUND, loaded);
    loaded->release();
    music->setPauseEnabled();
    EXPECT_EQ(sounds()->loopsPlaying(SET_SND_DISCO_LOOP), 0);
}

// Made by hand and not by laser(), so that the release below destroys it at that line and not when
// an autorelease pool is emptied. The music has to be set before init.
TEST_F(LaserTest, ALaserLeavingWhileItLightsABallStopsOneLoop)
{
    Laser* l = Laser::alloc();
    l->setMusic(music);
    l->init();
    l->scene = &this->scene;
    l->x = 100;
    l->y = 400;
    ball(2, Vector{300, 400});
    step({l});
    ASSERT_TRUE(music->discoMusicIsPlaying);
    l->release();
    // The leaving laser must take back its light itself, as no later update will do it.
    EXPECT_FALSE(music->discoMusicIsPlaying);
    // A count of 1 stops a single loop, where the pause uses -1.
    EXPECT_EQ(soundCalls().back(), "stop 176 count 1");
}

// The scroll wraps at the tile's width, and with a width of 0 that would give NaN, so the offset
// has to stay 0. The beam still stops at 153.6, since the ball's radius does not come from the
// texture.
TEST_F(LaserTest, WithoutItsArtTheLaserStillWorks)
{
    this->res()->remove(SET_IMG_OBJ_DISCOBALL);
    Laser* l = laser(100, 400);
    ball(2, Vector{300, 400});
    step({l}, 5);
    EXPECT_EQ(l->beamUpper->tileOffsetX, 0) << "a tile of no width does not scroll";
    EXPECT_NEAR(l->beam.x, 153.6f, 1e-3);
}

// The scroll is 100 px a second. The lower half runs the other way and is kept within the tile, so
// -5 becomes 45. Thirty more steps are exactly one tile, after which both offsets repeat.
TEST_F(LaserTest, TheBeamTextureScrollsBothWays)
{
    Laser* l = laser(100, 400);
    step({l}, 3); // 5 px on a 50 px tile
    EXPECT_NEAR(l->beamUpper->tileOffsetX, 5, 1e-4);
    EXPECT_NEAR(l->beamLower->tileOffsetX, 45, 1e-4);
    step({l}, 30); // 50 px more
    EXPECT_NEAR(l->beamUpper->tileOffsetX, 5, 1e-3);
    EXPECT_NEAR(l->beamLower->tileOffsetX, 45, 1e-3);
}

using LaserCanvasTest = LaserTestOn<testsupport::EffectsCanvasTest>;

// The ball is entered at 505 - 46.4 = 458.6, which is why the end ring is looked for at 455. The
// ball's far edge is at 551.4, so 605 is clearly beyond it.
TEST_F(LaserCanvasTest, TheBeamIsDrawnUpToTheBallItEnters)
{
    Laser* l = laser(105, 405);
    ball(2, Vector{505, 405});
    step({l});
    startFrame();
    l->draw();
    // Any colour over the black canvas counts as lit; the test asks where the laser draws and not
    // in which shade.
    auto lit = [this](float x, float y) {
        const testsupport::Pixel p = at(x, y);
        return p.r + p.g + p.b > 0;
    };
    EXPECT_TRUE(lit(105, 405)) << "the emitter";
    EXPECT_TRUE(lit(305, 395)) << "the upper half of the beam";
    EXPECT_TRUE(lit(305, 415)) << "the lower half";
    EXPECT_TRUE(lit(455, 405)) << "the end ring where it enters the ball";
    EXPECT_TRUE(lit(505, 405)) << "the reflection on the ball";
    EXPECT_FALSE(lit(605, 405)) << "nothing beyond the ball";
    EXPECT_FALSE(lit(305, 455)) << "nothing beside the beam";
}

} // namespace
