#pragma once
// LevelHint: the recorded solution of one level, kept by the game screen by pack and level. While
// a solution is recorded the game screen adds the player's touches at the scene's levelTime and
// the scene adds the candies' positions of every step; a replay hands the touches back to the game
// screen in their frames, forces the positions step by step and stops at each replay event for
// the player to answer a firefly. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "math/ValueTypes.h"

class LevelHint {
public:
    enum TouchKind { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3, SKIPPED = 4 };
    enum EventType { EVENT_NONE = 0, EVENT_SWIPE = 1, EVENT_TAP = 2 };
    // The fingers the scene follows; a sample of any other slot is kept but never replayed.
    static constexpr int MAX_TOUCH_INDEX = 4;

    // Whether a recorded coordinate lies within the level's reach: a map places nothing beyond
    // its numbers' bound, doubled into scene points, and what leaves the level is lost long before
    // it is as far again. A point beyond it (or not a number) only comes from a damaged file.
    static bool withinReach(float coordinate);

    struct RecordTouch {
        int32_t kind;
        int32_t touchIndex;
        float x;
        float y;
    };
    // Held-object slot to the position of its physics point: 0 to 6 candies, 7 to 16 weights (each
    // weight's pointIndex), 17 and up what flies a load (17 + index).
    using CandyRecord = std::map<int, Vector>;
    struct EventPoint {
        float time;
        float x;
        float y;
    };
    struct ReplayEvent {
        int32_t type = EVENT_NONE;
        int32_t touchIndex = 0; // a cancelled tap's finger; 0 otherwise
        float length = 0;
        std::vector<EventPoint> path;
    };

    void addTouch(float time, int kind, float x, float y, int touchIndex);
    void addCandyRecord(const CandyRecord& record, int step);
    // A copy of the step's record; a step without one gets an empty one kept.
    CandyRecord candyRecord(int step);
    // Empties the touches for a new recording; the positions stay, overwritten step by step.
    void clearTouches();
    // Builds replayEvents from the touches, once per change of the touches.
    void process();

    bool hasCandyRecords = false;
    std::map<int, CandyRecord> candyRecords;
    uint32_t version = 2;
    std::map<float, std::vector<RecordTouch>> touches;
    std::map<float, ReplayEvent> replayEvents; // keyed by the time of the event's first point
    bool processed = false;
};
