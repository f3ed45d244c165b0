// The emitter without textures: emission counts, the life cycle, the delegate, the draw order of
// the random numbers and the motion of a particle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/particles/ParticleSystemDelegate.h"
#include "graphics/particles/ParticlesSystem.h"

namespace {

constexpr double PI = 3.141592653589793;

// The system is autoreleased, so the tests that use it do not release it. The seed is set after
// initWithCapacity and therefore replaces the one init chose, which makes each run draw the same
// numbers.
ParticlesSystem* makeSystem(int capacity, uint64_t seed = 1)
{
    ParticlesSystem* s = ParticlesSystem::alloc();
    s->initWithCapacity(capacity);
    s->autorelease();
    s->random.seed(seed);
    return s;
}

// A system that emits forever and whose particles outlive every test.
ParticlesSystem* endlessEmitter(int capacity, float rate)
{
    ParticlesSystem* s = makeSystem(capacity);
    s->duration = -1;
    s->life = 100;
    s->emissionRate = rate;
    return s;
}

// Counts the reports and keeps the last sender. It does not remove the system, so a repeated
// report shows up as a higher count.
class CountingDelegate : public ParticleSystemDelegate {
public:
    void particlesFinished(ParticlesSystem* system) override
    {
        calls++;
        last = system;
    }
    int calls = 0;
    ParticlesSystem* last = nullptr;
};

TEST(ParticleRandom, SeededStreamsRepeatAndStayInRange)
{
    ParticleRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; i++) {
        // Drawn once into x, so that a and b advance in step and each pair of draws is compared at
        // the same position in the stream.
        const uint32_t x = a.next();
        EXPECT_EQ(x, b.next()) << "draw " << i << " of two generators with one seed";
        // The || short-circuits: c is drawn from only until the first difference, and one
        // difference is enough.
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs) << "expected another seed to give another stream";

    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; i++) {
        const double r = a.signedUnit();
        ASSERT_GE(r, -1.0);
        ASSERT_LT(r, 1.0);
        // Each outer band is a twentieth of the range [-1, 1), so 2000 even draws are all but
        // certain to land in both.
        sawLow = sawLow || r < -0.9;
        sawHigh = sawHigh || r > 0.9;
        const uint32_t u = a.uniform(3);
        ASSERT_LT(u, 3u);
    }
    EXPECT_TRUE(sawLow && sawHigh) << "expected r to cover [-1, 1)";
    // Bounds 0 and 1 both leave 0 as the result. The bound 0 has no valid value below it, so it
    // needs an answer of its own.
    EXPECT_EQ(0u, a.uniform(0));
    EXPECT_EQ(0u, a.uniform(1));
}

TEST(ParticlesSystem, SystemsDrawFromTheirOwnStreams)
{
    // Two systems made one after the other get different seeds from the decoration stream.
    ParticlesSystem* a = ParticlesSystem::alloc()->initWithCapacity(1);
    // Built without makeSystem, which would give both the same seed and hide what init chose. That
    // is also why this test releases them itself.
    ParticlesSystem* b = ParticlesSystem::alloc()->initWithCapacity(1);
    EXPECT_NE(a->random.next(), b->random.next());
    a->release();
    b->release();
}

TEST(ParticlesSystem, InitialValues)
{
    ParticlesSystem* s = makeSystem(4);
    EXPECT_FALSE(s->active);
    EXPECT_EQ(0, s->duration);
    // NaN marks a value as unset: the source then falls back to the element's own position, and
    // the size stays constant. It has to be tested with isnan, since NaN compares unequal even to
    // itself.
    EXPECT_TRUE(std::isnan(s->sourcePos.x) && std::isnan(s->sourcePos.y));
    EXPECT_TRUE(std::isnan(s->endSize.x) && std::isnan(s->endSize.y));
    EXPECT_EQ(1, s->startSize.x);
    EXPECT_EQ(1, s->startSize.y);
    EXPECT_TRUE(s->uniformSizeVar);
    EXPECT_EQ(4, s->totalParticles);
    EXPECT_EQ(0, s->particleCount);
    EXPECT_EQ(nullptr, s->delegate);

    // A negative capacity counts as 0, and such a system is full from the start.
    ParticlesSystem* none = makeSystem(-3);
    EXPECT_EQ(0, none->totalParticles);
    EXPECT_TRUE(none->isFull());
    EXPECT_FALSE(none->addParticle());
}

