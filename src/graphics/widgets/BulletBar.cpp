/*
 * Draws a row of bullets by moving two shared images from place to place, so the number of bullets
 * costs no extra elements. The bar's size is worked out from the image sizes in init, and draw
 * repeats the same spacing while it steps from left to right.
 */
#include "graphics/widgets/BulletBar.h"

#include <algorithm>

#include "graphics/element/Image.h"

BulletBar* BulletBar::init(int activeQuad, int inactiveQuad, float s, int n)
{
    BaseElement::init();
    activeBullet = 0;
    ignoredBullets = 0;
    spacing = spacingCopy = s;
    count = n;
    retainInto(inactiveImage, Image::createWithQuad(inactiveQuad));
    retainInto(activeImage, Image::createWithQuad(activeQuad));
    inactiveImage->anchor = CENTER;
    activeImage->anchor = CENTER;
    height = std::max(inactiveImage->height, activeImage->height);
    // One active bullet and count - 1 inactive ones, each with a gap. With 5 bullets, an inactive
    // width of 10, an active width of 14 and spacing 4 this is 4 * 14 + 14 = 70.
    width = (count - 1) * (inactiveImage->width + spacing) + activeImage->width;
    return this;
}

void BulletBar::dealloc()
{
    releaseAndClear(inactiveImage);
    releaseAndClear(activeImage);
    BaseElement::dealloc();
}

void BulletBar::setActiveBullet(int i)
{
    activeBullet = i;
}

void BulletBar::setIgnoreFirst(int k)
{
    ignoredBullets = k;
    if (inactiveImage)
        width -= k * (inactiveImage->width + spacing);
}

void BulletBar::scaleToFit(float w)
{
    if (!inactiveImage || !activeImage)
        return;
    const int shown = count - ignoredBullets;
    // Measured from the bullets shown and not from width. With the sizes above and 3 bullets shown
    // the total is 14 + 2 * 14 = 42, so w = 84 gives a scale of 2 on both axes.
    const float total = activeImage->width + std::max(shown - 1, 0) * (inactiveImage->width + spacing);
    if (total != 0) {
        scaleX = w / total;
        scaleY = w / total;
    }
}

void BulletBar::draw()
{
    preDraw();
    if (inactiveImage && activeImage) {
        float x = drawX;
        for (int i = ignoredBullets; i < count; i++) {
            // The active index counts from the very first bullet, ignored ones included.
            Image* bullet = i == activeBullet ? activeImage : inactiveImage;
            // The images are anchored at their centre, hence the half sizes.
            bullet->x = x + bullet->width * 0.5f;
            bullet->y = drawY + height * 0.5f;
            bullet->draw();
            x += bullet->width + spacing;
        }
    }
    postDraw();
}
