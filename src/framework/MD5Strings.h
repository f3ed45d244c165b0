#pragma once
// MD5 digests of framework data and strings, as autoreleased 32-character hexadecimal strings.
#include "math/MD5.h"

class YData;
class YString;

// A null argument digests no bytes.
YString* getMD5(YData* data);
YString* getMD5Str(YString* text);
