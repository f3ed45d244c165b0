#pragma once
// The names of the commands every element understands, and the words of alignment strings.
// Each is one YString made when the program starts and kept for the life of the process.
class YString;

extern YString* const ACTION_SET_VISIBLE;            // "AC_SV"
extern YString* const ACTION_SET_UPDATEABLE;         // "AC_SU"
extern YString* const ACTION_SET_TOUCHABLE;          // "AC_ST"
extern YString* const ACTION_SET_ENABLED;            // "AC_SE"
extern YString* const ACTION_PLAY_TIMELINE;          // "AC_PLT"
extern YString* const ACTION_PAUSE_TIMELINE;         // "AC_PAT"
extern YString* const ACTION_STOP_TIMELINE;          // "AC_STT"
extern YString* const ACTION_JUMP_TO_TIMELINE_FRAME; // "AC_JTF"
extern YString* const ACTION_DELAY;                  // "AC_D"
extern YString* const ACTION_SET_ANCHOR;             // "AC_SAP"
extern YString* const ACTION_SET_ROTATION_CENTER;    // "AC_SRC"

extern YString* const CUSTOM_STR;
extern YString* const LEFT_STR;
extern YString* const HCENTER_STR;
extern YString* const CENTER_STR;
extern YString* const RIGHT_STR;
extern YString* const TOP_STR;
extern YString* const VCENTER_STR;
extern YString* const BOTTOM_STR;

// A string made once and never released, for names like the ones above.
YString* makePermanentString(const char* text);
