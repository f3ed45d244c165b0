#pragma once
// A link still to be made while an XML element description is built: the target field of one
// action and the name of the element to put there, resolved once the whole tree exists.
#include "framework/YObject.h"

class Action;
class BaseElement;
class YString;

class PostLinkData : public YObject {
public:
    Y_OBJECT_ALLOC(PostLinkData)

    // Releases the name and the action.
    void dealloc() override;

    // Stores both; the name is retained (null allowed).
    virtual PostLinkData* initWithAddressandName(BaseElement** address, YString* name);
    // The same, and keeps the action that holds the slot alive, so that the address stays valid
    // even when the action's key frame never reaches a track.
    PostLinkData* initWithActionandName(Action* action, YString* name);

    BaseElement** address;
    YString* name;
    Action* action; // retained; null for a bare address
};
