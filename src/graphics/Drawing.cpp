#include "graphics/Drawing.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "graphics/ScreenSizeMgr.h"
#include "graphics/Shaders.h"
#include "graphics/YGLBatch.h"
#include "platform/gl/GLCalls.h"

bool batchDrawModeOn = false;
unsigned batchTextureName = NO_TEXTURE_NAME;
std::vector<Vector> batchVertices;
std::vector<Vector> batchTexels;
std::vector<RGBAColor> batchColors;

namespace {

// One draw through one program: attribute arrays from client memory, the uniforms, an optional
// texture on unit 0, then the arrays are disabled again.
class DrawCall {
public:
    DrawCall(Shader* shader, GLint transformUniform) : DrawCall(shader, transformUniform, YGLBatch::getGLMatrix()) {}

    DrawCall(Shader* shader, GLint transformUniform, const Matrix3x3& transform) : usable_(shader->isUsable())
    {
        if (!usable_)
            return;
        shader->use();
        transformUniform_ = transformUniform;
        transform_ = transform;
    }

    void array(GLint location, int components, const void* data)
    {
        if (!usable_ || location < 0)
            return;
        glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0, data);
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        enabled_[enabledCount_++] = location;
    }

    void color(GLint location, RGBAColor c)
    {
        if (usable_ && location >= 0)
            glUniform4f(location, c.r, c.g, c.b, c.a);
    }

    void texture(GLint location, unsigned name)
    {
        if (!usable_)
            return;
        // A texture that has no GL name yet is drawn as "no texture" rather than binding a
        // name GL never handed out.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name == NO_TEXTURE_NAME ? 0 : name);
        glUniform1i(location, 0);
    }

    void draw(int mode, int count)
    {
        if (!usable_)
            return;
        glUniformMatrix3fv(transformUniform_, 1, GL_FALSE, transform_.m);
        if (count > 0)
            glCalls.drawArrays(static_cast<GLenum>(mode), 0, count);
        disableArrays();
    }

    void drawIndexed(int mode, const uint16_t* indices, int count)
    {
        if (!usable_)
            return;
        glUniformMatrix3fv(transformUniform_, 1, GL_FALSE, transform_.m);
        if (count > 0)
            glCalls.drawElements(static_cast<GLenum>(mode), count, GL_UNSIGNED_SHORT, indices);
        disableArrays();
    }

private:
    void disableArrays()
    {
        for (int i = 0; i < enabledCount_; ++i)
            glDisableVertexAttribArray(static_cast<GLuint>(enabled_[i]));
        enabledCount_ = 0;
    }

    bool usable_;
    GLint transformUniform_ = -1;
    Matrix3x3 transform_{};
    GLint enabled_[3] = {};
    int enabledCount_ = 0;
};

// What a draw's outcome depends on beyond its arrays, uniforms and texture.
struct GLStateSnapshot {
    GLboolean blend = GL_FALSE, scissor = GL_FALSE, stencil = GL_FALSE, depth = GL_FALSE;
    GLint blendFactors[4] = {}; // source RGB, destination RGB, source alpha, destination alpha
    GLint scissorBox[4] = {};
    GLint framebuffer = 0;

    bool operator==(const GLStateSnapshot& o) const
    {
        return blend == o.blend && scissor == o.scissor && stencil == o.stencil && depth == o.depth &&
               std::equal(blendFactors, blendFactors + 4, o.blendFactors) &&
               std::equal(scissorBox, scissorBox + 4, o.scissorBox) && framebuffer == o.framebuffer;
    }
};

