#pragma once
// LevelHint: the recorded solution of one level, kept by the game screen by pack and level. While
// a solution is recorded the game screen adds the player's touches at the scene's levelTime and
// the scene adds the candies' positions of every step; a replay hands the touches back to the game
// screen in their frames, forces the positions step by step and stops at each replay event for
// the player to answer a firefly. Main thread only.
#include <map>
#include <vector>

#include "framework/YObject.h"
#include "math/ValueTypes.h"

class LevelHint : public YObject {
public:
    Y_OBJECT_ALLOC(LevelHint)

    // Held-object slot to the position of its physics point: 0 to 6 candies, 7 to 11 bombs, 12 to
    // 16 axes, 17 and up rockets (17 + index).
    using CandyRecord = std::map<int, Vector>;

    struct RecordedTouch {
        int phase; // 0 began, 1 moved, 2 ended, 3 cancelled
        int touchId;
        Vector position;
    };
    struct EventPoint {
        float time;
        Vector position;
    };
    struct ReplayEvent {
        int kind; // 1: a firefly that flies the points; any other: one that stands at the first
        int action;
        std::vector<EventPoint> points;
    };

    // A copy of the record of that step; empty when none was kept.
    CandyRecord candyRecord(int step) const
    {
        auto it = candyRecords.find(step);
        return it == candyRecords.end() ? CandyRecord() : it->second;
    }
    void addCandyRecord(const CandyRecord& record, int step) { candyRecords[step] = record; }
    // After the touches already kept for that time.
    void addTouch(float time, const RecordedTouch& touch) { touches[time].push_back(touch); }

    bool candyRecordEnabled; // the solution keeps the candies' positions of every step
    std::map<float, std::vector<RecordedTouch>> touches;
    std::map<float, ReplayEvent> events; // keyed by the time of a began touch
    std::map<int, CandyRecord> candyRecords;
};
