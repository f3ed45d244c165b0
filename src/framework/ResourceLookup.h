#pragma once
// What the framework and the graphics ask of the resource manager: objects and catalogue entries by
// id, strings by string id, and the screen's resolution class with its scales. The manager itself
// (catalogue, packs, loader thread) lives in the resources library above; it derives from this
// class, and so do the tests' stand-ins. Without a manager nothing is loaded.
#include "framework/ResEntry.h"
#include "framework/YObject.h"

class ResourceLookup : public YObject {
public:
    Y_OBJECT_ALLOC(ResourceLookup)

    // The object loaded under a catalogue id, not retained for the caller; null when none.
    virtual YObject* getResource(int id) { return nullptr; }
    virtual bool hasResource(int id) { return getResource(id) != nullptr; }
    // Text (stringId & 0xffff) of the string table resource (stringId >> 16), or null.
    virtual YString* getString(int stringId) { return nullptr; }
    // The variant of the id for the current resolution; {null, -1, 0, null} when there is none.
    virtual ResEntry getResourceEntry(int id) { return ResEntry{nullptr, -1, 0, nullptr}; }

    // Resolution class of the screen, and the scale of each class (file pixels per logical pixel).
    int32_t currentResolution;
    float scales[6];
};

// The process's resource manager; set once at launch (tests install their own).
extern ResourceLookup* resourceMgr;
