// Texture2D: construction, the list of live textures, geometry and quads, drawing and lifetime.
#include "graphics/texture/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "framework/ProblemReport.h"
#include "framework/ResourceLookup.h"
#include "framework/ThreadLocal.h"
#include "framework/YString.h"
#include "graphics/Drawing.h"
#include "graphics/YGLBatch.h"
#include "graphics/texture/PixelPacking.h"
#include "platform/host/BundleDir.h"
#include "platform/system/HugePages.h"

// Ends of a doubly linked list threaded through next and prev. Both are null when the list is
// empty, and reg() and unreg() change them only under liveTexturesLock().
Texture2D* Texture2D::root = nullptr;
Texture2D* Texture2D::tail = nullptr;

namespace {

// The four parameters are min filter, mag filter, wrap S and wrap T, the order in which
// applyTexParameters() reads them.
struct CreationDefaults {
    uint32_t texParams[4] = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    Texture2DPixelFormat alphaPixelFormat = PIXEL_FORMAT_RGBA8888;
};

// initWithData() starts from these, so the calling thread's alias setting does not reach textures
// made from raw pixels.
const uint32_t DEFAULT_TEX_PARAMS[4] = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};

// The static is built on the first call, so it exists even if another file's static initializer
// asks for it. cell() then gives the calling thread's values.
utility::threadlocal<CreationDefaults>& creationDefaults()
{
    static utility::threadlocal<CreationDefaults> defaults;
    return defaults;
}

// GL names released on a thread that did not make them, with the thread that did.
struct PendingName {
    uint32_t name;
    pthread_t thread;
};

// Guards pendingNames() and each write of anyPendingNames, so the flag and the list change
// together.
utility::mutex& pendingLock()
{
    static utility::mutex m;
    return m;
}

std::vector<PendingName>& pendingNames()
{
    static std::vector<PendingName> names;
    return names;
}

// Lets deletePendingGLNames() return without taking the lock when nothing waits.
std::atomic<bool> anyPendingNames{false};

} // namespace

utility::mutex& Texture2D::liveTexturesLock()
{
    static utility::mutex m;
    return m;
}

// ---- creation defaults

void Texture2D::setAliasTexParameters()
{
    CreationDefaults* d = creationDefaults().cell();
    // Only the two filters change, not the wrap modes. Existing textures keep theirs, since
    // prepareForInitialization() copies the values.
    d->texParams[0] = GL_NEAREST;
    d->texParams[1] = GL_NEAREST;
}

void Texture2D::setAntiAliasTexParameters()
{
    CreationDefaults* d = creationDefaults().cell();
    d->texParams[0] = GL_LINEAR;
    d->texParams[1] = GL_LINEAR;
}

void Texture2D::setDefaultAlphaPixelFormat(Texture2DPixelFormat f)
{
    creationDefaults().cell()->alphaPixelFormat = f;
}

Texture2DPixelFormat Texture2D::defaultAlphaPixelFormat()
{
    return creationDefaults().cell()->alphaPixelFormat;
}

// ---- construction

void Texture2D::prepareForInitialization()
{
    glName = NO_TEXTURE_NAME;
    // Deletes whatever buffer is held, so pixels must be null or own its array here.
    freePixels();
    std::memcpy(texParams, creationDefaults().cell()->texParams, sizeof texParams);
    scaleX = 1;
    scaleY = 1;
    quadsCount = 0;
    alphaMode = 0;
    covers.clear();
}

Texture2D* Texture2D::initWithPath(YString* path, bool upload, const ImageInfo* info, Texture2DPixelFormat format)
{
    prepareForInitialization();
    pixelFormat = format;
    // Must follow prepareForInitialization(), which resets alphaMode to 0.
    alphaMode = info ? info->imageKind : 0;
    bindWithPath(path, upload);
    calculateForQuickDrawing();
    return this;
}

Texture2D* Texture2D::initWithBytes(const char* bytes, int length, bool upload, Texture2DPixelFormat format)
{
    prepareForInitialization();
    reg();
    pixelFormat = format;
    bindWithBytes(bytes, length, upload);
    calculateForQuickDrawing();
    return this;
}

