/*
 * Sets up the list of pending links and holds the checks that both build paths run on ids and
 * quads before using them. The texture, quad and timeline checks log their own reason, so a caller
 * only has to fall back; the plain loaded test leaves the logging to its caller.
 */
#include "graphics/factory/ElementFactory.h"

#include <string>

#include "framework/ResourceLookup.h"
#include "graphics/factory/ElementLimits.h"
#include "graphics/factory/PostLinkData.h"
#include "graphics/texture/Texture2D.h"

ElementFactory* ElementFactory::init()
{
    releaseAndClear(postLinks);
    postLinks = YArray<PostLinkData>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    return this;
}

void ElementFactory::dealloc()
{
    releaseAndClear(postLinks);
    YObject::dealloc();
}

bool ElementFactory::resourceLoaded(int resourceId)
{
    return resourceMgr && resourceId >= 0 && resourceMgr->hasResource(resourceId);
}

Texture2D* ElementFactory::checkedTexture(int resourceId)
{
    if (!resourceLoaded(resourceId)) {
        log.refuse("resource " + std::to_string(resourceId) + " is not loaded; its image is left empty");
        return nullptr;
    }
    // A loaded resource may be of another kind; the dynamic cast turns that case into null.
    Texture2D* texture = dynamic_cast<Texture2D*>(resourceMgr->getResource(resourceId));
    if (!texture)
        log.refuse("resource " + std::to_string(resourceId) + " is not a texture; its image is left empty");
    return texture;
}

bool ElementFactory::quadFits(Texture2D* texture, long long quad)
{
    // With 4 quads, 0 to 3 pass and 4 is refused. With none, every quad is refused, 0 included.
    if (quad >= 0 && quad < texture->quadsCount)
        return true;
    log.refuse("quad " + std::to_string(quad) + " is not in the atlas of resource " +
               std::to_string(texture->resourceId) + "; its image is left empty");
    return false;
}

bool ElementFactory::timelineIdFits(long long id)
{
    if (isValidTimelineId(id))
        return true;
    log.refuse("timeline id " + std::to_string(id) + " is outside 0 to " + std::to_string(MAX_TIMELINE_ID) +
               "; the timeline is dropped");
    return false;
}
