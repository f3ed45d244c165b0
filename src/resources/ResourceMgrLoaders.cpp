// ResourceMgr: the loader of each resource type, and the files of the bundle.
//
// A loader that cannot make its object says why through reportProblem and returns null;
// loadResource collects what its loaders and the objects they make report, and says it once, with
// the id and the file.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "framework/ProblemReport.h"
#include "framework/XMLDocument.h"
#include "framework/YData.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "framework/media/OALSound.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BaseElement.h"
#include "graphics/factory/ElementFactory.h"
#include "graphics/text/Font.h"
#include "graphics/texture/AtlasInfo.h"
#include "graphics/texture/Texture2D.h"
#include "platform/host/BundleDir.h"
#include "platform/host/FirstFrame.h"
#include "resources/DecodeAhead.h"
#include "resources/HeadStart.h"
#include "resources/ResourceMgr.h"
#include "resources/Strings.h"

namespace {

// True only for a regular file of at least one byte. A null path, a directory or a failed stat all
// give false, so a loader can report one reason before any decoder runs.
bool hasBytes(YString* path)
{
    struct stat info = {};
    return path && ::stat(path->asUtf8().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

std::string nameOf(YString* file)
{
    return file ? file->asUtf8() : std::string("(no file)");
}

const char MISSING[] = "file is missing or empty";

// The picture's own size in pixels of its file (the texture pads it to even sides).
void pictureSize(const Texture2D* texture, float& w, float& h)
{
    // Undoes the padding: a width of 102 with maxS 101/102 gives back 101, the rounding absorbing
    // the float error of the product.
    w = std::round(float(texture->width) * texture->maxS);
    h = std::round(float(texture->height) * texture->maxT);
}

// "" when every quad lies inside the picture and a picture of a given size has it.
std::string atlasAgainstPicture(const Texture2D* texture, const ImageInfo* info, const CatalogueVariant* variant)
{
    float w = 0, h = 0;
    pictureSize(texture, w, h);
    char text[200];
    // The size is compared first, and only for a variant that states one, so a picture of the
    // wrong size is reported as such and not as a misplaced quad.
    if (variant && variant->pictureWidth > 0 && (w != variant->pictureWidth || h != variant->pictureHeight)) {
        std::snprintf(text, sizeof text, "the picture is %gx%g, the game's design %gx%g", w, h,
                      variant->pictureWidth, variant->pictureHeight);
        return text;
    }
    // Each quad is four floats: x, y, width, height. In a 100x50 picture the quad (90, 0, 20, 10)
    // is refused because 90 + 20 = 110 > 100; one that ends exactly at 100 passes.
    for (int i = 0; info->quads && i < info->quadsCount; ++i) {
        const float* q = info->quads + 4 * i;
        if (q[0] + q[2] > w || q[1] + q[3] > h) {
            std::snprintf(text, sizeof text, "atlas quad %d (%g, %g, %g, %g) lies outside the %gx%g picture", i, q[0],
                          q[1], q[2], q[3], w, h);
            return text;
        }
    }
    return "";
}

// What a worker made ahead of this load (retained, for the caller): the launch's head start first,
// then the batch's own workers; null when the caller makes it itself.
YObject* madeAhead(const DecodeAhead::Item& item)
{
    // The shared_ptr lives as long as the if statement, so the head start cannot go away while
    // take runs.
    if (const std::shared_ptr<DecodeAhead> launch = HeadStart::ahead())
        if (YObject* made = launch->take(item))
            return made;
    DecodeAhead* ahead = DecodeAhead::current();
    return ahead ? ahead->take(item) : nullptr;
}

// The path must not be null, as it is dereferenced here; callers test it first. It is the full
// bundle path, not the catalogue's file name.
DecodeAhead::Item aheadItem(DecodeAhead::Item::Kind kind, int id, YString* path)
{
    DecodeAhead::Item item;
    item.kind = kind;
    item.id = id;
    item.path = path->asUtf8();
    return item;
}

} // namespace

YString* ResourceMgr::getBundlePath(YString* name)
{
    // An empty string stands for both a null name and a name the platform refuses, so callers need
    // only the one null test.
    const std::string path = name ? platform::bundlePath(name->asUtf8()) : std::string();
    return path.empty() ? nullptr : YString::createFromStdString(path);
}

YData* ResourceMgr::getBundleFile(YString* name)
{
    YString* path = getBundlePath(name);
    return path ? YData::dataWithContentsOfFile(path) : nullptr;
}

void ResourceMgr::setTextureInfo(Texture2D* texture, const ImageInfo* info, float scaleX, float scaleY)
{
    AtlasInfo::apply(texture, info, scaleX, scaleY);
}

void ResourceMgr::setQuadsInfo(Texture2D* texture, const float* values, int valueCount, float scaleX, float scaleY)
{
    AtlasInfo::setQuads(texture, values, valueCount, scaleX, scaleY);
}

void ResourceMgr::setOffsetsInfo(Texture2D* texture, const float* values, int valueCount, float scaleX, float scaleY)
{
    AtlasInfo::setOffsets(texture, values, valueCount, scaleX, scaleY);
}

YObject* ResourceMgr::loadResource(int id, bool uploadNow)
{
    // Such an id has no slot in the table, so this returns before storeResource is reached.
    if (!isCatalogueId(id)) {
        noteFailure(id, nullptr, "no such resource", false);
        return nullptr;
    }
    const ResEntry entry = getResourceEntry(id);
    const float scaleX = getNormalScaleX(entry);
    const float scaleY = getNormalScaleY(entry);
    YObject* object = nullptr;
    std::string reason;
    {
        // Collects what the loaders below report while it is in scope, so the summary has to be
        // read before the block closes.
        ProblemCollector problems;
        switch (entry.type) {
        case RES_TYPE_IMAGE:
            object = loadTextureImageInfo(entry.file, static_cast<const ImageInfo*>(entry.info), scaleX, scaleY, id,
                                          uploadNow);
            break;
        case RES_TYPE_FONT:
            object = loadVariableFontInfo(entry.file, static_cast<const FontInfo*>(entry.info), scaleX, scaleY, id,
                                          uploadNow);
            break;
        case RES_TYPE_SOUND:
        case RES_TYPE_MUSIC:
        case 4:
            object = loadSoundInfo(entry.file, static_cast<const SoundInfo*>(entry.info), id);
            break;
        case RES_TYPE_BINARY:
            object = loadBinaryInfo(entry.file, static_cast<const BinaryInfo*>(entry.info));
            break;
        case RES_TYPE_STRINGS:
            object = loadStringsInfo(entry.file, static_cast<const StringsInfo*>(entry.info));
            break;
        case RES_TYPE_ELEMENT:
            object = loadElementInfo(entry.file, static_cast<const ElementInfo*>(entry.info));
            break;
        // An entry of type -1, which variantFor gives for a row without variants, ends up here and
        // becomes a noted failure.
        default:
            reportProblem("resource", "type " + std::to_string(entry.type) + " has no loader");
            break;
        }
        reason = problems.summary();
        // Guarantees that a null object always has a reason, since the failure is noted below only
        // when the reason is not empty.
        if (!object && reason.empty())
            reason = "nothing could be made of the file";
    }
    // The texture, sound and font loaders return autoreleased objects; the slot's own reference is
    // what keeps them once the pool drains. An object that came with a reason is stored too, and
    // noted as kept.
    storeResource(id, object);
    if (!reason.empty())
        noteFailure(id, entry.file, reason, object != nullptr);
    return object;
}

YObject* ResourceMgr::loadTextureImageInfo(YString* file, const ImageInfo* info, float scaleX, float scaleY, int id,
                                           bool uploadNow)
{
    const std::string name = nameOf(file);
    YString* path = getBundlePath(file);
    if (!hasBytes(path)) {
        reportProblem(name, MISSING);
        return nullptr;
    }
    if (!info) {
        reportProblem(name, "no picture parameters");
        return nullptr;
    }
    // A count without numbers means the atlas could not be supplied; the catalogue table, when
    // there is one, may know why. A count of 0 is a plain picture and goes on.
    if (info->quadsCount > 0 && !info->quads) {
        const char* why = resTable ? resTable->atlasProblem(info) : nullptr;
        reportProblem(name, why ? why : "no atlas numbers");
        return nullptr;
    }
    // The creation defaults are the calling thread's own: the main thread's textures never get
    // what a load on the loader thread sets here.
    if (info->antialias & 1)
        Texture2D::setAntiAliasTexParameters();
    else
        Texture2D::setAliasTexParameters();
    // Textures created on this thread take this default, so it must be set before the texture is
    // made and put back to RGBA8888 afterwards, or the format would carry over to the thread's
    // next texture.
    Texture2D::setDefaultAlphaPixelFormat(static_cast<Texture2DPixelFormat>(info->pixelFormat));
    DecodeAhead::Item picture = aheadItem(DecodeAhead::Item::PICTURE, id, path);
    picture.imageKind = info->imageKind;
    picture.antialias = info->antialias;
    picture.pixelFormat = info->pixelFormat;
    // Comes with a reference owned by this method, just as alloc and init give below, so the
    // single autorelease further down balances either source.
    Texture2D* texture = static_cast<Texture2D*>(madeAhead(picture));
    // Decoded ahead; the upload stays on this thread, in the batch's order.
    if (texture && uploadNow && texture->width > 0)
        texture->generateGLTexture();
    if (!texture)
        texture = Texture2D::alloc()->initWithPath(path, uploadNow, info, PIXEL_FORMAT_RGBA8888);
    Texture2D::setDefaultAlphaPixelFormat(PIXEL_FORMAT_RGBA8888);
    texture->autorelease();
    if (texture->width <= 0 || texture->height <= 0)
        return nullptr; // the texture said why
    // Needs the decoded size, so it can only follow the load. A texture refused here is left to
    // the autorelease pool and never gets a resourceId or a reg call.
    const std::string misfit =
        atlasAgainstPicture(texture, info, resTable ? resTable->catalogueVariantOf(info) : nullptr);
    if (!misfit.empty()) {
        reportProblem(name, misfit);
        return nullptr;
    }
    // The variant's scale is replaced, not multiplied: with a scale of 2 passed in, only
    // ASPECT_RATIO counts. The texture and its atlas must then get the same pair.
    if (info->useResolutionScale == 0) {
        scaleX = ScreenSizeMgr::ASPECT_RATIO.x;
        scaleY = ScreenSizeMgr::ASPECT_RATIO.y;
    }
    texture->setScale(scaleX, scaleY);
    setTextureInfo(texture, info, scaleX, scaleY);
    texture->resourceId = id;
    texture->reg();
    // Comes after the checks and the atlas set-up. The path goes along because the first draw has
    // to decode the file again; a texture uploaded at once is left alone.
    if (decodeAtFirstUse && !uploadNow)
        texture->dropPixelsUntilFirstDraw(path->asUtf8());
    return texture;
}

YObject* ResourceMgr::loadSoundInfo(YString* file, const SoundInfo* info, int id)
{
    YString* path = getBundlePath(file);
    if (!hasBytes(path)) {
        reportProblem(nameOf(file), MISSING);
        return nullptr;
    }
    // Before a player's first frame the sound device is not open yet, and a buffer would open it:
    // such a sound makes its buffer at its first play, from the samples it keeps rather than
    // decoding its file again on the main thread then. A level run's, far more than it plays,
    // lets them go and decodes again.
    using BufferAt = OALSound::BufferAt;
    // The order of the tests matters: when decodeAtFirstUse is on and decoding is held as well,
    // the sound is decoded again at its first play and does not keep its samples.
    const BufferAt when = decodeAtFirstUse            ? BufferAt::FIRST_PLAY_DECODED_AGAIN
                          : platform::decodingHeld() ? BufferAt::FIRST_PLAY
                                                      : BufferAt::LOAD;
    // hasBytes has already ruled out the null path that aheadItem would dereference.
    OALSound* sound = static_cast<OALSound*>(madeAhead(aheadItem(DecodeAhead::Item::SOUND, id, path)));
    if (!sound && when == BufferAt::FIRST_PLAY_DECODED_AGAIN)
        sound = OALSound::alloc()->initWithPathUntilPlayed(path);
    else if (!sound && when == BufferAt::LOAD)
        sound = OALSound::alloc()->initWithPath(path);
    else if (!sound)
        sound = OALSound::alloc()->initWithPathSamples(path);
    // Runs for a sound made ahead as well as for one made here, so this load's choice of buffer
    // time applies to both.
    sound->finishLoad(when);
    sound->autorelease();
    // Without a sound card a decoded sound still loads; it is only silent.
    return sound->isDecoded() ? sound : nullptr;
}

YObject* ResourceMgr::loadVariableFontInfo(YString* file, const FontInfo* info, float scaleX, float scaleY, int id,
                                           bool uploadNow)
{
    if (!info) {
        reportProblem(nameOf(file), "no font parameters");
        return nullptr;
    }
    // The file test is part of the condition on purpose: a font whose file is missing falls
    // through to loadTextureImageInfo, which reports the missing file instead of the missing atlas
    // numbers.
    if (info->quadsCount > 0 && !info->quads && hasBytes(getBundlePath(file))) {
        const char* why = resTable ? resTable->atlasProblem(info) : nullptr;
        reportProblem(nameOf(file), why ? why : "no atlas numbers");
        return nullptr;
    }
    YDictionary* kerning = nullptr;
    if (info->kerning && info->kerning->length() > 0) {
        // The text alternates key and value: "AV,-2,To,-1" maps "AV" to "-2" and "To" to "-1". A
        // last item without a partner is dropped by the k + 1 < n test. With no kerning text the
        // dictionary stays null.
        YArray<YString>* items = info->kerning->componentsSeparatedByString(YString::createWithAscii(",", 1));
        const int n = items->count();
        kerning = YDictionary::dictionary();
        for (int k = 0; k + 1 < n; k += 2)
            kerning->setObjectforKey(items->objectAtIndex(k + 1), items->objectAtIndex(k));
    }
    // Presents the font's parameters as a picture's, so a font's texture passes the same checks
    // and scaling as any other. The struct lives in this call only; its address must not be kept
    // after the return.
    const ImageInfo imageInfo{info->pixelFormat, info->imageKind, info->antialias,
                              static_cast<int32_t>(info->useResolutionScale), -1, -1, info->quadsCount, info->quads,
                              nullptr};
    // On null the reason has already been reported by the texture loader, so the font adds none.
    Texture2D* texture =
        static_cast<Texture2D*>(loadTextureImageInfo(file, &imageInfo, scaleX, scaleY, id, uploadNow));
    if (!texture)
        return nullptr;
    Font* font = Font::alloc()->initWithVariableSizeCharscharMapFileKerning(info->chars, texture, kerning);
    // trunc cuts toward zero: 2.7 becomes 2 and -1.5 becomes -1, which keeps the spacing in whole
    // units.
    font->setCharOffsetLineOffsetSpaceWidth(std::trunc(info->charOffset), std::trunc(info->lineOffset),
                                            std::trunc(info->spaceWidth));
    font->autorelease();
    return font;
}

YObject* ResourceMgr::loadBinaryInfo(YString* file, const BinaryInfo* info)
{
    YData* data = getBundleFile(file);
    if (!data)
        reportProblem(nameOf(file), MISSING);
    return data;
}

YObject* ResourceMgr::loadStringsInfo(YString* file, const StringsInfo* info)
{
    // This loader is given no id, so the item carries -1 and the path tells which table is meant.
    // The table arrives with a reference owned here, hence the autorelease. A null path falls
    // through to the missing-file report below.
    if (YString* path = getBundlePath(file)) {
        if (YObject* table = madeAhead(aheadItem(DecodeAhead::Item::STRINGS, -1, path))) {
            table->autorelease();
            return table;
        }
    }
    YData* data = getBundleFile(file);
    if (!data) {
        reportProblem(nameOf(file), MISSING);
        return nullptr;
    }
    // May still be null, for a document without a root or without declared languages; those
    // reasons are reported along the way.
    return Strings::createWithData(data);
}

YObject* ResourceMgr::loadElementInfo(YString* file, const ElementInfo* info)
{
    YData* data = getBundleFile(file);
    if (!data) {
        // The factory would build an empty tree of no data.
        reportProblem(nameOf(file), MISSING);
        return nullptr;
    }
    BaseElement* element = nullptr;
    // Null parameters count as not XML, so the bytes go straight to the factory's data overload.
    if (info && info->isXml) {
        XMLDocument* document = XMLDocument::alloc();
        document->parseData(data);
        if (document->root) {
            element = elementFactory->generateElement(document->root);
            if (!element)
                reportProblem(nameOf(file), "the document describes no element");
        }
        // Released only after the factory has walked the tree, because the root is reached through
        // the document.
        document->release();
    } else {
        element = elementFactory->generateElement(data);
    }
    // The tree is named after its catalogue file name, not its bundle path.
    if (element)
        element->setName(file);
    return element;
}
