/*
 * Watches or suppresses GL draws by swapping entries of the global glCalls table for static
 * functions while an object lives; its services_ member puts the table back on destruction. Table
 * entries receive no object, so the file-level pointers innermost and activeLog lead them to the
 * live one. Counters are also linked through outer_, so they must be destroyed in the reverse
 * order of their making. Pixel comparison for test assertions is at the end.
 */
#include "support/HeadlessGL.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gl/GLCalls.h"

namespace testsupport {
namespace {
GLCallCounter* innermost = nullptr;
} // namespace

// previous_ copies the table before the swap, since the counting functions need the entries that
// were there to pass calls on. Entries not replaced below stay as they were.
GLCallCounter::GLCallCounter() : outer_(innermost), previous_(glCalls)
{
    innermost = this;
    GLCallTable counting = glCalls;
    counting.drawArrays = countDrawArrays;
    counting.drawElements = countDrawElements;
    counting.useProgram = countUseProgram;
    services_.setGLCalls(counting);
}

// The table goes back with services_, right after.
GLCallCounter::~GLCallCounter()
{
    innermost = outer_;
}

// Every counter of the chain counts; the outermost one holds the real entry point.
void GLCallCounter::countDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // The walk ends at the outermost counter because an inner one's previous_ holds this very
    // function, and calling that would recurse without end. With two counters alive, one draw adds
    // 1 to each and reaches GL once.
    GLCallCounter* outermost = innermost;
    for (GLCallCounter* c = innermost; c; c = c->outer_) {
        ++c->drawArrays_;
        c->lastMode_ = mode;
        c->lastCount_ = count;
        outermost = c;
    }
    outermost->previous_.drawArrays(mode, first, count);
}

void GLCallCounter::countDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    GLCallCounter* outermost = innermost;
    for (GLCallCounter* c = innermost; c; c = c->outer_) {
        ++c->drawElements_;
        c->lastMode_ = mode;
        c->lastCount_ = count;
        // Set only here, so a later drawArrays changes the last mode and count but leaves the last
        // index type.
        c->lastIndexType_ = type;
        outermost = c;
    }
    outermost->previous_.drawElements(mode, count, type, indices);
}

void GLCallCounter::countUseProgram(GLuint program)
{
    GLCallCounter* outermost = innermost;
    for (GLCallCounter* c = innermost; c; c = c->outer_) {
        ++c->useProgram_;
        outermost = c;
    }
    outermost->previous_.useProgram(program);
}

namespace {
GLDrawLog* activeLog = nullptr;
} // namespace

GLDrawLog::GLDrawLog() : outer_(activeLog), previous_(glCalls)
{
    // Only later blendFunc calls update the log, so it starts from what GL has now; this needs a
    // current context. The initial values are GL's own defaults.
    GLint src = GL_ONE, dst = GL_ZERO;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    src_ = static_cast<GLenum>(src);
    dst_ = static_cast<GLenum>(dst);
    activeLog = this;
    GLCallTable logging = glCalls;
    logging.drawArrays = logDrawArrays;
    logging.drawElements = logDrawElements;
    logging.blendFunc = logBlendFunc;
    services_.setGLCalls(logging);
}

GLDrawLog::~GLDrawLog()
{
    activeLog = outer_;
}

std::vector<GLDrawLog::Draw> GLDrawLog::drawsWith(GLuint texture) const
{
    std::vector<Draw> found;
    for (const Draw& d : draws_)
        if (d.texture == texture)
            found.push_back(d);
    return found;
}

void GLDrawLog::note(GLenum mode)
{
    // Read from GL at each draw, so bindings made past the table are seen as well. The texture is
    // that of the active texture unit.
    GLint texture = 0, program = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    draws_.push_back(Draw{src_, dst_, glIsEnabled(GL_BLEND) == GL_TRUE, static_cast<GLuint>(texture),
                          static_cast<GLuint>(program), mode});
}

void GLDrawLog::logDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // Noted before the call is passed on, so the entry shows the state the draw runs under.
    activeLog->note(mode);
    activeLog->previous_.drawArrays(mode, first, count);
}

void GLDrawLog::logDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    activeLog->note(mode);
    activeLog->previous_.drawElements(mode, count, type, indices);
}

void GLDrawLog::logBlendFunc(GLenum src, GLenum dst)
{
    // Remembered for the draws that follow; note uses these values and does not ask GL for the
    // factors.
    activeLog->src_ = src;
    activeLog->dst_ = dst;
    activeLog->previous_.blendFunc(src, dst);
}

namespace {
// Nothing is passed on, so a counter made before the swallowing object does not see these draws;
// one made after it counts them first.
void swallowDrawArrays(GLenum, GLint, GLsizei) {}
void swallowDrawElements(GLenum, GLsizei, GLenum, const void*) {}
} // namespace

GLDrawsSwallowed::GLDrawsSwallowed()
{
    GLCallTable swallowing = glCalls;
    swallowing.drawArrays = swallowDrawArrays;
    swallowing.drawElements = swallowDrawElements;
    services_.setGLCalls(swallowing);
}

GLDrawsSwallowed::~GLDrawsSwallowed() = default;

testing::AssertionResult pixelNear(const Pixel& expected, const Pixel& actual, int tolerance)
{
    // The bounds are inclusive: an expected 128 with tolerance 1 accepts 127 to 129. Channels are
    // ints, so the differences can go negative without wrapping.
    if (std::abs(expected.r - actual.r) <= tolerance && std::abs(expected.g - actual.g) <= tolerance &&
        std::abs(expected.b - actual.b) <= tolerance && std::abs(expected.a - actual.a) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected " << describe(expected) << ", got " << describe(actual);
}

std::string describe(const Pixel& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}

} // namespace testsupport
