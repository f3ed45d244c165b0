#include "game/effects/BreakParticles.h"

#include <cmath>

#include "math/MoveVariable.h"
#include "game/ResourceIds.h"
#include "game/SponsorshipArt.h"
#include "game/effects/ParticleSettings.h"
#include "graphics/element/QuadPlacement.h"

using namespace particlecolor;

namespace {

// "piece_01.png" in the sponsorship's picture table.
constexpr int SPONSOR_PIECES = 3;

// The active sponsor's candy pieces, or null for the game's own.
Texture2D* sponsorPieces()
{
    try {
        SponsorshipArt* art = SponsorshipArt::activeOrNull();
        return art && art->hasGameplayImages() ? art->getTexture(SponsorshipArt::images[SPONSOR_PIECES]) : nullptr;
    } catch (const std::logic_error&) {
        // A sponsorship that cannot say.
        return nullptr;
    }
}

} // namespace

// ---- CandyBreak

CandyBreak* CandyBreak::init()
{
    // Any quad of the sponsor's picture may be a piece.
    if (Texture2D* pieces = sponsorPieces())
        initWithTextureCapacity(pieces, 5);
    else
        initWithFirstLastQuadCapacity(quadOf(SET_IMG_OBJ_CANDY_01, 3), quadOf(SET_IMG_OBJ_CANDY_01, 7), 5);
    applyPieceSettings(WHITE);
    blendingMode = BLENDING_PREMULTIPLIED;
    setEmission(this, 2.0f, 100, 2.0f, 0);
    setFlight(this, -90, 50, 300, 70, Vector{0, 500});
    setStartSize(this, Vector{1, 1}, Vector{0, 0});
    return this;
}

void CandyBreak::applyPieceSettings(RGBAColor end)
{
    setNoPull(this, 1);
    sourcePosVar = Vector{0, 0};
    setSpin(this, 0, 600);
    setSolidColors(this, WHITE, end);
}

// ---- BounceFlashParticles

BounceFlashParticles* BounceFlashParticles::init()
{
    // Always the spark quad: the sponsor's candy art has nothing to do with the sparks.
    initWithQuadCapacity(quadOf(SET_IMG_SUPER_POWERS, 6), 10);
    applyPieceSettings(CLEAR_WHITE);
    blendingMode = BLENDING_ADDITIVE;
    setEmission(this, 0.9f, 0, 0.9f, 0);
    setFlight(this, -90, 80, 240, 40, Vector{0, 200});
    setStartSize(this, Vector{0.6f, 0.6f}, Vector{0.4f, 0.4f});
    return this;
}

void BounceFlashParticles::onParticleUpdated(Particle* p, int i)
{
    CandyBreak::onParticleUpdated(p, i);
    // From the next write on the quad lies along the flight; the spin adds on top until then.
    p->rotation = static_cast<float>(std::atan2(static_cast<double>(p->dir.y), static_cast<double>(p->dir.x)) +
                                     M_PI / 2);
}

// ---- WingsBreak and CaesarLeaves

WingsBreak* WingsBreak::initWith(float a, float gravityX)
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_OBJ_CANDY_01, 26), quadOf(SET_IMG_OBJ_CANDY_01, 27), 3);
    applyWingsSettings(a, gravityX);
    return this;
}

void WingsBreak::applyWingsSettings(float a, float gravityX)
{
    blendingMode = BLENDING_PREMULTIPLIED;
    setEmission(this, 5.0f, 0, 5.0f, 0);
    setFlight(this, a, 45, 100, 10, Vector{gravityX, 75});
    setNoPull(this, 1);
    sourcePosVar = Vector{0, 0};
    setStartSize(this, Vector{0.65f, 0.85f}, Vector{0, 0});
    setSpin(this, 0, 300);
    setSolidColors(this, WHITE, CLEAR);
    windStrength = std::fabs(gravityX);
}

void WingsBreak::update(float dt)
{
    ParticlesSystem::update(dt);
    ParticlesSystem::update(dt);
    // The push dies away over one life of frame time.
    if (life > 0)
        moveVariableToTarget(&gravity.x, 0, windStrength / life, dt);
}

