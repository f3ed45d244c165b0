#pragma once
// Free drawing functions: outlines, fills, coloured strips, textured polygons and quads, from
// client-side arrays through the four programs and the drawing state. Colours are passed to GL
// as they are; premultiplying is the caller's business. Main thread only, inside a frame.
//
// Functions that take a colour argument use it and ignore the colour stack; the fills without a
// colour argument and every textured draw use the top of the colour stack (drawSolidRectWOBorder
// multiplies both).
#include <cstdint>
#include <vector>

#include "math/ValueTypes.h"

// Texture name meaning "no GL texture".
constexpr unsigned NO_TEXTURE_NAME = 0x10000;

void drawPolygon(const Vector* points, int count, RGBAColor color);
void drawSolidPolygonWOBorder(const Vector* points, int count, RGBAColor color, int mode);
void drawSegment(float x1, float y1, float x2, float y2, RGBAColor color);
void drawColoredPolygonWOBorder(const Vector* points, const RGBAColor* colors, int count, int mode);
void drawColoredTexturedPolygonWOBorder(const Vector* points, const RGBAColor* colors, const Vector* texels,
                                        int count, unsigned texture, int mode);
// Triangles picked from the vertex arrays by indexCount 16-bit indices, in one draw call: many
// quads of one texture share their corners instead of repeating them. None when every vertex's
// colour vanishes under the blending.
void drawColoredTexturedIndexedTriangles(const Vector* points, const RGBAColor* colors, const Vector* texels,
                                         const uint16_t* indices, int indexCount, unsigned texture);
// Coloured triangles picked from the vertex arrays by indexCount 16-bit indices, in one draw
// call; none when every vertex's colour vanishes under the blending.
void drawColoredIndexedTriangles(const Vector* points, const RGBAColor* colors, const uint16_t* indices,
                                 int indexCount);
// The index list of `quads` quads whose corners are stored top-left, top-right, bottom-left,
// bottom-right: 4k, 4k + 1, 4k + 2, 4k + 3, 4k + 2, 4k + 1 for quad k. Shared and kept; valid
// until the next call. At most 16,384 quads, the most 16-bit indices reach.
constexpr int kMaxIndexedQuads = 16384;
const uint16_t* quadTriangleIndices(int quads);
// mask: discard fragments whose alpha comes out 0.
void drawTexturedPolygon(const Vector* points, const Vector* texels, int count, int mode, unsigned texture,
                         bool mask);
void drawGLColorAtQuad(const GLQuad2D& quad, bool filled);
void drawRect(float x, float y, float w, float h, RGBAColor color);
void drawSolidRectWOBorder(float x, float y, float w, float h, RGBAColor color);
void drawCircle(float cx, float cy, float radius, int segments, RGBAColor color);
void drawSolidEllipseWOBorder(float cx, float cy, float rx, float ry, int segments, RGBAColor color);
// Two triangles from the texel and position rectangles; collected instead of drawn while a
// batch is open.
void drawGLTextureQuadAtQuad(const GLQuad2D& texels, const GLQuad2D& quad, unsigned texture, bool mask);
// The quad as the `count` points of its cover's triangles (in its unit square; see
// graphics/texture/FanCover.h), when it is drawn turned and blending keeps the frame where the
// texture is clear. False, and nothing drawn, otherwise: the caller draws the whole quad.
bool drawGLTextureCoverAtQuad(const GLQuad2D& texels, const GLQuad2D& quad, const Vector* cover, int count,
                              unsigned texture);

// While a quad batch is open, the textured quads that are not masks are collected, transformed on
// the CPU, and consecutive ones of one texture under one GL state (blend, scissor, stencil, depth,
// framebuffer) go out as one draw call: llvmpipe pays much more per call than per quad. Any other
// draw sends them first, and so does the end of the outermost batch. Code that changes what the GL
// state does not tell (texture parameters, deleting a texture, clearing) calls flushQuadBatch()
// before it.
class QuadBatchScope {
public:
    QuadBatchScope();
    ~QuadBatchScope();
    QuadBatchScope(const QuadBatchScope&) = delete;
    QuadBatchScope& operator=(const QuadBatchScope&) = delete;
};
void flushQuadBatch();
// Whether the current GL context takes 8-bit textures in blue-first byte order
// (GL_EXT_texture_format_BGRA8888). Mesa's software rasteriser keeps its fast paths for frame
// buffers and textures in that order.
bool takesBlueFirstTextures();
// Whether every texel of the GL texture `name` is opaque: a waiting quad that an opaque quad
// later covers is then dropped. Told at upload and at deletion, on the GL thread.
void noteTextureOpacity(unsigned name, bool opaque);

// A texture's pixels changed without a new upload (a film's next picture): copies of it painted
// earlier are no longer drawn. Deleting or uploading a texture tells the same through the notes
// here.
void noteTextureContentChanged(unsigned name);
// The GL context is about to go: the copies painted in it are deleted (call it while current).
void releaseDrawnCopies();
// Whether drawing large pictures from copies pays on this renderer: only llvmpipe painting on one
// thread (`threadsSetting` is LP_NUM_THREADS, null when unset; `cores` the machine's). With
// several threads it paints a frame's tiles in parallel, and a copy makes it finish what is
// pending first: the frame gets slower, not faster. A GPU samples for next to nothing.
bool drawnCopiesPay(const char* renderer, const char* threadsSetting, unsigned cores);

// The size in texels of a texture, and whether it is drawn with linear filtering, told at upload;
// deletion forgets the name (size 0, linear false). A quad that maps its texels one to one onto whole pixels samples only
// texel centres, where linear filtering reads what nearest does: such quads are drawn with
// nearest filtering, which the software rasteriser fills for about two thirds of the cost.
void noteTextureFiltering(unsigned name, int width, int height, bool linear);

// A texture's texels by square cells of `side` texels, row by row: each cell's kind counts the
// texels that filtering inside it can reach (one texel around it too).
struct AlphaCells {
    enum Kind : uint8_t { CLEAR = 0, MIXED = 1, OPAQUE = 2 }; // clear: every byte zero
    int side = 0, columns = 0, rows = 0, width = 0, height = 0;
    std::vector<uint8_t> kinds;
};
// Noted at upload for the textures large enough to gain: a large quad of such a texture leaves
// out its clear cells and draws its opaque ones without blending. Empty cells forget the name.
void noteTextureAlphaCells(unsigned name, AlphaCells cells);

// The single-texture batch: quads are transformed on the CPU as they come and drawn in one call
// at the finish, with the texture of the last quad added and projection × the matrix on top then.
void startBatchSingleTextureDrawing();
void finishBatchSingleTextureDrawing();

// count points of the ellipse, clockwise on screen from angle 0.
void calcCircle(float cx, float cy, float rx, float ry, int count, Vector* out);
// Point at t of the Bézier curve of `count` control points (de Casteljau).
Vector calcPathBezier(const Vector* points, int count, float t);

// GL scissor box for a logical rectangle; the matrix stack does not apply. Enabling the scissor
// test is the caller's business.
void setScissorRectangle(float x, float y, float w, float h);

// The batch, process-wide. The arrays always have the same length and keep their capacity.
extern bool batchDrawModeOn;
extern unsigned batchTextureName;
extern std::vector<Vector> batchVertices;
extern std::vector<Vector> batchTexels;
extern std::vector<RGBAColor> batchColors;
