// Tracks: storing key frames, applying them to the element, and the per-frame step of value and
// action tracks.
#include "graphics/timeline/Track.h"

#include <algorithm>
#include <cmath>

#include "graphics/element/BaseElement.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/timeline/Transition.h"

namespace {

constexpr double EPSILON = 1e-6;
// More key frames than any track needs; an index beyond it comes from a damaged file.
constexpr int MAX_KEY_FRAMES = 1 << 20;
// maxKeyFrames is only a first capacity; element files may ask for anything.
constexpr int MAX_RESERVED = 64;

BaseElement* elementOf(const Track* track)
{
    return track->timeline ? track->timeline->element : nullptr;
}

// Actions may change the list or release an action while it runs: both are held meanwhile.
void sendActions(YArray<Action>* list)
{
    if (!list)
        return;
    list->retain();
    for (int i = 0; i < list->count(); i++) {
        Action* action = list->objectAtIndex(i);
        if (!action || !action->target)
            continue;
        action->retain();
        action->target->handleAction(action->data);
        action->release();
    }
    list->release();
}

bool validIndex(const Track* track, int index)
{
    return index >= 0 && index < track->keyFramesCount;
}

// A running step with no time in it (key frames at the same instant) ends in the update that
// reaches it, not one update later: otherwise the last key frames of a timeline whose time lands
// exactly on its end would never be reached.
bool emptyRunningStep(const Track* track)
{
    return track->active && double(track->keyFrameTimeLeft) <= EPSILON;
}

} // namespace

Track* Track::initWithTimelineTypeandMaxKeyFrames(Timeline* owner, TrackType t, int n)
{
    type = t;
    active = false;
    relative = false;
    startTime = endTime = 0;
    keyFramesCount = 0;
    keyFrames.clear();
    keyFrames.reserve(size_t(std::clamp(n, 0, MAX_RESERVED)));
    timeline = owner;
    nextKeyFrame = -1;
    maxKeyFrames = n;
    keyFrameTimeLeft = keyFrameElapsed = 0;
    std::memset(&delta, 0, sizeof delta);
    startKeyFrame = blankKeyFrame(0, t, TRANSITION_LINEAR);
    overshoot = 0;
    releaseAndClear(actionSets);
    if (t == TRACK_ACTION)
        actionSets = YArray<YArray<Action>>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    return this;
}

void Track::dealloc()
{
    for (ValueCallback* callback : ownedCallbacks_)
        delete callback;
    ownedCallbacks_.clear();
    keyFrames.clear();
    keyFrames.shrink_to_fit();
    releaseAndClear(actionSets);
    YObject::dealloc();
}

void Track::adoptCallback(ValueCallback* callback)
{
    if (callback && std::find(ownedCallbacks_.begin(), ownedCallbacks_.end(), callback) == ownedCallbacks_.end())
        ownedCallbacks_.push_back(callback);
}

void Track::addKeyFrame(KeyFrame keyFrame)
{
    setKeyFrameAt(keyFrame, keyFramesCount);
}

void Track::setKeyFrameAt(KeyFrame keyFrame, int index)
{
    // The callbacks belong to the track from now on, even when the key frame is refused. An
    // overwritten key frame's callbacks stay alive with the track: a step may still hold them.
    if (type == TRACK_CALLBACK) {
        adoptCallback(keyFrame.value.callback.onValue);
        adoptCallback(keyFrame.value.callback.onReached);
    }
    if (index < 0 || index >= MAX_KEY_FRAMES)
        return;
    keyFrame.trackType = type;
    if (index >= keyFramesCount) {
        keyFrames.resize(size_t(index) + 1, blankKeyFrame(0, type, TRANSITION_LINEAR));
        keyFramesCount = index + 1;
    }
    keyFrames[size_t(index)] = keyFrame;
    if (type == TRACK_ACTION && keyFrame.value.actions)
        actionSets->addObject(keyFrame.value.actions);
}

KeyFrame* Track::getKeyFrame(int index)
{
    return validIndex(this, index) ? &keyFrames[size_t(index)] : nullptr;
}

float Track::getFrameTime(int index)
{
    float sum = 0;
    const int last = std::min(index, keyFramesCount - 1);
    for (int i = 0; i <= last; i++)
        sum += keyFrames[size_t(i)].time;
    return sum;
}

void Track::resetTrack()
{
    if (keyFramesCount == 0)
        return;
    startTime = getFrameTime(0);
    endTime = getFrameTime(keyFramesCount - 1);
    KeyFrame first = keyFrames[0];
    setElementFromKeyFrame(&first);
    // Copies: the actions sent on the way may add key frames and move the array.
    if (keyFramesCount >= 2) {
        KeyFrame second = keyFrames[1];
        initKeyFrameStepFromTowithTime(&first, &second, second.time);
    } else {
        initKeyFrameStepFromTowithTime(&first, &first, 0);
    }
}

