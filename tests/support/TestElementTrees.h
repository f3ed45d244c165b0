#pragma once
// Element trees built in code, standing in for element files: a root with one timeline per scene
// index and named parts, each a filled rectangle of its own colour. Playing scene k shows exactly
// the parts that belong to it (as element files hide the others) and runs for the scene's length;
// the root's own timeline at k lasts as long, so a delegate set on the root hears the scene end.
// Header only.
#include <string>
#include <vector>

#include "framework/YString.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"

namespace testsupport {

struct PartDef {
    std::string name;
    RGBAColor colour;
    Rectangle rect;          // relative to the root's top-left
    std::vector<int> scenes; // the scenes that show it
};

struct TreeDef {
    std::vector<float> sceneLengths; // seconds, by scene index
    std::vector<PartDef> parts;
    Vector size{40, 40};
};

inline bool showsIn(const PartDef& part, int scene)
{
    for (int s : part.scenes) {
        if (s == scene)
            return true;
    }
    return false;
}

// A colour track that holds `colour` for `length` seconds.
inline void holdColour(Timeline* t, RGBAColor colour, float length)
{
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, colour));
    t->addKeyFrame(makeColorKeyFrame(length, TRANSITION_LINEAR, colour));
}

// Autoreleased: put it in the resources as the prototype that FlashAnimation::createWithRes copies.
inline FlashAnimation* buildElementTree(const TreeDef& def)
{
    FlashAnimation* root = FlashAnimation::create();
    root->setSize(def.size);
    const int scenes = static_cast<int>(def.sceneLengths.size());
    for (int k = 0; k < scenes; k++) {
        Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
        holdColour(t, RGBAColor{1, 1, 1, 1}, def.sceneLengths[static_cast<size_t>(k)]);
        root->addTimelinewithID(t, k);
    }
    for (const PartDef& p : def.parts) {
        RectangleElement* part = RectangleElement::create();
        part->setName(YString::createWithUtf8(p.name.c_str(), -1));
        part->parentAnchor = LEFT | TOP;
        part->x = p.rect.x;
        part->y = p.rect.y;
        part->setSize(Vector{p.rect.w, p.rect.h});
        part->color = p.colour;
        part->visible = showsIn(p, 0);
        for (int k = 0; k < scenes; k++) {
            const bool shown = showsIn(p, k);
            Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(2);
            t->addKeyFrame(makeSingleAction(part, ACTION_SET_VISIBLE, 0, shown ? 1 : 0, 0));
            holdColour(t, p.colour, def.sceneLengths[static_cast<size_t>(k)]);
            part->addTimelinewithID(t, k);
        }
        root->addChild(part);
    }
    return root;
}

} // namespace testsupport
