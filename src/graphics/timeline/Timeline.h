#pragma once
// Key-frame animation of one element: up to eight tracks (one per TrackType), each a list of key
// frames whose times are the durations of the steps between them. The owning element stores the
// timeline by index, plays it and advances it from its update with updateTimeline.
#include <cstdint>

#include "framework/YObject.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/timeline/Track.h"

class BaseElement;

// Declared ahead in BaseElement.h with the same underlying type.
enum TimeLineLoopType : uint8_t {
    LOOP_NONE = 0,      // stop and report
    LOOP_REPLAY = 1,    // start again, loopsCount plays in all (-1: endlessly)
    LOOP_PING_PONG = 2, // play backwards to the start, then forwards again
};

enum {
    TIMELINE_STOPPED = 0,
    TIMELINE_PLAYING = 1,
    TIMELINE_PAUSED = 2,
};

class Timeline : public YObject {
public:
    Y_OBJECT_ALLOC(Timeline)

    // Allocated, initialised and autoreleased.
    static Timeline* createWithMaxKeyFramesOnTrack(int maxKeyFrames);
    // The per-frame step; nothing unless the timeline is playing.
    static void updateTimeline(Timeline* timeline, float dt);

    // Releases the tracks.
    void dealloc() override;

    virtual Timeline* initWithMaxKeyFramesOnTrack(int maxKeyFrames);
    virtual void setTimelineLoopType(TimeLineLoopType type);
    // From the start (tracks reset, first key frames applied) unless paused, where it resumes.
    virtual void playTimeline();
    virtual void pauseTimeline();
    // Asks the owner, so that the owner's class can extend stopping; nothing without an owner.
    virtual void stopTimeline();
    // Null for a type outside 0 to 7 or one never given a key frame.
    virtual Track* getTrack(TrackType type);
    // Moves a playing timeline by the time to that key frame; a stopped one only becomes paused.
    // An absent track or key frame moves nothing.
    virtual void jumpToTrackKeyFrame(TrackType type, int index);
    virtual void setStateToStopped();
    // Resets every track (applying its first key frame) and returns the end of the longest.
    virtual float getLength();
    virtual void addKeyFrame(KeyFrame keyFrame);
    virtual void setKeyFrameAt(KeyFrame keyFrame, int index);
    // A new autoreleased timeline with the same key frames; its actions address `element`.
    virtual Timeline* clone(BaseElement* element);
    virtual void deactivateTracks();

    BaseElement* element; // weak: the owner
    int32_t state;
    TimelineDelegate* delegate; // weak
    float time;
    float length;
    bool reverse;
    int32_t loopsCount;
    // When above 0, progress inside a step advances in whole multiples of it.
    float frameStep;
    int32_t maxKeyFrames;
    TimeLineLoopType timelineLoopType;
    Track* tracks[TRACKS_COUNT];

private:
    void handleEnd();

    // Set while playTimeline runs: a first key frame that plays its own timeline again would
    // otherwise recurse without end.
    bool starting_;
};
