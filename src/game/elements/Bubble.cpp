/*
 * Builds two centred pictures as children and draws them in separate calls, so that the back image
 * can lie beneath things drawn between drawBack and draw.
 */
#include "game/elements/Bubble.h"

#include "graphics/element/Image.h"
#include "game/LevelRandom.h"
#include "game/ResourceIds.h"

Bubble* Bubble::create(LevelRandom& random)
{
    Bubble* b = alloc();
    // Chosen before init, which builds the back image from it. The cast cuts the draw to 0, 1 or
    // 2.
    b->backIndex = 1 + static_cast<int>(random.uniform(3));
    b->init();
    b->autorelease();
    return b;
}

Bubble* Bubble::init()
{
    if (!BaseElement::init())
        return this;
    taken = false;
    backImage = Image::createWithQuad((SET_IMG_OBJ_BUBBLE_ATTACHED << 16) | backIndex);
    bubbleImage = Image::createWithQuad((SET_IMG_OBJ_BUBBLE_ATTACHED << 16) | 0);
    for (Image* image : {backImage, bubbleImage}) {
        image->doRestoreCutTransparency();
        image->setAnchors(CENTER);
        addChild(image);
    }
    return this;
}

void Bubble::drawBack()
{
    // Each draw lays the element out again, as every element's draw does.
    calculateTopLeft(this);
    if (backImage)
        backImage->draw();
}

void Bubble::draw()
{
    calculateTopLeft(this);
    // Only the front picture depends on taken.
    if (!taken && bubbleImage)
        bubbleImage->draw();
}