TEST(ParticlesSystem, EmissionCountsForRatesAndSteps)
{
    struct Case {
        float rate;
        float dt;
        int steps;
        int capacity;
        int emitted;
        float counterLeft;
    };
    // Each update adds dt to the counter, then takes off one period (1 / rate) per particle while
    // the counter is above the period and there is room. For rate 4 and dt 1 the counter goes 1,
    // 0.75, 0.5, 0.25: three particles, with 0.25 kept. For rate 100 and capacity 5 it is 1 - 5 ×
    // 0.01 = 0.95.
    const Case cases[] = {
        {10, 0.1f, 1, 10, 0, 0.1f},   // exactly one period is not "more than" one
        {10, 0.25f, 1, 10, 2, 0.05f}, // two, 0.05 carried
        {4, 1.0f, 1, 10, 3, 0.25f},   // 0.25 left is not more than the period
        {4, 0.5f, 2, 10, 3, 0.25f},   // the remainder carries into the next frame
        {0, 1.0f, 3, 10, 0, 0.0f},    // rate 0: no continuous emission
        {100, 1.0f, 1, 5, 5, 0.95f},  // full: the counter keeps what it could not spend
    };
    for (const Case& c : cases) {
        ParticlesSystem* s = endlessEmitter(c.capacity, c.rate);
        // A burst of 0 activates the system without making particles, so whatever is counted below
        // came from the rate. With a life of 100 none of them dies during the steps.
        s->startSystem(0);
        for (int i = 0; i < c.steps; i++)
            s->update(c.dt);
        EXPECT_EQ(c.emitted, s->particleCount) << "rate " << c.rate << ", dt " << c.dt << " × " << c.steps;
        EXPECT_NEAR(c.counterLeft, s->emitCounter, 1e-5) << "rate " << c.rate << ", dt " << c.dt << " × " << c.steps;
    }

    // Full, the counter keeps growing frame after frame.
    ParticlesSystem* full = endlessEmitter(2, 10);
    // The burst fills both slots, so neither update can spend anything and the counter reaches 0.5
    // + 0.5 = 1.
    full->startSystem(2);
    full->update(0.5f);
    full->update(0.5f);
    EXPECT_EQ(2, full->particleCount);
    EXPECT_NEAR(1.0f, full->emitCounter, 1e-6);
}

TEST(ParticlesSystem, BurstsStopAtTheCapacityAndRestart)
{
    ParticlesSystem* s = makeSystem(5);
    s->life = 10;
    // Asking for more than the capacity is not an error: the burst is cut to 5 and the system
    // still becomes active.
    s->startSystem(10);
    EXPECT_EQ(5, s->particleCount);
    EXPECT_TRUE(s->active);
    EXPECT_TRUE(s->isFull());
    EXPECT_FALSE(s->addParticle());

    s->startSystem(2); // a fresh burst: the earlier particles vanish
    EXPECT_EQ(2, s->particleCount);
}

