/*
 * Turns the raw touch samples of a recorded solution into the taps and swipes that a replay stops
 * at. Samples come in through addTouch, grouped by time, and each call marks the events stale;
 * process then splits them by finger, walks each finger's samples in time order and rebuilds
 * replayEvents. The processed flag makes repeated calls cheap, so code that changes touches
 * directly has to reset it too. Candy positions are kept apart, by step, and play no part in
 * building the events.
 */
#include "scene/LevelHint.h"

#include <cmath>

#include "scene/MapCheck.h"

namespace {

constexpr float REACH = static_cast<float>(2 * 2 * MapCheck::MAX_NUMBER);

// A touch that moves less than this is a tap; one that moves this far or more is a swipe.
constexpr float SWIPE_LENGTH = 30;
// Taps this close in time and place are one tap of a double press.
constexpr float TAP_MERGE_SECONDS = 0.5f;
constexpr float TAP_MERGE_DISTANCE = 20;

float distance(const LevelHint::EventPoint& a, const LevelHint::EventPoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

struct Sample {
    float time;
    int kind;
    float x;
    float y;
};

} // namespace

bool LevelHint::withinReach(float coordinate)
{
    // NaN compares false here, so it counts as out of reach just as an infinity does.
    return std::fabs(coordinate) <= REACH;
}

void LevelHint::addTouch(float time, int kind, float x, float y, int touchIndex)
{
    touches[time].push_back(RecordTouch{kind, touchIndex, x, y});
    processed = false;
}

void LevelHint::addCandyRecord(const CandyRecord& record, int step)
{
    candyRecords[step] = record;
}

LevelHint::CandyRecord LevelHint::candyRecord(int step)
{
    return candyRecords[step];
}

void LevelHint::clearTouches()
{
    touches.clear();
    replayEvents.clear();
    processed = false;
}

void LevelHint::process()
{
    if (processed)
        return;
    processed = true;
    // emplace below leaves an existing key alone, so events of an earlier build would win over the
    // new ones.
    replayEvents.clear();

    std::map<int, std::vector<Sample>> lists;
    for (const auto& group : touches)
        for (const RecordTouch& t : group.second) {
            // Kind 4 is skipped by design; unknown kinds and fingers the scene does not follow would
            // only make fireflies nobody can answer.
            if (t.kind < BEGAN || t.kind > CANCELLED || t.touchIndex < 0 || t.touchIndex > MAX_TOUCH_INDEX)
                continue;
            lists[t.touchIndex].push_back(Sample{group.first, t.kind, t.x, t.y});
        }

    for (const auto& list : lists) {
        ReplayEvent event;
        for (size_t i = 0; i < list.second.size(); ++i) {
            const Sample& s = list.second[i];
            const EventPoint point{s.time, s.x, s.y};
            if (s.kind == BEGAN) {
                event = ReplayEvent();
                event.path.push_back(point);
                continue;
            }
            if (i > 0) {
                // The length is the distance travelled, not the gap between the ends: 20 points
                // out and 20 back make 40, a swipe, though the finger lifts where it began.
                const Sample& prev = list.second[i - 1];
                event.length += distance(EventPoint{prev.time, prev.x, prev.y}, point);
            }
            event.path.push_back(point);
            if (s.kind == MOVED)
                continue;

            if (event.length >= SWIPE_LENGTH) {
                event.type = EVENT_SWIPE;
                replayEvents.emplace(event.path.front().time, event);
                continue;
            }
            event.type = EVENT_TAP;
            if (!replayEvents.empty()) {
                ReplayEvent& last = replayEvents.rbegin()->second;
                const EventPoint& first = event.path.front();
                if (last.type == EVENT_TAP && !last.path.empty() &&
                    first.time - last.path.back().time < TAP_MERGE_SECONDS &&
                    distance(last.path.back(), first) < TAP_MERGE_DISTANCE) {
                    // A tap that ended at 1.0 s and one that begins at 1.3 s within 20 points are
                    // joined; the pair stays keyed by the first tap's start.
                    last.path.insert(last.path.end(), event.path.begin(), event.path.end());
                    continue;
                }
            }
            if (s.kind == CANCELLED)
                event.touchIndex = list.first;
            replayEvents.emplace(event.path.front().time, event);
        }
    }
}
