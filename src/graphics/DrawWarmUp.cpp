/*
 * Draws one off-screen triangle per call, each under the next entry of STATES. The position in
 * that list and the small textures used for it live in progress between calls: the first call of a
 * round makes the textures, the last deletes them, and a changed builtInProgramRound starts the
 * list again. Each call saves the GL state it is about to change, lets drawOutOfSight set up
 * shader, texture, blending and arrays for the entry, and restores the state when the saved copy
 * goes out of scope.
 */
#include "graphics/DrawWarmUp.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <iterator>

#include "graphics/Drawing.h"
#include "graphics/Shaders.h"

// Named: the library is built in unity files, where unnamed namespaces of its files meet.
namespace drawwarmup {

enum class Program { UNTINTED, TINTED, COLORED_TEXTURED, SOLID, COLORED };
// The order is that of the rows of FACTORS in setBlend, which this enum indexes; change both
// together.
enum class Blend { OFF, PREMULTIPLIED, STRAIGHT, ADDITIVE, ADD };
// What llvmpipe's code depends on in a texture: its format and whether each side is a power of two.
enum Picture { PICTURE, PICTURE_POWER_OF_TWO, PICTURE_4444, PICTURE_KINDS };

struct DrawState {
    Program program;
    Blend blend;
    Picture picture;
    bool nearest;
};

// As the scenes draw, the most common first: the background and the quads of every screen's and
// level's first frame, the fades between screens, then what play brings (flashes, trails, fading
// text), then the untextured lines.
constexpr DrawState STATES[] = {
    {Program::UNTINTED, Blend::OFF, PICTURE, false},
    {Program::UNTINTED, Blend::OFF, PICTURE, true},
    {Program::UNTINTED, Blend::PREMULTIPLIED, PICTURE, false},
    {Program::UNTINTED, Blend::PREMULTIPLIED, PICTURE, true},
    {Program::SOLID, Blend::PREMULTIPLIED, PICTURE, false},
    {Program::SOLID, Blend::STRAIGHT, PICTURE, false},
    {Program::COLORED_TEXTURED, Blend::PREMULTIPLIED, PICTURE, false},
    {Program::COLORED_TEXTURED, Blend::PREMULTIPLIED, PICTURE, true},
    {Program::UNTINTED, Blend::PREMULTIPLIED, PICTURE_4444, false},
    {Program::UNTINTED, Blend::ADDITIVE, PICTURE, false},
    {Program::UNTINTED, Blend::STRAIGHT, PICTURE, true},
    {Program::COLORED_TEXTURED, Blend::ADDITIVE, PICTURE, false},
    {Program::COLORED_TEXTURED, Blend::STRAIGHT, PICTURE, false},
    {Program::TINTED, Blend::STRAIGHT, PICTURE, false},
    {Program::TINTED, Blend::OFF, PICTURE, false},
    {Program::TINTED, Blend::PREMULTIPLIED, PICTURE, false},
    {Program::TINTED, Blend::PREMULTIPLIED, PICTURE_4444, false},
    {Program::UNTINTED, Blend::PREMULTIPLIED, PICTURE_4444, true},
    {Program::UNTINTED, Blend::PREMULTIPLIED, PICTURE_POWER_OF_TWO, true},
    {Program::COLORED_TEXTURED, Blend::PREMULTIPLIED, PICTURE_4444, false},
    {Program::COLORED_TEXTURED, Blend::PREMULTIPLIED, PICTURE_4444, true},
    {Program::COLORED_TEXTURED, Blend::ADD, PICTURE, false},
    {Program::COLORED_TEXTURED, Blend::ADD, PICTURE, true},
    {Program::TINTED, Blend::ADDITIVE, PICTURE, false},
    {Program::TINTED, Blend::ADDITIVE, PICTURE, true},
    {Program::TINTED, Blend::ADD, PICTURE, false},
    {Program::COLORED, Blend::STRAIGHT, PICTURE, false},
};
constexpr int STATE_COUNT = int(std::size(STATES));

// Outlives each call. pictures is indexed by Picture and holds live names only from the first draw
// of a round to its last.
struct Progress {
    unsigned round = 0;
    int next = 0;
    GLuint pictures[PICTURE_KINDS] = {};
};
Progress progress;

// Stand-ins uploaded as Texture2D uploads the bundle's pictures, with nothing of theirs shown.
void makePictures()
{
    glGenTextures(PICTURE_KINDS, progress.pictures);
    // The two 32-bit kinds follow the byte order the context takes; the 4444 kind is uploaded as
    // RGBA either way.
    const GLenum order = takesBlueFirstTextures() ? GL_BGRA_EXT : GL_RGBA;
    // Six: no power of two, as most pictures are not.
    static const uint32_t texels[6 * 6] = {};
    for (int kind = 0; kind < PICTURE_KINDS; ++kind) {
        glBindTexture(GL_TEXTURE_2D, progress.pictures[kind]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The largest upload reads 6 * 6 * 4 = 144 bytes, exactly the size of texels. The 4444 one
        // reads 6 * 6 * 2 = 72, in rows of 12 bytes, which fit GL's default unpack alignment of 4.
        if (kind == PICTURE)
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(order), 6, 6, 0, order, GL_UNSIGNED_BYTE, texels);
        else if (kind == PICTURE_POWER_OF_TWO)
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(order), 4, 4, 0, order, GL_UNSIGNED_BYTE, texels);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 6, 6, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, texels);
    }
}

