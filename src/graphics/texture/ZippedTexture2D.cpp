/*
 * Loads one image, or an atlas of several, out of an archive, uploads it and scales it to the
 * current resolution. Both initialisers store the archive path and the name list before reading,
 * because rebind finds the pixels again through them after a GL context is lost. The atlas quads
 * are cut after decoding, and rebind replaces the image alone, leaving quads and scale as they
 * were.
 */
#include "graphics/texture/ZippedTexture2D.h"

#include "framework/ResourceLookup.h"
#include "framework/YData.h"
#include "framework/native/FileManager.h"
#include "graphics/Drawing.h"
#include "graphics/texture/YTextureData.h"

// Without a manager, or with an index outside the table, the result is 1, which leaves sizes
// unchanged when installAtlasQuads divides by it.
float ZippedTexture2D::resolutionScale()
{
    if (!resourceMgr)
        return 1;
    int i = resourceMgr->currentResolution;
    int count = int(sizeof resourceMgr->scales / sizeof resourceMgr->scales[0]);
    return i >= 0 && i < count ? resourceMgr->scales[i] : 1;
}

// Turns atlas pixels into logical units: at s = 2 the rectangle (10, 20, 100, 60) becomes (5, 10,
// 50, 30).
void ZippedTexture2D::installAtlasQuads(const std::vector<Rectangle>& rectangles, float s)
{
    setQuadsCapacity(int(rectangles.size()));
    for (size_t i = 0; i < rectangles.size(); ++i) {
        const Rectangle& r = rectangles[i];
        Rectangle logical{r.x / s, r.y / s, r.w / s, r.h / s};
        setQuadAt(&logical, int(i));
    }
}

bool ZippedTexture2D::decodeAndScale(YData* data)
{
    if (!data || !data->bytes || data->length <= 0)
        return false;
    initWithBytes(reinterpret_cast<const char*>(data->bytes), data->length, true, PIXEL_FORMAT_RGBA8888);
    float s = resolutionScale();
    setScale(s, s);
    return true;
}

ZippedTexture2D* ZippedTexture2D::init(YString* archivePath, YString* name)
{
    archive.retainAndStore(archivePath);
    YArray<YString>* list = YArray<YString>::alloc();
    list->init();
    list->addObject(name);
    names.acquire(list);

    utility::shared<YData> data(YData::alloc());
    YNative::FileManager::readZipImageFile(data.get(), archivePath, name);
    if (!decodeAndScale(data.get()))
        return nullptr;
    return this;
}

ZippedTexture2D* ZippedTexture2D::init(YString* archivePath, YArray<YString>* imageNames)
{
    archive.retainAndStore(archivePath);
    names.retainAndStore(imageNames);

    utility::shared<YTextureData> atlas(YTextureData::alloc());
    atlas->init();
    YNative::FileManager::readZipImageFiles(atlas.get(), archivePath, imageNames);
    if (!decodeAndScale(atlas->data.get()))
        return nullptr;
    installAtlasQuads(atlas->rectangles, resolutionScale());
    return this;
}

void ZippedTexture2D::rebind()
{
    // The old name belonged to a lost context; it is not deleted.
    glName = NO_TEXTURE_NAME;
    utility::shared<YData> bytes;
    // A list of one name takes the single-image reader, even if the texture began as an atlas.
    if (!names || names->count() < 2) {
        bytes.acquire(YData::alloc());
        YNative::FileManager::readZipImageFile(bytes.get(), archive.get(), names ? names->objectAtIndex(0) : nullptr);
    } else {
        utility::shared<YTextureData> atlas(YTextureData::alloc());
        atlas->init();
        YNative::FileManager::readZipImageFiles(atlas.get(), archive.get(), names.get());
        bytes = atlas->data;
    }
    if (!bytes || !bytes->bytes || bytes->length <= 0) {
        generateGLTexture();
        return;
    }
    std::string why;
    const char* data = reinterpret_cast<const char*>(bytes->bytes);
    // 0x89 is the first byte of the PNG signature; other data goes to the JPEG decoder.
    bool loaded = bytes->bytes[0] == 0x89 ? loadPng(data, bytes->length, why) : loadJpeg(data, bytes->length, why);
    if (!loaded)
        reportFailure(archive ? archive->asUtf8() : std::string("(archive)"), why);
    // Runs after a failed load too, so the texture still gets a GL name.
    generateGLTexture();
}