GLStateSnapshot currentGLState()
{
    GLStateSnapshot s;
    s.blend = glIsEnabled(GL_BLEND);
    s.scissor = glIsEnabled(GL_SCISSOR_TEST);
    s.stencil = glIsEnabled(GL_STENCIL_TEST);
    s.depth = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendFactors[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendFactors[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendFactors[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendFactors[3]);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
    return s;
}

void enableIf(GLenum capability, GLboolean on)
{
    on ? glEnable(capability) : glDisable(capability);
}

void applyGLState(const GLStateSnapshot& s)
{
    enableIf(GL_BLEND, s.blend);
    enableIf(GL_SCISSOR_TEST, s.scissor);
    enableIf(GL_STENCIL_TEST, s.stencil);
    enableIf(GL_DEPTH_TEST, s.depth);
    const GLint* f = s.blendFactors;
    if (f[0] == f[2] && f[1] == f[3])
        glCalls.blendFunc(GLenum(f[0]), GLenum(f[1]));
    else
        glBlendFuncSeparate(GLenum(f[0]), GLenum(f[1]), GLenum(f[2]), GLenum(f[3]));
    glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(s.framebuffer));
}

// The destination's factor for a source whose alpha is zero keeps the frame.
bool keepsFrame(GLenum factor)
{
    return factor == GL_ONE_MINUS_SRC_ALPHA || factor == GL_ONE;
}

// The source's factor takes away a source of this value (its alpha is zero).
bool dropsSource(GLenum factor, float value)
{
    return factor == GL_ZERO || factor == GL_SRC_ALPHA || (factor == GL_ONE && value == 0.0f);
}

// A draw in colour `c` (which the shaders multiply every texel by) leaves every pixel of the frame
// as it was: llvmpipe would still shade every fragment of it. Only when blending takes the source
// away entirely and nothing else (depth, stencil) is written.
// Where the texture is clear (every byte zero), the blending leaves the frame's pixel as it was.
bool clearTexelsKeepFrame(const GLStateSnapshot& s)
{
    return keepsFrame(GLenum(s.blendFactors[1])) && keepsFrame(GLenum(s.blendFactors[3]));
}

bool leavesFrameAsItWas(RGBAColor c, const GLStateSnapshot& s)
{
    if (c.a != 0.0f || !s.blend || s.depth || s.stencil)
        return false;
    const bool rgbZero = c.r == 0.0f && c.g == 0.0f && c.b == 0.0f;
    return dropsSource(GLenum(s.blendFactors[0]), rgbZero ? 0.0f : 1.0f) &&
           dropsSource(GLenum(s.blendFactors[2]), 0.0f) && keepsFrame(GLenum(s.blendFactors[1])) &&
           keepsFrame(GLenum(s.blendFactors[3]));
}

bool leavesFrameAsItWas(RGBAColor c)
{
    return c.a == 0.0f && leavesFrameAsItWas(c, currentGLState());
}

// GL names of the textures all of whose texels are opaque, sorted.
std::vector<unsigned> opaqueTextures;

bool isOpaqueTexture(unsigned name)
{
    return std::binary_search(opaqueTextures.begin(), opaqueTextures.end(), name);
}

// A factor pair that, for a source of alpha 1, leaves the source alone.
bool replacesWithOpaqueSource(GLint src, GLint dst)
{
    return (src == GL_ONE || src == GL_SRC_ALPHA) && (dst == GL_ZERO || dst == GL_ONE_MINUS_SRC_ALPHA);
}

// Blending that, for an opaque texture in a colour of alpha 1, only copies the source: such a
// draw goes without it, the same pixels, and the software rasteriser fills unblended pictures
// several times faster.
bool blendOnlyCopies(const GLStateSnapshot& s, unsigned texture, bool opaqueColors)
{
    const GLint* f = s.blendFactors;
    return s.blend && opaqueColors && isOpaqueTexture(texture) && replacesWithOpaqueSource(f[0], f[1]) &&
           replacesWithOpaqueSource(f[2], f[3]);
}

// Alpha cells of the large textures that are not opaque throughout, by GL name.
std::vector<std::pair<unsigned, AlphaCells>> textureCells;

const AlphaCells* cellsOf(unsigned name)
{
    for (const auto& entry : textureCells) {
        if (entry.first == name)
            return &entry.second;
    }
    return nullptr;
}

// Textures drawn with linear filtering, by GL name, sorted: their sizes in texels.
struct LinearTexture {
    unsigned name;
    int width, height;
};
std::vector<LinearTexture> linearTextures;

const LinearTexture* linearTexture(unsigned name)
{
    const auto at = std::lower_bound(linearTextures.begin(), linearTextures.end(), name,
                                     [](const LinearTexture& t, unsigned n) { return t.name < n; });
    return at != linearTextures.end() && at->name == name ? &*at : nullptr;
}

// Names of the textures told at upload and not deleted since, sorted.
std::vector<unsigned> toldTextures;

// Whether texel coordinate u = c + s·x (s = ±1) lands on texel centres at every pixel centre x:
// within a small part of the 1/256 step the rasteriser's linear filter weighs texels by.
bool onTexelCentres(float pixel0, float pixel1, float texel0, float texel1)
{
    constexpr float kSlack = 1.0f / 1024.0f;
    const float dp = pixel1 - pixel0, dt = texel1 - texel0;
    if (!(std::fabs(dp) >= 1.0f) || !(std::fabs(std::fabs(dt) - std::fabs(dp)) < kSlack))
        return false;
    const float s = (dt < 0) == (dp < 0) ? 1.0f : -1.0f;
    const float c = texel0 - s * pixel0;
    return std::fabs(c - std::round(c)) < kSlack;
}

// Where the current matrix and viewport put drawing coordinates in window pixels; only for a
// matrix that does not turn (`unturnedToWindow` says whether it does not).
struct ToWindow {
    Matrix3x3 m;
    GLint viewport[4] = {};
    float x(float v) const { return (m.m[0] * v + m.m[6] + 1.0f) * 0.5f * float(viewport[2]) + float(viewport[0]); }
    float y(float v) const { return (m.m[4] * v + m.m[7] + 1.0f) * 0.5f * float(viewport[3]) + float(viewport[1]); }
};

bool unturnedToWindow(ToWindow& to)
{
    to.m = YGLBatch::getGLMatrix();
    if (to.m.m[1] != 0.0f || to.m.m[3] != 0.0f)
        return false;
    glGetIntegerv(GL_VIEWPORT, to.viewport);
    return true;
}

// A quad whose texels fall one to one on whole pixels, unturned and unscaled on the screen.
bool sampledAtTexelCentres(const GLQuad2D& texels, const GLQuad2D& quad, unsigned texture)
{
    const LinearTexture* t = linearTexture(texture);
    ToWindow to;
    if (!t || !unturnedToWindow(to))
        return false;
    return onTexelCentres(to.x(quad.x0), to.x(quad.x1), texels.x0 * float(t->width), texels.x1 * float(t->width)) &&
           onTexelCentres(to.y(quad.y0), to.y(quad.y1), texels.y0 * float(t->height), texels.y1 * float(t->height));
}

// While alive, the texture on unit 0 filters by nearest texel, if it filtered linearly.
class NearestSampling {
public:
    NearestSampling(unsigned texture, bool on)
    {
        if (!on || texture == NO_TEXTURE_NAME)
            return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint mag = 0, min = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        // Some text sets its own filtering after upload: left as it is.
        if (mag != GL_LINEAR || min != GL_LINEAR)
            return;
        texture_ = texture;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    ~NearestSampling()
    {
        if (texture_ == NO_TEXTURE_NAME)
            return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    NearestSampling(const NearestSampling&) = delete;
    NearestSampling& operator=(const NearestSampling&) = delete;

private:
    unsigned texture_ = NO_TEXTURE_NAME;
};

// The open quad batch: main thread only, like all drawing. The arrays keep their capacity.
struct PendingQuads {
    int depth = 0;
    unsigned texture = NO_TEXTURE_NAME;
    Matrix3x3 projection{};
    GLStateSnapshot state;
    bool opaqueColors = true; // every quad's colour has alpha 1
    bool whiteColors = true;  // and is opaque white throughout
    bool nearest = false;     // every quad samples texel centres only
    std::vector<Vector> vertices;
    std::vector<Vector> texels;
    std::vector<RGBAColor> colors;
};
PendingQuads pending;

// Forgets the painted copies of a texture whose pixels change or go.
void forgetCopiesOf(unsigned name);

void bindColoredTextured(DrawCall& call, ColoredTexturedShader* s, const Vector* points, const RGBAColor* colors,
                         const Vector* texels, unsigned texture);

// Whether the points, carried to clip space by `toClip`, all lie beyond one edge of the screen:
// triangles among them make no fragment, yet llvmpipe would still set each of them up. Points
// that are not numbers keep the draw.
bool beyondOneEdge(const Vector* points, int count, const Matrix3x3& toClip)
{
    if (count < 1)
        return false;
    bool left = true, right = true, below = true, above = true;
    for (int i = 0; i < count; ++i) {
        const Vector p = matrixTransformPoint(toClip, points[i]);
        left = left && p.x < -1.0f;
        right = right && p.x > 1.0f;
        below = below && p.y < -1.0f;
        above = above && p.y > 1.0f;
    }
    return left || right || below || above;
}

bool isOpaqueWhite(RGBAColor c)
{
    return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f;
}

// The textured program for a draw in colour `c`: without the multiplication when it would change
// nothing.
TexturedShader* texturedShaderFor(RGBAColor c, bool mask)
{
    return !mask && isOpaqueWhite(c) ? TexturedShader::untinted() : TexturedShader::instance(mask);
}

// Lines and points have a width of their own in pixels; only triangles are judged by their corners.
bool offScreenTriangles(const Vector* points, int count, int mode)
{
    return (mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN) &&
           beyondOneEdge(points, count, YGLBatch::getGLMatrix());
}

// Under the state the quads came in, which the frame may have left since.
void drawPendingQuads()
{
    const GLStateSnapshot now = currentGLState();
    GLStateSnapshot wanted = pending.state;
    if (blendOnlyCopies(wanted, pending.texture, pending.opaqueColors))
        wanted.blend = GL_FALSE;
    const bool restore = !(now == wanted);
    if (restore)
        applyGLState(wanted);
    NearestSampling sampling(pending.texture, pending.nearest);
    if (pending.whiteColors) {
        TexturedShader* s = TexturedShader::untinted();
        DrawCall call(s, s->transformUniform, pending.projection);
        call.array(s->positionAttribute, 2, pending.vertices.data());
        call.array(s->texCoordAttribute, 2, pending.texels.data());
        call.texture(s->textureUniform, pending.texture);
        call.draw(GL_TRIANGLES, static_cast<int>(pending.vertices.size()));
    } else {
        ColoredTexturedShader* s = ColoredTexturedShader::instance();
        DrawCall call(s, s->transformUniform, pending.projection);
        bindColoredTextured(call, s, pending.vertices.data(), pending.colors.data(), pending.texels.data(),
                            pending.texture);
        call.draw(GL_TRIANGLES, static_cast<int>(pending.vertices.size()));
    }
    if (restore)
        applyGLState(now);
}

bool sameMatrix(const Matrix3x3& a, const Matrix3x3& b)
{
    return std::equal(a.m, a.m + 9, b.m);
}

// A quad of an opaque texture in opaque colour, unturned, writing its colour and nothing else over
// the same target as the quads waiting: those of them that lie within it would never be seen.
void dropQuadsCoveredBy(const Vector* points, const Matrix3x3& m, RGBAColor color, const GLStateSnapshot& state,
                        unsigned texture)
{
    const GLStateSnapshot& was = pending.state;
    const GLint* f = state.blendFactors;
    if (pending.vertices.empty() || color.a != 1.0f || !isOpaqueTexture(texture) ||
        !sameMatrix(YGLBatch::getProjection(), pending.projection) || m.m[1] != 0.0f ||
        m.m[3] != 0.0f || state.stencil || state.depth || was.stencil || was.depth ||
        state.framebuffer != was.framebuffer || state.scissor != was.scissor ||
        (state.scissor && !std::equal(state.scissorBox, state.scissorBox + 4, was.scissorBox)) ||
        (state.blend && !(replacesWithOpaqueSource(f[0], f[1]) && replacesWithOpaqueSource(f[2], f[3]))))
        return;
    Vector low = matrixTransformPoint(m, points[0]), high = low;
    for (int i = 1; i < 6; ++i) {
        const Vector p = matrixTransformPoint(m, points[i]);
        low = Vector{std::min(low.x, p.x), std::min(low.y, p.y)};
        high = Vector{std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    size_t kept = 0;
    for (size_t q = 0; q < pending.vertices.size(); q += 6) {
        bool inside = true;
        for (size_t i = q; i < q + 6 && inside; ++i) {
            const Vector v = pending.vertices[i];
            inside = v.x >= low.x && v.x <= high.x && v.y >= low.y && v.y <= high.y;
        }
        if (inside)
            continue;
        for (size_t i = 0; i < 6; ++i) {
            pending.vertices[kept + i] = pending.vertices[q + i];
            pending.texels[kept + i] = pending.texels[q + i];
            pending.colors[kept + i] = pending.colors[q + i];
        }
        kept += 6;
    }
    pending.vertices.resize(kept);
    pending.texels.resize(kept);
    pending.colors.resize(kept);
}

// Collects the quad's two triangles (or `count` points of triangles, a multiple of six, which
// covering quads may drop six at a time); false when no batch is open.
bool addToQuadBatch(const Vector* points, const Vector* texels, unsigned texture, bool nearest, int count = 6)
{
    if (pending.depth == 0)
        return false;
    const RGBAColor color = YGLBatch::getColor();
    const GLStateSnapshot state = currentGLState();
    if (leavesFrameAsItWas(color, state))
        return true;
    const Matrix3x3 m = YGLBatch::getMatrix();
    const Matrix3x3 projection = YGLBatch::getProjection();
    if (beyondOneEdge(points, count, matrixMultiply(projection, m)))
        return true;
    dropQuadsCoveredBy(points, m, color, state, texture);
    if (!pending.vertices.empty() && (texture != pending.texture || !(state == pending.state) ||
                                      !sameMatrix(projection, pending.projection) || nearest != pending.nearest))
        flushQuadBatch();
    pending.texture = texture;
    pending.nearest = nearest;
    pending.state = state;
    pending.projection = projection;
    pending.opaqueColors = pending.opaqueColors && color.a == 1.0f;
    pending.whiteColors = pending.whiteColors && isOpaqueWhite(color);
    for (int i = 0; i < count; ++i) {
        pending.vertices.push_back(matrixTransformPoint(m, points[i]));
        pending.texels.push_back(texels[i]);
        pending.colors.push_back(color);
    }
    return true;
}

bool noneOrFull(float channel)
{
    return channel == 0.0f || channel == 1.0f;
}

// A quad in fan order that the transformation keeps square to the axes and stretches over the
// whole viewport, in an opaque colour the blending only copies: every pixel it reaches takes the
// colour as it is, as a clear of the viewport does. Only channels of 0 or 1: llvmpipe's program
// and its clear round the others differently, a unit apart.
bool paintsViewportOpaque(const Vector* points, int count, int mode, RGBAColor c, const GLStateSnapshot& s)
{
    if (mode != GL_TRIANGLE_FAN || count != 4 || c.a != 1.0f || !noneOrFull(c.r) || !noneOrFull(c.g) ||
        !noneOrFull(c.b) || s.depth || s.stencil)
        return false;
    const GLint* f = s.blendFactors;
    if (s.blend && !(replacesWithOpaqueSource(f[0], f[1]) && replacesWithOpaqueSource(f[2], f[3])))
        return false;
    const Matrix3x3 m = YGLBatch::getGLMatrix();
    Vector p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = matrixTransformPoint(m, points[i]);
        // The program puts the third row in z: a corner the near or far plane clips is no fill.
        const float z = m.m[2] * points[i].x + m.m[5] * points[i].y + m.m[8];
        if (!(z >= -1.0f && z <= 1.0f))
            return false;
    }
    const bool square = (p[0].x == p[3].x && p[1].x == p[2].x && p[0].y == p[1].y && p[2].y == p[3].y) ||
                        (p[0].y == p[3].y && p[1].y == p[2].y && p[0].x == p[1].x && p[2].x == p[3].x);
    return square && std::min(p[0].x, p[2].x) <= -1.0f && std::max(p[0].x, p[2].x) >= 1.0f &&
           std::min(p[0].y, p[2].y) <= -1.0f && std::max(p[0].y, p[2].y) >= 1.0f;
}

// Clears the viewport, within the scissor box when the test is on, to `c`; the clear colour and
// the scissor are put back.
void clearViewport(RGBAColor c, const GLStateSnapshot& s)
{
    GLint v[4] = {};
    glGetIntegerv(GL_VIEWPORT, v);
    GLint x0 = v[0], y0 = v[1], x1 = v[0] + v[2], y1 = v[1] + v[3];
    const GLint* b = s.scissorBox;
    if (s.scissor) {
        x0 = std::max(x0, b[0]);
        y0 = std::max(y0, b[1]);
        x1 = std::min(x1, b[0] + b[2]);
        y1 = std::min(y1, b[1] + b[3]);
    }
    if (x1 <= x0 || y1 <= y0)
        return;
    GLfloat was[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, was);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(was[0], was[1], was[2], was[3]);
    glScissor(b[0], b[1], b[2], b[3]);
    enableIf(GL_SCISSOR_TEST, s.scissor);
}

void drawSolid(const Vector* points, int count, RGBAColor color, int mode)
{
    flushQuadBatch();
    if (offScreenTriangles(points, count, mode))
        return;
    const GLStateSnapshot state = currentGLState();
    if (leavesFrameAsItWas(color, state))
        return;
    // A backdrop over the whole screen (the start-up screen's) needs no program: compiling the
    // solid one and llvmpipe's code for it cost the launch's first frame tens of milliseconds.
    if (paintsViewportOpaque(points, count, mode, color, state)) {
        clearViewport(color, state);
        return;
    }
    SolidShader* s = SolidShader::instance();
    DrawCall call(s, s->transformUniform);
    call.array(s->positionAttribute, 2, points);
    call.color(s->colorUniform, color);
    call.draw(mode, count);
}

// Points of an ellipse, on the stack for the usual segment counts.
class EllipsePoints {
public:
    EllipsePoints(float cx, float cy, float rx, float ry, int segments)
        : count_(segments > 0 ? segments : 0)
    {
        if (count_ > kOnStack) {
            heap_.resize(static_cast<size_t>(count_));
            points_ = heap_.data();
        }
        calcCircle(cx, cy, rx, ry, count_, points_);
    }
    const Vector* points() const { return points_; }
    int count() const { return count_; }

private:
    static constexpr int kOnStack = 256;
    int count_;
    Vector stack_[kOnStack];
    std::vector<Vector> heap_;
    Vector* points_ = stack_;
};

} // namespace

void drawPolygon(const Vector* points, int count, RGBAColor color)
{
    drawSolid(points, count, color, GL_LINE_LOOP);
}

void drawSolidPolygonWOBorder(const Vector* points, int count, RGBAColor color, int mode)
{
    drawSolid(points, count, color, mode);
}

void drawSegment(float x1, float y1, float x2, float y2, RGBAColor color)
{
    const Vector points[2] = {{x1, y1}, {x2, y2}};
    drawSolid(points, 2, color, GL_LINES);
}

void flushQuadBatch()
{
    if (pending.vertices.empty())
        return;
    drawPendingQuads();
    pending.opaqueColors = true;
    pending.whiteColors = true;
    pending.vertices.clear();
    pending.texels.clear();
    pending.colors.clear();
}

void noteTextureAlphaCells(unsigned name, AlphaCells cells)
{
    for (size_t i = 0; i < textureCells.size(); ++i) {
        if (textureCells[i].first == name) {
            textureCells.erase(textureCells.begin() + long(i));
            break;
        }
    }
    if (!cells.kinds.empty())
        textureCells.emplace_back(name, std::move(cells));
}

void noteTextureFiltering(unsigned name, int width, int height, bool linear)
{
    forgetCopiesOf(name);
    const auto told = std::lower_bound(toldTextures.begin(), toldTextures.end(), name);
    const bool known = told != toldTextures.end() && *told == name;
    if (width > 0 && height > 0 && !known)
        toldTextures.insert(told, name);
    else if (!(width > 0 && height > 0) && known)
        toldTextures.erase(told);
    const auto at = std::lower_bound(linearTextures.begin(), linearTextures.end(), name,
                                     [](const LinearTexture& t, unsigned n) { return t.name < n; });
    const bool listed = at != linearTextures.end() && at->name == name;
    if (linear && width > 0 && height > 0) {
        if (listed)
            *at = LinearTexture{name, width, height};
        else
            linearTextures.insert(at, LinearTexture{name, width, height});
    } else if (listed) {
        linearTextures.erase(at);
    }
}

void noteTextureOpacity(unsigned name, bool opaque)
{
    forgetCopiesOf(name);
    if (!opaque)
        noteTextureAlphaCells(name, AlphaCells());
    const auto at = std::lower_bound(opaqueTextures.begin(), opaqueTextures.end(), name);
    const bool listed = at != opaqueTextures.end() && *at == name;
    if (opaque && !listed)
        opaqueTextures.insert(at, name);
    else if (!opaque && listed)
        opaqueTextures.erase(at);
}

QuadBatchScope::QuadBatchScope()
{
    ++pending.depth;
}

QuadBatchScope::~QuadBatchScope()
{
    if (--pending.depth == 0)
        flushQuadBatch();
}

void drawColoredPolygonWOBorder(const Vector* points, const RGBAColor* colors, int count, int mode)
{
    flushQuadBatch();
    if (offScreenTriangles(points, count, mode))
        return;
    ColoredShader* s = ColoredShader::instance();
    DrawCall call(s, s->transformUniform);
    call.array(s->positionAttribute, 2, points);
    call.array(s->colorAttribute, 4, colors);
    call.draw(mode, count);
}

namespace {

// Whether every vertex the indices pick vanishes under the blending (a rope faded out at the end
// of its cut): llvmpipe would still shade all of it.
bool indexedColorsVanish(const RGBAColor* colors, const uint16_t* indices, int indexCount)
{
    if (indexCount < 1 || colors[indices[0]].a != 0.0f)
        return false;
    const GLStateSnapshot state = currentGLState();
    for (int i = 0; i < indexCount; ++i) {
        if (!leavesFrameAsItWas(colors[indices[i]], state))
            return false;
    }
    return true;
}

} // namespace

void drawColoredIndexedTriangles(const Vector* points, const RGBAColor* colors, const uint16_t* indices,
                                 int indexCount)
{
    flushQuadBatch();
    if (indexCount < 1 || indexedColorsVanish(colors, indices, indexCount))
        return;
    ColoredShader* s = ColoredShader::instance();
    DrawCall call(s, s->transformUniform);
    call.array(s->positionAttribute, 2, points);
    call.array(s->colorAttribute, 4, colors);
    call.drawIndexed(GL_TRIANGLES, indices, indexCount);
}

namespace {

// The coloured, textured shader's vertex arrays and its texture.
void bindColoredTextured(DrawCall& call, ColoredTexturedShader* s, const Vector* points, const RGBAColor* colors,
                         const Vector* texels, unsigned texture)
{
    call.array(s->positionAttribute, 2, points);
    call.array(s->texCoordAttribute, 2, texels);
    call.array(s->colorAttribute, 4, colors);
    call.texture(s->textureUniform, texture);
}

} // namespace

void drawColoredTexturedPolygonWOBorder(const Vector* points, const RGBAColor* colors, const Vector* texels,
                                        int count, unsigned texture, int mode)
{
    flushQuadBatch();
    if (offScreenTriangles(points, count, mode))
        return;
    ColoredTexturedShader* s = ColoredTexturedShader::instance();
    DrawCall call(s, s->transformUniform);
    bindColoredTextured(call, s, points, colors, texels, texture);
    call.draw(mode, count);
}

void drawColoredTexturedIndexedTriangles(const Vector* points, const RGBAColor* colors, const Vector* texels,
                                         const uint16_t* indices, int indexCount, unsigned texture)
{
    flushQuadBatch();
    // The shader multiplies the colour in: a clear one clears every texel.
    if (indexedColorsVanish(colors, indices, indexCount))
        return;
    ColoredTexturedShader* s = ColoredTexturedShader::instance();
    DrawCall call(s, s->transformUniform);
    bindColoredTextured(call, s, points, colors, texels, texture);
    call.drawIndexed(GL_TRIANGLES, indices, indexCount);
}

const uint16_t* quadTriangleIndices(int quads)
{
    static std::vector<uint16_t> indices;
    const size_t wanted = static_cast<size_t>(std::clamp(quads, 0, kMaxIndexedQuads)) * 6;
    for (size_t k = indices.size() / 6; indices.size() < wanted; ++k) {
        const uint16_t base = static_cast<uint16_t>(4 * k);
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  static_cast<uint16_t>(base + 3), static_cast<uint16_t>(base + 2),
                                  static_cast<uint16_t>(base + 1)};
        indices.insert(indices.end(), quad, quad + 6);
    }
    return indices.data();
}

void drawTexturedPolygon(const Vector* points, const Vector* texels, int count, int mode, unsigned texture,
                         bool mask)
{
    flushQuadBatch();
    const RGBAColor color = YGLBatch::getColor();
    // A mask's draw has effects beyond its colour, but none off the screen.
    if (offScreenTriangles(points, count, mode) || (!mask && leavesFrameAsItWas(color)))
        return;
    const bool unblended = color.a == 1.0f && isOpaqueTexture(texture) && blendOnlyCopies(currentGLState(), texture, true);
    if (unblended)
        glDisable(GL_BLEND);
    TexturedShader* s = texturedShaderFor(color, mask);
    DrawCall call(s, s->transformUniform);
    call.array(s->positionAttribute, 2, points);
    call.array(s->texCoordAttribute, 2, texels);
    call.color(s->colorUniform, color);
    call.texture(s->textureUniform, texture);
    call.draw(mode, count);
    if (unblended)
        glEnable(GL_BLEND);
}

void drawGLColorAtQuad(const GLQuad2D& quad, bool filled)
{
    const Vector points[4] = {{quad.x0, quad.y0}, {quad.x1, quad.y0}, {quad.x1, quad.y1}, {quad.x0, quad.y1}};
    drawSolid(points, 4, YGLBatch::getColor(), filled ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
}

void drawRect(float x, float y, float w, float h, RGBAColor color)
{
    const Vector points[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    drawSolid(points, 4, color, GL_LINE_LOOP);
}

void drawSolidRectWOBorder(float x, float y, float w, float h, RGBAColor color)
{
    YGLBatch::applyAndPushColor(color);
    drawGLColorAtQuad(GLQuad2D{x, y, x + w, y + h}, true);
    YGLBatch::popColor();
}

void drawCircle(float cx, float cy, float radius, int segments, RGBAColor color)
{
    const EllipsePoints e(cx, cy, radius, radius, segments);
    drawSolid(e.points(), e.count(), color, GL_LINE_LOOP);
}

void drawSolidEllipseWOBorder(float cx, float cy, float rx, float ry, int segments, RGBAColor color)
{
    const EllipsePoints e(cx, cy, rx, ry, segments);
    drawSolid(e.points(), e.count(), color, GL_TRIANGLE_FAN);
}

void calcCircle(float cx, float cy, float rx, float ry, int count, Vector* out)
{
    if (count < 1)
        return;
    const float step = static_cast<float>(6.283185307179586 / count);
    float angle = 0.0f;
    for (int k = 0; k < count; ++k) {
        out[k] = Vector{cx + std::cos(angle) * rx, cy + std::sin(angle) * ry};
        angle += step;
    }
}

namespace {

// Triangles of one texture in the colour on top, under the GL state as it is.
void drawTexturedTriangles(const std::vector<Vector>& points, const std::vector<Vector>& texels, unsigned texture)
{
    if (points.empty())
        return;
    const RGBAColor color = YGLBatch::getColor();
    TexturedShader* s = texturedShaderFor(color, false);
    DrawCall call(s, s->transformUniform);
    call.array(s->positionAttribute, 2, points.data());
    call.array(s->texCoordAttribute, 2, texels.data());
    call.color(s->colorUniform, color);
    call.texture(s->textureUniform, texture);
    call.draw(GL_TRIANGLES, static_cast<int>(points.size()));
}

// Where along one side of a quad the texture's cell boundaries fall: parameters from 0 to 1, and
// the cell each piece lies in.
void cellBoundaries(float t0, float t1, int side, int cells, std::vector<float>& at, std::vector<int>& cell)
{
    at.assign(1, 0.0f);
    cell.clear();
    const float low = std::min(t0, t1), high = std::max(t0, t1);
    const int first = std::clamp(int(std::floor(low / float(side))), 0, cells - 1);
    const int last = std::clamp(int(std::ceil(high / float(side))) - 1, first, cells - 1);
    std::vector<float> inner;
    for (int c = first + 1; c <= last; ++c)
        inner.push_back((float(c * side) - t0) / (t1 - t0));
    if (t1 < t0)
        std::reverse(inner.begin(), inner.end());
    for (float p : inner) {
        if (p > at.back() && p < 1.0f)
            at.push_back(p);
    }
    at.push_back(1.0f);
    for (size_t i = 0; i + 1 < at.size(); ++i) {
        const float middle = t0 + 0.5f * (at[i] + at[i + 1]) * (t1 - t0);
        cell.push_back(std::clamp(int(std::floor(middle / float(side))), 0, cells - 1));
    }
}

// Pixels in window coordinates, ends excluded.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// A rectangle of alpha cells of one treatment: columns [i, end), rows [j0, j1).
struct CellRun {
    size_t i, end, j0, j1;
    int kind;
};

// A rectangle of a copy's blocks of one treatment.
struct BlockRun {
    PixelBox r;
    int kind; // 1 blended, 2 opaque; 0 carried on below
};

// The arrays the large-picture draws fill and drain on each call, kept with their capacity:
// main thread only, like all drawing.
struct DrawScratch {
    std::vector<float> xs, ys;
    std::vector<int> columns, rows;
    std::vector<Vector> opaquePoints, opaqueTexels, blendedPoints, blendedTexels;
    std::vector<CellRun> openCells, nextCells;
    std::vector<PixelBox> opaqueBoxes;
    std::vector<BlockRun> openBlocks, nextBlocks;
    std::vector<Vector> copyBlendedPoints, copyBlendedCoords, copyPoints, copyCoords;
    std::vector<Vector> coverPoints, coverCoords;
};
DrawScratch drawScratch;

// A large quad of a texture with alpha cells: its clear cells left out where blending would keep
// the frame, its opaque cells drawn without blending where blending would only copy them, the
// rest as usual. False when that gains nothing, and the quad is drawn the ordinary way.
bool drawByAlphaCells(const GLQuad2D& texels, const GLQuad2D& quad, unsigned texture, bool nearest)
{
    const AlphaCells* cells = cellsOf(texture);
    if (!cells)
        return false;
    const float u0 = texels.x0 * float(cells->width), u1 = texels.x1 * float(cells->width);
    const float v0 = texels.y0 * float(cells->height), v1 = texels.y1 * float(cells->height);
    // Only unturned: the pieces of a turned quad meet at points that lie on each other's edges
    // only nearly, and the pixels along such seams would be drawn twice or not at all.
    const Matrix3x3 m = YGLBatch::getMatrix();
    if (m.m[1] != 0.0f || m.m[3] != 0.0f)
        return false;
    // Large on the screen, magnified or not: the pixels are what cost.
    const Matrix3x3 toScreen = YGLBatch::getGLMatrix();
    const Vector corner = matrixTransformPoint(toScreen, Vector{quad.x0, quad.y0});
    const Vector right = matrixTransformPoint(toScreen, Vector{quad.x1, quad.y0});
    const Vector below = matrixTransformPoint(toScreen, Vector{quad.x0, quad.y1});
    const float ax = right.x - corner.x, ay = right.y - corner.y, dx = below.x - corner.x, dy = below.y - corner.y;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float pixels = std::fabs(ax * dy - ay * dx) * 0.25f * float(viewport[2]) * float(viewport[3]);
    constexpr float kLargePixels = 128.0f * 128.0f;
    if (!(pixels >= kLargePixels))
        return false;
    const GLStateSnapshot state = currentGLState();
    const GLint* f = state.blendFactors;
    if (!state.blend || state.depth || state.stencil)
        return false;
    const RGBAColor color = YGLBatch::getColor();
    if (color.a == 0.0f)
        return false;
    const bool skipClear = clearTexelsKeepFrame(state);
    const bool unblendOpaque =
        color.a == 1.0f && replacesWithOpaqueSource(f[0], f[1]) && replacesWithOpaqueSource(f[2], f[3]);
    if (!skipClear && !unblendOpaque)
        return false;

    std::vector<float>& xs = drawScratch.xs;
    std::vector<float>& ys = drawScratch.ys;
    std::vector<int>& columns = drawScratch.columns;
    std::vector<int>& rows = drawScratch.rows;
    cellBoundaries(u0, u1, cells->side, cells->columns, xs, columns);
    cellBoundaries(v0, v1, cells->side, cells->rows, ys, rows);
    // Ends exactly as given, so that the outline is the quad's own.
    auto px = [&](size_t i) { return i == 0 ? quad.x0 : i + 1 == xs.size() ? quad.x1 : quad.x0 + xs[i] * (quad.x1 - quad.x0); };
    auto py = [&](size_t j) { return j == 0 ? quad.y0 : j + 1 == ys.size() ? quad.y1 : quad.y0 + ys[j] * (quad.y1 - quad.y0); };
    auto tx = [&](size_t i) { return i == 0 ? texels.x0 : i + 1 == xs.size() ? texels.x1 : texels.x0 + xs[i] * (texels.x1 - texels.x0); };
    auto ty = [&](size_t j) { return j == 0 ? texels.y0 : j + 1 == ys.size() ? texels.y1 : texels.y0 + ys[j] * (texels.y1 - texels.y0); };

    std::vector<Vector>& opaquePoints = drawScratch.opaquePoints;
    std::vector<Vector>& opaqueTexels = drawScratch.opaqueTexels;
    std::vector<Vector>& blendedPoints = drawScratch.blendedPoints;
    std::vector<Vector>& blendedTexels = drawScratch.blendedTexels;
    opaquePoints.clear();
    opaqueTexels.clear();
    blendedPoints.clear();
    blendedTexels.clear();
    bool gains = false;
    using Run = CellRun;
    auto emit = [&](const Run& r) {
        std::vector<Vector>& points = r.kind == 2 ? opaquePoints : blendedPoints;
        std::vector<Vector>& coords = r.kind == 2 ? opaqueTexels : blendedTexels;
        const float x0 = px(r.i), x1 = px(r.end), y0 = py(r.j0), y1 = py(r.j1);
        const float s0 = tx(r.i), s1 = tx(r.end), t0 = ty(r.j0), t1 = ty(r.j1);
        const Vector corners[6] = {{x1, y0}, {x0, y0}, {x1, y1}, {x0, y0}, {x0, y1}, {x1, y1}};
        const Vector at[6] = {{s1, t0}, {s0, t0}, {s1, t1}, {s0, t0}, {s0, t1}, {s1, t1}};
        if (beyondOneEdge(corners, 6, toScreen))
            return;
        points.insert(points.end(), corners, corners + 6);
        coords.insert(coords.end(), at, at + 6);
    };
    // Runs of one treatment along a row go as one rectangle, and a run that the row below repeats
    // column for column grows down instead: a picture cut into many slivers loses the rasteriser's
    // whole-tile fast path, and a large picture drawn in slivers costs half as much again.
    std::vector<Run>& open = drawScratch.openCells;
    std::vector<Run>& next = drawScratch.nextCells;
    open.clear();
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        next.clear();
        size_t i = 0;
        while (i + 1 < xs.size()) {
            auto treatment = [&](size_t k) {
                const uint8_t kind = cells->kinds[size_t(rows[j]) * size_t(cells->columns) + size_t(columns[k])];
                if (kind == AlphaCells::CLEAR && skipClear)
                    return 0;
                return kind == AlphaCells::OPAQUE && unblendOpaque ? 2 : 1;
            };
            const int kind = treatment(i);
            size_t end = i + 1;
            while (end + 1 < xs.size() && treatment(end) == kind)
                ++end;
            if (kind != 1)
                gains = true;
            if (kind != 0) {
                Run run{i, end, j, j + 1, kind};
                for (Run& o : open) {
                    if (o.i == i && o.end == end && o.kind == kind && o.j1 == j) {
                        run.j0 = o.j0;
                        o.kind = -1; // carried on below
                        break;
                    }
                }
                next.push_back(run);
            }
            i = end;
        }
        for (const Run& o : open) {
            if (o.kind > 0)
                emit(o);
        }
        open.swap(next);
    }
    for (const Run& o : open)
        emit(o);
    if (!gains)
        return false;
    flushQuadBatch();
    NearestSampling sampling(texture, nearest);
    drawTexturedTriangles(blendedPoints, blendedTexels, texture);
    if (!opaquePoints.empty()) {
        glDisable(GL_BLEND);
        drawTexturedTriangles(opaquePoints, opaqueTexels, texture);
        glEnable(GL_BLEND);
    }
    return true;
}

// ---- copies of large pictures
//
// A large picture drawn again and again the same way (a level's background, scaled to the screen)
// is painted once into a texture laid out as the frame, and later draws copy its rows into the
// frame: the software rasteriser copies a full screen for a fraction of what sampling every pixel
// costs. Where the picture is see-through, its painted texels are blended pixel for pixel instead.
// Only textures told at upload (and forgotten at deletion) qualify, so that a name GL hands out
// again never shows an old picture.

// Everything the painted pixels depend on.
struct CopyKey {
    unsigned texture = NO_TEXTURE_NAME;
    GLQuad2D texels{}, quad{};
    Matrix3x3 matrix{}, projection{};
    RGBAColor color{};
    GLint viewport[4] = {};
    bool nearest = false, replaces = false, onCpu = false;
    GLint filters[2] = {};

    bool operator==(const CopyKey& o) const
    {
        auto same = [](const float* a, const float* b, int n) { return std::equal(a, a + n, b); };
        return texture == o.texture && same(&texels.x0, &o.texels.x0, 4) && same(&quad.x0, &o.quad.x0, 4) &&
               same(matrix.m, o.matrix.m, 9) && same(projection.m, o.projection.m, 9) &&
               same(&color.r, &o.color.r, 4) && std::equal(viewport, viewport + 4, o.viewport) &&
               nearest == o.nearest && replaces == o.replaces && onCpu == o.onCpu &&
               std::equal(filters, filters + 2, o.filters);
    }
};

struct DrawnCopy {
    CopyKey key;
    GLuint texture = 0, framebuffer = 0;
    int width = 0, height = 0;
    GLenum format = GL_RGBA;
    PixelBox box;                // where the picture may have painted
    std::vector<uint8_t> blocks; // AlphaCells kinds by square blocks from the box's corner; see-through ones only
    int columns = 0;
    unsigned lastUse = 0;
};

constexpr int kCopySlots = 2;
constexpr int kCopyBlock = 16;
// A slot used within this many large draws is not given to another picture: two pictures taking
// turns would otherwise be painted again on every draw.
constexpr unsigned kCopyKeep = 8;
DrawnCopy copies[kCopySlots];
CopyKey sightings[4];
unsigned sightingNext = 0;
unsigned largeDraws = 0;

void releaseCopy(DrawnCopy& c)
{
    if (c.framebuffer)
        glDeleteFramebuffers(1, &c.framebuffer);
    if (c.texture)
        glDeleteTextures(1, &c.texture);
    c = DrawnCopy();
}

// Within a small part of the rasteriser's 1/256 pixel step of a whole pixel.
bool onWholePixel(float v)
{
    return std::fabs(v - std::round(v)) < 1.0f / 1024.0f;
}

PixelBox clipBox(PixelBox b, const GLint* box)
{
    b.x0 = std::max(b.x0, box[0]);
    b.y0 = std::max(b.y0, box[1]);
    b.x1 = std::min(b.x1, box[0] + box[2]);
    b.y1 = std::min(b.y1, box[1] + box[3]);
    return b;
}

// The key of a draw that a copy can stand in for, the pixels it may paint in the viewport
// (`painted`), and of them those the scissor lets through (`drawn`); false for a draw that does
// not qualify.
bool copyKeyFor(const GLQuad2D& texels, const GLQuad2D& quad, unsigned texture, bool nearest, CopyKey& key,
                PixelBox& painted, PixelBox& drawn)
{
    if (!std::binary_search(toldTextures.begin(), toldTextures.end(), texture))
        return false;
    ToWindow to;
    if (!unturnedToWindow(to))
        return false;
    const GLint* viewport = to.viewport;
    const float ax = to.x(quad.x0), bx = to.x(quad.x1), ay = to.y(quad.y0), by = to.y(quad.y1);
    const float x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
    // Large: a quarter of the viewport at least, since each copy keeps a texture of the frame's size.
    if (!((x1 - x0) * (y1 - y0) * 4.0f >= float(viewport[2]) * float(viewport[3])))
        return false;
    const RGBAColor color = YGLBatch::getColor();
    const GLStateSnapshot state = currentGLState();
    if (state.depth || state.stencil || color.a == 0.0f)
        return false;
    const GLint* f = state.blendFactors;
    const bool replaces = !state.blend || blendOnlyCopies(state, texture, color.a == 1.0f);
    // A see-through copy leaves out what the picture did not paint: blending must keep the frame
    // under a clear texel.
    if (!replaces && !(keepsFrame(GLenum(f[1])) && keepsFrame(GLenum(f[3]))))
        return false;
    PixelBox& box = painted;
    box = PixelBox{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1))};
    box = clipBox(box, viewport);
    // Copied pixels replace the frame's: the picture must cover each of them whole, its edges on
    // whole pixels wherever they fall inside the viewport.
    if (replaces) {
        auto fits = [](float v, int low, int high) { return onWholePixel(v) || v <= float(low) || v >= float(high); };
        if (!fits(x0, box.x0, box.x1) || !fits(x1, box.x0, box.x1) || !fits(y0, box.y0, box.y1) ||
            !fits(y1, box.y0, box.y1))
            return false;
        const GLint whole[4] = {int(std::round(x0)), int(std::round(y0)), int(std::round(x1)) - int(std::round(x0)),
                                int(std::round(y1)) - int(std::round(y0))};
        box = clipBox(box, whole);
    }
    drawn = state.scissor ? clipBox(box, state.scissorBox) : box;
    if (drawn.empty())
        return false;
    key.texture = texture;
    key.texels = texels;
    key.quad = quad;
    key.matrix = YGLBatch::getMatrix();
    key.projection = YGLBatch::getProjection();
    key.color = color;
    std::copy(viewport, viewport + 4, key.viewport);
    key.nearest = nearest;
    key.replaces = replaces;
    // Drawn whole, a quad in an open batch has its corners carried by the CPU: the copy is painted
    // the same way, so that its pixels are the ones the draw would make.
    key.onCpu = pending.depth > 0 && !cellsOf(texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &key.filters[0]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &key.filters[1]);
    return true;
}

// The colour attachment of the frame buffer drawn into, when it is a texture's first level: the
// copy's target. 0 otherwise.
GLuint targetTexture()
{
    GLint framebuffer = 0, type = GL_NONE, name = 0, level = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer == 0)
        return 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    if (type != GL_TEXTURE)
        return 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
    return level == 0 ? GLuint(name) : 0;
}

// Paints the key's quad into the copy's texture as the draw would paint it over a clear frame
// with blending off; false when GL gives no frame buffer for it. The caller restores the state.
bool paintCopy(DrawnCopy& c, const CopyKey& key, const PixelBox& box)
{
    // Rows in the frame's own byte order, so that copying them is a plain copy.
    GLint readFormat = GL_RGBA, readType = GL_UNSIGNED_BYTE;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    const GLenum format = readFormat == GL_BGRA_EXT && readType == GL_UNSIGNED_BYTE ? GL_BGRA_EXT : GL_RGBA;
    if (!c.texture || c.width < box.x1 || c.height < box.y1 || c.format != format) {
        releaseCopy(c);
        glGenTextures(1, &c.texture);
        glBindTexture(GL_TEXTURE_2D, c.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // From the origin: the frame's own pixel positions, so the picture is rasterised as in the frame.
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), box.x1, box.y1, 0, format, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &c.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.texture, 0);
        c.width = box.x1;
        c.height = box.y1;
        c.format = format;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            releaseCopy(c);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLQuad2D& q = key.quad;
    const GLQuad2D& t = key.texels;
    Vector points[6] = {{q.x1, q.y0}, {q.x0, q.y0}, {q.x1, q.y1}, {q.x0, q.y0}, {q.x0, q.y1}, {q.x1, q.y1}};
    const Vector coords[6] = {{t.x1, t.y0}, {t.x0, t.y0}, {t.x1, t.y1}, {t.x0, t.y0}, {t.x0, t.y1}, {t.x1, t.y1}};
    {
        NearestSampling sampling(key.texture, key.nearest);
        if (key.onCpu) {
            RGBAColor colors[6];
            for (int i = 0; i < 6; ++i) {
                points[i] = matrixTransformPoint(key.matrix, points[i]);
                colors[i] = key.color;
            }
            if (isOpaqueWhite(key.color)) {
                TexturedShader* s = TexturedShader::untinted();
                DrawCall call(s, s->transformUniform, key.projection);
                call.array(s->positionAttribute, 2, points);
                call.array(s->texCoordAttribute, 2, coords);
                call.texture(s->textureUniform, key.texture);
                call.draw(GL_TRIANGLES, 6);
            } else {
                ColoredTexturedShader* s = ColoredTexturedShader::instance();
                DrawCall call(s, s->transformUniform, key.projection);
                bindColoredTextured(call, s, points, colors, coords, key.texture);
                call.draw(GL_TRIANGLES, 6);
            }
        } else {
            TexturedShader* s = texturedShaderFor(key.color, false);
            DrawCall call(s, s->transformUniform, matrixMultiply(key.projection, key.matrix));
            call.array(s->positionAttribute, 2, points);
            call.array(s->texCoordAttribute, 2, coords);
            call.color(s->colorUniform, key.color);
            call.texture(s->textureUniform, key.texture);
            call.draw(GL_TRIANGLES, 6);
        }
    }
    c.key = key;
    c.box = box;
    c.blocks.clear();
    c.columns = 0;
    if (key.replaces)
        return true;
    // A see-through picture: which blocks are clear, opaque or mixed, read back once.
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(box.x0, box.y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    c.columns = (w + kCopyBlock - 1) / kCopyBlock;
    const int rows = (h + kCopyBlock - 1) / kCopyBlock;
    c.blocks.assign(size_t(c.columns) * size_t(rows), 0);
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < c.columns; ++bx) {
            bool clear = true, opaque = true;
            for (int y = by * kCopyBlock; y < std::min(h, (by + 1) * kCopyBlock); ++y) {
                const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(bx * kCopyBlock)) * 4];
                for (int x = bx * kCopyBlock; x < std::min(w, (bx + 1) * kCopyBlock); ++x, p += 4) {
                    clear = clear && (p[0] | p[1] | p[2] | p[3]) == 0;
                    opaque = opaque && p[3] == 255;
                }
            }
            c.blocks[size_t(by) * size_t(c.columns) + size_t(bx)] =
                clear ? AlphaCells::CLEAR : opaque ? AlphaCells::OPAQUE : AlphaCells::MIXED;
        }
    }
    return true;
}