Shader* shaderOf(Program program)
{
    switch (program) {
    case Program::UNTINTED:
        return TexturedShader::untinted();
    case Program::TINTED:
        // The same class as the untinted shader but another program, so drawOutOfSight handles
        // both in one branch.
        return TexturedShader::instance(false);
    case Program::COLORED_TEXTURED:
        return ColoredTexturedShader::instance();
    case Program::SOLID:
        return SolidShader::instance();
    case Program::COLORED:
        return ColoredShader::instance();
    }
    return nullptr;
}

void setBlend(Blend blend)
{
    // Source and destination factor by Blend value: ADDITIVE is 3 and takes GL_SRC_ALPHA, GL_ONE.
    // The first row only keeps the indices aligned, since OFF returns before the lookup.
    static const GLenum FACTORS[][2] = {{GL_ONE, GL_ZERO},
                                        {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
                                        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                        {GL_SRC_ALPHA, GL_ONE},
                                        {GL_ONE, GL_ONE}};
    if (blend == Blend::OFF) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(FACTORS[int(blend)][0], FACTORS[int(blend)][1]);
}

// The state a draw changes, taken before and put back after.
struct SavedState {
    GLint program = 0, texture = 0, activeTexture = GL_TEXTURE0;
    GLint blendFactors[4] = {};
    GLboolean blend = GL_FALSE, stencil = GL_FALSE, depth = GL_FALSE;

    SavedState()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // Read before unit 0 is selected, or the caller's unit would be lost. The binding query
        // that follows concerns the active unit, so it has to come after the switch.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        blend = glIsEnabled(GL_BLEND);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        depth = glIsEnabled(GL_DEPTH_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendFactors[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendFactors[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendFactors[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendFactors[3]);
    }
    ~SavedState()
    {
        glUseProgram(GLuint(program));
        // Unit 0 is still active here, so the texture returns to the unit it was read from; only
        // then is the caller's unit selected again.
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glActiveTexture(GLenum(activeTexture));
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        stencil ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
        depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        // Colour and alpha factors can differ, so all four are put back separately, although
        // setBlend sets them in pairs.
        glBlendFuncSeparate(GLenum(blendFactors[0]), GLenum(blendFactors[1]), GLenum(blendFactors[2]),
                            GLenum(blendFactors[3]));
    }
    // A second copy would restore the state a second time, at a moment of its own.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
};

void enableArray(GLint location, int components, const float* data)
{
    // GL reports -1 for an attribute a program does not have, and drawOutOfSight leaves -1 for
    // those a shader class lacks.
    if (location < 0)
        return;
    // data is a client memory address, which GL takes as such only while no buffer is bound to
    // GL_ARRAY_BUFFER.
    glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, 0, data);
    glEnableVertexAttribArray(GLuint(location));
}

