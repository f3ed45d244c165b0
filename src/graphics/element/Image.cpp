/*
 * Shows one texture on an element, with quadToDraw as the switch: -1 means the whole picture,
 * other values index the atlas. The factories all end in create(), which runs initWithTexture to
 * choose the starting quad and the element's size. Later changes only store a new index and
 * perhaps a new size, and draw() reads them the next time it runs.
 */
#include "graphics/element/Image.h"

#include "framework/ResourceLookup.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"

YString* const ACTION_SET_DRAWQUAD = makePermanentString("AC_SDQ");

namespace {
YString* const SRC_ATTR = makePermanentString("src");
YString* const QUAD_TO_DRAW_ATTR = makePermanentString("quadToDraw");
} // namespace

Image* Image::create(Texture2D* texture)
{
    Image* image = alloc();
    image->initWithTexture(texture);
    image->autorelease();
    return image;
}

Image* Image::createWithResID(int resourceId)
{
    return create(textureForResource(resourceId));
}

Image* Image::createWithQuad(int quadId)
{
    // The id packs both numbers: 0x00050003 gives resource 5 and quad 3.
    Image* image = create(textureForResource(quadId >> 16));
    image->setDrawQuad(quadId & 0xffff);
    return image;
}

Image* Image::createFromXML(XMLNode* node)
{
    Image* image = createWithResID(node->intAttr(SRC_ATTR));
    if (node->hasAttr(QUAD_TO_DRAW_ATTR))
        image->setDrawQuad(node->intAttr(QUAD_TO_DRAW_ATTR));
    return image;
}

Image* Image::initWithTexture(Texture2D* t)
{
    BaseElement::init();
    retainInto(texture, t);
    // This must be cleared before setDrawQuad reads it below, or the image would not take the size
    // of quad 0.
    restoreCutTransparency = false;
    useMaskShader = false;
    if (texture && texture->quadsCount > 0)
        setDrawQuad(0);
    else
        setDrawFullImage();
    return this;
}

void Image::dealloc()
{
    releaseAndClear(texture);
    BaseElement::dealloc();
}

bool Image::hasQuad(int quad) const
{
    return texture && quad >= 0 && quad < texture->quadsCount;
}

void Image::setDrawFullImage()
{
    quadToDraw = -1;
    width = texture ? texture->realWidth : 0;
    height = texture ? texture->realHeight : 0;
}

void Image::setDrawQuad(int quad)
{
    // The mask keeps the index within 0 to 65535, so -1 passed here becomes 65535; the whole
    // picture is selected through setDrawFullImage.
    quadToDraw = quad & 0xffff;
    // A quad the atlas does not have (a damaged element file) keeps the size and draws nothing.
    if (!restoreCutTransparency && hasQuad(quadToDraw)) {
        width = texture->quadRects[quadToDraw].w;
        height = texture->quadRects[quadToDraw].h;
    }
}

void Image::doRestoreCutTransparency()
{
    restoreCutTransparency = true;
    if (texture) {
        width = texture->preCutSize.x;
        height = texture->preCutSize.y;
    }
}

void Image::draw()
{
    preDraw();
    // The image's own alpha, not the inherited colour: its children still draw.
    if (color.a != 0 && texture) {
        if (quadToDraw == -1)
            texture->drawAtPoint(Vector{drawX, drawY}, useMaskShader);
        else
            drawQuad(quadToDraw);
    }
    postDraw();
}

void Image::drawQuad(int quad)
{
    if (!hasQuad(quad))
        return;
    Vector p{drawX, drawY};
    // A quad with offset (4, 6) drawn for an element at (100, 50) lands at (104, 56), its place in
    // the untrimmed picture.
    if (restoreCutTransparency && texture->quadOffsets) {
        p.x += texture->quadOffsets[quad].x;
        p.y += texture->quadOffsets[quad].y;
    }
    texture->drawQuadAtPoint(quad, p, useMaskShader);
}

bool Image::handleAction(ActionData data)
{
    // The base returns false for a name it does not know, which lets AC_SDQ reach the test below.
    if (BaseElement::handleAction(data))
        return true;
    if (data.actionName && data.actionName->isEqualToString(ACTION_SET_DRAWQUAD)) {
        setDrawQuad(actionIndex(data.param));
        return true;
    }
    return false;
}

BaseElement* Image::clone()
{
    Image* copy = create(texture);
    cloneIvarsFor(copy);
    return copy;
}

void Image::cloneIvarsFor(Image* target)
{
    // Written straight to the field because setDrawQuad's mask would turn -1 into 65535.
    target->quadToDraw = quadToDraw;
    target->restoreCutTransparency = restoreCutTransparency;
    BaseElement::cloneIvarsFor(target, true);
}