// The copy of a draw with this key, painted now if the same draw came before and a slot is free.
DrawnCopy* copyFor(const CopyKey& key, const PixelBox& box)
{
    ++largeDraws;
    for (DrawnCopy& c : copies) {
        if (c.texture && c.key == key) {
            c.lastUse = largeDraws;
            return &c;
        }
    }
    // Painted on its second sighting: a picture that moves every frame is never copied.
    CopyKey* seen = std::find(std::begin(sightings), std::end(sightings), key);
    if (seen == std::end(sightings)) {
        sightings[sightingNext++ % 4] = key;
        return nullptr;
    }
    DrawnCopy* slot = nullptr;
    for (DrawnCopy& c : copies) {
        if (!c.texture) {
            slot = &c;
            break;
        }
        if (largeDraws - c.lastUse > kCopyKeep && (!slot || c.lastUse < slot->lastUse))
            slot = &c;
    }
    if (!slot)
        return nullptr;
    *seen = CopyKey();
    GLint framebuffer = 0, texture = 0;
    GLfloat clear[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLStateSnapshot state = currentGLState();
    const bool painted = paintCopy(*slot, key, box);
    applyGLState(state);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    if (!painted)
        return nullptr;
    slot->lastUse = largeDraws;
    return slot;
}

// The copy's texels of the pixels in `r`, texel for pixel: two triangles added to `points` and
// `coords`, in clip space.
void addCopyRectangle(const DrawnCopy& c, const PixelBox& r, std::vector<Vector>& points, std::vector<Vector>& coords)
{
    if (r.empty())
        return;
    const GLint* v = c.key.viewport;
    auto cx = [&](int x) { return (float(x - v[0]) / float(v[2])) * 2.0f - 1.0f; };
    auto cy = [&](int y) { return (float(y - v[1]) / float(v[3])) * 2.0f - 1.0f; };
    auto tx = [&](int x) { return float(x) / float(c.width); };
    auto ty = [&](int y) { return float(y) / float(c.height); };
    const Vector corners[6] = {{cx(r.x1), cy(r.y0)}, {cx(r.x0), cy(r.y0)}, {cx(r.x1), cy(r.y1)},
                               {cx(r.x0), cy(r.y0)}, {cx(r.x0), cy(r.y1)}, {cx(r.x1), cy(r.y1)}};
    const Vector at[6] = {{tx(r.x1), ty(r.y0)}, {tx(r.x0), ty(r.y0)}, {tx(r.x1), ty(r.y1)},
                          {tx(r.x0), ty(r.y0)}, {tx(r.x0), ty(r.y1)}, {tx(r.x1), ty(r.y1)}};
    points.insert(points.end(), corners, corners + 6);
    coords.insert(coords.end(), at, at + 6);
}

void drawCopyTriangles(const DrawnCopy& c, const std::vector<Vector>& points, const std::vector<Vector>& coords)
{
    if (points.empty())
        return;
    TexturedShader* s = TexturedShader::untinted();
    const Matrix3x3 identity = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    DrawCall call(s, s->transformUniform, identity);
    call.array(s->positionAttribute, 2, points.data());
    call.array(s->texCoordAttribute, 2, coords.data());
    call.texture(s->textureUniform, c.texture);
    call.draw(GL_TRIANGLES, static_cast<int>(points.size()));
}

// Draws the quad from its copy; false when it does not qualify or has no copy yet, and the quad is
// drawn the ordinary way. What the picture paints opaque is copied into the frame's texture, the
// rest drawn texel for pixel under the frame's blending.
bool drawFromCopy(const GLQuad2D& texels, const GLQuad2D& quad, unsigned texture, bool nearest)
{
    static const bool pays = drawnCopiesPay(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                            std::getenv("LP_NUM_THREADS"), std::thread::hardware_concurrency());
    if (!pays)
        return false;
    CopyKey key;
    PixelBox painted, box;
    if (!copyKeyFor(texels, quad, texture, nearest, key, painted, box))
        return false;
    const DrawnCopy* c = copyFor(key, painted);
    if (!c)
        return false;
    flushQuadBatch();
    const GLStateSnapshot state = currentGLState();
    const GLint* f = state.blendFactors;
    const bool opaqueCopies = key.replaces || (replacesWithOpaqueSource(f[0], f[1]) && replacesWithOpaqueSource(f[2], f[3]));
    std::vector<PixelBox>& opaque = drawScratch.opaqueBoxes;
    std::vector<Vector>& blendedPoints = drawScratch.copyBlendedPoints;
    std::vector<Vector>& blendedCoords = drawScratch.copyBlendedCoords;
    opaque.clear();
    blendedPoints.clear();
    blendedCoords.clear();
    if (key.replaces) {
        opaque.push_back(box);
    } else {
        // Runs of blocks of one treatment along each row of blocks; a run the row below repeats
        // grows down, so that large parts go out as few rectangles.
        using Run = BlockRun;
        std::vector<Run>& open = drawScratch.openBlocks;
        std::vector<Run>& next = drawScratch.nextBlocks;
        open.clear();
        auto emit = [&](const Run& run) {
            if (run.kind == 2)
                opaque.push_back(run.r);
            else if (run.kind == 1)
                addCopyRectangle(*c, run.r, blendedPoints, blendedCoords);
        };
        const int columns = c->columns;
        for (int y = box.y0; y < box.y1;) {
            const int by = (y - c->box.y0) / kCopyBlock;
            const int rowEnd = std::min(box.y1, c->box.y0 + (by + 1) * kCopyBlock);
            auto treatment = [&](int bx) {
                const uint8_t kind = c->blocks[size_t(by) * size_t(columns) + size_t(bx)];
                return kind == AlphaCells::CLEAR ? 0 : kind == AlphaCells::OPAQUE && opaqueCopies ? 2 : 1;
            };
            next.clear();
            for (int x = box.x0; x < box.x1;) {
                const int bx = (x - c->box.x0) / kCopyBlock;
                const int kind = treatment(bx);
                int end = bx + 1;
                while (c->box.x0 + end * kCopyBlock < box.x1 && treatment(end) == kind)
                    ++end;
                const int x1 = std::min(box.x1, c->box.x0 + end * kCopyBlock);
                if (kind != 0) {
                    Run run{PixelBox{x, y, x1, rowEnd}, kind};
                    for (Run& o : open) {
                        if (o.kind == kind && o.r.x0 == x && o.r.x1 == x1 && o.r.y1 == y) {
                            run.r.y0 = o.r.y0;
                            o.kind = 0;
                            break;
                        }
                    }
                    next.push_back(run);
                }
                x = x1;
            }
            for (const Run& o : open)
                emit(o);
            open.swap(next);
            y = rowEnd;
        }
        for (const Run& o : open)
            emit(o);
    }
    drawCopyTriangles(*c, blendedPoints, blendedCoords);
    if (opaque.empty())
        return true;
    // Copying rows makes llvmpipe paint all it has pending first; every frame is painted anyway.
    const GLuint target = targetTexture();
    if (!target) {
        std::vector<Vector>& points = drawScratch.copyPoints;
        std::vector<Vector>& coords = drawScratch.copyCoords;
        points.clear();
        coords.clear();
        for (const PixelBox& r : opaque)
            addCopyRectangle(*c, r, points, coords);
        glDisable(GL_BLEND);
        drawCopyTriangles(*c, points, coords);
        enableIf(GL_BLEND, state.blend);
        return true;
    }
    GLint framebuffer = 0, bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, target);
    glBindFramebuffer(GL_FRAMEBUFFER, c->framebuffer);
    for (const PixelBox& r : opaque)
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return true;
}