TEST(ParticlesSystem, DurationStopsTheEmitting)
{
    // Duration 0 (the initial value): the first update stops an active system.
    ParticlesSystem* s = makeSystem(5);
    s->life = 10;
    s->startSystem(1);
    s->update(0.01f);
    EXPECT_FALSE(s->active);
    // The elapsed time ends at the duration, here 0, and not at the 0.01 that the step added.
    EXPECT_EQ(0, s->elapsed);
    EXPECT_EQ(1, s->particleCount) << "living particles go on after the stop";

    ParticlesSystem* timed = endlessEmitter(50, 10);
    timed->duration = 0.5f;
    timed->startSystem(0);
    timed->update(0.25f);
    timed->update(0.25f);
    EXPECT_TRUE(timed->active) << "elapsed 0.5 is not past a duration of 0.5";
    timed->update(0.25f);
    EXPECT_FALSE(timed->active);
    // The three steps add up to 0.75, but the elapsed time ends at the duration of 0.5.
    EXPECT_EQ(0.5f, timed->elapsed);
    EXPECT_EQ(0, timed->emitCounter);
    // No particle dies in this test (life 100), so an unchanged count means that none was born.
    const int count = timed->particleCount;
    timed->update(1.0f);
    EXPECT_EQ(count, timed->particleCount) << "a stopped system makes no particles";

    // resetSystem restarts the emitting time only.
    timed->elapsed = 0.3f;
    timed->emitCounter = 0.02f;
    timed->resetSystem();
    EXPECT_EQ(0, timed->elapsed);
    EXPECT_EQ(0, timed->emitCounter);
    EXPECT_EQ(count, timed->particleCount);
}

TEST(ParticlesSystem, DelegateHearsTheEndOnEveryUpdate)
{
    CountingDelegate d;
    ParticlesSystem* never = makeSystem(3);
    never->delegate = &d;
    // Being inactive with no particles is enough for the report; the system need not have run
    // before.
    never->update(0.1f);
    EXPECT_EQ(1, d.calls) << "a system never started has finished";
    EXPECT_EQ(never, d.last);
    never->update(0.1f);
    EXPECT_EQ(2, d.calls) << "the report repeats until the delegate removes the system";

    CountingDelegate d2;
    ParticlesSystem* s = makeSystem(3);
    s->delegate = &d2;
    // The life of 0.25 drops to 0.15 in the first update and runs out in the second. The third
    // removes the particles but does not report yet; the fourth, which begins with none alive,
    // does.
    s->life = 0.25f;
    s->startSystem(2);
    s->update(0.1f); // stops (duration 0); two particles alive
    EXPECT_EQ(0, d2.calls);
    s->update(0.2f); // their life runs out in this frame: still moved
    EXPECT_EQ(2, s->particleCount);
    EXPECT_EQ(0, d2.calls);
    s->update(0.1f); // removed
    EXPECT_EQ(0, s->particleCount);
    EXPECT_EQ(0, d2.calls);
    s->update(0.1f);
    EXPECT_EQ(1, d2.calls);
}

