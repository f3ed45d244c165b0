/*
 * Creates animations by resource id, substituting a blank one on failure.
 */
#include "scene/SceneArt.h"

#include "graphics/animation/FlashAnimation.h"

namespace sceneart {

FlashAnimation* element(int id)
{
    FlashAnimation* e = FlashAnimation::createWithRes(id);
    // The fallback spares callers a null check.
    return e ? e : FlashAnimation::create();
}

} // namespace sceneart
