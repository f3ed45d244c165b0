/*
 * Creates the tutorial elements: the text gets its font and no string yet, the picture splits its
 * packed id into resource and quad.
 */
#include "game/elements/Tutorials.h"

#include "graphics/element/QuadPlacement.h"

TutorialText* TutorialText::createWithFont(FontGeneric* font)
{
    TutorialText* t = allocAndAutorelease();
    t->initWithFont(font);
    return t;
}

TutorialImage* TutorialImage::createWithQuad(int quadId)
{
    TutorialImage* image = allocAndAutorelease();
    image->GameObject::initWithTexture(textureForResource(quadId >> 16));
    image->setDrawQuad(quadId & 0xffff);
    return image;
}
