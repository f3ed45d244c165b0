#pragma once
// FireflyTouchableHint: a hint target with its firefly. Over a tap target the firefly hovers and
// taps; over a swipe target it flies the recorded swipe again and again, reporting each segment
// of its flight to its delegate (the scene draws it as a cut trail), with a burst of glow at each
// new flight, and a pulsing ring marks where the finger is awaited. The firefly's art comes from
// the bundle; without it the target still judges touches.
// Main thread only.
#include <vector>

#include "graphics/timeline/TimelineDelegate.h"
#include "scene/TouchableHint.h"

class FlashAnimation;
class HintParticles;

class FireflyTouchableHintDelegate {
public:
    virtual ~FireflyTouchableHintDelegate() = default;
    // One segment of a flying firefly's flight, in the scene's coordinates.
    virtual void onFlyTail(Vector from, Vector to, int touchIndex) = 0;
};

class FireflyTouchableHint : public TouchableHint, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(FireflyTouchableHint)

    static constexpr int RES_FIREFLY = 64;
    // The timeline id of the flight on the firefly; the art's own scenes take 0 to 5.
    static constexpr int FLIGHT_TIMELINE = 6;

    FireflyTouchableHint* initWith(float radius, Vector position, float angle, int action) override;
    FireflyTouchableHint* initWith(const std::vector<LevelHint::EventPoint>& path, int touchIndex) override;
    void timelinereachedKeyFramewithIndex(Timeline* timeline, KeyFrame* keyFrame, int index) override;
    void timelineFinished(Timeline* timeline) override;
    void setDelegate(FireflyTouchableHintDelegate* newDelegate) { delegate = newDelegate; }
    // Off for a run that never draws (a solution check): fireflies made from then on fly as bare
    // stand-ins, which judge touches and report their flight as the art does.
    static void setArtShown(bool shown);
    static bool isArtShown();

    // The element the flight timeline moves: the firefly's art, or a bare stand-in without it.
    BaseElement* firefly;          // child
    HintParticles* particles;      // child
    FireflyTouchableHintDelegate* delegate; // weak

private:
    void addMarker();
    void addFirefly();
    void playFlight();
    void addParticles();
};