void Track::prepareStep(const KeyFrame& from, const KeyFrame& to, float time)
{
    KeyFrame start = from;
    KeyFrame target = to;
    keyFrameTimeLeft = time;
    keyFrameElapsed = 0;
    setElementFromKeyFrame(&start);
    setKeyFrameFromElement(&startKeyFrame);
    setKeyFrameDeltaWithKeyFrame(&target);
}

void Track::initKeyFrameStepFromTowithTime(KeyFrame* from, KeyFrame* to, float time)
{
    prepareStep(*from, *to, time);
    // Time the last step or the activation overran goes into the new step at once.
    if (overshoot > 0 || emptyRunningStep(this)) {
        updateTrack(this, overshoot > 0 ? overshoot : 0.0f);
        overshoot = 0;
    }
}

void Track::prepareActionStep(const KeyFrame& keyFrame, float time)
{
    KeyFrame sent = keyFrame;
    keyFrameTimeLeft = time;
    setElementFromKeyFrame(&sent);
}

void Track::initActionKeyFrameandTime(KeyFrame* keyFrame, float time)
{
    prepareActionStep(*keyFrame, time);
    if (overshoot > 0 || emptyRunningStep(this)) {
        updateActionTrack(this, overshoot > 0 ? overshoot : 0.0f);
        overshoot = 0;
    }
}

void Track::setElementFromKeyFrame(KeyFrame* kf)
{
    BaseElement* e = elementOf(this);
    const KeyFrameValue& v = kf->value;
    const KeyFrameValue& s = startKeyFrame.value;
    switch (type) {
    case TRACK_POSITION:
        if (e) {
            e->x = relative ? s.pos.x + v.pos.x : v.pos.x;
            e->y = relative ? s.pos.y + v.pos.y : v.pos.y;
        }
        break;
    case TRACK_SCALE:
        if (e) {
            e->scaleX = relative ? s.pos.x + v.pos.x : v.pos.x;
            e->scaleY = relative ? s.pos.y + v.pos.y : v.pos.y;
        }
        break;
    case TRACK_ROTATION:
        if (e)
            e->rotation = relative ? s.rotation + v.rotation : v.rotation;
        break;
    case TRACK_COLOR:
        if (e) {
            e->color = relative ? RGBAColor{s.color.r + v.color.r, s.color.g + v.color.g, s.color.b + v.color.b,
                                            s.color.a + v.color.a}
                                : v.color;
        }
        break;
    case TRACK_SKEW:
        // A relative skew key frame changes nothing when applied; its step still runs.
        if (e && !relative) {
            e->skewX = v.pos.x;
            e->skewY = v.pos.y;
        }
        break;
    case TRACK_FLOAT_VALUES:
        if (!relative) {
            for (int i = 0; i < 2; i++) {
                startKeyFrame.value.floats.targets[i] = v.floats.targets[i];
                if (v.floats.targets[i])
                    *v.floats.targets[i] = v.floats.values[i];
            }
        }
        break;
    case TRACK_ACTION:
        sendActions(v.actions);
        break;
    case TRACK_CALLBACK:
        startKeyFrame.value = v;
        break;
    }
}

void Track::setKeyFrameFromElement(KeyFrame* kf)
{
    BaseElement* e = elementOf(this);
    KeyFrameValue& v = kf->value;
    switch (type) {
    case TRACK_POSITION:
        if (e)
            v.pos = Vector{e->x, e->y};
        break;
    case TRACK_SCALE:
        if (e)
            v.pos = Vector{e->scaleX, e->scaleY};
        break;
    case TRACK_ROTATION:
        if (e)
            v.rotation = e->rotation;
        break;
    case TRACK_COLOR:
        if (e)
            v.color = e->color;
        break;
    case TRACK_SKEW:
        if (e)
            v.pos = Vector{e->skewX, e->skewY};
        break;
    case TRACK_FLOAT_VALUES:
        for (int i = 0; i < 2; i++) {
            if (v.floats.targets[i])
                v.floats.values[i] = *v.floats.targets[i];
        }
        break;
    default:
        break;
    }
}

