#pragma once
// A launch without a GL context earlier in this process leaves the built-in programs unbuilt, and
// they are built once: screenshot suites build them again in their own canvas's context.
#include <cstdlib>

#include "graphics/Shaders.h"

namespace testsupport {

template <class S, class Init> void rebuildShader(S* shader, Init init)
{
    if (shader->isUsable())
        return;
    std::free(shader->vertexSource);
    std::free(shader->fragmentSource);
    init(shader);
}

inline void rebuildShaders()
{
    rebuildShader(SolidShader::instance(), [](SolidShader* s) { s->init(); });
    rebuildShader(ColoredShader::instance(), [](ColoredShader* s) { s->init(); });
    rebuildShader(TexturedShader::instance(false), [](TexturedShader* s) { s->initWith(false); });
    rebuildShader(TexturedShader::instance(true), [](TexturedShader* s) { s->initWith(true); });
    rebuildShader(ColoredTexturedShader::instance(), [](ColoredTexturedShader* s) { s->init(); });
}

} // namespace testsupport
