/*
 * Draws an image through a scissor rectangle that keeps only a strip at its bottom. The rectangle
 * is computed after preDraw, since it depends on the draw position and the current matrix.
 */
#include "graphics/widgets/CroppedImage.h"

#include <GLES2/gl2.h>

#include "graphics/Drawing.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/widgets/ElementClipping.h"

CroppedImage* CroppedImage::createWithResID(int resourceId)
{
    CroppedImage* image = alloc();
    image->initWithTexture(textureForResource(resourceId));
    image->cropRatio = 0;
    image->autorelease();
    return image;
}

void CroppedImage::draw()
{
    preDraw();
    glEnable(GL_SCISSOR_TEST);
    const ElementScissorBox box = elementScissorBox(this);
    const double h = box.scaleY * height;
    // With h = 200 and a cropRatio of 0.25 the strip starts 150 below the top and is 50 high.
    setScissorRectangle(box.x, static_cast<float>(box.y + h * (1.0 - cropRatio)),
                        static_cast<float>(box.scaleX * width), static_cast<float>(h * cropRatio));
    // A picture without an atlas is shown whole, as a plain image shows it.
    if (quadToDraw == -1 && texture)
        texture->drawAtPoint(Vector{drawX, drawY}, useMaskShader);
    else
        drawQuad(quadToDraw);
    postDraw();
    // Switched off only after postDraw, so that whatever it draws is clipped too.
    glDisable(GL_SCISSOR_TEST);
}
