#pragma once
// What a timeline tells the one object that listens to it. Both operations do nothing by default.
class Timeline;
struct KeyFrame;

class TimelineDelegate {
public:
    virtual ~TimelineDelegate() = default;
    // A step of some track ended at key frame `index` of that track.
    virtual void timelinereachedKeyFramewithIndex(Timeline* timeline, KeyFrame* keyFrame, int index) {}
    virtual void timelineFinished(Timeline* timeline) {}
};
