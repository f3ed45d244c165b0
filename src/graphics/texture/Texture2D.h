#pragma once
// One GL texture and what is needed to draw pieces of it: pixel size, the part the image covers,
// the scale between texture pixels and logical units, and an atlas of quads.
//
// Textures are decoded on the main thread or on the resource loader thread; every GL call stays on
// the thread that owns the GL context. A texture decoded with upload false keeps its pixels until
// its first draw uploads them. A GL name released on another thread is deleted later on the
// thread that made it.
//
// Texture2D.cpp holds construction, geometry, drawing and lifetime; Texture2DLoading.cpp the
// decoding of files and bytes and the upload.
#include <pthread.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/Mutex.h"
#include "math/ValueTypes.h"
#include "framework/YObject.h"
#include "graphics/texture/Texture2DPixelFormat.h"

class YString;
struct ImageInfo;

class Texture2D : public YObject {
public:
    Y_OBJECT_ALLOC(Texture2D)

    void dealloc() override;

    // glName := none, no pixels, texParams := this thread's creation defaults, scale (1, 1), no quads.
    virtual void prepareForInitialization();
    // Decodes the file; does not enter the list of live textures (callers do, with reg()).
    virtual Texture2D* initWithPath(YString* path, bool upload, const ImageInfo* info, Texture2DPixelFormat format);
    // Decodes PNG, JPEG or PVR bytes; enters the list.
    virtual Texture2D* initWithBytes(const char* bytes, int length, bool upload, Texture2DPixelFormat format);
    // w×h pixels already in `format` (null: no pixels); enters the list.
    virtual Texture2D* initWithData(const void* data, Texture2DPixelFormat format, unsigned w, unsigned h, bool upload);
    virtual void drawAtPoint(Vector p, bool mask);
    // The image mirrored about the line y = 0 of the current space.
    virtual void drawAtPointInvertedByY(Vector p, bool mask);
    virtual void drawRectAtPoint(Rectangle r, Vector p, bool mask);
    // Only the top-left and bottom-right corners are used: texture quads are axis-aligned.
    virtual void drawRectAtRect(Quad2D texels, Quad2D corners, bool mask);
    virtual void drawRectAtRect(GLQuad2D texels, GLQuad2D corners, bool mask);
    // The quad's offset is not added; elements add it themselves.
    virtual void drawQuadAtPoint(int q, Vector p, bool mask);
    // Triangles (`count` points, three a triangle) painted with quad q: `unit` holds each point's
    // place in the quad, (0, 0) its top-left corner and (1, 1) its bottom-right.
    void drawQuadOnTriangles(int q, const Vector* points, const Vector* unit, int count);
    virtual void calculateForQuickDrawing();
    virtual void setQuadsCapacity(int n);
    virtual void setQuadAt(Rectangle* r, int i);
    virtual void setTexelsFromVerticesCount(float* texels, const float* vertices, int count);
    virtual void addToQuadOffsetsXY(float dx, float dy);
    virtual void applyTexParameters();
    // Reloads the pixels from where they came from; nothing while the texture has a GL name.
    virtual void rebind();
    // Whether the upload may store RGBA 8888 pixels blue-first; not for a texture that later
    // takes RGBA pixels in place.
    virtual bool mayStoreBlueFirst() const { return true; }

    // Appends the texture to the list of live textures.
    void reg();
    void bindWithPath(YString* path, bool upload);
    void bindWithBytes(const char* bytes, int length, bool upload);

    // The decoders: each ends in installing its pixels and returns true, or returns false with `why` and
    // leaves the texture without pixels. A raw payload that does not inflate installs transparent
    // black, and a damaged JPEG its rows with the missing ones filled in; both still set `why`.
    // Picks the decoder by the bytes' signature. With a path, a JPEG may have an alpha companion
    // and bytes of no known kind are tried as a raw texture; without one they are refused.
    bool decodeImage(const char* bytes, int length, YString* path, std::string& why);
    bool loadPng(const char* data, int length, std::string& why);
    bool loadJpeg(const char* data, int length, std::string& why);
    bool loadJpegWithAlpha(const char* data, int length, YString* alphaPath, std::string& why);
    bool loadRaw(YString* path, const unsigned char* data, int length, std::string& why);
    bool loadPvr(const unsigned char* data, int length, std::string& why);

    // Installs w×h decoded pixels: with convert, 32-bit ARGB values that are premultiplied and
    // packed into pixelFormat; without, pixels already in pixelFormat. Pads to even sizes.
    void imageLoaded(const void* data, int w, int h, bool convert);
    // Uploads the pixels and frees them; nothing when the texture already has a GL name.
    void generateGLTexture();
    // Frees the decoded pixels of a texture not yet uploaded: its upload decodes `path` again.
    // Should the file then not give the same size and format, the texture draws transparent.
    void dropPixelsUntilFirstDraw(const std::string& path);

    void setScale(float sx, float sy);
    Quad2D getTextureCoordinates(const Rectangle& r);

    // Creation defaults. Each thread has its own, so the loader thread and the main thread can
    // set them around the textures they create without disturbing each other.
    static void setAliasTexParameters();
    static void setAntiAliasTexParameters();
    static void setDefaultAlphaPixelFormat(Texture2DPixelFormat f);
    static Texture2DPixelFormat defaultAlphaPixelFormat();

    // The path a JPEG with companion alpha takes its alpha from: the file name's ".jpeg" and all
    // after it replaced by "_alpha.png"; the folders stay as they are. Empty when it cannot be formed.
    static std::string alphaPathFor(const std::string& jpegPath);

    // Marks a quad (resource id << 16 | quad) as drawn large and turning: from its texture's next
    // upload on, its turned draws keep to its fan cover (graphics/texture/FanCover.h). The cover
    // is found in the pixels, which only the upload still has.
    static void coverWhenTurned(int quadId);

    // Deletes the GL names of textures released on other threads; runs on the thread that made
    // them (uploads and draws call it too).
    static void deletePendingGLNames();

    // The list of live textures; walk it only while holding liveTexturesLock().
    static Texture2D* root;
    static Texture2D* tail;
    static utility::mutex& liveTexturesLock();

    int32_t resourceId;
    uint32_t glName;
    int32_t width;
    int32_t height;
    Texture2DPixelFormat pixelFormat;
    float maxS;
    float maxT;
    int32_t alphaMode;
    float realWidth;
    float realHeight;
    float texelScaleX;
    float texelScaleY;
    float scaleX;
    float scaleY;
    unsigned char* pixels;
    uint32_t texParams[4];
    Quad2D* quadTexCoords;
    Vector* quadOffsets;
    Rectangle* quadRects;
    Vector preCutSize;
    int32_t quadsCount;
    Texture2D* next;
    Texture2D* prev;

protected:
    // The file or bytes a failure message names.
    void reportFailure(const std::string& source, const std::string& why);
    void freePixels();
    void decodeForFirstDraw();
    // Takes `padded`, the buffer of a w×h image at its padded size, as the texture's pixels.
    void installPixels(unsigned char* padded, int w, int h);
    void freeQuads();
    void unreg();
    // The fan covers of the marked quads, from the pixels about to be freed.
    void findCovers();

    // The thread whose GL context made glName.
    pthread_t glThread;
    // Set while the pixels were dropped until the first upload.
    std::string firstDrawPath;
    // Quad index → its fan cover, for the marked quads of the last upload.
    std::vector<std::pair<int, std::vector<Vector>>> covers;
};
