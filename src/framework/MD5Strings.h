#pragma once
// MD5 digests of framework data and strings, as autoreleased 32-character hexadecimal strings.
#include <string>

#include "math/MD5.h"

class YData;
class YString;

// A null argument digests no bytes.
YString* getMD5(YData* data);
YString* getMD5Str(YString* text);
// The digest of UTF-8 text as it is: getMD5Str of the same text without the round trip.
YString* getMD5Utf8(const std::string& utf8);
