#pragma once
// A texture of an image, or of an atlas of images, inside a zip archive. This platform has no zip
// reader behind FileManager, so both initialisers give null and no zipped texture ever exists.
#include "framework/Shared.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "graphics/texture/Texture2D.h"

class ZippedTexture2D : public Texture2D {
public:
    Y_OBJECT_ALLOC(ZippedTexture2D)

    // The single image `name`: decoded and uploaded at once, at the resource manager's scale.
    // Null when the archive yields no data.
    ZippedTexture2D* init(YString* archive, YString* name);
    // An atlas of the named images, one quad per name. Null when the archive yields no data.
    ZippedTexture2D* init(YString* archive, YArray<YString>* names);
    using Texture2D::init;
    // Reads the archive again; without data only an empty GL texture is made.
    void rebind() override;

    utility::shared<YString> archive;
    utility::shared<YArray<YString>> names;

private:
    static float resolutionScale();
    // Empty data → false; otherwise decoded, uploaded and scaled to the screen's resolution.
    bool decodeAndScale(YData* data);
    void installAtlasQuads(const std::vector<Rectangle>& rectangles, float s);
};
