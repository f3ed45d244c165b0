#pragma once
// A scripted command aimed at an element: an action key frame sends each of its actions to the
// target's handleAction when the key frame is reached.
#include "framework/YArray.h"
#include "framework/YObject.h"
#include "graphics/element/ActionData.h"
#include "graphics/timeline/KeyFrame.h"

class BaseElement;
class YString;

class Action : public YObject {
public:
    Y_OBJECT_ALLOC(Action)

    Action* init() override;
    // Releases the name.
    void dealloc() override;

    BaseElement* target; // not retained
    ActionData data;     // the name is retained
};

// A new autoreleased action.
Action* createAction(BaseElement* target, YString* name, float param, float subParam, float subParam2,
                     float subParam3);
// An action key frame, transition 0, whose new autoreleased list holds one action.
KeyFrame makeExtendedAction(BaseElement* target, YString* name, float param, float subParam, float subParam2,
                            float subParam3, float time);
KeyFrame makeSingleAction(BaseElement* target, YString* name, float param, float subParam, float time);
