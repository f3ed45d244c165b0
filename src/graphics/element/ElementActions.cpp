// The named commands that action key frames send to every element. Flags and timeline indices
// come from subParam; "AC_JTF", "AC_SAP" and "AC_SRC" start with param.
#include "framework/YString.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BaseElement.h"

bool BaseElement::handleAction(ActionData data)
{
    const YString* n = data.actionName;
    if (!n)
        return false;
    const bool flag = data.subParam != 0;
    if (n->isEqualToString(ACTION_SET_VISIBLE)) {
        visible = flag;
    } else if (n->isEqualToString(ACTION_SET_UPDATEABLE)) {
        updateable = flag;
    } else if (n->isEqualToString(ACTION_SET_TOUCHABLE)) {
        setTouchMode(YTOUCH_TOUCHABLE, flag);
    } else if (n->isEqualToString(ACTION_SET_ENABLED)) {
        setEnabled(flag);
    } else if (n->isEqualToString(ACTION_PLAY_TIMELINE)) {
        playTimeline(actionIndex(data.subParam));
    } else if (n->isEqualToString(ACTION_PAUSE_TIMELINE) || n->isEqualToString(ACTION_STOP_TIMELINE)) {
        // "Stop" pauses as well: the timeline stays in the current list and resumes where it was.
        pauseTimeline(actionIndex(data.subParam));
    } else if (n->isEqualToString(ACTION_JUMP_TO_TIMELINE_FRAME)) {
        jumpTimelineToKeyFrame(actionIndex(data.param), actionIndex(data.subParam),
                               actionIndex(data.subParam2));
    } else if (n->isEqualToString(ACTION_SET_ANCHOR)) {
        anchor = CUSTOM;
        anchorX = data.param;
        anchorY = data.subParam;
    } else if (n->isEqualToString(ACTION_SET_ROTATION_CENTER)) {
        rotationCenterX = data.param;
        rotationCenterY = data.subParam;
    } else if (!n->isEqualToString(ACTION_DELAY)) {
        return false;
    }
    return true;
}
