/*
 * Builds a texture from computed pixels: initWithParams fixes size and format, then calls rebind,
 * which allocates a buffer, has generate fill it and uploads it.
 */
#include "graphics/texture/GeneratedTexture2d.h"

#include "graphics/Drawing.h"

GeneratedTexture2d* GeneratedTexture2d::initWithParams(int w, int h, Vector v, Texture2DPixelFormat format)
{
    prepareForInitialization();
    if (w <= 0 || h <= 0 || !isValidImageSize(uint32_t(w), uint32_t(h))) {
        reportFailure("(generated)", "image size " + std::to_string(w) + "x" + std::to_string(h) + " is zero or too large");
        // With a zero size rebind returns early, so no pixels are made, and the scale below falls
        // back to 1.
        w = h = 0;
    }
    width = w;
    height = h;
    pixelFormat = format;
    maxS = 1;
    maxT = 1;
    rebind();
    reg();
    setScale(w ? v.x / float(w) : 1, h ? v.y / float(h) : 1);
    return this;
}

void GeneratedTexture2d::rebind()
{
    if (width == 0 || height == 0)
        return;
    freePixels();
    size_t bytes = size_t(width) * size_t(height) * size_t(bitsPerPixel(pixelFormat)) / 8;
    if (bytes) {
        // The trailing () zeroes the buffer, so generate may skip pixels.
        pixels = new unsigned char[bytes]();
        generate(width, height, pixelFormat, pixels);
    }
    // The old name belonged to a lost context; it is not deleted.
    glName = NO_TEXTURE_NAME;
    generateGLTexture();
}
