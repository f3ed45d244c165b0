/*
 * Draws a set of rings that grow, turn and fade, all from one image and one phase. update advances
 * the phase; draw works out each ring from it and resets the image's alpha, turn and scale before
 * drawing it again.
 */
#include "game/effects/PulseWaves.h"

#include <cmath>

#include "game/ResourceIds.h"
#include "graphics/element/Image.h"


PulseWaves* PulseWaves::initForPopup()
{
    BaseElement::init();
    maxScale = 1.5f;
    phase = 0;
    retainInto(waveImage, Image::createWithQuad(quadOf(SET_IMG_SUPER_POWERS, 0)));
    waveImage->setAnchors(CENTER);
    waveCount = 5;
    period = 1.0f;
    maxAlpha = 0.7f;
    spinFactor = 2.0f;
    return this;
}

void PulseWaves::dealloc()
{
    releaseAndClear(waveImage);
    BaseElement::dealloc();
}

void PulseWaves::update(float dt)
{
    if (updateable) {
        // A cycle is π/2 long, so a period of 1 lasts about 1.57 s.
        phase += dt / period;
        // The excess is dropped: the cycle starts again from nothing.
        if (static_cast<double>(phase) > M_PI / 2)
            phase = 0;
    }
    BaseElement::update(dt);
}

void PulseWaves::draw()
{
    if (!visible)
        return;
    preDraw();
    if (waveImage) {
        waveImage->x = drawX;
        waveImage->y = drawY;
        for (int i = 0; i < waveCount; i++) {
            // Five waves stand 18° apart: at phase 81° the second would be at 99° and wraps to 9°.
            // It wraps where its alpha reaches 0 and restarts at scale 0, so no jump shows.
            double phi = static_cast<double>(phase) + i * (M_PI / 2) / waveCount;
            if (phi > M_PI / 2)
                phi -= M_PI / 2;
            const float degrees = static_cast<float>(phi * spinFactor * 360.0 / M_PI);
            waveImage->color.a = static_cast<float>(maxAlpha * std::cos(phi) * color.a);
            waveImage->rotation = i % 2 == 0 ? -degrees : degrees;
            waveImage->scaleX = waveImage->scaleY = static_cast<float>(maxScale * std::sin(phi));
            waveImage->draw();
        }
    }
    postDraw();
}
