/*
 * Paints one texture into the default frame buffer as a strip of four corners. present() builds
 * its small program on the first call that needs it and keeps it in the presenter. It then takes a
 * SavedState, clears the whole area to black and draws the texture into the box. The SavedState
 * lives on the stack, so leaving present() puts back the state it recorded. A GL context must be
 * current on every call.
 */
#include "platform/gl/FramePresenter.h"

#include <cstdio>

#include "platform/gl/GLProgram.h"

namespace platform {
namespace {

// Corner positions run from -1 to 1 and texture coordinates from 0 to 1, so -1 maps to 0 and 1
// maps to 1.
const char* const kVertex = R"(#version 100
attribute vec2 a_position;
varying vec2 v_texCoord;
void main()
{
    v_texCoord = a_position * 0.5 + 0.5;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

// Alpha is forced to 1, whatever the frame's own alpha holds.
const char* const kFragment = R"(#version 100
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_frame;
void main()
{
    gl_FragColor = vec4(texture2D(u_frame, v_texCoord).rgb, 1.0);
}
)";

// The state present() changes, put back afterwards.
struct SavedState {
    GLint program, framebuffer, activeTexture, texture, arrayBuffer;
    GLint viewport[4];
    GLfloat clearColor[4];
    GLboolean blend, scissor, depth, stencil, cull;

    SavedState()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // The 2D texture binding belongs to a texture unit, so unit 0 is selected before its
        // binding is read. It stays selected for present(), which binds the frame there.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        blend = glIsEnabled(GL_BLEND);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        depth = glIsEnabled(GL_DEPTH_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
    }

    static void set(GLenum cap, GLboolean on)
    {
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
    }

    ~SavedState()
    {
        glUseProgram(static_cast<GLuint>(program));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        // Unit 0 must still be active here, because the saved texture was its binding; the
        // caller's unit is selected only afterwards.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        set(GL_BLEND, blend);
        set(GL_SCISSOR_TEST, scissor);
        set(GL_DEPTH_TEST, depth);
        set(GL_STENCIL_TEST, stencil);
        set(GL_CULL_FACE, cull);
    }
};

} // namespace

bool FramePresenter::present(GLuint texture, int boxX, int boxY, int boxWidth, int boxHeight, int areaWidth,
                             int areaHeight)
{
    // A failed build is not tried again, so the message is printed once per presenter and not once
    // per frame.
    if (failed_)
        return false;
    if (program_ == 0) {
        GLuint vs = compileShaderStage(GL_VERTEX_SHADER, kVertex);
        GLuint fs = compileShaderStage(GL_FRAGMENT_SHADER, kFragment);
        if (vs && fs)
            program_ = linkShaderProgram(vs, fs);
        // A linked program keeps its attached stages alive until it is deleted itself, and
        // deleting 0 does nothing, so this serves success and failure alike.
        glDeleteShader(vs);
        glDeleteShader(fs);
        if (program_ == 0) {
            std::fprintf(stderr, "window: the frame presenting program did not build; nothing is shown\n");
            failed_ = true;
            return false;
        }
        position_ = glGetAttribLocation(program_, "a_position");
        sampler_ = glGetUniformLocation(program_, "u_frame");
    }

    SavedState saved;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
    // glClear obeys the scissor box but not the viewport, so with this test left on, parts of the
    // bars could keep old pixels.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, areaWidth, areaHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL's viewport counts from the bottom edge.
    glViewport(boxX, areaHeight - boxY - boxHeight, boxWidth, boxHeight);

    static const GLfloat corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glUseProgram(program_);
    // With no array buffer bound, GL reads the last argument of glVertexAttribPointer as a memory
    // address; otherwise it would be an offset into the buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(sampler_, 0);
    glVertexAttribPointer(static_cast<GLuint>(position_), 2, GL_FLOAT, GL_FALSE, 0, corners);
    glEnableVertexAttribArray(static_cast<GLuint>(position_));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(static_cast<GLuint>(position_));
    return true;
}

} // namespace platform
