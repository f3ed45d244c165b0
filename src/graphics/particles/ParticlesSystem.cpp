/*
 * Runs the life of particles held in one fixed buffer, with the living records packed at the
 * front. startSystem makes a burst; update then emits by rate, ends the emission when its time is
 * over, and moves or drops each particle. Both make particles through addParticle, and subclasses
 * follow births, moves and removals through the virtual hooks. initWithCapacity must come first,
 * and parameters should be set before startSystem, since a particle draws its start values once,
 * at birth.
 */
#include "graphics/particles/ParticlesSystem.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "graphics/particles/ParticleSystemDelegate.h"

namespace {

constexpr double PI = 3.141592653589793;

// NaN is unequal even to itself, so it needs isnan. A vector with just one NaN component counts as
// set.
bool isUnset(const Vector& v)
{
    return std::isnan(v.x) && std::isnan(v.y);
}

} // namespace

ParticlesSystem* ParticlesSystem::initWithCapacity(int capacity)
{
    BaseElement::init();
    // NaN marks a vector as not set, because zero is a usable position and a usable size.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    active = false;
    duration = 0;
    elapsed = 0;
    gravity = Vector{0, 0};
    sourcePosVar = Vector{0, 0};
    sourcePos = Vector{nan, nan};
    angle = angleVar = 0;
    rotation = rotationVar = 0;
    rotationSpeed = rotationSpeedVar = 0;
    speed = speedVar = 0;
    tangentialAccel = tangentialAccelVar = 0;
    radialAccel = radialAccelVar = 0;
    startSize = Vector{1, 1};
    startSizeVar = Vector{0, 0};
    endSize = Vector{nan, nan};
    endSizeVar = Vector{0, 0};
    uniformSizeVar = true;
    life = lifeVar = 0;
    startColor = startColorVar = endColor = endColorVar = RGBAColor{0, 0, 0, 0};
    std::free(particles);
    particles = nullptr;
    totalParticles = 0;
    if (capacity > 0) {
        particles = static_cast<Particle*>(std::calloc(static_cast<size_t>(capacity), sizeof(Particle)));
        // If the allocation fails, totalParticles stays 0, so isFull is true and no record is
        // written.
        if (particles)
            totalParticles = capacity;
    }
    particleCount = 0;
    emissionRate = 0;
    emitCounter = 0;
    delegate = nullptr;
    random.seed((static_cast<uint64_t>(ParticleRandom::decoration().next()) << 32) |
                ParticleRandom::decoration().next());
    return this;
}

void ParticlesSystem::dealloc()
{
    std::free(particles);
    particles = nullptr;
    particleCount = totalParticles = 0;
    BaseElement::dealloc();
}

float ParticlesSystem::randomized(float value, float variance)
{
    return static_cast<float>(value + variance * random.signedUnit());
}

Vector ParticlesSystem::randomizedVector(const Vector& var)
{
    // The result is a spread around zero that the caller adds to its base value. With one shared
    // draw of 0.5, a variance of (0.4, 0.2) gives (0.2, 0.1).
    const double r1 = random.signedUnit();
    const double r2 = uniformSizeVar ? r1 : random.signedUnit();
    return Vector{static_cast<float>(var.x * r1), static_cast<float>(var.y * r2)};
}

void ParticlesSystem::initParticle(Particle* p)
{
    const Vector s = isUnset(sourcePos) ? Vector{x, y} : sourcePos;
    // The point without its spread is stored: update measures the radial direction from it, even
    // if the emitter moves later.
    p->startPos = s;
    p->pos.x = randomized(s.x, sourcePosVar.x);
    p->pos.y = randomized(s.y, sourcePosVar.y);

    const double a = static_cast<double>(randomized(angle, angleVar)) * PI / 180.0;
    const double v = randomized(speed, speedVar);
    p->dir = Vector{static_cast<float>(std::cos(a) * v), static_cast<float>(std::sin(a) * v)};

    p->radialAccel = randomized(radialAccel, radialAccelVar);
    p->tangentialAccel = randomized(tangentialAccel, tangentialAccelVar);
    p->timeToLive = randomized(life, lifeVar);

    RGBAColor start, end;
    start.r = randomized(startColor.r, startColorVar.r);
    start.g = randomized(startColor.g, startColorVar.g);
    start.b = randomized(startColor.b, startColorVar.b);
    start.a = randomized(startColor.a, startColorVar.a);
    end.r = randomized(endColor.r, endColorVar.r);
    end.g = randomized(endColor.g, endColorVar.g);
    end.b = randomized(endColor.b, endColorVar.b);
    end.a = randomized(endColor.a, endColorVar.a);
    p->color = start;
    // A particle born dead is dropped at the next update without moving; no rate to compute.
    const float ttl = p->timeToLive > 0 ? p->timeToLive : 0;
    // Spreads a change over the particle's own life: alpha going from 1 to 0 in 2 seconds gives
    // -0.5 per second.
    auto perSecond = [ttl](float change) { return ttl > 0 ? change / ttl : 0.0f; };
    p->deltaColor = RGBAColor{perSecond(end.r - start.r), perSecond(end.g - start.g), perSecond(end.b - start.b),
                              perSecond(end.a - start.a)};

    const Vector sizeSpread = randomizedVector(startSizeVar);
    p->size = Vector{startSize.x + sizeSpread.x, startSize.y + sizeSpread.y};
    // Without an end size no random numbers are drawn for it, so setting one shifts the later
    // draws of a seeded run.
    if (!isUnset(endSize)) {
        const Vector endSpread = randomizedVector(endSizeVar);
        p->deltaSize = Vector{perSecond(endSize.x + endSpread.x - p->size.x), perSecond(endSize.y + endSpread.y - p->size.y)};
    } else {
        p->deltaSize = Vector{0, 0};
    }

    p->rotation = static_cast<float>(static_cast<double>(randomized(rotation, rotationVar)) * PI / 180.0);
    p->rotationSpeed = static_cast<float>(static_cast<double>(randomized(rotationSpeed, rotationSpeedVar)) * PI / 180.0);
}

