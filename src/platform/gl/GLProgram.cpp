/*
 * Compiles single shader stages and links two of them into a program, giving 0 on failure. Each
 * function deletes the object it created when its status check fails. The caller owns what is
 * returned, and still has to delete both stages after linking.
 */
#include "platform/gl/GLProgram.h"

namespace platform {

GLuint compileShaderStage(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    if (shader == 0)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkShaderProgram(GLuint vertexStage, GLuint fragmentStage)
{
    GLuint program = glCreateProgram();
    if (program == 0)
        return 0;
    glAttachShader(program, vertexStage);
    glAttachShader(program, fragmentStage);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace platform