void disableArray(GLint location)
{
    if (location >= 0)
        glDisableVertexAttribArray(GLuint(location));
}

// One triangle wholly left of the screen, through the arrays and uniforms the drawing code gives
// that program: GL sets everything up for it and paints nothing.
void drawOutOfSight(const DrawState& state)
{
    Shader* shader = shaderOf(state.program);
    if (!shader || !shader->isUsable())
        return;
    // With the identity transform these are clip coordinates: x runs from -4 to -3, beyond the
    // left edge at -1 whatever the viewport.
    static const float points[6] = {-4, -4, -3, -4, -4, -3};
    static const float texels[6] = {0, 0, 1, 0, 0, 1};
    static const float colors[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    GLint position = -1, texCoord = -1, color = -1, sampler = -1, transform = -1;
    if (auto* t = dynamic_cast<TexturedShader*>(shader)) {
        position = t->positionAttribute, texCoord = t->texCoordAttribute, sampler = t->textureUniform;
        transform = t->transformUniform;
    } else if (auto* c = dynamic_cast<ColoredTexturedShader*>(shader)) {
        position = c->positionAttribute, texCoord = c->texCoordAttribute, color = c->colorAttribute;
        sampler = c->textureUniform, transform = c->transformUniform;
    } else if (auto* s = dynamic_cast<SolidShader*>(shader)) {
        position = s->positionAttribute, transform = s->transformUniform;
    } else if (auto* c = dynamic_cast<ColoredShader*>(shader)) {
        position = c->positionAttribute, color = c->colorAttribute, transform = c->transformUniform;
    }
    glUseProgram(shader->program);
    glUniformMatrix3fv(transform, 1, GL_FALSE, identity);
    // The untextured programs keep sampler at -1, so picture and nearest in their STATES entries
    // are not read.
    if (sampler >= 0) {
        glBindTexture(GL_TEXTURE_2D, progress.pictures[state.picture]);
        const GLint filter = state.nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glUniform1i(sampler, 0);
    }
    setBlend(state.blend);
    enableArray(position, 2, points);
    enableArray(texCoord, 2, texels);
    enableArray(color, 4, colors);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // SavedState does not cover the enabled arrays. Left on, they would still be enabled for later
    // draws that never set them.
    disableArray(position);
    disableArray(texCoord);
    disableArray(color);
}

} // namespace drawwarmup

bool warmUpNextDrawState()
{
    using namespace drawwarmup;
    if (progress.round != builtInProgramRound()) {
        // The stand-ins belonged to a context that has gone.
        progress = Progress{};
        // Progress{} has just reset round to its default, so the current value must be stored
        // after it; otherwise the next call could take the same context for a new one and start
        // over.
        progress.round = builtInProgramRound();
    }
    if (progress.next >= STATE_COUNT)
        return false;
    // What waits in the quad batch goes out under its own state first.
    flushQuadBatch();
    {
        // Taken after the flush and before the first change. The inner block ends its life before
        // the textures are deleted, so the caller's binding is back by then.
        const SavedState saved;
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_DEPTH_TEST);
        // Inside the saved scope because making the textures changes the binding on unit 0.
        if (progress.next == 0)
            makePictures();
        // The index moves on even when the shader is unusable and nothing is drawn, so a failed
        // program cannot hold up the list.
        drawOutOfSight(STATES[progress.next++]);
    }
    if (progress.next == STATE_COUNT) {
        glDeleteTextures(PICTURE_KINDS, progress.pictures);
        // GL may hand the deleted names out again, so they are not kept.
        for (GLuint& name : progress.pictures)
            name = 0;
    }
    // Also true for the last entry: with 27 entries, the 28th call of a round is the first to
    // return false.
    return true;
}

// The total for a round, which does not shrink as entries are drawn.
int drawWarmUpCount()
{
    return drawwarmup::STATE_COUNT;
}
