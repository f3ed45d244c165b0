#pragma once
// The command a timeline's action key frame sends to an element's handleAction, passed by value.
// Names are compared by string equality with the globals of ActionNames.h.
class YString;

struct ActionData {
    YString* actionName;
    float param;
    float subParam;
    float subParam2;
    float subParam3;
};
