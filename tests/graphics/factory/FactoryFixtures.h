#pragma once
// Shared by the factory tests: a factory with a resource manager holding an atlas texture (8
// quads) at id 5, a texture without an atlas at id 6 and something that is not a texture at 7;
// and readers of the timelines the factory built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YString.h"
#include "graphics/element/ElementFixtures.h"
#include "graphics/factory/ElementFactory.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "support/YStrings.h"

namespace factorytest {

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<elementtest::QuadDef> quads;
        for (int i = 0; i < 8; i++)
            quads.push_back(elementtest::QuadDef{{float(8 * i), 0, float(i + 1), float(i + 2)}, {0, 0}});
        atlas = elementtest::makeTexture(64, 16, quads);
        atlas->resourceId = 5;
        scope.resources->put(5, atlas);
        scope.resources->put(6, elementtest::makeTexture(30, 20));
        scope.resources->put(7, YString::createWithAscii("not a texture", -1));
        factory = ElementFactory::alloc()->init();
    }
    void TearDown() override { factory->release(); }

    elementtest::ResourceScope scope;
    Texture2D* atlas = nullptr;
    ElementFactory* factory = nullptr;
};

using testsupport::str;

inline std::string text(const YString* s)
{
    return s ? s->asUtf8() : std::string("(null)");
}

// One action key frame as a test reads it: its time and "NAME param subParam" per action.
struct ActionFrame {
    float time;
    std::vector<std::string> actions;
    std::vector<BaseElement*> targets;
};

inline std::vector<ActionFrame> actionFrames(Timeline* timeline)
{
    std::vector<ActionFrame> frames;
    Track* track = timeline ? timeline->getTrack(TRACK_ACTION) : nullptr;
    for (int i = 0; track && i < track->keyFramesCount; i++) {
        KeyFrame* kf = track->getKeyFrame(i);
        ActionFrame frame{kf->time, {}, {}};
        YArray<Action>* list = kf->value.actions;
        for (int j = 0; list && j < list->count(); j++) {
            Action* a = list->objectAtIndex(j);
            char params[64];
            std::snprintf(params, sizeof params, " %g %g", a->data.param, a->data.subParam);
            frame.actions.push_back(text(a->data.actionName) + params);
            frame.targets.push_back(a->target);
        }
        frames.push_back(frame);
    }
    return frames;
}

// "time: action, action | time: action" for failure messages and comparisons.
inline std::string describe(const std::vector<ActionFrame>& frames)
{
    std::string out;
    for (const ActionFrame& f : frames) {
        if (!out.empty())
            out += " | ";
        char t[32];
        std::snprintf(t, sizeof t, "%g:", f.time);
        out += t;
        for (size_t i = 0; i < f.actions.size(); i++)
            out += (i ? ", " : " ") + f.actions[i];
    }
    return out;
}

} // namespace factorytest
