/*
 * Builds the shared command names and alignment words once, during static initialisation, and
 * keeps them until the process ends. Another file's static initialiser may run earlier and still
 * read null from these pointers.
 */
#include "graphics/element/ActionNames.h"

#include "framework/YString.h"

// Each call makes a new object, even for a text used before, so equal names need not be equal
// pointers. The caller gets the reference from alloc and keeps it.
YString* makePermanentString(const char* text)
{
    YString* s = YString::alloc();
    s->initWithAscii(text, -1);
    // Both threads compare against these; the hash is cached now so that nobody writes it later.
    s->hash();
    return s;
}

YString* const ACTION_SET_VISIBLE = makePermanentString("AC_SV");
YString* const ACTION_SET_UPDATEABLE = makePermanentString("AC_SU");
YString* const ACTION_SET_TOUCHABLE = makePermanentString("AC_ST");
YString* const ACTION_SET_ENABLED = makePermanentString("AC_SE");
YString* const ACTION_PLAY_TIMELINE = makePermanentString("AC_PLT");
YString* const ACTION_PAUSE_TIMELINE = makePermanentString("AC_PAT");
YString* const ACTION_STOP_TIMELINE = makePermanentString("AC_STT");
YString* const ACTION_JUMP_TO_TIMELINE_FRAME = makePermanentString("AC_JTF");
YString* const ACTION_DELAY = makePermanentString("AC_D");
YString* const ACTION_SET_ANCHOR = makePermanentString("AC_SAP");
YString* const ACTION_SET_ROTATION_CENTER = makePermanentString("AC_SRC");

// CENTER stands for both axes at once: its bits, 18, are HCENTER 2 plus VCENTER 16.
YString* const CUSTOM_STR = makePermanentString("CUSTOM");
YString* const LEFT_STR = makePermanentString("LEFT");
YString* const HCENTER_STR = makePermanentString("HCENTER");
YString* const CENTER_STR = makePermanentString("CENTER");
YString* const RIGHT_STR = makePermanentString("RIGHT");
YString* const TOP_STR = makePermanentString("TOP");
YString* const VCENTER_STR = makePermanentString("VCENTER");
YString* const BOTTOM_STR = makePermanentString("BOTTOM");
