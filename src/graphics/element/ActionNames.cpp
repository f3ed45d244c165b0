#include "graphics/element/ActionNames.h"

#include "framework/YString.h"

YString* makePermanentString(const char* text)
{
    YString* s = YString::alloc();
    s->initWithAscii(text, -1);
    // Both threads compare against these; the hash is cached now so that nobody writes it later.
    s->hash();
    return s;
}

YString* ACTION_SET_VISIBLE = makePermanentString("AC_SV");
YString* ACTION_SET_UPDATEABLE = makePermanentString("AC_SU");
YString* ACTION_SET_TOUCHABLE = makePermanentString("AC_ST");
YString* ACTION_SET_ENABLED = makePermanentString("AC_SE");
YString* ACTION_PLAY_TIMELINE = makePermanentString("AC_PLT");
YString* ACTION_PAUSE_TIMELINE = makePermanentString("AC_PAT");
YString* ACTION_STOP_TIMELINE = makePermanentString("AC_STT");
YString* ACTION_JUMP_TO_TIMELINE_FRAME = makePermanentString("AC_JTF");
YString* ACTION_DELAY = makePermanentString("AC_D");
YString* ACTION_SET_ANCHOR = makePermanentString("AC_SAP");
YString* ACTION_SET_ROTATION_CENTER = makePermanentString("AC_SRC");

YString* CUSTOM_STR = makePermanentString("CUSTOM");
YString* LEFT_STR = makePermanentString("LEFT");
YString* HCENTER_STR = makePermanentString("HCENTER");
YString* CENTER_STR = makePermanentString("CENTER");
YString* RIGHT_STR = makePermanentString("RIGHT");
YString* TOP_STR = makePermanentString("TOP");
YString* VCENTER_STR = makePermanentString("VCENTER");
YString* BOTTOM_STR = makePermanentString("BOTTOM");