Texture2D* Texture2D::initWithData(const void* data, Texture2DPixelFormat format, unsigned w, unsigned h, bool upload)
{
    std::memcpy(texParams, DEFAULT_TEX_PARAMS, sizeof texParams);
    freePixels();
    // A refused size does not stop the setup: the texture goes on as 0×0 without pixels, is still
    // listed, and its draws return early.
    if (!isValidImageSize(w, h)) {
        reportFailure("(pixel data)", "image size " + std::to_string(w) + "x" + std::to_string(h) + " is zero or too large");
        w = h = 0;
        data = nullptr;
    }
    width = roundUpToEven(int(w));
    height = roundUpToEven(int(h));
    scaleX = 1;
    scaleY = 1;
    // maxS and maxT are the share of the padded texture that the image covers. A 5×3 image is
    // stored as 6×4, giving maxS 5/6 and maxT 3/4.
    maxS = width ? float(w) / float(width) : 0;
    maxT = height ? float(h) / float(height) : 0;
    pixelFormat = format;
    quadsCount = 0;
    glName = NO_TEXTURE_NAME;
    reg();
    if (data) {
        int bits = bitsPerPixel(format) ? bitsPerPixel(format) : 32;
        size_t rowBytes = size_t(w) * bits / 8;
        // For 5×3 pixels of 32 bits, rowBytes is 20 and paddedRow 24: each row gets 4 zero bytes,
        // and one zero row of 24 bytes follows the third.
        size_t paddedRow = size_t(width) * bits / 8;
        // Rows are copied in; only the padding is cleared.
        pixels = platform::newPixelBytes(paddedRow * height);
        for (unsigned y = 0; y < h; ++y) {
            std::memcpy(pixels + y * paddedRow, static_cast<const unsigned char*>(data) + y * rowBytes, rowBytes);
            std::memset(pixels + y * paddedRow + rowBytes, 0, paddedRow - rowBytes);
        }
        if (unsigned(height) > h)
            std::memset(pixels + size_t(h) * paddedRow, 0, paddedRow);
    }
    calculateForQuickDrawing();
    // Comes last because the upload needs the finished pixels and frees them.
    if (upload)
        generateGLTexture();
    return this;
}

// ---- list of live textures

void Texture2D::reg()
{
    utility::lock_guard<utility::mutex> lock(liveTexturesLock());
    // The first entry has no prev either, so only the comparison with root tells it from an
    // unlisted texture. Without it, adding the first entry again would link it to itself or cut
    // the list.
    if (prev || root == this)
        return; // already listed
    prev = tail;
    next = nullptr;
    if (tail)
        tail->next = this;
    else
        root = this;
    tail = this;
}

void Texture2D::unreg()
{
    utility::lock_guard<utility::mutex> lock(liveTexturesLock());
    // Makes the call harmless for a texture that was never listed, as after initWithPath() without
    // reg().
    if (!prev && root != this)
        return;
    if (prev)
        prev->next = next;
    else
        root = next;
    if (next)
        next->prev = prev;
    else
        tail = prev;
    // With both links cleared the texture counts as unlisted, so reg() can add it again.
    next = prev = nullptr;
}

// ---- geometry and quads

void Texture2D::setScale(float sx, float sy)
{
    scaleX = sx;
    scaleY = sy;
    // The derived sizes follow the new scale, but quadTexCoords keeps the values from setQuadAt().
    // The quad draws here compute theirs anew from quadRects.
    calculateForQuickDrawing();
}

void Texture2D::calculateForQuickDrawing()
{
    // Logical size of the image without its padding: width 64, maxS 1 and scaleX 2 give 32.
    // texelScaleX is then 2/64, so logical x 32 maps to texture coordinate 1.
    realWidth = float(width) * maxS / scaleX;
    realHeight = float(height) * maxT / scaleY;
    // A texture without an image has no texels to address.
    texelScaleX = width ? scaleX / float(width) : 0;
    texelScaleY = height ? scaleY / float(height) : 0;
}

void Texture2D::freeQuads()
{
    // quadsCount is left alone here; setQuadsCapacity() sets it right after the call.
    covers.clear();
    delete[] quadTexCoords;
    delete[] quadOffsets;
    delete[] quadRects;
    quadTexCoords = nullptr;
    quadOffsets = nullptr;
    quadRects = nullptr;
}

void Texture2D::setQuadsCapacity(int n)
{
    freeQuads();
    // A negative count becomes 0, which leaves the arrays null and makes each index fail the range
    // checks.
    quadsCount = n > 0 ? n : 0;
    if (quadsCount) {
        quadTexCoords = new Quad2D[quadsCount]();
        quadOffsets = new Vector[quadsCount]();
        quadRects = new Rectangle[quadsCount]();
    }
}

Quad2D Texture2D::getTextureCoordinates(const Rectangle& r)
{
    // With width 64 and scaleX 2, a rectangle at x 8 with w 16 runs from s 0.25 to 0.75.
    float s0 = texelScaleX * r.x;
    float t0 = texelScaleY * r.y;
    float s1 = s0 + texelScaleX * r.w;
    float t1 = t0 + texelScaleY * r.h;
    return Quad2D{{s0, t0}, {s1, t0}, {s0, t1}, {s1, t1}};
}

