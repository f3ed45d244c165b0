/*
 * Draws a scrolling beam between a pulse point and a caster point, a spinning ring at each end,
 * and waves around the pulse point. setIsActive starts and stops the power with its looped sound,
 * update advances the scroll, the ring and the fade, and the draw calls only read that state,
 * apart from placing the ring and setting the waves' alpha. Beam and ring vanish as soon as the
 * power goes off, while drawFadingWaves lets the waves die away. Ring and waves are not children,
 * so they are updated and drawn by hand.
 */
#include "game/effects/AntimagnetFlash.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "math/MoveVariable.h"
#include "framework/media/SoundMgr.h"
#include "game/ResourceIds.h"
#include "game/effects/PulseWaves.h"
#include "graphics/YGLBatch.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/timeline/Timeline.h"
#include "platform/gl/GLCalls.h"


namespace {

constexpr int BEAM_QUAD = 1;
constexpr float BEAM_SCROLL_SPEED = 560.0f; // px/s along the beam
constexpr float FADE_ON = 0.3f;
constexpr float FADE_OFF = 0.1f;
constexpr float FADE_SPEED = 0.5f;
// The beam is drawn at this scale; its left edge lies 44 px (unscaled) left of its axis.
constexpr float BEAM_SCALE = 0.7f;
constexpr float BEAM_LEFT = -44.0f;

} // namespace

AntimagnetFlash* AntimagnetFlash::initWithCasterPosAndPulsePos(Vector caster, Vector pulse)
{
    if (!BaseElement::init())
        return this;
    casterPos = caster;
    pulsePos = pulse;
    beamQuadHeight = getQuadSize(quadOf(SET_IMG_SUPER_POWERS, BEAM_QUAD)).y;

    retainInto(ring, Image::createWithQuad(quadOf(SET_IMG_SUPER_POWERS, 2)));
    ring->setAnchors(CENTER);

    PulseWaves* w = PulseWaves::allocAndAutorelease();
    w->initForPopup();
    w->setAnchors(CENTER);
    retainInto(waves, w);

    // The ring pulses between 0.7 and full size twice a turn, one turn a second.
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(3);
    t->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{0.7f, 0.7f}));
    t->addKeyFrame(makeScaleKeyFrame(0.5f, TRANSITION_LINEAR, Vector{1, 1}));
    t->addKeyFrame(makeScaleKeyFrame(0.5f, TRANSITION_LINEAR, Vector{0.7f, 0.7f}));
    t->addKeyFrame(makeRotationKeyFrame(0, TRANSITION_LINEAR, 0));
    t->addKeyFrame(makeRotationKeyFrame(1.0f, TRANSITION_LINEAR, 360));
    t->setTimelineLoopType(LOOP_REPLAY);
    ring->playTimeline(ring->addTimeline(t));

    isActive = false;
    beamOffset = 0;
    fade = 0;
    return this;
}

void AntimagnetFlash::dealloc()
{
    releaseAndClear(ring);
    releaseAndClear(waves);
    BaseElement::dealloc();
}

void AntimagnetFlash::setIsActive(bool on)
{
    // Only a change of state does anything, so repeated calls neither restart the sound nor reset
    // the fade.
    if (on && !isActive) {
        beamOffset = 0;
        fade = 0;
        if (waves)
            waves->color.a = 0;
        if (soundMgr)
            soundMgr->play(SET_SND_SP_TELEKINESIS, -1, 1.0f);
    } else if (!on && isActive) {
        // Set to the full value for fading out, whatever had been reached, so the waves start
        // their fade at full alpha.
        fade = FADE_OFF;
        if (soundMgr)
            soundMgr->stop(SET_SND_SP_TELEKINESIS, 1);
    }
    isActive = on;
}

