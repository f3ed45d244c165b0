#pragma once
// A texture of an image file outside the resource catalogue (a downloaded banner, a cached
// thumbnail); it keeps its path so that rebind() can read the file again.
#include "graphics/texture/Texture2D.h"

class FileTexture2D : public Texture2D {
public:
    Y_OBJECT_ALLOC(FileTexture2D)

    // Retains the path, decodes the file and enters the list of live textures.
    Texture2D* initWithPath(YString* path, bool upload, const ImageInfo* info, Texture2DPixelFormat format) override;
    // Decodes bytes already read (PNG, JPEG or PVR); the path serves later reloads.
    virtual FileTexture2D* initWithBytesAndPath(const char* bytes, int length, YString* path, bool upload);
    // Reads the file again when the texture has no GL name.
    void rebind() override;
    void dealloc() override;

    YString* path;
};
