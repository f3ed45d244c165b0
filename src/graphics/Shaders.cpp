/*
 * Builds the GL programs used for drawing and keeps one shared object for each kind. The instance
 * functions and untinted create their object on first use, which needs a current context, and pass
 * it through currentRound on each call. releaseBuiltInPrograms deletes the programs and starts a
 * new round, after which a shader is rebuilt in place the next time it is asked for. use selects a
 * program and relies on lastprogram to skip a repeated selection.
 */
#include "graphics/Shaders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/Drawing.h"
#include "platform/gl/GLCalls.h"
#include "platform/gl/GLProgram.h"

// The program use last made current, 0 for none. Code that switches programs by another route must
// keep this in step, or use may skip a switch that is needed.
GLuint lastprogram = 0;

namespace {

// Only compared for equality with a shader's builtRound, so wrapping round would not upset any
// ordering.
unsigned programRound = 0;

// Every built-in shader made so far, for releaseBuiltInPrograms.
std::vector<Shader*>& builtIn()
{
    // A function-local static exists as soon as the first shader registers, whatever the order of
    // static initialisation.
    static std::vector<Shader*> shaders;
    return shaders;
}

// The shader as built in the current round: built (again) by `build` when its program belongs to
// a context that has gone.
template <class S, class Build> S* currentRound(S* shader, Build build)
{
    // The rebuild reuses the same object, so pointers to the shader stay valid while its program
    // and locations are replaced. The old texts are freed first because initWithVertexFragment
    // overwrites both pointers without freeing them.
    if (shader->builtRound != programRound) {
        std::free(shader->vertexSource);
        std::free(shader->fragmentSource);
        shader->vertexSource = nullptr;
        shader->fragmentSource = nullptr;
        build(shader);
    }
    return shader;
}

// Called from the static initialisers alone and not on a rebuild, so a shader is listed once.
template <class S> S* registered(S* shader)
{
    builtIn().push_back(shader);
    return shader;
}

// Vertex program A: the solid and the textured programs.
const char* const kVertexPlain = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat3 u_transform;
varying vec2 v_texCoord;
void main()
{
    gl_Position = vec4(u_transform * vec3(a_position, 1.0), 1.0);
    v_texCoord = a_texCoord;
}
)";

// Vertex program B: the per-vertex coloured programs.
const char* const kVertexColored = R"(#version 100
attribute vec2 a_position;
attribute lowp vec4 a_color;
attribute vec2 a_texCoord;
uniform mat3 u_transform;
varying lowp vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = vec4(u_transform * vec3(a_position, 1.0), 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Reads no v_texCoord although the plain vertex program writes it. GLSL ES allows an unread
// varying, so one vertex text serves both kinds of program.
const char* const kFragmentSolid = R"(#version 100
precision mediump float;
uniform vec4 u_color;
void main()
{
    gl_FragColor = u_color;
}
)";

// v_color is mediump here and lowp in the vertex program; GLSL ES 1.00 requires varyings to agree
// in type but not in precision.
const char* const kFragmentColored = R"(#version 100
precision mediump float;
varying vec4 v_color;
void main()
{
    gl_FragColor = v_color;
}
)";

// Samplers are highp where the fragment stage has it: a lowp sampler gives half floats that Mesa
// converts, which keeps llvmpipe off its fast path. Both read the same 8-bit texels.
//
// Stored once; the discarding variant gets "#define MASK" as its second line, the untinted one
// "#define UNTINTED".
const char* const kFragmentTextured = R"(#version 100
precision mediump float;
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp sampler2D;
#endif
varying vec2 v_texCoord;
uniform lowp vec4 u_color;
uniform sampler2D u_texture;
void main()
{
#ifdef UNTINTED
    gl_FragColor = texture2D(u_texture, v_texCoord);
#else
    gl_FragColor = texture2D(u_texture, v_texCoord) * u_color;
#endif
#ifdef MASK
    if (gl_FragColor.a == 0.0)
        discard;
#endif
}
)";

