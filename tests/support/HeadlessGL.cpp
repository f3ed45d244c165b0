#include "support/HeadlessGL.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gl/GLCalls.h"

namespace testsupport {
namespace {
GLCallCounter* innermost = nullptr;
} // namespace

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