void AntimagnetFlash::update(float dt)
{
    if (!ring)
        return;
    if (isActive) {
        // The ring's timeline runs only while the power is on and resumes where it stood.
        ring->update(dt);
        beamOffset += BEAM_SCROLL_SPEED * dt;
        if (beamQuadHeight > 0) {
            // The tile height is taken off until the offset is within it; a tile's own height stays.
            if (beamOffset > beamQuadHeight) {
                beamOffset = std::fmod(beamOffset, beamQuadHeight);
                // With a tile 200 high, 450 becomes 50; 400 leaves 0 and is set to 200, the same
                // picture one whole tile on.
                if (beamOffset == 0)
                    beamOffset = beamQuadHeight;
            }
        } else {
            // No tile to scroll through.
            beamOffset = 0;
        }
        // Copied on each active update, so a moved pulsePos carries the waves with it; once the
        // power is off they stay put and stop animating.
        waves->x = pulsePos.x;
        waves->y = pulsePos.y;
        waves->update(dt);
    }
    moveVariableToTarget(&fade, isActive ? FADE_ON : 0.0f, FADE_SPEED, dt);
}

void AntimagnetFlash::draw()
{
    const float k = fade / (isActive ? FADE_ON : FADE_OFF);
    if (!isActive || !ring)
        return;

    // The beam is laid out straight down from the origin, so the matrix moves the origin to the
    // pulse point and turns +y toward the caster.
    const Vector d{casterPos.x - pulsePos.x, casterPos.y - pulsePos.y};
    const double phi = antimagnetBeamAngle(pulsePos, casterPos);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);

    YGLBatch::pushMatrix();
    YGLBatch::applyTranslate(pulsePos.x, pulsePos.y);
    YGLBatch::applyRotate(static_cast<float>(phi));
    YGLBatch::applyScale(BEAM_SCALE, BEAM_SCALE);
    YGLBatch::pushColor();
    YGLBatch::applyColor(RGBAColor{k / 2, k / 2, k / 2, k / 2});
    // The length is divided by the scale because the matrix shrinks it again: 210 px between the
    // points are laid out as 300 units.
    drawVerticalBeam(textureForResource(SET_IMG_SUPER_POWERS), BEAM_QUAD, BEAM_LEFT, 0, length / BEAM_SCALE,
                     beamOffset);
    // Matrix and colour are put back before the rings, which are placed in untransformed
    // coordinates and not dimmed by the fade.
    YGLBatch::popMatrix();
    YGLBatch::popColor();

    // Has to be set again, as drawVerticalBeam leaves the normal blending behind.
    glCalls.blendFunc(GL_SRC_ALPHA, GL_ONE);
    for (const Vector& at : {pulsePos, casterPos}) {
        ring->x = at.x;
        ring->y = at.y;
        ring->draw();
    }
    glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Returns radians that turn +y toward the caster. The arctangent covers only half a turn, so half
// a turn is added when the caster lies above: an offset of (100, 100) gives -π/4, (0, -100) gives
// π. A nearly level offset is handled apart to avoid dividing by zero, and two equal points give
// -π/2.
double antimagnetBeamAngle(Vector pulse, Vector caster)
{
    const float dx = caster.x - pulse.x, dy = caster.y - pulse.y;
    if (std::fabs(dy) > 1e-6) {
        const double phi = -std::atan(static_cast<double>(dx) / static_cast<double>(dy));
        return dy < 0 ? phi + M_PI : phi;
    }
    return dx >= 0 ? -M_PI / 2 : M_PI / 2;
}

void AntimagnetFlash::drawVerticalBeam(Texture2D* texture, int quad, float x, float y, float length, float offset)
{
    glCalls.blendFunc(GL_SRC_ALPHA, GL_ONE);
    // A missing texture or a quad outside its range draws nothing, but the blending is still
    // restored below.
    if (texture && quad >= 0 && quad < texture->quadsCount) {
        const Rectangle q = texture->quadRects[quad];
        layOutVerticalBeam(q.h, length, offset, [&](const BeamPiece& p) {
            // Each piece shows the part of the quad that starts sourceY below its top, so a cut
            // tile keeps its scale instead of being squeezed.
            texture->drawRectAtPoint(Rectangle{q.x, q.y + p.sourceY, q.w, p.height}, Vector{x, y + p.y}, false);
        });
    }
    glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void AntimagnetFlash::drawWaves()
{
    if (waves)
        waves->draw();
}

void AntimagnetFlash::drawFadingWaves()
{
    // Written as a negated comparison so that a fade that is not a number is turned away too.
    if (!waves || !(fade >= 0))
        return;
    waves->color.a = fade / (isActive ? FADE_ON : FADE_OFF);
    waves->draw();
}