void Track::setKeyFrameDeltaWithKeyFrame(KeyFrame* kf)
{
    BaseElement* e = elementOf(this);
    const KeyFrameValue& t = kf->value;
    switch (type) {
    case TRACK_POSITION:
        if (e)
            delta.pos = Vector{t.pos.x - e->x, t.pos.y - e->y};
        break;
    case TRACK_SCALE:
        if (e)
            delta.pos = Vector{t.pos.x - e->scaleX, t.pos.y - e->scaleY};
        break;
    case TRACK_ROTATION:
        if (e)
            delta.rotation = t.rotation - e->rotation;
        break;
    case TRACK_COLOR:
        if (e) {
            delta.color = RGBAColor{t.color.r - e->color.r, t.color.g - e->color.g, t.color.b - e->color.b,
                                    t.color.a - e->color.a};
        }
        break;
    case TRACK_SKEW:
        if (e)
            delta.pos = Vector{t.pos.x - e->skewX, t.pos.y - e->skewY};
        break;
    case TRACK_FLOAT_VALUES:
        for (int i = 0; i < 2; i++) {
            delta.floats.targets[i] = t.floats.targets[i];
            delta.floats.values[i] = t.floats.targets[i] ? t.floats.values[i] - *t.floats.targets[i] : 0.0f;
        }
        break;
    case TRACK_CALLBACK:
        // The step's target in full: its value callback and its value.
        delta = t;
        break;
    default:
        break;
    }
}

void Track::applyProgress(float q)
{
    BaseElement* e = elementOf(this);
    const KeyFrameValue& s = startKeyFrame.value;
    const KeyFrameValue& d = delta;
    switch (type) {
    case TRACK_POSITION:
        if (e) {
            e->x = s.pos.x + q * d.pos.x;
            e->y = s.pos.y + q * d.pos.y;
        }
        break;
    case TRACK_SCALE:
        if (e) {
            e->scaleX = s.pos.x + q * d.pos.x;
            e->scaleY = s.pos.y + q * d.pos.y;
        }
        break;
    case TRACK_ROTATION:
        if (e)
            e->rotation = s.rotation + q * d.rotation;
        break;
    case TRACK_COLOR:
        if (e) {
            e->color = RGBAColor{s.color.r + q * d.color.r, s.color.g + q * d.color.g, s.color.b + q * d.color.b,
                                 s.color.a + q * d.color.a};
        }
        break;
    case TRACK_SKEW:
        if (e) {
            e->skewX = s.pos.x + q * d.pos.x;
            e->skewY = s.pos.y + q * d.pos.y;
        }
        break;
    case TRACK_FLOAT_VALUES:
        for (int i = 0; i < 2; i++) {
            if (d.floats.targets[i])
                *d.floats.targets[i] = s.floats.values[i] + q * d.floats.values[i];
        }
        break;
    case TRACK_CALLBACK:
        if (d.callback.onValue)
            (*d.callback.onValue)(s.callback.value + q * d.callback.value);
        break;
    default:
        break;
    }
}

// A track with nothing running starts when the timeline's time enters its span. Steps that end in
// this frame hand their overrun to the next step; the loops below do that without recursing, so
// a long run of short key frames costs no stack.
void updateTrack(Track* track, float dt)
{
    Timeline* tl = track->timeline;
    if (!tl || track->keyFramesCount == 0)
        return;
    if (!track->active) {
        const float t = tl->time;
        if (!(track->startTime <= t && t <= track->endTime))
            return;
        const int count = track->keyFramesCount;
        KeyFrame first = track->keyFrames[0];
        if (count == 1) {
            // Applies the key frame; the track stays inactive.
            track->overshoot = 0;
            track->initKeyFrameStepFromTowithTime(&first, &first, 0);
            return;
        }
        track->active = true;
        if (!tl->reverse) {
            track->overshoot = t - track->startTime;
            track->nextKeyFrame = 1;
            KeyFrame second = track->keyFrames[1];
            track->initKeyFrameStepFromTowithTime(&first, &second, second.time);
        } else {
            track->overshoot = track->endTime - t;
            track->nextKeyFrame = count - 2;
            KeyFrame last = track->keyFrames[size_t(count - 1)];
            KeyFrame before = track->keyFrames[size_t(count - 2)];
            track->initKeyFrameStepFromTowithTime(&last, &before, last.time);
        }
        return;
    }

    bool replayed = false;
    for (;;) {
        if (!validIndex(track, track->nextKeyFrame)) {
            track->active = false;
            break;
        }
        track->keyFrameTimeLeft -= dt;
        track->keyFrameElapsed += dt;
        float elapsed = track->keyFrameElapsed;
        float left = track->keyFrameTimeLeft;
        const float step = tl->frameStep;
        if (step > 0) {
            elapsed = step * std::floor(track->keyFrameElapsed / step);
            left = track->keyFrameTimeLeft + (track->keyFrameElapsed - elapsed);
        }
        const int reached = track->nextKeyFrame;
        track->applyProgress(
            calculatePercentTime(elapsed, left, track->keyFrames[size_t(reached)].transitionType));
        if (double(track->keyFrameTimeLeft) > EPSILON)
            break;

        if (tl->delegate)
            tl->delegate->timelinereachedKeyFramewithIndex(tl, &track->keyFrames[size_t(reached)], reached);
        if (track->type == TRACK_CALLBACK && validIndex(track, reached)) {
            KeyFrameCallbacks& cb = track->keyFrames[size_t(reached)].value.callback;
            const uint64_t arrivals = ++cb.arrivals;
            if (ValueCallback* onReached = cb.onReached)
                (*onReached)(float(arrivals));
        }
        track->overshoot = -track->keyFrameTimeLeft;

        // The callbacks above may have moved the track; whatever they left is what goes on.
        const int n = track->nextKeyFrame;
        const int last = track->keyFramesCount - 1;
        if (!validIndex(track, n)) {
            track->active = false;
            break;
        }
        if (n == last || n == 0) {
            KeyFrame end = track->keyFrames[size_t(n)];
            track->setElementFromKeyFrame(&end);
            track->active = false;
            break;
        }
        if (!tl->reverse) {
            track->nextKeyFrame = n + 1;
            track->prepareStep(track->keyFrames[size_t(n)], track->keyFrames[size_t(n + 1)],
                               track->keyFrames[size_t(n + 1)].time);
        } else {
            track->nextKeyFrame = n - 1;
            track->prepareStep(track->keyFrames[size_t(n)], track->keyFrames[size_t(n - 1)],
                               track->keyFrames[size_t(n)].time);
        }
        if (!(track->overshoot > 0) && !emptyRunningStep(track))
            break;
        dt = track->overshoot > 0 ? track->overshoot : 0.0f;
        replayed = true;
        if (!track->active) {
            updateTrack(track, dt);
            break;
        }
    }
    if (replayed)
        track->overshoot = 0;
}