bool ParticlesSystem::addParticle()
{
    if (isFull())
        return false;
    Particle* p = &particles[particleCount];
    initParticle(p);
    onParticleUpdated(p, particleCount);
    // Counted after both hooks, so while they run particleCount is still the new particle's index.
    particleCount++;
    return true;
}

void ParticlesSystem::startSystem(int n)
{
    // The old particles go without onParticleRemoved calls. elapsed is left alone: after
    // stopSystem a timed system needs resetSystem as well, or the next update finds its time used
    // up and stops it again.
    particleCount = 0;
    while (particleCount < n && addParticle()) {
    }
    active = true;
}

void ParticlesSystem::stopSystem()
{
    active = false;
    elapsed = duration;
    emitCounter = 0;
}

void ParticlesSystem::resetSystem()
{
    elapsed = 0;
    emitCounter = 0;
}

bool ParticlesSystem::isFull()
{
    return particleCount >= totalParticles;
}

void ParticlesSystem::onParticleUpdated(Particle*, int) {}

void ParticlesSystem::onParticleRemoved(Particle*, int) {}

void ParticlesSystem::update(float dt)
{
    BaseElement::update(dt);

    // Checked before any movement, so the delegate hears of the end one update after the last
    // particle was dropped. A system that was never started also meets this condition. The return
    // follows at once because the receiver may have removed the system.
    if (delegate && particleCount == 0 && !active) {
        delegate->particlesFinished(this);
        return;
    }

    if (active) {
        if (emissionRate != 0) {
            // Seconds between two particles. At 10 per second this is 0.1: a dt of 0.25 makes two
            // particles and leaves about 0.05 for the next update.
            const float rate = 1.0f / emissionRate;
            emitCounter += dt;
            // While the system is full the counter keeps growing.
            while (emitCounter > rate && particleCount < totalParticles) {
                addParticle();
                emitCounter -= rate;
            }
        }
        // Asked again because addParticle and its hooks are virtual, and an override could stop
        // the system.
        if (active) {
            elapsed += dt;
            // With a duration of 0, the first update with a positive dt emits once more and then
            // stops.
            if (duration != -1 && duration < elapsed)
                stopSystem();
        }
    }

    // Particles emitted above are moved by the full dt in this same pass.
    int i = 0;
    while (i < particleCount) {
        Particle* p = &particles[i];
        if (p->timeToLive > 0) {
            Vector radial{0, 0}, tangential{0, 0};
            const float dx = p->pos.x - p->startPos.x, dy = p->pos.y - p->startPos.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            // At its emission point a particle has no outward direction, and dividing by zero
            // would put NaN into its velocity and position.
            if (length > 0) {
                const Vector n{dx / length, dy / length};
                radial = Vector{n.x * p->radialAccel, n.y * p->radialAccel};
                // The outward direction turned by a quarter: (1, 0) becomes (0, 1).
                tangential = Vector{-n.y * p->tangentialAccel, n.x * p->tangentialAccel};
            }
            p->dir.x += (gravity.x + radial.x + tangential.x) * dt;
            p->dir.y += (gravity.y + radial.y + tangential.y) * dt;
            // Uses the velocity just changed, not the one from the previous frame.
            p->pos.x += p->dir.x * dt;
            p->pos.y += p->dir.y * dt;
            p->color.r += p->deltaColor.r * dt;
            p->color.g += p->deltaColor.g * dt;
            p->color.b += p->deltaColor.b * dt;
            p->color.a += p->deltaColor.a * dt;
            // A particle whose time runs out here is still passed to onParticleUpdated; the next
            // update drops it.
            p->timeToLive -= dt;
            p->size.x += p->deltaSize.x * dt;
            p->size.y += p->deltaSize.y * dt;
            p->rotation += p->rotationSpeed * dt;
            onParticleUpdated(p, i);
            i++;
        } else {
            // The hook runs before the copy and the decrement, so record i and the last record are
            // both intact. i does not advance, because the particle moved into this slot has not
            // been handled yet.
            onParticleRemoved(p, i);
            const int last = particleCount - 1;
            if (i != last)
                particles[i] = particles[last];
            particleCount--;
        }
    }
}