// Fixes the order in which a new particle consumes random numbers. Moving, adding or dropping one
// draw in the emitter shifts the later ones and fails the checks after it.
TEST(ParticlesSystem, ParametersAreDrawnInOrderFromTheSystemsStream)
{
    ParticlesSystem* s = makeSystem(1, 77);
    s->x = 100;
    s->y = 200;
    s->sourcePosVar = Vector{10, 20};
    s->angle = 30;
    s->angleVar = 15;
    s->speed = 50;
    s->speedVar = 5;
    s->radialAccel = 3;
    s->radialAccelVar = 1;
    s->tangentialAccel = -4;
    s->tangentialAccelVar = 2;
    s->life = 2;
    s->lifeVar = 0.5f;
    s->startColor = RGBAColor{0.5f, 0.5f, 0.5f, 1};
    s->startColorVar = RGBAColor{0.1f, 0.2f, 0.3f, 0};
    s->endColor = RGBAColor{0, 0, 0, 0};
    s->endColorVar = RGBAColor{0.1f, 0.1f, 0.1f, 0.1f};
    s->startSizeVar = Vector{0.5f, 0.25f};
    s->endSize = Vector{3, 4};
    s->endSizeVar = Vector{1, 1};
    s->rotation = 90;
    s->rotationVar = 10;
    s->rotationSpeed = 180;
    s->rotationSpeedVar = 20;
    // The parameters must be set before this call, because the burst draws and stores the
    // particle's values at once. No update follows, so the checks see the values at birth.
    s->startSystem(1);
    const Particle& p = s->particles[0];

    // Replays the system's stream from the same seed. Each call of r takes exactly one number, so
    // the statements below must stay in the emitter's order.
    ParticleRandom twin(77);
    auto r = [&twin](float value, float var) { return static_cast<float>(value + var * twin.signedUnit()); };
    EXPECT_FLOAT_EQ(100, p.startPos.x) << "the element's position when sourcePos is unset";
    EXPECT_FLOAT_EQ(200, p.startPos.y);
    EXPECT_FLOAT_EQ(r(100, 10), p.pos.x);
    EXPECT_FLOAT_EQ(r(200, 20), p.pos.y);
    // Angles are set in degrees and used in radians: 30 with a variance of 15 gives a direction
    // between 15 and 45 degrees.
    const double a = r(30, 15) * PI / 180;
    const double v = r(50, 5);
    EXPECT_FLOAT_EQ(static_cast<float>(std::cos(a) * v), p.dir.x);
    EXPECT_FLOAT_EQ(static_cast<float>(std::sin(a) * v), p.dir.y);
    EXPECT_FLOAT_EQ(r(3, 1), p.radialAccel);
    EXPECT_FLOAT_EQ(r(-4, 2), p.tangentialAccel);
    const float ttl = r(2, 0.5f);
    EXPECT_FLOAT_EQ(ttl, p.timeToLive);
    // Braces guarantee evaluation from left to right, so the channels are drawn as r, g, b, a;
    // function arguments would give no such promise. The alpha variance is 0, yet it still uses up
    // a draw.
    const RGBAColor start{r(0.5f, 0.1f), r(0.5f, 0.2f), r(0.5f, 0.3f), r(1, 0)};
    const RGBAColor end{r(0, 0.1f), r(0, 0.1f), r(0, 0.1f), r(0, 0.1f)};
    EXPECT_FLOAT_EQ(start.g, p.color.g);
    // The colour is stored as a change per second, the whole difference spread over this
    // particle's own life.
    EXPECT_FLOAT_EQ((end.r - start.r) / ttl, p.deltaColor.r);
    EXPECT_FLOAT_EQ((end.a - start.a) / ttl, p.deltaColor.a);
    // uniformSizeVar is on by default. The axes share the draw but keep their own variances: a
    // draw of 0.4 would give a size of 1.2 by 1.1. A second draw here would also upset the
    // rotation checks below.
    const double sr = twin.signedUnit(); // one draw for both axes
    EXPECT_FLOAT_EQ(static_cast<float>(1 + 0.5 * sr), p.size.x);
    EXPECT_FLOAT_EQ(static_cast<float>(1 + 0.25 * sr), p.size.y);
    const double er = twin.signedUnit();
    EXPECT_FLOAT_EQ((3 + static_cast<float>(er) - p.size.x) / ttl, p.deltaSize.x);
    EXPECT_FLOAT_EQ(static_cast<float>(r(90, 10) * PI / 180), p.rotation);
    EXPECT_FLOAT_EQ(static_cast<float>(r(180, 20) * PI / 180), p.rotationSpeed);
}

TEST(ParticlesSystem, SizeVarianceAndEndSize)
{
    ParticlesSystem* square = makeSystem(20, 3);
    square->life = 1;
    square->startSizeVar = Vector{0.5f, 0.5f};
    square->startSystem(20);
    bool varied = false;
    for (int i = 0; i < 20; i++) {
        const Particle& p = square->particles[i];
        // Exact equality holds because both axes go through the same arithmetic with the same draw
        // and the same variance.
        EXPECT_EQ(p.size.x, p.size.y) << "particle " << i << " with a uniform variance";
        EXPECT_EQ(0, p.deltaSize.x) << "without an end size the size stays";
        varied = varied || p.size.x != square->particles[0].size.x;
    }
    EXPECT_TRUE(varied);
    square->update(0.5f);
    EXPECT_EQ(square->particles[0].size.x, square->particles[0].size.y);

    ParticlesSystem* free = makeSystem(20, 3);
    free->life = 1;
    free->uniformSizeVar = false;
    free->startSizeVar = Vector{0.5f, 0.5f};
    free->startSystem(20);
    // Two separate draws may happen to be equal, so the test only asks that not all 20 particles
    // are square.
    int squares = 0;
    for (int i = 0; i < 20; i++)
        squares += free->particles[i].size.x == free->particles[i].size.y;
    EXPECT_LT(squares, 20) << "expected two draws per size without a uniform variance";
}

