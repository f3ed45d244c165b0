// The particle presets: the quads each draws from, the double speed of the double-updated ones,
// the pump's puff, the timed fades of bomb debris and chain sparks, the dying push of feathers,
// sparks lying along their flight, emitters that move, and removal from a pool.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/effects/BreakParticles.h"
#include "game/effects/GadgetParticles.h"
#include "game/effects/RewardParticles.h"
#include "game/effects/WaterParticles.h"
#include "game/SponsorshipArt.h"
#include "framework/YString.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/element/ImageMultiDrawerWithColors.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/particles/ParticleRandom.h"
#include "support/FixedStep.h"
#include "support/LevelFixture.h"

namespace {

class ParticlePresetsTest : public testsupport::EffectsTest {
protected:
    // A fixed seed gives each test the same random sequence, so the checks on ranges and counts
    // below repeat exactly from run to run.
    ParticlePresetsTest() { ParticleRandom::decoration().seed(7); }
    static Texture2D* texture(int id) { return textureForResource(id); }
    static void steps(BaseElement* e, int n, float dt = kStep)
    {
        for (int i = 0; i < n; i++)
            e->update(dt);
    }
};

// The atlas a preset's particles come from and the quads each of them may show.
TEST_F(ParticlePresetsTest, EachPresetDrawsItsOwnQuads)
{
    // The preset is built by a function rather than stored, so it is created inside the loop,
    // under the trace that names it. Both ends of the quad range, first and last, are included.
    struct Case {
        const char* name;
        std::function<Particles*()> make;
        int resource, first, last, capacity;
    };
    const Case cases[] = {
        {"LockParticles", [] { return LockParticles::allocAndAutorelease()->init(); }, SET_IMG_PACK_SELECTION, 26, 26, 30},
        {"StarParticles (first art)", [] { return StarParticles::allocAndAutorelease()->initWithParam(true); },
         SET_IMG_RESULT_SCREEN, 26, 27, 15},
        {"StarParticles (second art)", [] { return StarParticles::allocAndAutorelease()->initWithParam(false); },
         SET_IMG_RESULT_SCREEN, 28, 29, 15},
        {"CandyBreak", [] { return CandyBreak::allocAndAutorelease()->init(); }, SET_IMG_OBJ_CANDY_01, 3, 7, 5},
        {"BounceFlashParticles", [] { return BounceFlashParticles::allocAndAutorelease()->init(); }, SET_IMG_SUPER_POWERS, 6, 6, 10},
        {"WingsBreak", [] { return WingsBreak::allocAndAutorelease()->initWith(-45, 0); }, SET_IMG_OBJ_CANDY_01, 26, 27, 3},
        {"CaesarLeaves", [] { return CaesarLeaves::allocAndAutorelease()->initWith(-90, 0); }, SET_IMG_SUPPORT_05, 7, 8, 5},
        {"BombBreak", [] { return BombBreak::allocAndAutorelease()->init(); }, SET_IMG_OBJ_BOMB, 1, 5, 7},
        {"ChainBreak", [] { return ChainBreak::allocAndAutorelease()->initWith(30); }, SET_IMG_CUT_CHAIN, 4, 5, 2},
        {"ChainFlashLight", [] { return ChainFlashLight::allocAndAutorelease()->init(); }, SET_IMG_CUT_CHAIN, 1, 3, 10},
        {"PumpDirt", [] { return PumpDirt::allocAndAutorelease()->initWithRotation(0); }, SET_IMG_OBJ_PUMP, 6, 8, 10},
        {"WaterDrops", [] { return WaterDrops::allocAndAutorelease()->init(); }, SET_IMG_WATER_TILE, 8, 10, 10},
        {"WaterBubbles", [] { return WaterBubbles::allocAndAutorelease()->init(); }, SET_IMG_WATER_TILE, 4, 5, 40},
        {"RocketSparks", [] { return RocketSparks::allocAndAutorelease()->initWith(90); }, SET_IMG_OBJ_ROCKET, 6, 9, 40},
        {"RocketClouds", [] { return RocketClouds::allocAndAutorelease()->initWith(90); }, SET_IMG_OBJ_ROCKET, 5, 5, 20},
        {"DailyGiftParticles", [] { return DailyGiftParticles::allocAndAutorelease()->init(); }, SET_IMG_DAILY_REWARD, 15, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Particles* p = c.make();
        EXPECT_EQ(p->texture, texture(c.resource));
        EXPECT_EQ(p->totalParticles, c.capacity);
        // Starting with the full capacity fills the system at once, so every slot can be examined
        // without running any frames.
        p->startSystem(c.capacity);
        ASSERT_EQ(p->particleCount, c.capacity);
        Texture2D* t = texture(c.resource);
        for (int i = 0; i < p->particleCount; i++) {
            // The drawer's quad for slot i is matched against the atlas by exact float equality,
            // so it must carry the atlas's own coordinates unchanged. One match within the range
            // is enough, since the choice among the quads is random.
            const Quad2D& drawn = p->drawer->textureQuads[i];
            bool inRange = false;
            for (int q = c.first; q <= c.last; q++)
                inRange = inRange || (drawn.tl.x == t->quadTexCoords[q].tl.x && drawn.br.y == t->quadTexCoords[q].br.y);
            EXPECT_TRUE(inRange) << "particle " << i << " shows a quad outside " << c.first << "-" << c.last;
        }
    }
}

TEST_F(ParticlePresetsTest, DoublePresetsRunTwiceAFrame)
{
    // Candy pieces live 2.0 s of particle time: one second on screen.
    CandyBreak* pieces = CandyBreak::allocAndAutorelease()->init();
    pieces->startSystem(5);
    // Two updates a frame make 59 frames 118 / 60 = 1.97 s of particle time, just short of the 2.0
    // s life. Two more frames bring it to 122 / 60 = 2.03 s, and all the pieces are gone. The
    // elapsed field counts particle time, not screen time.
    steps(pieces, 59);
    EXPECT_EQ(pieces->particleCount, 5) << "pieces still flying before 1.0 s";
    EXPECT_NEAR(pieces->elapsed, 2 * 59 * kStep, 1e-4);
    steps(pieces, 2);
    EXPECT_EQ(pieces->particleCount, 0) << "pieces gone after 1.0 s";

    // The bubbles are a single-speed system: 5 s of life on screen.
    WaterBubbles* bubbles = WaterBubbles::allocAndAutorelease()->init();
    bubbles->startSystem(1);
    // Read before any update, so the check rests on the difference alone: 30 single-speed frames
    // must take off 0.5 s, where a double-updated system would lose 1.0 s.
    const float life = bubbles->particles[0].timeToLive;
    steps(bubbles, 30);
    EXPECT_NEAR(bubbles->particles[0].timeToLive, life - 30 * kStep, 1e-4);
}

TEST_F(ParticlePresetsTest, PumpDirtFillsAtOnceAndStopsAfterThreeTenths)
{
    PumpDirt* puff = PumpDirt::allocAndAutorelease()->initWithRotation(0);
    puff->startSystem(5);
    // Two frames are 4 / 60 = 0.067 s of particle time, enough for the other five to be emitted
    // and bring the puff to its capacity of 10.
    steps(puff, 2);
    EXPECT_EQ(puff->particleCount, 10) << "five more within 0.05 s of particle time";
    // This makes 17 frames, 0.283 s on screen, so emission is still on. The two frames after it
    // reach 19, or 0.317 s, and cross the 0.3 s limit. The 40 beyond that let the last particles
    // die out, and the system must not start again.
    steps(puff, 15);
    EXPECT_TRUE(puff->active);
    steps(puff, 2); // 0.32 s on screen
    EXPECT_FALSE(puff->active) << "emission ends after 0.3 s on screen";
    steps(puff, 40);
    EXPECT_EQ(puff->particleCount, 0);
    EXPECT_FALSE(puff->active);

    // The pull works against the puff: 900 px/s² back along the emission direction.
    PumpDirt* down = PumpDirt::allocAndAutorelease()->initWithRotation(90);
    // A rotation of 90 emits toward positive y, so the pull is (0, -900). The tolerance absorbs
    // the tiny remainder that the cosine of 90 degrees leaves in floating point.
    EXPECT_NEAR(down->gravity.x, 0, 0.01);
    EXPECT_NEAR(down->gravity.y, -900, 0.01);
}

// Records each particle's colour as it dies.
class RecordingBombBreak : public BombBreak {
public:
    Y_OBJECT_ALLOC(RecordingBombBreak)

    void onParticleRemoved(Particle* p, int i) override
    {
        // The colour is copied before the base handler runs, so the record shows the particle as
        // it died whatever the handler then does.
        diedWith.push_back(p->color);
        BombBreak::onParticleRemoved(p, i);
    }
    std::vector<RGBAColor> diedWith;
};

TEST_F(ParticlePresetsTest, BombDebrisStaysOpaqueThenFadesOutAsItDies)
{
    RecordingBombBreak* debris = RecordingBombBreak::allocAndAutorelease();
    // Called as its own statement so that the pointer keeps the recording type, whose diedWith
    // list is read at the end.
    debris->init();
    debris->startSystem(7);
    int frame = 0;
    // 29 frames are 0.483 s, so the fade must not have touched a single particle yet.
    for (; frame < 29; frame++) { // under 0.5 s
        debris->update(kStep);
        for (int i = 0; i < debris->particleCount; i++)
            ASSERT_EQ(debris->particles[i].color.a, 1.0f) << "frame " << frame;
    }
    // The cap of 100 frames turns a system that never empties into a failed check rather than an
    // endless loop. The expected 0.75 s is 45 frames, with two frames allowed either way.
    while (debris->particleCount > 0 && frame < 100) {
        debris->update(kStep);
        frame++;
    }
    EXPECT_NEAR(frame * kStep, 0.75, 2 * kStep) << "pieces live 0.75 s on screen";
    // At 0 as the life runs out; a life that ends a hair above 0 takes one more step, which
    // takes the channel just as far below 0 (drawn as 0).
    ASSERT_EQ(debris->diedWith.size(), 7u);
    for (const RGBAColor& c : debris->diedWith) {
        // The lower bound of 2.5 / 60, about 0.042 below zero, leaves room for that one extra
        // step. Red equal to alpha shows that the colour channels fall together with the opacity.
        EXPECT_LE(c.r, 1e-4);
        EXPECT_GE(c.r, -2.5f * kStep);
        EXPECT_EQ(c.r, c.a);
    }
    EXPECT_FALSE(debris->fadePending);
}

TEST_F(ParticlePresetsTest, ChainSparksBrightenThenEveryChannelFalls)
{
    ChainFlashLight* sparks = ChainFlashLight::allocAndAutorelease()->init();
    sparks->startSystem(10);
    // Five frames stay under the 0.1 s mark, so the fade is still pending and alpha is not yet
    // falling. Seven frames, 0.117 s, are past it.
    steps(sparks, 5); // 0.083 s
    for (int i = 0; i < sparks->particleCount; i++) {
        EXPECT_GE(sparks->particles[i].deltaColor.a, 0) << "moving toward opaque white";
        EXPECT_TRUE(sparks->fadePending);
    }
    steps(sparks, 2); // past 0.1 s
    EXPECT_FALSE(sparks->fadePending);
    // Without a live particle the loop below would pass without checking anything, and the later
    // read of particle 0 would have no meaning.
    ASSERT_GT(sparks->particleCount, 0);
    for (int i = 0; i < sparks->particleCount; i++) {
        const Particle& p = sparks->particles[i];
        // Once the fade is applied all four channels share one negative rate, so a spark darkens
        // and turns transparent at the same pace.
        EXPECT_LT(p.deltaColor.r, 0);
        EXPECT_EQ(p.deltaColor.r, p.deltaColor.g);
        EXPECT_EQ(p.deltaColor.r, p.deltaColor.b);
        EXPECT_EQ(p.deltaColor.r, p.deltaColor.a);
    }
    // Applied once: later frames leave the rates alone.
    const float rate = sparks->particles[0].deltaColor.a;
    steps(sparks, 3);
    EXPECT_EQ(sparks->particles[0].deltaColor.a, rate);
}

TEST_F(ParticlePresetsTest, FeatherPushHalvesOverTheirScreenLife)
{
    struct Case {
        float gx, after;
    };
    // The push is tried in both directions and at zero: halving must keep the sign, and no push
    // must stay no push. Over 150 frames 40 becomes 20, while the downward pull of 75 stays
    // exactly as it was.
    for (const Case c : {Case{40, 20}, Case{-40, -20}, Case{0, 0}}) {
        SCOPED_TRACE(c.gx);
        WingsBreak* feathers = WingsBreak::allocAndAutorelease()->initWith(-45, c.gx);
        feathers->startSystem(3);
        steps(feathers, 150); // 2.5 s
        EXPECT_NEAR(feathers->gravity.x, c.after, 0.01);
        EXPECT_EQ(feathers->gravity.y, 75);
    }
}

TEST_F(ParticlePresetsTest, SparksLieAlongTheirFlight)
{
    BounceFlashParticles* sparks = BounceFlashParticles::allocAndAutorelease()->init();
    sparks->startSystem(10);
    for (int frame = 0; frame < 20; frame++) {
        sparks->update(kStep);
        for (int i = 0; i < sparks->particleCount; i++) {
            const Particle& p = sparks->particles[i];
            // The picture is turned a quarter turn from the direction of flight: a spark flying
            // right, with dir (1, 0), has rotation 0 + π / 2. This is checked after every update,
            // so the angle has to keep matching dir and not just start out right.
            EXPECT_NEAR(p.rotation, std::atan2(p.dir.y, p.dir.x) + M_PI / 2, 1e-5);
        }
    }
}

TEST_F(ParticlePresetsTest, MovingAnEmitterMovesOnlyNewParticles)
{
    RocketSparks* sparks = RocketSparks::allocAndAutorelease()->initWith(90);
    sparks->x = 100;
    sparks->y = 100;
    // Starting with 0 means no initial burst; the particles present after six frames were all
    // emitted while the emitter stood at (100, 100).
    sparks->startSystem(0);
    steps(sparks, 6);
    const int born = sparks->particleCount;
    ASSERT_GT(born, 0);
    std::vector<Vector> before;
    for (int i = 0; i < born; i++)
        before.push_back(sparks->particles[i].pos);

    sparks->x = 400;
    sparks->y = 400;
    steps(sparks, 4);
    int moved = 0, fresh = 0;
    for (int i = 0; i < sparks->particleCount; i++) {
        const Particle& p = sparks->particles[i];
        // startPos is the emitter's position at birth, which tells the two groups apart after the
        // move. Old sparks must still be near 100; new ones, at most four frames old, must be near
        // 400.
        if (p.startPos.x == 100) {
            EXPECT_LT(std::fabs(p.pos.x - 100), 40);
            EXPECT_LT(std::fabs(p.pos.y - 100), 60);
            moved++;
        } else {
            EXPECT_EQ(p.startPos.x, 400);
            EXPECT_LE(std::fabs(p.pos.x - 400), 12);
            EXPECT_GT(p.pos.y, 400 - 10);
            fresh++;
        }
    }
    // No old spark may be lost or counted as new: all those born before the move are still alive
    // four frames later and keep their first origin.
    EXPECT_EQ(moved, born);
    EXPECT_GT(fresh, 0);
}

TEST_F(ParticlePresetsTest, BubblesDriftAlongTheBottomLine)
{
    WaterBubbles* bubbles = WaterBubbles::allocAndAutorelease()->init();
    // The variation works to both sides of the emitter, so x = 320 with 320 either way covers the
    // screen from 0 to 640. No update runs before the checks below, so they see the bubbles
    // exactly as emitted: level with the emitter and heading right at 100.
    EXPECT_EQ(bubbles->sourcePosVar.x, 320) << "half the logical screen's width";
    bubbles->x = 320;
    bubbles->y = 900;
    bubbles->startSystem(10);
    for (int i = 0; i < bubbles->particleCount; i++) {
        const Particle& p = bubbles->particles[i];
        EXPECT_EQ(p.pos.y, 900);
        EXPECT_GE(p.pos.x, 0);
        EXPECT_LT(p.pos.x, 640);
        EXPECT_NEAR(p.dir.x, 100, 1e-4);
        EXPECT_NEAR(p.dir.y, 0, 1e-4);
    }
}

TEST_F(ParticlePresetsTest, APoolRemovesAFinishedDoublePresetOnce)
{
    AnimationsPool* pool = AnimationsPool::create();
    CandyBreak* pieces = CandyBreak::allocAndAutorelease()->init();
    // This extra hold keeps the pieces alive once the pool lets go, so their count can still be
    // read afterwards.
    pieces->retain();
    // Taken before the pool adds its own hold. When the pool has released once the count is back
    // at this value; a second release would leave it one lower.
    const uint32_t held = pieces->getRetainCount();
    // The pool is the delegate as well as the parent, so it is the one told when the system
    // finishes.
    pieces->delegate = pool;
    pool->addChild(pieces);
    pieces->startSystem(5);
    int frame = 0;
    // An index below 0 means the pool has dropped the pieces. The 200 frame cap ends the loop if
    // that never happens.
    while (pool->getChildren()->getObjectIndex(pieces) >= 0 && frame < 200) {
        pool->update(kStep);
        frame++;
    }
    EXPECT_LT(frame, 200);
    // One more update gives a repeated removal the chance to show up in the count.
    pool->update(kStep);
    EXPECT_EQ(pieces->getRetainCount(), held) << "released by the pool exactly once";
    pieces->release();
}

// A sponsorship whose piece picture a test chooses.
class PiecesSponsorship : public SponsorshipArt {
public:
    bool hasGameplayImages() override { return gameplay; }
    Texture2D* getTexture(YString* name) override
    {
        // Only the name at index 3 gets a picture; any other name yields null. With pieces left
        // null this also stands for a sponsor that has no piece picture.
        return name->isEqualToString(SponsorshipArt::images[3]) ? pieces : nullptr;
    }

    bool gameplay = true;
    Texture2D* pieces = nullptr;
};

TEST_F(ParticlePresetsTest, CandyPiecesAreTheSponsorsOrElseTheCandyQuads)
{
    // Falling back means all three together: the candy atlas, first quad 3 and last quad 7.
    auto candyQuads = [](CandyBreak* p) {
        return p->texture == texture(SET_IMG_OBJ_CANDY_01) && p->firstQuad == 3 && p->lastQuad == 7;
    };
    EXPECT_TRUE(candyQuads(CandyBreak::allocAndAutorelease()->init())) << "no sponsorship";

    PiecesSponsorship sponsor;
    // The instance is shared by the whole process and points at a local object, so it must be
    // reset before the test returns. The checks here are EXPECTs, which carry on to that reset
    // after a failure; an ASSERT would return early and leave the pointer dangling.
    SponsorshipArt::setInstance(&sponsor);
    EXPECT_TRUE(candyQuads(CandyBreak::allocAndAutorelease()->init())) << "a sponsorship without pieces";

    // The second number is the quad count, so the pieces must range over quads 0 to 3 rather than
    // keep the candy's 3 to 7.
    sponsor.pieces = testsupport::makeAtlas({900, 4});
    CandyBreak* sponsored = CandyBreak::allocAndAutorelease()->init();
    EXPECT_EQ(sponsored->texture, sponsor.pieces);
    EXPECT_EQ(sponsored->firstQuad, 0);
    EXPECT_EQ(sponsored->lastQuad, 3) << "every quad of the picture";

    sponsor.gameplay = false;
    EXPECT_TRUE(candyQuads(CandyBreak::allocAndAutorelease()->init())) << "no gameplay pictures";
    // The sparks never take the sponsor's art.
    sponsor.gameplay = true;
    EXPECT_EQ(BounceFlashParticles::allocAndAutorelease()->init()->texture, texture(SET_IMG_SUPER_POWERS));
    SponsorshipArt::setInstance(nullptr);
}

TEST_F(ParticlePresetsTest, LeavesAreElevenPixelsTallWhateverTheArt)
{
    // A leaf quad 22 px wide: scale 0.5 vertically, 0.45 horizontally, for the leaf's whole life.
    res()->add(SET_IMG_SUPPORT_05, RES_TYPE_IMAGE, testsupport::makeAtlas({SET_IMG_SUPPORT_05, 9, 22, 30}));
    CaesarLeaves* leaves = CaesarLeaves::allocAndAutorelease()->initWith(-90, 0);
    // 11 / 22 = 0.5, and the horizontal scale is 0.9 of that, 0.45. Equal start and end sizes keep
    // the leaf from growing or shrinking as it falls.
    EXPECT_FLOAT_EQ(leaves->startSize.y, 0.5f);
    EXPECT_FLOAT_EQ(leaves->startSize.x, 0.45f);
    EXPECT_EQ(leaves->endSize.x, leaves->startSize.x);
    EXPECT_EQ(leaves->endSize.y, leaves->startSize.y);

    // Without the art there is nothing to scale, and nothing is drawn.
    res()->remove(SET_IMG_SUPPORT_05);
    CaesarLeaves* bare = CaesarLeaves::allocAndAutorelease()->initWith(-90, 0);
    // With no quad to measure, the scale must not turn into infinity or NaN through a division by
    // zero.
    EXPECT_TRUE(std::isfinite(bare->startSize.x));
    // No expectation follows: starting and updating a system that has no texture only has to run
    // through without crashing.
    bare->startSystem(5);
    steps(bare, 3);
}

} // namespace
