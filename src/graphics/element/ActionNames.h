#pragma once
// The names of the commands every element understands, and the words of alignment strings.
// Each is one YString made when the program starts and kept for the life of the process.
class YString;

extern YString* ACTION_SET_VISIBLE;            // "AC_SV"
extern YString* ACTION_SET_UPDATEABLE;         // "AC_SU"
extern YString* ACTION_SET_TOUCHABLE;          // "AC_ST"
extern YString* ACTION_SET_ENABLED;            // "AC_SE"
extern YString* ACTION_PLAY_TIMELINE;          // "AC_PLT"
extern YString* ACTION_PAUSE_TIMELINE;         // "AC_PAT"
extern YString* ACTION_STOP_TIMELINE;          // "AC_STT"
extern YString* ACTION_JUMP_TO_TIMELINE_FRAME; // "AC_JTF"
extern YString* ACTION_DELAY;                  // "AC_D"
extern YString* ACTION_SET_ANCHOR;             // "AC_SAP"
extern YString* ACTION_SET_ROTATION_CENTER;    // "AC_SRC"

extern YString* CUSTOM_STR;
extern YString* LEFT_STR;
extern YString* HCENTER_STR;
extern YString* CENTER_STR;
extern YString* RIGHT_STR;
extern YString* TOP_STR;
extern YString* VCENTER_STR;
extern YString* BOTTOM_STR;

// A string made once and never released, for names like the ones above.
YString* makePermanentString(const char* text);