// The tint comes with the vertices instead of a uniform, so one draw call can mix colours.
const char* const kFragmentColoredTextured = R"(#version 100
precision mediump float;
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp sampler2D;
#endif
varying lowp vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Allocated with malloc because the texts are given back with std::free. The extra byte holds the
// terminator.
char* copyText(const char* text)
{
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    std::memcpy(copy, text, n);
    return copy;
}

// Without a program the answer is -1, the same value GL gives for a name that is not active, and
// no GL error is raised by asking about program 0.
GLint attribute(const Shader* s, const char* name)
{
    return s->program ? glGetAttribLocation(s->program, name) : -1;
}

// Uploads to uniform location -1 are ignored by GL.
GLint uniform(const Shader* s, const char* name)
{
    return s->program ? glGetUniformLocation(s->program, name) : -1;
}

} // namespace

GLuint loadShader(GLenum type, const char* source)
{
    return platform::compileShaderStage(type, source);
}

// Returns 0 when either stage fails to compile; the linker is reached only with two valid stages.
GLuint compileYSH(const char* vertex, const char* fragment)
{
    GLuint vs = loadShader(GL_VERTEX_SHADER, vertex);
    if (vs == 0)
        return 0;
    GLuint fs = loadShader(GL_FRAGMENT_SHADER, fragment);
    if (fs == 0)
        return 0;
    return platform::linkShaderProgram(vs, fs);
}

Shader* Shader::initWithVertexFragment(const char* vertex, const char* fragment)
{
    // The texts are copied, so a caller may pass a temporary string, as TexturedShader::initWith
    // does.
    vertexSource = copyText(vertex);
    fragmentSource = copyText(fragment);
    compile();
    return this;
}

void releaseBuiltInPrograms()
{
    // A current program is only flagged for deletion: let go of it first.
    glCalls.useProgram(0);
    // The deletes must run while the context that made these programs is still current, since the
    // names mean nothing in another one.
    for (Shader* s : builtIn()) {
        if (s->program != 0)
            glDeleteProgram(s->program);
        s->program = 0;
    }
    // A new context may hand out the same numbers again. If lastprogram stayed at 3 and a rebuilt
    // program also got 3, use would skip the switch and nothing would be selected.
    lastprogram = 0;
    // Nothing is rebuilt here. A shader pointer kept from before has program 0 until its instance
    // function is called again.
    ++programRound;
    // So do the pictures the drawing painted in that context.
    releaseDrawnCopies();
}

unsigned builtInProgramRound()
{
    return programRound;
}

void Shader::compile()
{
    // Stamped before the build, so a failed program counts as built for this round. It is not
    // tried again, nor reported again, on every later request.
    builtRound = programRound;
    program = 0;
    program = compileYSH(vertexSource, fragmentSource);
    // The texts are fixed, so only a broken driver or a missing context gets here. Say so once
    // and draw nothing through this program from then on.
    if (program == 0)
        std::fprintf(stderr, "graphics: a built-in shader program did not build; its drawing is skipped\n");
}

void Shader::use()
{
    // A program that failed to build is 0, so using it deselects the previous program instead of
    // drawing with the wrong one.
    if (program != lastprogram) {
        glCalls.useProgram(program);
        lastprogram = program;
    }
}

void Shader::dealloc()
{
    std::free(vertexSource);
    std::free(fragmentSource);
    vertexSource = nullptr;
    fragmentSource = nullptr;
    YObject::dealloc();
}

// Runs again on the same object in a new round. The locations are looked up each time because a
// fresh link may assign different ones.
YObject* SolidShader::init()
{
    initWithVertexFragment(kVertexPlain, kFragmentSolid);
    positionAttribute = attribute(this, "a_position");
    colorUniform = uniform(this, "u_color");
    transformUniform = uniform(this, "u_transform");
    return this;
}