void forgetCopiesOf(unsigned name)
{
    for (DrawnCopy& c : copies) {
        if (c.texture && c.key.texture == name)
            releaseCopy(c);
    }
    for (CopyKey& k : sightings) {
        if (k.texture == name)
            k = CopyKey();
    }
}

} // namespace

void noteTextureContentChanged(unsigned name)
{
    forgetCopiesOf(name);
}

bool takesBlueFirstTextures()
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888");
}

bool drawnCopiesPay(const char* renderer, const char* threadsSetting, unsigned cores)
{
    if (!renderer || !std::strstr(renderer, "llvmpipe"))
        return false;
    const long threads = threadsSetting && *threadsSetting ? std::strtol(threadsSetting, nullptr, 10) : long(cores);
    return threads <= 1;
}

void releaseDrawnCopies()
{
    for (DrawnCopy& c : copies)
        releaseCopy(c);
    std::fill(std::begin(sightings), std::end(sightings), CopyKey());
}

void drawGLTextureQuadAtQuad(const GLQuad2D& texels, const GLQuad2D& quad, unsigned texture, bool mask)
{
    const Vector points[6] = {{quad.x1, quad.y0}, {quad.x0, quad.y0}, {quad.x1, quad.y1},
                              {quad.x0, quad.y0}, {quad.x0, quad.y1}, {quad.x1, quad.y1}};
    const Vector coords[6] = {{texels.x1, texels.y0}, {texels.x0, texels.y0}, {texels.x1, texels.y1},
                              {texels.x0, texels.y0}, {texels.x0, texels.y1}, {texels.x1, texels.y1}};
    if (!batchDrawModeOn) {
        const bool nearest = sampledAtTexelCentres(texels, quad, texture);
        if (!mask && drawFromCopy(texels, quad, texture, nearest))
            return;
        if (!mask && drawByAlphaCells(texels, quad, texture, nearest))
            return;
        if (!mask && addToQuadBatch(points, coords, texture, nearest))
            return;
        // The batch's quads go first, so that the filtering changed here is not theirs.
        flushQuadBatch();
        NearestSampling sampling(texture, nearest);
        drawTexturedPolygon(points, coords, 6, GL_TRIANGLES, texture, mask);
        return;
    }
    batchTextureName = texture;
    const Matrix3x3 m = YGLBatch::getMatrix();
    const RGBAColor c = YGLBatch::getColor();
    for (int i = 0; i < 6; ++i) {
        batchVertices.push_back(matrixTransformPoint(m, points[i]));
        batchTexels.push_back(coords[i]);
        batchColors.push_back(c);
    }
}

