#pragma once
// The key frames of one animated property of a timeline and the step in progress between two of
// them: start values, change over the step, time left and spent.
//
// Key frames are kept in one contiguous array and addressed by index; every index that reaches
// the array is checked, so a damaged element file cannot read or write outside it.
#include <vector>

#include "framework/YArray.h"
#include "framework/YObject.h"
#include "graphics/timeline/KeyFrame.h"

class Timeline;

class Track : public YObject {
public:
    Y_OBJECT_ALLOC(Track)

    // Deletes the callbacks it was given, frees the key frames and releases the action lists.
    void dealloc() override;

    virtual Track* initWithTimelineTypeandMaxKeyFrames(Timeline* timeline, TrackType type, int maxKeyFrames);
    // Starts a step of an action track: sends the key frame's actions, then replays the overshoot.
    virtual void initActionKeyFrameandTime(KeyFrame* keyFrame, float time);
    virtual void addKeyFrame(KeyFrame keyFrame);
    // Grows the track to index + 1 key frames when needed. A negative or absurd index is refused.
    virtual void setKeyFrameAt(KeyFrame keyFrame, int index);
    // Absolute time of key frame index: the sum of the times of key frames 0 to index (0 below 0,
    // the whole track beyond its end).
    virtual float getFrameTime(int index);
    // Takes the first and last times and applies key frame 0 (twice: once more as the start of
    // the first step).
    virtual void resetTrack();
    virtual void initKeyFrameStepFromTowithTime(KeyFrame* from, KeyFrame* to, float time);
    virtual void setElementFromKeyFrame(KeyFrame* keyFrame);
    virtual void setKeyFrameFromElement(KeyFrame* keyFrame);
    virtual void setKeyFrameDeltaWithKeyFrame(KeyFrame* keyFrame);

    // The key frame at index, or null.
    KeyFrame* getKeyFrame(int index);

    // Prepares a step without replaying the overshoot.
    void prepareStep(const KeyFrame& from, const KeyFrame& to, float time);
    void prepareActionStep(const KeyFrame& keyFrame, float time);
    // Writes start + q × delta to the property.
    void applyProgress(float q);

    TrackType type;
    bool active;
    bool relative;
    float startTime;
    float endTime;
    int keyFramesCount;
    std::vector<KeyFrame> keyFrames;
    Timeline* timeline; // weak
    int nextKeyFrame;
    int maxKeyFrames;
    float keyFrameTimeLeft;
    float keyFrameElapsed;
    KeyFrameValue delta;
    KeyFrame startKeyFrame;
    float overshoot;
    YArray<YArray<Action>>* actionSets; // action tracks only: keeps every key frame's list alive

private:
    // Takes ownership of a callback once, however many key frames carry it.
    void adoptCallback(ValueCallback* callback);

    std::vector<ValueCallback*> ownedCallbacks_;
};

// One frame of a value track (every type but TRACK_ACTION).
void updateTrack(Track* track, float dt);
// One frame of an action track.
void updateActionTrack(Track* track, float dt);
