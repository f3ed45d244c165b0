#pragma once
// The frame's blend states and the small drawing rules its layers share. Blending is
// premultiplied except where a layer says otherwise.
#include <GLES2/gl2.h>

#include "game/elements/Wumpet.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/BaseElement.h"
#include "platform/gl/GLCalls.h"

namespace sceneblend {

inline void premultiplied()
{
    glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

inline void straight()
{
    glCalls.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

inline void additive()
{
    glCalls.blendFunc(GL_SRC_ALPHA, GL_ONE);
}

inline void drawIfVisible(BaseElement* e)
{
    if (e && e->visible)
        e->draw();
}

// The creature's own colour goes back to white once it is drawn: a tint lasts one frame.
inline void whitenCharacter(Wumpet* creature)
{
    if (creature && creature->currentPack)
        creature->currentPack->color = RGBAColor{1, 1, 1, 1};
}

} // namespace sceneblend