void updateActionTrack(Track* track, float dt)
{
    Timeline* tl = track->timeline;
    if (!tl || track->keyFramesCount == 0)
        return;
    if (!track->active) {
        const float t = tl->time;
        const bool starts = !tl->reverse ? (t >= track->startTime && t - dt <= track->endTime)
                                         : (t + dt >= track->startTime && t <= track->endTime);
        if (!starts)
            return;
        const int count = track->keyFramesCount;
        if (count == 1) {
            // Sent in every update whose time window holds the key frame; stays inactive.
            track->overshoot = 0;
            KeyFrame only = track->keyFrames[0];
            track->initActionKeyFrameandTime(&only, 0);
            return;
        }
        track->active = true;
        if (!tl->reverse) {
            track->overshoot = t - track->startTime;
            track->nextKeyFrame = 1;
            KeyFrame first = track->keyFrames[0];
            track->initActionKeyFrameandTime(&first, track->keyFrames[1].time);
        } else {
            track->overshoot = track->endTime - t;
            track->nextKeyFrame = count - 2;
            KeyFrame last = track->keyFrames[size_t(count - 1)];
            track->initActionKeyFrameandTime(&last, last.time);
        }
        return;
    }

    bool replayed = false;
    for (;;) {
        track->keyFrameTimeLeft -= dt;
        if (double(track->keyFrameTimeLeft) > EPSILON)
            break;
        const int reached = track->nextKeyFrame;
        if (!validIndex(track, reached)) {
            track->active = false;
            break;
        }
        if (tl->delegate)
            tl->delegate->timelinereachedKeyFramewithIndex(tl, &track->keyFrames[size_t(reached)], reached);
        track->overshoot = -track->keyFrameTimeLeft;

        const int n = track->nextKeyFrame;
        const int last = track->keyFramesCount - 1;
        if (!validIndex(track, n)) {
            track->active = false;
            break;
        }
        if (n == last || n == 0) {
            KeyFrame end = track->keyFrames[size_t(n)];
            track->setElementFromKeyFrame(&end);
            track->active = false;
            break;
        }
        if (!tl->reverse) {
            track->nextKeyFrame = n + 1;
            track->prepareActionStep(track->keyFrames[size_t(n)], track->keyFrames[size_t(n + 1)].time);
        } else {
            track->nextKeyFrame = n - 1;
            track->prepareActionStep(track->keyFrames[size_t(n)], track->keyFrames[size_t(n)].time);
        }
        if (!(track->overshoot > 0) && !emptyRunningStep(track))
            break;
        dt = track->overshoot > 0 ? track->overshoot : 0.0f;
        replayed = true;
        // The actions just sent may have stopped or restarted this track.
        if (!track->active) {
            updateActionTrack(track, dt);
            break;
        }
    }
    if (replayed)
        track->overshoot = 0;
}
