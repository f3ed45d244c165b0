#pragma once
// One key frame of a track: how long the step into it lasts, the curve of that step and the values
// it reaches. A plain record, copied when stored; the track that stores it decides what its value
// area means.
#include <cstdint>
#include <cstring>
#include <functional>

#include "math/ValueTypes.h"

class Action;
template <class T> class YArray;

// One track of each kind at most.
enum TrackType : uint8_t {
    TRACK_POSITION = 0,     // x, y
    TRACK_SCALE = 1,        // scaleX, scaleY
    TRACK_ROTATION = 2,     // rotation
    TRACK_COLOR = 3,        // color
    TRACK_SKEW = 4,         // skewX, skewY
    TRACK_FLOAT_VALUES = 5, // up to two floats anywhere, through pointers
    TRACK_ACTION = 6,       // sends actions when key frames are reached
    TRACK_CALLBACK = 7,     // calls a value callback with the interpolated value
};
constexpr int TRACKS_COUNT = 8;

// The curve of the step that ends at a key frame.
enum : uint8_t {
    TRANSITION_LINEAR = 0,
    TRANSITION_IMMEDIATE = 1,
    TRANSITION_EASE_IN = 2,
    TRANSITION_EASE_OUT = 3,
    TRANSITION_EASE_IN_OUT = 4,
    TRANSITION_EASE_OUT_IN = 5,
    TRANSITION_DELAYED = 6, // the value holds until the step ends
};

using ValueCallback = std::function<void(float)>;

struct FloatTargets {
    float* targets[2]; // null targets are skipped
    float values[2];
};

// A callback track takes ownership of the two callbacks of every key frame it is given; null
// stands for "nothing to call".
struct KeyFrameCallbacks {
    ValueCallback* onValue;   // called during the step toward this key frame
    ValueCallback* onReached; // called with the number of arrivals when the key frame is reached
    float value;
    uint64_t arrivals;
};

union KeyFrameValue {
    Vector pos; // position, scale and skew
    float rotation; // degrees
    RGBAColor color;
    FloatTargets floats;
    YArray<Action>* actions;
    KeyFrameCallbacks callback;
};

struct KeyFrame {
    // Duration of the step from the previous key frame of the track; for the first one, the
    // delay from the timeline's start.
    float time;
    TrackType trackType;
    uint8_t transitionType;
    KeyFrameValue value;
};

// A key frame with every byte of its value area cleared.
inline KeyFrame blankKeyFrame(float time, TrackType type, uint8_t transition)
{
    KeyFrame kf;
    std::memset(&kf, 0, sizeof kf);
    kf.time = time;
    kf.trackType = type;
    kf.transitionType = transition;
    return kf;
}

// Position, scale and skew key frames hold a pair.
inline KeyFrame makePairKeyFrame(TrackType type, float time, uint8_t transition, Vector pair)
{
    KeyFrame kf = blankKeyFrame(time, type, transition);
    kf.value.pos = pair;
    return kf;
}

inline KeyFrame makePositionKeyFrame(float time, uint8_t transition, Vector pos)
{
    return makePairKeyFrame(TRACK_POSITION, time, transition, pos);
}

inline KeyFrame makeScaleKeyFrame(float time, uint8_t transition, Vector scale)
{
    return makePairKeyFrame(TRACK_SCALE, time, transition, scale);
}

inline KeyFrame makeRotationKeyFrame(float time, uint8_t transition, float degrees)
{
    KeyFrame kf = blankKeyFrame(time, TRACK_ROTATION, transition);
    kf.value.rotation = degrees;
    return kf;
}

inline KeyFrame makeColorKeyFrame(float time, uint8_t transition, RGBAColor color)
{
    KeyFrame kf = blankKeyFrame(time, TRACK_COLOR, transition);
    kf.value.color = color;
    return kf;
}

inline KeyFrame makeSkewKeyFrame(float time, uint8_t transition, Vector skew)
{
    return makePairKeyFrame(TRACK_SKEW, time, transition, skew);
}

inline KeyFrame makeFloatValuesKeyFrame(float time, uint8_t transition, float* a, float valueA, float* b, float valueB)
{
    KeyFrame kf = blankKeyFrame(time, TRACK_FLOAT_VALUES, transition);
    kf.value.floats = FloatTargets{{a, b}, {valueA, valueB}};
    return kf;
}

// Empty functions give null callbacks. The callbacks are allocated here and belong to the track
// the key frame is given to.
inline KeyFrame makeCallbackKeyFrame(float time, uint8_t transition, float value, ValueCallback onValue,
                                     ValueCallback onReached)
{
    KeyFrame kf = blankKeyFrame(time, TRACK_CALLBACK, transition);
    kf.value.callback.onValue = onValue ? new ValueCallback(std::move(onValue)) : nullptr;
    kf.value.callback.onReached = onReached ? new ValueCallback(std::move(onReached)) : nullptr;
    kf.value.callback.value = value;
    return kf;
}
