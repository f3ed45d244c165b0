/*
 * Gathers timeline actions that happen at the same instant into one action key frame. A positive
 * time closes the open group and starts another; the last group is written only when the caller
 * calls flush, as the destructor just releases the list.
 */
#include "graphics/factory/ActionGroup.h"

#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"

ActionGroup::ActionGroup()
    : pending_(YArray<Action>::alloc()->initWithCapacityandOverReallocValue(10, 10)), groupTime_(0)
{
}

ActionGroup::~ActionGroup()
{
    pending_->release();
}

void ActionGroup::add(Timeline* timeline, float time, Action* action)
{
    // Times 0.5, 0, 0.2 give a key frame at 0.5 with two actions, then a group at 0.2 that waits
    // for flush.
    const bool opens = pending_->count() == 0 || time > 0;
    if (pending_->count() > 0 && time > 0)
        flush(timeline);
    // A negative or unreadable time joins the instant before, like 0.
    if (opens)
        groupTime_ = time > 0 ? time : 0;
    pending_->addObject(action);
}

void ActionGroup::flush(Timeline* timeline)
{
    const int n = pending_->count();
    if (n == 0)
        return;
    // Each key frame gets its own list; the track keeps it.
    YArray<Action>* list = YArray<Action>::alloc()->initWithCapacityandOverReallocValue(n > 10 ? n : 10, 10);
    for (int i = 0; i < n; i++)
        list->addObject(pending_->objectAtIndex(i));
    KeyFrame kf = blankKeyFrame(groupTime_, TRACK_ACTION, TRANSITION_LINEAR);
    kf.value.actions = list;
    timeline->addKeyFrame(kf);
    list->release();
    pending_->removeAllObjects();
    groupTime_ = 0;
}
