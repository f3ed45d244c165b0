/*
 * Holds an image file's path around the base class's loading: both initialisers store it before
 * decoding starts, and dealloc releases it before handing over to the base class.
 */
#include "graphics/texture/FileTexture2D.h"

#include "framework/YString.h"

Texture2D* FileTexture2D::initWithPath(YString* p, bool upload, const ImageInfo* info, Texture2DPixelFormat format)
{
    retainInto(path, p);
    Texture2D::initWithPath(p, upload, info, format);
    reg();
    return this;
}

FileTexture2D* FileTexture2D::initWithBytesAndPath(const char* bytes, int length, YString* p, bool upload)
{
    retainInto(path, p);
    initWithBytes(bytes, length, upload, PIXEL_FORMAT_RGBA8888);
    return this;
}

void FileTexture2D::rebind()
{
    bindWithPath(path, false);
}

void FileTexture2D::dealloc()
{
    releaseAndClear(path);
    Texture2D::dealloc();
}