bool drawGLTextureCoverAtQuad(const GLQuad2D& texels, const GLQuad2D& quad, const Vector* cover, int count,
                              unsigned texture)
{
    // Unturned quads leave out their clear parts by alpha cells, which also spare the opaque ones
    // blending.
    const Matrix3x3 m = YGLBatch::getMatrix();
    if (batchDrawModeOn || count <= 0 || count % 3 != 0 || (m.m[1] == 0.0f && m.m[3] == 0.0f))
        return false;
    const GLStateSnapshot state = currentGLState();
    if (!state.blend || state.depth || state.stencil || !clearTexelsKeepFrame(state))
        return false;
    std::vector<Vector>& points = drawScratch.coverPoints;
    std::vector<Vector>& coords = drawScratch.coverCoords;
    points.clear();
    coords.clear();
    for (int i = 0; i < count; ++i) {
        const Vector u = cover[i];
        points.push_back(Vector{quad.x0 + u.x * (quad.x1 - quad.x0), quad.y0 + u.y * (quad.y1 - quad.y0)});
        coords.push_back(Vector{texels.x0 + u.x * (texels.x1 - texels.x0), texels.y0 + u.y * (texels.y1 - texels.y0)});
    }
    // The batch takes six points at a time: an odd triangle gets an empty one after it.
    if (count % 6 != 0) {
        points.insert(points.end(), 3, points.back());
        coords.insert(coords.end(), 3, coords.back());
    }
    if (addToQuadBatch(points.data(), coords.data(), texture, false, int(points.size())))
        return true;
    flushQuadBatch();
    if (!offScreenTriangles(points.data(), int(points.size()), GL_TRIANGLES))
        drawTexturedTriangles(points, coords, texture);
    return true;
}

