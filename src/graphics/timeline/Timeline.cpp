// Timelines: building, playing, the per-frame step with its loop handling, and copies.
#include "graphics/timeline/Timeline.h"

#include <algorithm>

#include "graphics/element/BaseElement.h"
#include "graphics/timeline/Action.h"

namespace {

// Absorbs rounding in summed frame times: with a length of 1, a time of 0.9999995 already counts
// as the end.
constexpr double EPSILON = 1e-6;

// Key frames carry their type as plain data, so it is checked here before it indexes `tracks`.
bool validType(int type)
{
    return type >= 0 && type < TRACKS_COUNT;
}

// A new list whose actions have the same names and parameters, aimed at `target`.
YArray<Action>* copyActions(YArray<Action>* list, BaseElement* target)
{
    if (!list)
        return nullptr;
    const int n = list->count();
    YArray<Action>* copy = YArray<Action>::alloc()->initWithCapacityandOverReallocValue(n > 0 ? n : 1, 4);
    copy->autorelease();
    for (int i = 0; i < n; i++) {
        // Null entries are skipped, so the copy can be shorter than the list.
        if (Action* a = list->objectAtIndex(i)) {
            const ActionData& d = a->data;
            copy->addObject(createAction(target, d.actionName, d.param, d.subParam, d.subParam2, d.subParam3));
        }
    }
    return copy;
}

// Track::dealloc deletes the callbacks a track was given, so two tracks sharing one object would
// delete it twice.
ValueCallback* copyCallback(const ValueCallback* callback)
{
    return callback ? new ValueCallback(*callback) : nullptr;
}

} // namespace

Timeline* Timeline::createWithMaxKeyFramesOnTrack(int maxKeyFrames)
{
    Timeline* tl = allocAndAutorelease();
    tl->initWithMaxKeyFramesOnTrack(maxKeyFrames);
    return tl;
}

Timeline* Timeline::initWithMaxKeyFramesOnTrack(int n)
{
    element = nullptr;
    state = TIMELINE_STOPPED;
    delegate = nullptr;
    time = 0;
    length = 0;
    reverse = false;
    // handleEnd counts down only from 1 or more, so -1 never reaches 0 and loops endlessly.
    loopsCount = -1;
    frameStep = 0;
    maxKeyFrames = n;
    timelineLoopType = LOOP_NONE;
    for (Track*& track : tracks)
        releaseAndClear(track);
    starting_ = false;
    return this;
}

void Timeline::dealloc()
{
    for (Track*& track : tracks)
        releaseAndClear(track);
    YObject::dealloc();
}

void Timeline::setTimelineLoopType(TimeLineLoopType type)
{
    timelineLoopType = type;
}

void Timeline::playTimeline()
{
    if (starting_)
        return;
    starting_ = true;
    // Actions sent below may drop the last other reference, and `starting_` is still written
    // afterwards.
    retain();
    if (state != TIMELINE_PAUSED) {
        time = 0;
        reverse = false;
        // Resets the tracks as well as measuring them. handleEnd compares against this stored
        // value, so key frames added during play don't move the end until the next fresh start.
        length = getLength();
    }
    state = TIMELINE_PLAYING;
    // A step of no time activates the tracks that begin at 0 now instead of one frame later. With
    // LOOP_NONE and a length of 0 the timeline also finishes inside this call.
    updateTimeline(this, 0);
    starting_ = false;
    release();
}

void Timeline::pauseTimeline()
{
    state = TIMELINE_PAUSED;
}

void Timeline::stopTimeline()
{
    if (element)
        element->stopTimeline(element->getTimelineIndex(this));
}

Track* Timeline::getTrack(TrackType type)
{
    return validType(type) ? tracks[type] : nullptr;
}

void Timeline::jumpToTrackKeyFrame(TrackType type, int index)
{
    Track* track = getTrack(type);
    if (!track || !track->getKeyFrame(index))
        return;
    if (state == TIMELINE_STOPPED)
        state = TIMELINE_PAUSED;
    // getFrameTime is absolute, so the current time is taken off: going forwards at 0.5, a key
    // frame at 2 needs a step of 1.5.
    updateTimeline(this, track->getFrameTime(index) - time);
}

// Stops at once, without going through the owner or telling the delegate; `time` stays where it
// was.
void Timeline::setStateToStopped()
{
    state = TIMELINE_STOPPED;
    deactivateTracks();
}

// An inactive track is started afresh by its next update, which picks the first or last key frame
// from the direction of play.
void Timeline::deactivateTracks()
{
    for (Track* track : tracks) {
        if (track)
            track->active = false;
    }
}

float Timeline::getLength()
{
    float longest = 0;
    for (int type = 0; type < TRACKS_COUNT; type++) {
        if (Track* track = tracks[type]) {
            // endTime is refreshed only by the reset, so it must come before the read. Key frame
            // times of 0, 0.5 and 1 give an end of 1.5.
            track->resetTrack();
            if (track->endTime > longest)
                longest = track->endTime;
        }
    }
    return longest;
}

void Timeline::addKeyFrame(KeyFrame keyFrame)
{
    const int type = keyFrame.trackType;
    // A type without a track yet starts at index 0, and setKeyFrameAt then creates the track.
    const int index = validType(type) && tracks[type] ? tracks[type]->keyFramesCount : 0;
    setKeyFrameAt(keyFrame, index);
}

