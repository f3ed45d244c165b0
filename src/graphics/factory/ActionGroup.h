#pragma once
// Groups the action key frames of one track as element descriptions write them (one action each,
// a time of 0 meaning "at the same instant as the one before") into key frames holding a list of
// actions each.
//
// A group is timed by the key frame that opened it (its own time from the previous group) and the
// group still open when the track ends is added as well, so no action is lost.
#include "framework/YArray.h"

class Action;
class Timeline;

class ActionGroup {
public:
    ActionGroup();
    ~ActionGroup();
    ActionGroup(const ActionGroup&) = delete;
    ActionGroup& operator=(const ActionGroup&) = delete;

    // One action key frame of `time` seconds after the previous one of the track.
    void add(Timeline* timeline, float time, Action* action);
    // Adds the open group to the timeline; call at the end of every track.
    void flush(Timeline* timeline);

private:
    YArray<Action>* pending_;
    float groupTime_;
};