TEST(ParticlesSystem, AParticleMovesUnderGravityAndItsOwnAccelerations)
{
    // Born at its start point: only gravity acts in the first frame.
    ParticlesSystem* s = makeSystem(2);
    s->life = 10;
    s->gravity = Vector{0, 10};
    s->radialAccel = 100;
    s->tangentialAccel = 50;
    s->startColor = RGBAColor{1, 1, 1, 1};
    s->endColor = RGBAColor{0, 0, 0, 0};
    s->rotationSpeed = 90;
    s->startSystem(1);
    Particle& p = s->particles[0];
    // Gravity gives a velocity of 10 × 0.5 = 5, and the position then moves by 5 × 0.5 = 2.5; with
    // the old velocity it would stay at 0. The colour loses 0.1 a second, so 0.05 here, and the
    // rotation gains 45 degrees.
    s->update(0.5f);
    EXPECT_FLOAT_EQ(0, p.dir.x);
    EXPECT_FLOAT_EQ(5, p.dir.y);
    EXPECT_FLOAT_EQ(0, p.pos.x);
    EXPECT_FLOAT_EQ(2.5f, p.pos.y) << "the position moves with the new velocity";
    EXPECT_FLOAT_EQ(0.95f, p.color.r);
    EXPECT_FLOAT_EQ(9.5f, p.timeToLive);
    EXPECT_FLOAT_EQ(static_cast<float>(PI / 4), p.rotation);

    // Below its start point (n = (0, 1)): radial pulls along +y, tangential along (-1, 0).
    s->update(0.5f);
    // The tangential part gives -50 × 0.5 = -25. Along y, gravity and the radial part add 110 ×
    // 0.5 = 55 to the earlier 5, which makes 60.
    EXPECT_FLOAT_EQ(-25, p.dir.x);
    EXPECT_FLOAT_EQ(5 + (10 + 100) * 0.5f, p.dir.y);
}

TEST(ParticlesSystem, DeadParticlesAreReplacedByTheLast)
{
    ParticlesSystem* s = makeSystem(5);
    s->life = 10;
    s->startSystem(5);
    for (int i = 0; i < 5; i++)
        s->particles[i].startPos.x = static_cast<float>(i); // a tag
    s->particles[2].timeToLive = 0;
    // The last particle is dead as well, so the slot it moves into must be looked at again before
    // going on. Stepping past slot 2 after one replacement would leave a dead particle among the
    // living.
    s->particles[4].timeToLive = 0;
    s->update(0.1f);
    ASSERT_EQ(3, s->particleCount);
    std::vector<float> tags;
    for (int i = 0; i < 3; i++)
        tags.push_back(s->particles[i].startPos.x);
    // Slot 2 took particle 4, which was dead too, then particle 3.
    EXPECT_EQ((std::vector<float>{0, 1, 3}), tags);

    // A particle born dead (no life) stays still and is gone at the next update.
    ParticlesSystem* still = makeSystem(1);
    still->speed = 10;
    still->startSystem(1);
    // The change per second is a division by the life, so a life of 0 needs its own case: the
    // result is 0, not infinity or NaN.
    EXPECT_EQ(0, still->particles[0].deltaColor.r);
    still->update(0.1f);
    EXPECT_EQ(0, still->particleCount);
}

} // namespace