void Timeline::setKeyFrameAt(KeyFrame keyFrame, int index)
{
    const int type = keyFrame.trackType;
    if (!validType(type))
        return;
    if (!tracks[type])
        tracks[type] = Track::alloc()->initWithTimelineTypeandMaxKeyFrames(this, TrackType(type), maxKeyFrames);
    tracks[type]->setKeyFrameAt(keyFrame, index);
}

// Only the key frames, frameStep and loop type carry over. The copy starts stopped with no owner
// or delegate and a loopsCount of -1, so callers set those themselves.
Timeline* Timeline::clone(BaseElement* target)
{
    Timeline* copy = createWithMaxKeyFramesOnTrack(maxKeyFrames);
    copy->frameStep = frameStep;
    copy->setTimelineLoopType(timelineLoopType);
    for (int type = 0; type < TRACKS_COUNT; type++) {
        Track* track = tracks[type];
        if (!track || track->keyFramesCount <= 0)
            continue;
        // Art is cloned by the dozen during play: each copied track takes only what it holds.
        copy->tracks[type] = Track::alloc()->initWithTimelineTypeandMaxKeyFrames(copy, TrackType(type), maxKeyFrames);
        // Must precede the first addKeyFrame, which picks its own small capacity for an array that
        // has none.
        copy->tracks[type]->keyFrames.reserve(size_t(track->keyFramesCount));
        for (int i = 0; i < track->keyFramesCount; i++) {
            // Taken by value, so replacing its pointers below leaves the source track untouched.
            KeyFrame kf = track->keyFrames[size_t(i)];
            kf.trackType = TrackType(type);
            if (type == TRACK_ACTION) {
                kf.value.actions = copyActions(kf.value.actions, target);
            } else if (type == TRACK_CALLBACK) {
                // The callbacks belong to the track that holds them: the copy gets its own.
                kf.value.callback.onValue = copyCallback(kf.value.callback.onValue);
                kf.value.callback.onReached = copyCallback(kf.value.callback.onReached);
                // onReached receives this count, so the copy's first arrival reports 1 again.
                kf.value.callback.arrivals = 0;
            }
            copy->addKeyFrame(kf);
        }
    }
    return copy;
}

void Timeline::updateTimeline(Timeline* tl, float dt)
{
    if (!tl || tl->state != TIMELINE_PLAYING)
        return;
    // Actions and delegates may drop the last other reference while the step runs.
    tl->retainOwned();
    // dt stays positive in both directions and only the clock changes sign: from 2 with a dt of
    // 0.5, reverse play gives 1.5. Tracks read this new time to decide whether they start.
    tl->time = tl->reverse ? tl->time - dt : tl->time + dt;
    for (int type = 0; type < TRACKS_COUNT; type++) {
        Track* track = tl->tracks[type];
        if (!track)
            continue;
        if (type == TRACK_ACTION)
            updateActionTrack(track, dt);
        else
            updateTrack(track, dt);
    }
    // Runs after the tracks, so the last key frames are applied before the end is reported.
    tl->handleEnd();
    tl->releaseOwned();
}

// The time is wrapped before the delegate hears of the end, so that a delegate that plays the
// timeline again starts it from where it put it.
void Timeline::handleEnd()
{
    const double t = time;
    const double end = double(length) - EPSILON;
    switch (timelineLoopType) {
    case LOOP_NONE:
        if (t >= end) {
            // Stopped before the delegate is called, so a delegate that plays the timeline again
            // isn't undone.
            setStateToStopped();
            if (delegate)
                delegate->timelineFinished(this);
        }
        break;
    case LOOP_REPLAY:
        if (t >= end) {
            // The count drops at the end of each play: 3 goes to 2, 1, then 0, and the third play
            // finishes. At -1 the decrement is skipped.
            if (loopsCount >= 1 && --loopsCount == 0) {
                time = std::min(time - length, length);
                setStateToStopped();
                if (delegate)
                    delegate->timelineFinished(this);
                break;
            }
            // A count already at 0 on arrival neither resets nor reports.
            if (loopsCount != 0) {
                for (int type = 0; type < TRACKS_COUNT; type++) {
                    if (Track* track = tracks[type])
                        track->resetTrack();
                }
            }
            // Carries the overrun into the next play: length 2 and time 2.1 give 0.1. A frame
            // longer than a whole extra play is capped at the length.
            time = std::min(time - length, length);
        }
        break;
    case LOOP_PING_PONG:
        if (!reverse) {
            if (t >= end) {
                // Mirrors the overrun at the end: length 2 and time 2.3 give 1.7, and never below
                // 0.
                time = std::max(length - (time - length), 0.0f);
                reverse = true;
            }
        } else if (t <= EPSILON) {
            bool finished = false;
            // Counted only on return to the start, so one count covers a run forwards and back.
            if (loopsCount >= 1)
                finished = --loopsCount == 0;
            // The overrun below 0 becomes forward time: -0.2 turns into 0.2.
            time = std::min(-time, length);
            reverse = false;
            if (finished) {
                stopTimeline();
                if (delegate)
                    delegate->timelineFinished(this);
            }
        }
        break;
    default:
        break;
    }
}
