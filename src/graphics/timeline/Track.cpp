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

constexpr double TRACK_EPSILON = 1e-6;
// More key frames than any track needs; an index beyond it comes from a damaged file.
constexpr int MAX_KEY_FRAMES = 1 << 20;
// maxKeyFrames is only a first capacity; element files may ask for anything.
constexpr int MAX_RESERVED = 4;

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
    return track->active && double(track->keyFrameTimeLeft) <= TRACK_EPSILON;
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
        // The first capacity waits for the first key frame: a copy reserves its exact count first.
        // Most tracks hold a few key frames, so the first capacity stays small.
        if (keyFrames.capacity() == 0)
            keyFrames.reserve(size_t(std::clamp(maxKeyFrames, 0, MAX_RESERVED)));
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

namespace {

// The element fields a value track animates, in the order of its key frames' components.
struct Fields {
    float* f[4];
    int n;
};

Fields elementFields(BaseElement* e, TrackType type)
{
    if (e) {
        switch (type) {
        case TRACK_POSITION:
            return Fields{{&e->x, &e->y}, 2};
        case TRACK_SCALE:
            return Fields{{&e->scaleX, &e->scaleY}, 2};
        case TRACK_ROTATION:
            return Fields{{&e->rotation}, 1};
        case TRACK_COLOR:
            return Fields{{&e->color.r, &e->color.g, &e->color.b, &e->color.a}, 4};
        case TRACK_SKEW:
            return Fields{{&e->skewX, &e->skewY}, 2};
        default:
            break;
        }
    }
    return Fields{{}, 0};
}

// Component i of a key frame value of an element track.
float& component(KeyFrameValue& v, TrackType type, int i)
{
    if (type == TRACK_ROTATION)
        return v.rotation;
    if (type == TRACK_COLOR)
        return i == 0 ? v.color.r : i == 1 ? v.color.g : i == 2 ? v.color.b : v.color.a;
    return i == 0 ? v.pos.x : v.pos.y;
}

} // namespace

void Track::setElementFromKeyFrame(KeyFrame* kf)
{
    KeyFrameValue& v = kf->value;
    switch (type) {
    case TRACK_FLOAT_VALUES:
        if (!relative) {
            for (int i = 0; i < 2; i++) {
                startKeyFrame.value.floats.targets[i] = v.floats.targets[i];
                if (v.floats.targets[i])
                    *v.floats.targets[i] = v.floats.values[i];
            }
        }
        return;
    case TRACK_ACTION:
        sendActions(v.actions);
        return;
    case TRACK_CALLBACK:
        startKeyFrame.value = v;
        return;
    case TRACK_SKEW:
        // A relative skew key frame changes nothing when applied; its step still runs.
        if (relative)
            return;
        break;
    default:
        break;
    }
    const Fields f = elementFields(elementOf(this), type);
    for (int i = 0; i < f.n; i++) {
        const float value = component(v, type, i);
        *f.f[i] = relative ? component(startKeyFrame.value, type, i) + value : value;
    }
}

void Track::setKeyFrameFromElement(KeyFrame* kf)
{
    KeyFrameValue& v = kf->value;
    if (type == TRACK_FLOAT_VALUES) {
        for (int i = 0; i < 2; i++) {
            if (v.floats.targets[i])
                v.floats.values[i] = *v.floats.targets[i];
        }
        return;
    }
    const Fields f = elementFields(elementOf(this), type);
    for (int i = 0; i < f.n; i++)
        component(v, type, i) = *f.f[i];
}

void Track::setKeyFrameDeltaWithKeyFrame(KeyFrame* kf)
{
    KeyFrameValue& t = kf->value;
    if (type == TRACK_FLOAT_VALUES) {
        for (int i = 0; i < 2; i++) {
            delta.floats.targets[i] = t.floats.targets[i];
            delta.floats.values[i] = t.floats.targets[i] ? t.floats.values[i] - *t.floats.targets[i] : 0.0f;
        }
        return;
    }
    if (type == TRACK_CALLBACK) {
        // The step's target in full: its value callback and its value.
        delta = t;
        return;
    }
    const Fields f = elementFields(elementOf(this), type);
    for (int i = 0; i < f.n; i++)
        component(delta, type, i) = component(t, type, i) - *f.f[i];
}

void Track::applyProgress(float q)
{
    KeyFrameValue& s = startKeyFrame.value;
    if (type == TRACK_FLOAT_VALUES) {
        for (int i = 0; i < 2; i++) {
            if (delta.floats.targets[i])
                *delta.floats.targets[i] = s.floats.values[i] + q * delta.floats.values[i];
        }
        return;
    }
    if (type == TRACK_CALLBACK) {
        if (delta.callback.onValue)
            (*delta.callback.onValue)(s.callback.value + q * delta.callback.value);
        return;
    }
    // Written out per kind: this runs for every animated track each frame.
    BaseElement* e = elementOf(this);
    if (!e)
        return;
    const KeyFrameValue& d = delta;
    switch (type) {
    case TRACK_POSITION:
        e->x = s.pos.x + q * d.pos.x;
        e->y = s.pos.y + q * d.pos.y;
        break;
    case TRACK_SCALE:
        e->scaleX = s.pos.x + q * d.pos.x;
        e->scaleY = s.pos.y + q * d.pos.y;
        break;
    case TRACK_ROTATION:
        e->rotation = s.rotation + q * d.rotation;
        break;
    case TRACK_COLOR:
        e->color.r = s.color.r + q * d.color.r;
        e->color.g = s.color.g + q * d.color.g;
        e->color.b = s.color.b + q * d.color.b;
        e->color.a = s.color.a + q * d.color.a;
        break;
    case TRACK_SKEW:
        e->skewX = s.pos.x + q * d.pos.x;
        e->skewY = s.pos.y + q * d.pos.y;
        break;
    default:
        break;
    }
}

