#pragma once
// The few GL entry points the drawing code calls through a table instead of directly, so that a
// test can count draw calls and program switches, and see the blend function each draw ran
// under, by swapping an entry for a wrapper.
#include <GLES2/gl2.h>

struct GLCallTable {
    void (*drawArrays)(GLenum mode, GLint first, GLsizei count);
    void (*useProgram)(GLuint program);
    void (*drawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
    void (*blendFunc)(GLenum sfactor, GLenum dfactor);
};

// Starts out pointing at the GL library's own functions.
extern GLCallTable glCalls;
