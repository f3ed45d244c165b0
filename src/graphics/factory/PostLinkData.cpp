/*
 * Records where to write an element once its tree is complete, and the name to find it by.
 * Retaining the action keeps the address inside it valid.
 */
#include "graphics/factory/PostLinkData.h"

#include "framework/YString.h"
#include "graphics/timeline/Action.h"

PostLinkData* PostLinkData::initWithAddressandName(BaseElement** slot, YString* linkName)
{
    address = slot;
    retainInto(name, linkName);
    return this;
}

PostLinkData* PostLinkData::initWithActionandName(Action* owner, YString* linkName)
{
    retainInto(action, owner);
    // A null action gives a null address, which generateElement passes over.
    return initWithAddressandName(owner ? &owner->target : nullptr, linkName);
}

void PostLinkData::dealloc()
{
    releaseAndClear(name);
    releaseAndClear(action);
    YObject::dealloc();
}
