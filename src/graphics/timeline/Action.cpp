/*
 * Builds scripted commands, and action key frames that point to a list holding one of them; the
 * objects are autoreleased, so whoever keeps one beyond the current pool must retain it.
 */
#include "graphics/timeline/Action.h"

#include "framework/YString.h"

Action* Action::init()
{
    target = nullptr;
    // Released before the blanking below, which would overwrite this action's pointer to the name
    // and leak it.
    releaseAndClear(data.actionName);
    data = ActionData{nullptr, 0, 0, 0, 0};
    return this;
}

void Action::dealloc()
{
    releaseAndClear(data.actionName);
    YObject::dealloc();
}

Action* createAction(BaseElement* target, YString* name, float param, float subParam, float subParam2,
                     float subParam3)
{
    Action* action = Action::alloc();
    action->init();
    action->autorelease();
    action->target = target;
    retainInto(action->data.actionName, name);
    action->data.param = param;
    action->data.subParam = subParam;
    action->data.subParam2 = subParam2;
    action->data.subParam3 = subParam3;
    return action;
}

KeyFrame makeExtendedAction(BaseElement* target, YString* name, float param, float subParam, float subParam2,
                            float subParam3, float time)
{
    YArray<Action>* list = YArray<Action>::alloc()->initWithCapacityandOverReallocValue(2, 4);
    list->autorelease();
    list->addObject(createAction(target, name, param, subParam, subParam2, subParam3));
    KeyFrame kf = blankKeyFrame(time, TRACK_ACTION, TRANSITION_LINEAR);
    // A plain pointer inside a union: copying the key frame does not retain the list.
    kf.value.actions = list;
    return kf;
}

KeyFrame makeSingleAction(BaseElement* target, YString* name, float param, float subParam, float time)
{
    return makeExtendedAction(target, name, param, subParam, 0, 0, time);
}
