/*
 * Checks the built-in shader programs in a live GL context: that they build, that each kind has
 * one instance, that a repeated use() costs no GL call, and that they come back after a release.
 * The static accessors build a program on demand, and releaseBuiltInPrograms() deletes them so
 * that the next access builds them anew. Sources that fail to compile or link end in program 0,
 * which the last tests follow from the loading functions up to the Shader object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/Shaders.h"
#include "support/CanvasTest.h"

namespace {

using ShadersTest = testsupport::CanvasTest;

TEST_F(ShadersTest, EveryBuiltInProgramBuildsAndFindsItsInputs)
{
    SolidShader* solid = SolidShader::instance();
    ColoredShader* colored = ColoredShader::instance();
    TexturedShader* plain = TexturedShader::instance(false);
    TexturedShader* masked = TexturedShader::instance(true);
    ColoredTexturedShader* coloredTextured = ColoredTexturedShader::instance();

    for (Shader* s : {static_cast<Shader*>(solid), static_cast<Shader*>(colored), static_cast<Shader*>(plain),
                      static_cast<Shader*>(masked), static_cast<Shader*>(coloredTextured)})
        EXPECT_NE(0u, s->program);
    EXPECT_NE(plain, masked);
    EXPECT_NE(plain->program, masked->program) << "the discarding variant is a program of its own";
    EXPECT_EQ(plain, TexturedShader::instance(false)) << "one instance per kind";

    // GL reports an input it cannot find as -1, and 0 is a valid location, hence the comparison
    // with 0.
    EXPECT_GE(solid->positionAttribute, 0);
    EXPECT_GE(solid->colorUniform, 0);
    EXPECT_GE(solid->transformUniform, 0);
    EXPECT_GE(colored->colorAttribute, 0);
    EXPECT_GE(plain->texCoordAttribute, 0);
    EXPECT_GE(plain->textureUniform, 0);
    EXPECT_GE(plain->colorUniform, 0);
    EXPECT_GE(coloredTextured->colorAttribute, 0);
    EXPECT_GE(coloredTextured->textureUniform, 0);
}

// GLSL allows only comments and white space before #version, so the define has to come after that
// line.
TEST_F(ShadersTest, TheDiscardingVariantDefinesMaskOnItsSecondLine)
{
    const std::string masked = TexturedShader::instance(true)->fragmentSource;
    const std::string plain = TexturedShader::instance(false)->fragmentSource;
    EXPECT_EQ(0u, masked.find("#version 100\n#define MASK\n")) << masked;
    EXPECT_EQ(std::string::npos, plain.find("#define MASK"));
    // Both sides start at a newline: the end of the first line in plain, and the end of the define
    // in masked, where + 4 steps over the word MASK. Everything after that must be identical.
    EXPECT_EQ(plain.substr(plain.find('\n')), masked.substr(masked.find("MASK\n") + 4));
}

TEST_F(ShadersTest, UseSkipsTheCallWhenTheProgramIsAlreadyCurrent)
{
    SolidShader* solid = SolidShader::instance();
    ColoredShader* colored = ColoredShader::instance();
    // Makes another program current before counting starts, so the first solid->use() is a real
    // switch.
    colored->use();
    testsupport::GLCallCounter calls;
    solid->use();
    solid->use();
    EXPECT_EQ(1, calls.useProgram());
    colored->use();
    EXPECT_EQ(2, calls.useProgram());
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLint>(colored->program), current);
}

// A run's context goes away with its window: what it built there must not be drawn through in the
// next context, and the next use builds every program again.
TEST_F(ShadersTest, ReleasedProgramsAreDeletedAndBuiltAgainOnNextUse)
{
    using Get = Shader* (*)();
    const Get kinds[] = {
        [] { return static_cast<Shader*>(SolidShader::instance()); },
        [] { return static_cast<Shader*>(ColoredShader::instance()); },
        [] { return static_cast<Shader*>(TexturedShader::instance(false)); },
        [] { return static_cast<Shader*>(TexturedShader::instance(true)); },
        [] { return static_cast<Shader*>(TexturedShader::untinted()); },
        [] { return static_cast<Shader*>(ColoredTexturedShader::instance()); },
    };
    std::vector<GLuint> before;
    for (Get get : kinds)
        before.push_back(get()->program);
    // GL only marks a program for deletion while it is current. With this one in use, the
    // glIsProgram() checks also need the release to stop it being current.
    SolidShader::instance()->use();

    releaseBuiltInPrograms();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_FALSE(glIsProgram(before[i])) << "kind " << i << " kept its program";

    for (Get get : kinds) {
        Shader* s = get();
        EXPECT_TRUE(s->isUsable());
        EXPECT_TRUE(glIsProgram(s->program));
    }
    EXPECT_GE(TexturedShader::instance(false)->texCoordAttribute, 0) << "the inputs are found again";
    // The program current before the release is gone, so using it again is no repeat.
    testsupport::GLCallCounter calls;
    // GL may hand out an old program number again, so a number remembered from before the release
    // could make this use look like a repeat and skip the call.
    SolidShader::instance()->use();
    EXPECT_EQ(1, calls.useProgram());
}

TEST_F(ShadersTest, BrokenSourcesYieldZero)
{
    const char* goodVertex = "#version 100\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* goodFragment = "#version 100\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    const char* broken = "#version 100\nvoid main() { this is not GLSL }\n";
    EXPECT_EQ(0u, loadShader(GL_VERTEX_SHADER, broken));
    EXPECT_EQ(0u, compileYSH(broken, goodFragment));
    EXPECT_EQ(0u, compileYSH(goodVertex, broken));
    // Links fail when the stages disagree on a varying's type.
    EXPECT_EQ(0u, compileYSH("#version 100\nvarying vec2 v;\nvoid main() { v = vec2(0.0); gl_Position = vec4(0.0); }\n",
                             "#version 100\nprecision mediump float;\nvarying vec3 v;\nvoid main() { gl_FragColor = "
                             "vec4(v, 1.0); }\n"));
    // The same good texts build together, so the zeros they gave above come from the broken
    // partner.
    EXPECT_NE(0u, compileYSH(goodVertex, goodFragment));
}

TEST_F(ShadersTest, AShaderThatDidNotBuildDrawsNothing)
{
    Shader* s = Shader::alloc()->initWithVertexFragment("#version 100\nbroken", "#version 100\nbroken");
    EXPECT_EQ(0u, s->program);
    EXPECT_FALSE(s->isUsable());
    EXPECT_STREQ("#version 100\nbroken", s->vertexSource) << "the texts are kept";
    s->release();
    // init() returns null without freeing the object, so it is still released through the pointer
    // from alloc().
    Shader* bare = Shader::alloc();
    EXPECT_EQ(nullptr, bare->init()) << "a shader is only made from its texts";
    bare->release();
}

} // namespace
