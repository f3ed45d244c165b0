#pragma once
// Building GLSL ES programs from their texts. Failures give 0; the info logs are not kept.
#include <GLES2/gl2.h>

namespace platform {

// One compiled stage; 0 (and nothing left behind) when it cannot be created or does not compile.
GLuint compileShaderStage(GLenum type, const char* source);
// The two stages attached and linked; 0 (and the program deleted) unless the link status is true.
// The stages are left as they are.
GLuint linkShaderProgram(GLuint vertexStage, GLuint fragmentStage);

} // namespace platform