// Quad indices come from element files: one out of range is ignored rather than trusted.
void Texture2D::setQuadAt(Rectangle* r, int i)
{
    if (!r || i < 0 || i >= quadsCount)
        return;
    quadRects[i] = *r;
    // A cover belongs to the pixels the quad had at the upload.
    covers.erase(std::remove_if(covers.begin(), covers.end(), [i](const auto& c) { return c.first == i; }),
                 covers.end());
    // Uses the texture's current size and scale, so both must be set before the quads.
    quadTexCoords[i] = getTextureCoordinates(*r);
    quadOffsets[i] = Vector{0, 0};
}

void Texture2D::addToQuadOffsetsXY(float dx, float dy)
{
    for (int i = 0; i < quadsCount; ++i) {
        quadOffsets[i].x += dx;
        quadOffsets[i].y += dy;
    }
}

void Texture2D::setTexelsFromVerticesCount(float* texels, const float* vertices, int count)
{
    // Starts at 2^31, above any expected coordinate, so the first vertex replaces it. The smallest
    // x and y become the texture's origin: with texelScaleX 1/64, x values 10 and 30 give 0 and
    // 0.3125.
    float minX = 2147483648.0f, minY = 2147483648.0f;
    for (int i = 0; i < count; ++i) {
        if (vertices[2 * i] < minX)
            minX = vertices[2 * i];
        if (vertices[2 * i + 1] < minY)
            minY = vertices[2 * i + 1];
    }
    for (int i = 0; i < count; ++i) {
        texels[2 * i] = texelScaleX * (vertices[2 * i] - minX);
        texels[2 * i + 1] = texelScaleY * (vertices[2 * i + 1] - minY);
    }
}

// ---- drawing

void Texture2D::drawAtPoint(Vector p, bool mask)
{
    // Stopping at maxS and maxT keeps the padding out of the drawn rectangle.
    Quad2D texels{{0, 0}, {maxS, 0}, {0, maxT}, {maxS, maxT}};
    float x1 = p.x + realWidth, y1 = p.y + realHeight;
    Quad2D corners{{p.x, p.y}, {x1, p.y}, {p.x, y1}, {x1, y1}};
    drawRectAtRect(texels, corners, mask);
}

void Texture2D::drawAtPointInvertedByY(Vector p, bool mask)
{
    // Negates y for this one draw, so p.y is mirrored too: a point at y 10 lands at y -10.
    YGLBatch::applyAndPushMatrix(Matrix3x3{{1, 0, 0, 0, -1, 0, 0, 0, 1}});
    drawAtPoint(p, mask);
    YGLBatch::popMatrix();
}

void Texture2D::drawRectAtPoint(Rectangle r, Vector p, bool mask)
{
    float x1 = p.x + r.w, y1 = p.y + r.h;
    drawRectAtRect(getTextureCoordinates(r), Quad2D{{p.x, p.y}, {x1, p.y}, {p.x, y1}, {x1, y1}}, mask);
}

void Texture2D::drawQuadAtPoint(int q, Vector p, bool mask)
{
    if (q < 0 || q >= quadsCount)
        return;
    // Covers serve unmasked draws only; a masked one goes straight to the rectangle below.
    if (!mask && width != 0 && height != 0) {
        // The upload finds the covers.
        if (glName == NO_TEXTURE_NAME)
            generateGLTexture();
        // When the cover draw returns false, or the quad has no cover, the whole rectangle is
        // drawn instead.
        for (const auto& [quad, cover] : covers) {
            if (quad != q)
                continue;
            const Rectangle& r = quadRects[q];
            const Quad2D t = getTextureCoordinates(r);
            if (drawGLTextureCoverAtQuad(GLQuad2D{t.tl.x, t.tl.y, t.br.x, t.br.y},
                                         GLQuad2D{p.x, p.y, p.x + r.w, p.y + r.h}, cover.data(), int(cover.size()),
                                         glName))
                return;
            break;
        }
    }
    drawRectAtPoint(quadRects[q], p, mask);
}

