#pragma once
// The four fixed GLSL ES 1.00 programs through which everything reaches the frame buffer. Each is
// compiled on first use on the thread that owns the GL context and lives as long as that context.
#include <GLES2/gl2.h>

#include "framework/YObject.h"

// One shader stage, compiled; 0 when it cannot be created or does not compile.
GLuint loadShader(GLenum type, const char* source);
// Vertex and fragment stage linked into a program; 0 when a stage or the link fails.
GLuint compileYSH(const char* vertex, const char* fragment);

// The program Shader::use made current last.
extern GLuint lastprogram;

// The context the built-in programs were built in is about to go (call it while that context is
// still current): their programs are deleted, and the next use builds them again in whatever
// context is current then. Without it a later context would draw through names it never made.
void releaseBuiltInPrograms();
// Counts the calls to releaseBuiltInPrograms: a new value means a new context.
unsigned builtInProgramRound();

class Shader : public YObject {
public:
    Y_OBJECT_ALLOC(Shader)

    // A shader is only made through initWithVertexFragment.
    YObject* init() override { return nullptr; }
    void dealloc() override;
    virtual Shader* initWithVertexFragment(const char* vertex, const char* fragment);

    void compile();
    // Makes the program current unless it already is.
    void use();
    // False when the program did not compile or link: draws through it are skipped.
    bool isUsable() const { return program != 0; }

    GLuint program;
    // The releaseBuiltInPrograms round the program was built in.
    unsigned builtRound;
    char* vertexSource;
    char* fragmentSource;
};

class SolidShader : public Shader {
public:
    Y_OBJECT_ALLOC(SolidShader)
    static SolidShader* instance();
    YObject* init() override;

    GLint positionAttribute;
    GLint colorUniform;
    GLint transformUniform;
};

class ColoredShader : public Shader {
public:
    Y_OBJECT_ALLOC(ColoredShader)
    static ColoredShader* instance();
    YObject* init() override;

    GLint positionAttribute;
    GLint colorAttribute;
    GLint transformUniform;
};

class TexturedShader : public Shader {
public:
    Y_OBJECT_ALLOC(TexturedShader)
    // The first call builds both: the plain one, then the one that discards fragments whose
    // alpha is 0. `mask` picks the discarding one.
    static TexturedShader* instance(bool mask);
    // The plain one without the colour: for draws in opaque white, where multiplying changes no
    // texel and the software rasteriser still pays for it at every pixel. Has no colour uniform.
    static TexturedShader* untinted();
    TexturedShader* initWith(bool mask, bool untinted = false);

    GLint positionAttribute;
    GLint texCoordAttribute;
    GLint textureUniform;
    GLint colorUniform;
    GLint transformUniform;
};

class ColoredTexturedShader : public Shader {
public:
    Y_OBJECT_ALLOC(ColoredTexturedShader)
    static ColoredTexturedShader* instance();
    YObject* init() override;

    GLint positionAttribute;
    GLint texCoordAttribute;
    GLint textureUniform;
    GLint colorAttribute;
    GLint transformUniform;
};