void startBatchSingleTextureDrawing()
{
    flushQuadBatch();
    batchDrawModeOn = true;
    batchVertices.clear();
    batchTexels.clear();
    batchColors.clear();
}

void finishBatchSingleTextureDrawing()
{
    if (!batchVertices.empty()) {
        drawColoredTexturedPolygonWOBorder(batchVertices.data(), batchColors.data(), batchTexels.data(),
                                           static_cast<int>(batchVertices.size()), batchTextureName,
                                           GL_TRIANGLES);
    }
    batchDrawModeOn = false;
    batchTextureName = NO_TEXTURE_NAME;
}

Vector calcPathBezier(const Vector* points, int count, float t)
{
    // The callers always pass two points or more; fewer has no curve to speak of.
    if (count <= 0)
        return Vector{0, 0};
    if (count == 1)
        return points[0];
    // de Casteljau, one level at a time in place: the same arithmetic as the recursive form.
    // The rope calls this for every point it draws, so small curves stay off the heap.
    Vector onStack[32];
    std::vector<Vector> onHeap;
    Vector* p = onStack;
    if (count > 32) {
        onHeap.resize(static_cast<size_t>(count));
        p = onHeap.data();
    }
    std::copy(points, points + count, p);
    for (int n = count; n > 1; --n) {
        for (int i = 0; i + 1 < n; ++i)
            p[i] = Vector{(1.0f - t) * p[i].x + t * p[i + 1].x, (1.0f - t) * p[i].y + t * p[i + 1].y};
    }
    return p[0];
}

void setScissorRectangle(float x, float y, float w, float h)
{
    const Vector ratio = ScreenSizeMgr::ASPECT_RATIO;
    const Vector offset = ScreenSizeMgr::SCREEN_OFFSET;
    const int left = static_cast<int>((offset.x + x) * ratio.x);
    const int bottom = static_cast<int>(ScreenSizeMgr::PHYSICAL_SCREEN.y + ScreenSizeMgr::COLLAPSE.y -
                                        ((offset.y + y) * ratio.y + ratio.y * h));
    const int width = static_cast<int>(ratio.x * w);
    const int height = static_cast<int>(ratio.y * h);
    glScissor(left, bottom, width, height);
}