CaesarLeaves* CaesarLeaves::initWith(float a, float gravityX)
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_SUPPORT_05, 7), quadOf(SET_IMG_SUPPORT_05, 8), 5);
    applyWingsSettings(a, gravityX);
    startSize = Vector{0.85f, 0.85f};
    // A leaf of quad 7 is 11 px tall and 9.9 px wide at any resolution; without the art there is
    // nothing to scale.
    const float leafWidth = getQuadSize(quadOf(SET_IMG_SUPPORT_05, 7)).x;
    const float s = leafWidth > 0 ? 11.0f / leafWidth : 1.0f;
    startSize = Vector{0.9f * s, s};
    setEndSize(this, startSize, Vector{0, 0});
    return this;
}

// ---- BombBreak

BombBreak* BombBreak::init()
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_OBJ_BOMB, 1), quadOf(SET_IMG_OBJ_BOMB, 5), 7);
    blendingMode = BLENDING_ADDITIVE_PREMULTIPLIED;
    setEmission(this, 1.5f, 0, 1.5f, 0);
    setFlight(this, -90, 180, 100, 70, Vector{57, 20});
    setNoPull(this, 1);
    sourcePosVar = Vector{50, 50};
    setStartSize(this, Vector{0.5f, 0.5f}, Vector{0, 0});
    setSpin(this, 380, 0);
    setSolidColors(this, WHITE, WHITE);
    fadeTimer = 0;
    fadePending = true;
    return this;
}

void BombBreak::update(float dt)
{
    fadeTimer += dt;
    ParticlesSystem::update(dt);
    ParticlesSystem::update(dt);
    applyTimedFade(this, fadeTimer, 0.5, fadePending);
}

// ---- ChainBreak

ChainBreak* ChainBreak::initWith(float a)
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_CUT_CHAIN, 4), quadOf(SET_IMG_CUT_CHAIN, 5), 2);
    blendingMode = BLENDING_PREMULTIPLIED;
    setEmission(this, 4.0f, 0, 4.0f, 0);
    setFlight(this, a, 50, 50, 10, Vector{0, 300});
    setNoPull(this, 1);
    sourcePosVar = Vector{0, 0};
    setStartSize(this, Vector{1, 1}, Vector{0, 0});
    setSpin(this, 0, 100);
    setSolidColors(this, WHITE, CLEAR);
    return this;
}

// ---- ChainFlashLight

ChainFlashLight* ChainFlashLight::init()
{
    initWithFirstLastQuadCapacity(quadOf(SET_IMG_CUT_CHAIN, 1), quadOf(SET_IMG_CUT_CHAIN, 3), 10);
    blendingMode = BLENDING_ADDITIVE;
    setEmission(this, 0.7f, 0, 0.7f, 0);
    setFlight(this, -90, 155, 250, 10, Vector{0, 90});
    setNoPull(this, 1);
    sourcePosVar = Vector{15, 15};
    setStartSize(this, Vector{1, 1}, Vector{0, 0});
    setEndSize(this, Vector{0, 0}, Vector{0, 0});
    setSpin(this, 200, 400);
    startColor = RGBAColor{0.6f, 0.6f, 0.6f, 0.6f};
    startColorVar = RGBAColor{0.4f, 0.4f, 0.4f, 0.4f};
    endColor = WHITE;
    endColorVar = NO_SPREAD;
    fadeTimer = 0;
    fadePending = true;
    return this;
}

void ChainFlashLight::update(float dt)
{
    fadeTimer += dt;
    ParticlesSystem::update(dt);
    ParticlesSystem::update(dt);
    applyTimedFade(this, fadeTimer, 0.1, fadePending);
}

bool applyTimedFade(ParticlesSystem* system, float fadeTimer, double after, bool& fadePending)
{
    if (!(static_cast<double>(fadeTimer) > after) || !fadePending)
        return false;
    fadePending = false;
    for (int i = 0; i < system->particleCount; i++) {
        Particle& p = system->particles[i];
        // A particle whose life has just run out goes at the next update and needs no rate.
        if (!(p.timeToLive > 0))
            continue;
        const float rate = -1.0f / p.timeToLive;
        p.deltaColor = RGBAColor{rate, rate, rate, rate};
    }
    return true;
}
