#pragma once
// A row of page bullets: one active bullet image among inactive ones, spaced evenly. The two
// images are drawn in turn at each bullet's place; they are not children of the bar.
#include "graphics/element/BaseElement.h"

class Image;

class BulletBar : public BaseElement {
public:
    Y_OBJECT_ALLOC(BulletBar)

    // A bar needs its quads: use the four-argument init.
    BulletBar* init() override { return nullptr; }
    void dealloc() override;
    void draw() override;

    // Quads are (resource id << 16) | quad index.
    virtual BulletBar* init(int activeQuad, int inactiveQuad, float spacing, int count);
    // Scales the bar so that the bullets it shows are w wide; nothing for a bar of no width.
    virtual void scaleToFit(float w);

    void setActiveBullet(int i);
    // Leaves out the first k bullets; the bar narrows by their room.
    void setIgnoreFirst(int k);

    Image* inactiveImage; // retained
    Image* activeImage;   // retained
    float spacing;
    int activeBullet;
    int count;
    int ignoredBullets;
    float spacingCopy;
};
