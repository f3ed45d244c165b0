#include "game/effects/BounceFlash.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/media/SoundMgr.h"
#include "game/effects/BreakParticles.h"
#include "game/ResourceIds.h"
#include "graphics/animation/Animation.h"
#include "graphics/element/Image.h"
#include "platform/gl/GLCalls.h"


namespace {

// The flash's phase runs at this rate; it is gone when the phase reaches π (about 0.21 s).
constexpr float PHASE_SPEED = 15.0f;
// The sparks start this far behind the bounce point and fly out through it.
constexpr float SPARKS_BACK = 30.0f;

} // namespace

BounceFlash* BounceFlash::initWithCandyBlinkAndTIndex(Animation* firstBlink, Animation* secondBlink, int timelineIndex)
{
    if (!BaseElement::init())
        return this;
    retainInto(flashImage, Image::createWithQuad(quadOf(SET_IMG_SUPER_POWERS, 7)));
    flashImage->visible = false;
    flashImage->anchor = CENTER;
    flashImage->rotation = 0;
    flashImage->scaleX = flashImage->scaleY = 2;
    flashPhase = 0;
    BounceFlashParticles* sparks = BounceFlashParticles::allocAndAutorelease();
    sparks->init();
    retainInto(flashParticles, sparks);
    retainInto(firstCandyBlink, firstBlink);
    retainInto(secondCandyBlink, secondBlink);
    blinkTimeline = timelineIndex;
    return this;
}

void BounceFlash::dealloc()
{
    releaseAndClear(flashImage);
    releaseAndClear(flashParticles);
    releaseAndClear(firstCandyBlink);
    releaseAndClear(secondCandyBlink);
    BaseElement::dealloc();
}

void BounceFlash::flashAtPosAndAngle(int candy, Vector pos, float angle)
{
    if (!flashImage)
        return;
    flashImage->x = pos.x;
    flashImage->y = pos.y;
    flashImage->visible = true;
    // The flash as drawn faces up, as for a bounce off the bottom edge.
    flashImage->rotation = 90 - angle;

    // The emitter's degrees turn clockwise with y down; the spread stays.
    flashParticles->angle = -angle;
    const Vector u = vectRotate(Vector{1, 0}, -static_cast<double>(angle) * M_PI / 180.0);
    flashParticles->x = pos.x - SPARKS_BACK * u.x;
    flashParticles->y = pos.y - SPARKS_BACK * u.y;

    flashPhase = 0;
    // The sparks of an earlier flash vanish.
    flashParticles->startSystem(10);

    if (candy == 1 && firstCandyBlink)
        firstCandyBlink->playTimeline(blinkTimeline);
    else if (candy == 2 && secondCandyBlink)
        secondCandyBlink->playTimeline(blinkTimeline);

    if (soundMgr)
        soundMgr->play(SET_SND_SP_FIELD_BOUNCE, 0, 1.0f);
}

void BounceFlash::update(float dt)
{
    if (!flashImage)
        return;
    flashPhase += PHASE_SPEED * dt;
    if (static_cast<double>(flashPhase) >= M_PI)
        flashImage->visible = false;
    flashImage->color = RGBAColor{1, 1, 1, std::sin(flashPhase)};
    flashParticles->update(dt);
}

void BounceFlash::draw()
{
    if (!flashImage)
        return;
    if (flashImage->visible) {
        glCalls.blendFunc(GL_SRC_ALPHA, GL_ONE);
        flashImage->draw();
        glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    flashParticles->draw();
}