namespace {

// Starts a step of the track's own kind: action tracks send the key frame's actions and time the
// step; value tracks take start values and the change toward the target.
void startStep(Track* track, bool actions, const KeyFrame& from, const KeyFrame& to, float time)
{
    KeyFrame a = from;
    KeyFrame b = to;
    if (actions)
        track->initActionKeyFrameandTime(&a, time);
    else
        track->initKeyFrameStepFromTowithTime(&a, &b, time);
}

// A track whose span the timeline's time has entered: forwards from key frame 0, backwards from
// the last. A lone key frame is applied and the track stays inactive.
void activate(Track* track, bool actions, float t, bool reverse)
{
    const int count = track->keyFramesCount;
    const KeyFrame first = track->keyFrames[0];
    if (count == 1) {
        track->overshoot = 0;
        startStep(track, actions, first, first, 0);
        return;
    }
    track->active = true;
    if (!reverse) {
        track->overshoot = t - track->startTime;
        track->nextKeyFrame = 1;
        startStep(track, actions, first, track->keyFrames[1], track->keyFrames[1].time);
    } else {
        const KeyFrame last = track->keyFrames[size_t(count - 1)];
        track->overshoot = track->endTime - t;
        track->nextKeyFrame = count - 2;
        startStep(track, actions, last, track->keyFrames[size_t(count - 2)], last.time);
    }
}

// After an arrival: keeps the overrun, then ends the track at its first or last key frame or
// prepares the next step. True when the overrun (or a step with no time in it) must be played
// into that step now, with dt set to it.
bool advance(Track* track, bool actions, float& dt)
{
    track->overshoot = -track->keyFrameTimeLeft;
    // Delegates and callbacks may have moved the track; whatever they left is what goes on.
    const int n = track->nextKeyFrame;
    if (!validIndex(track, n)) {
        track->active = false;
        return false;
    }
    if (n == track->keyFramesCount - 1 || n == 0) {
        KeyFrame end = track->keyFrames[size_t(n)];
        track->setElementFromKeyFrame(&end);
        track->active = false;
        return false;
    }
    const bool forwards = !track->timeline->reverse;
    const int next = forwards ? n + 1 : n - 1;
    const float time = track->keyFrames[size_t(forwards ? next : n)].time;
    track->nextKeyFrame = next;
    if (actions)
        track->prepareActionStep(track->keyFrames[size_t(n)], time);
    else
        track->prepareStep(track->keyFrames[size_t(n)], track->keyFrames[size_t(next)], time);
    if (!(track->overshoot > 0) && !emptyRunningStep(track))
        return false;
    dt = track->overshoot > 0 ? track->overshoot : 0.0f;
    return true;
}

// One frame of a track. Steps that end in it hand their overrun to the next step; the loop does
// that without recursing, so a long run of short key frames costs no stack.
void run(Track* track, bool actions, float dt)
{
    Timeline* tl = track->timeline;
    if (!tl || track->keyFramesCount == 0)
        return;
    if (!track->active) {
        const float t = tl->time;
        const bool starts = !actions ? (track->startTime <= t && t <= track->endTime)
                            : !tl->reverse ? (t >= track->startTime && t - dt <= track->endTime)
                                           : (t + dt >= track->startTime && t <= track->endTime);
        if (starts)
            activate(track, actions, t, tl->reverse);
        return;
    }

    bool replayed = false;
    for (;;) {
        const int reached = track->nextKeyFrame;
        if (!validIndex(track, reached)) {
            track->active = false;
            break;
        }
        track->keyFrameTimeLeft -= dt;
        if (!actions) {
            track->keyFrameElapsed += dt;
            float elapsed = track->keyFrameElapsed;
            float left = track->keyFrameTimeLeft;
            const float step = tl->frameStep;
            if (step > 0) {
                elapsed = step * std::floor(track->keyFrameElapsed / step);
                left = track->keyFrameTimeLeft + (track->keyFrameElapsed - elapsed);
            }
            track->applyProgress(
                calculatePercentTime(elapsed, left, track->keyFrames[size_t(reached)].transitionType));
        }
        if (double(track->keyFrameTimeLeft) > TRACK_EPSILON)
            break;

        if (tl->delegate)
            tl->delegate->timelinereachedKeyFramewithIndex(tl, &track->keyFrames[size_t(reached)], reached);
        if (track->type == TRACK_CALLBACK) {
            KeyFrameCallbacks& cb = track->keyFrames[size_t(reached)].value.callback;
            const uint64_t arrivals = ++cb.arrivals;
            if (ValueCallback* onReached = cb.onReached)
                (*onReached)(float(arrivals));
        }
        if (!advance(track, actions, dt))
            break;
        replayed = true;
        // Actions sent on the way may have stopped or restarted this track.
        if (!track->active) {
            run(track, actions, dt);
            break;
        }
    }
    if (replayed)
        track->overshoot = 0;
}

} // namespace

void updateTrack(Track* track, float dt)
{
    run(track, false, dt);
}

void updateActionTrack(Track* track, float dt)
{
    run(track, true, dt);
}