SolidShader* SolidShader::instance()
{
    // The first call builds in the current round, so currentRound finds nothing to do; the lambda
    // serves later rounds.
    static SolidShader* shader = registered(static_cast<SolidShader*>(SolidShader::alloc()->init()));
    return currentRound(shader, [](SolidShader* s) { s->init(); });
}

YObject* ColoredShader::init()
{
    initWithVertexFragment(kVertexColored, kFragmentColored);
    positionAttribute = attribute(this, "a_position");
    colorAttribute = attribute(this, "a_color");
    transformUniform = uniform(this, "u_transform");
    return this;
}

ColoredShader* ColoredShader::instance()
{
    static ColoredShader* shader = registered(static_cast<ColoredShader*>(ColoredShader::alloc()->init()));
    return currentRound(shader, [](ColoredShader* s) { s->init(); });
}

TexturedShader* TexturedShader::initWith(bool mask, bool untinted)
{
    std::string fragment = kFragmentTextured;
    if (mask || untinted) {
        // The version directive must precede everything but comments and white space, so the
        // defines go after it. The first line is 12 characters long, the line break is at index
        // 12, and the rest of the text starts at 13.
        const size_t afterVersion = fragment.find('\n') + 1;
        fragment = std::string("#version 100\n") + (mask ? "#define MASK\n" : "") +
                   (untinted ? "#define UNTINTED\n" : "") + fragment.substr(afterVersion);
    }
    initWithVertexFragment(kVertexPlain, fragment.c_str());
    positionAttribute = attribute(this, "a_position");
    texCoordAttribute = attribute(this, "a_texCoord");
    textureUniform = uniform(this, "u_texture");
    // With UNTINTED defined the text declares u_color but never reads it, so the uniform is not
    // active and this is -1.
    colorUniform = uniform(this, "u_color");
    transformUniform = uniform(this, "u_transform");
    return this;
}

TexturedShader* TexturedShader::instance(bool mask)
{
    struct Pair {
        TexturedShader* plain;
        TexturedShader* masked;
    };
    // The first call builds both variants, whichever was asked for. After a new round only the
    // requested one is rebuilt, and the other waits until it is needed.
    static const Pair shaders = [] {
        TexturedShader* plain = registered(TexturedShader::alloc()->initWith(false));
        TexturedShader* masked = registered(TexturedShader::alloc()->initWith(true));
        return Pair{plain, masked};
    }();
    // The lambda has to repeat the flag the object was first built with, or a rebuild would turn
    // it into the other variant. The masked one discards fragments whose alpha is exactly zero
    // after tinting, so a fully transparent tint discards them all.
    if (mask)
        return currentRound(shaders.masked, [](TexturedShader* s) { s->initWith(true); });
    return currentRound(shaders.plain, [](TexturedShader* s) { s->initWith(false); });
}

TexturedShader* TexturedShader::untinted()
{
    static TexturedShader* shader = registered(TexturedShader::alloc()->initWith(false, true));
    // Both flags are repeated for the same reason: untinted defaults would bring the tint uniform
    // back into use after a context change.
    return currentRound(shader, [](TexturedShader* s) { s->initWith(false, true); });
}

YObject* ColoredTexturedShader::init()
{
    initWithVertexFragment(kVertexColored, kFragmentColoredTextured);
    positionAttribute = attribute(this, "a_position");
    texCoordAttribute = attribute(this, "a_texCoord");
    textureUniform = uniform(this, "u_texture");
    // The colour is an attribute here, so there is no colour uniform to set before drawing.
    colorAttribute = attribute(this, "a_color");
    transformUniform = uniform(this, "u_transform");
    return this;
}

ColoredTexturedShader* ColoredTexturedShader::instance()
{
    static ColoredTexturedShader* shader =
        registered(static_cast<ColoredTexturedShader*>(ColoredTexturedShader::alloc()->init()));
    return currentRound(shader, [](ColoredTexturedShader* s) { s->init(); });
}