void Texture2D::drawQuadOnTriangles(int q, const Vector* points, const Vector* unit, int count)
{
    // Fewer than three points make no triangle.
    if (q < 0 || q >= quadsCount || width == 0 || height == 0 || count < 3)
        return;
    if (glName == NO_TEXTURE_NAME)
        generateGLTexture();
    const Quad2D t = getTextureCoordinates(quadRects[q]);
    static std::vector<Vector> texels; // main thread only; kept from frame to frame
    texels.resize(static_cast<size_t>(count));
    // Interpolates between the quad's corners: unit x 0.5 in a quad from s 0.25 to 0.75 gives 0.5.
    for (int i = 0; i < count; ++i)
        texels[i] = Vector{t.tl.x + (t.br.x - t.tl.x) * unit[i].x, t.tl.y + (t.br.y - t.tl.y) * unit[i].y};
    drawTexturedPolygon(points, texels.data(), count, GL_TRIANGLES, glName, false);
}

void Texture2D::drawRectAtRect(Quad2D texels, Quad2D corners, bool mask)
{
    drawRectAtRect(GLQuad2D{texels.tl.x, texels.tl.y, texels.br.x, texels.br.y},
                   GLQuad2D{corners.tl.x, corners.tl.y, corners.br.x, corners.br.y}, mask);
}

void Texture2D::drawRectAtRect(GLQuad2D texels, GLQuad2D corners, bool mask)
{
    // A texture that never got an image draws nothing (an empty GL texture would sample black).
    if (width == 0 || height == 0)
        return;
    // First draw of a texture decoded without upload, so this must run on the thread with the GL
    // context.
    if (glName == NO_TEXTURE_NAME)
        generateGLTexture();
    drawGLTextureQuadAtQuad(texels, corners, glName, mask);
}

void Texture2D::applyTexParameters()
{
    // Sets the state of whichever texture is bound to GL_TEXTURE_2D, so the caller binds its own
    // first.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(texParams[0]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(texParams[1]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(texParams[2]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(texParams[3]));
}

// ---- lifetime

void Texture2D::rebind()
{
    if (glName != NO_TEXTURE_NAME || !resourceMgr)
        return;
    // The catalogue names the file relative to the bundle folder.
    YString* file = resourceMgr->getResourceEntry(resourceId).file;
    const std::string path = file ? platform::bundlePath(file->asUtf8()) : std::string();
    // A resource without a file entry passes a null path. With upload false, no GL call is asked
    // for here.
    bindWithPath(path.empty() ? nullptr : YString::createFromStdString(path), false);
}

void Texture2D::freePixels()
{
    delete[] pixels;
    // Null makes a repeated call harmless, as deleting null does nothing.
    pixels = nullptr;
}

void Texture2D::deletePendingGLNames()
{
    if (!anyPendingNames.load(std::memory_order_acquire))
        return;
    pthread_t self = pthread_self();
    std::vector<GLuint> mine;
    {
        utility::lock_guard<utility::mutex> lock(pendingLock());
        std::vector<PendingName>& names = pendingNames();
        // The last entry fills the removed one's place, so i stays put to examine it. Order in the
        // list does not matter.
        for (size_t i = 0; i < names.size();) {
            if (pthread_equal(names[i].thread, self)) {
                mine.push_back(names[i].name);
                names[i] = names.back();
                names.pop_back();
            } else {
                ++i;
            }
        }
        // Names of other threads may remain, and the flag must stay set for them.
        anyPendingNames.store(!names.empty(), std::memory_order_release);
    }
    if (!mine.empty()) {
        // Runs after the lock is released, so other threads can queue names during the GL work. GL
        // may hand out a deleted name again, hence the notes under it are reset before the
        // deletion.
        flushQuadBatch();
        for (GLuint name : mine) {
            noteTextureOpacity(name, false);
            noteTextureFiltering(name, 0, 0, false);
        }
        glDeleteTextures(GLsizei(mine.size()), mine.data());
    }
}

void Texture2D::dealloc()
{
    // Leaves the list first, so that a thread walking it under the lock does not meet a
    // half-released texture.
    unreg();
    if (glName != NO_TEXTURE_NAME) {
        // A GL name is deleted only on the thread that made it; elsewhere it is queued with that
        // thread's id for deletePendingGLNames().
        if (pthread_equal(glThread, pthread_self())) {
            GLuint name = glName;
            // Collected quads may still name it.
            flushQuadBatch();
            noteTextureOpacity(name, false);
            noteTextureFiltering(name, 0, 0, false);
            glDeleteTextures(1, &name);
        } else {
            utility::lock_guard<utility::mutex> lock(pendingLock());
            pendingNames().push_back(PendingName{glName, glThread});
            anyPendingNames.store(true, std::memory_order_release);
        }
        glName = NO_TEXTURE_NAME;
    }
    freePixels();
    freeQuads();
    // The base class goes last, since the steps above still use the object's fields.
    YObject::dealloc();
}

void Texture2D::reportFailure(const std::string& source, const std::string& why)
{
    reportProblem("texture " + source, why);
}
