#pragma once
// What the timeline tests share: an element and a delegate that write what reaches them into one
// trace, so a test can compare the order of actions, arrivals and ends frame by frame.
#include <sstream>
#include <string>
#include <vector>

#include "framework/YString.h"
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/Timeline.h"

namespace timelinetest {

struct Trace {
    std::vector<std::string> events;

    void add(const std::string& e) { events.push_back(e); }
    // The events since the last take, joined by spaces.
    std::string take()
    {
        std::string s;
        for (const std::string& e : events)
            s += (s.empty() ? "" : " ") + e;
        events.clear();
        return s;
    }
};

inline std::string number(float v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

// Writes "tag:NAME(subParam)" for every action it is sent, then obeys it as any element does.
class TracingElement : public BaseElement {
public:
    Y_OBJECT_ALLOC(TracingElement)

    static TracingElement* make(Trace* trace, const char* tag)
    {
        TracingElement* e = alloc();
        e->init();
        e->autorelease();
        e->trace = trace;
        e->tag = tag;
        return e;
    }
    bool handleAction(ActionData data) override
    {
        if (trace)
            trace->add(tag + ":" + (data.actionName ? data.actionName->asUtf8() : "?") + "(" +
                       number(data.subParam) + ")");
        return BaseElement::handleAction(data);
    }

    Trace* trace = nullptr;
    std::string tag;
};

// Writes "tag@track#index" for an arrival and "tag finished" for an end, tag being the owner's.
class TracingDelegate : public TimelineDelegate {
public:
    explicit TracingDelegate(Trace* t) : trace(t) {}

    void timelinereachedKeyFramewithIndex(Timeline* tl, KeyFrame* kf, int index) override
    {
        trace->add(tagOf(tl) + "@" + std::to_string(int(kf->trackType)) + "#" + std::to_string(index));
    }
    void timelineFinished(Timeline* tl) override { trace->add(tagOf(tl) + " finished"); }

    Trace* trace;

private:
    static std::string tagOf(Timeline* tl)
    {
        TracingElement* e = dynamic_cast<TracingElement*>(tl->element);
        return e ? e->tag : "?";
    }
};

// An autoreleased timeline holding the given key frames.
inline Timeline* timelineOf(const std::vector<KeyFrame>& keyFrames, int maxKeyFrames = 4)
{
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(maxKeyFrames);
    for (const KeyFrame& kf : keyFrames)
        tl->addKeyFrame(kf);
    return tl;
}

inline KeyFrame at(float time, float x, uint8_t transition = TRANSITION_LINEAR)
{
    return makePositionKeyFrame(time, transition, Vector{x, 0});
}

} // namespace timelinetest
