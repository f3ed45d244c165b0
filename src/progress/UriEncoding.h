#pragma once
// Percent-encoding of the values the game puts into its request addresses.
class YString;

namespace UriEncoding {

// Each character cut to its low byte (no UTF-8: U+00E9 gives %E9, U+0141 the letter A); ASCII
// letters, digits and ' ( ) * ! ~ stay, every other byte becomes "%" and two upper-case hexadecimal
// digits. Autoreleased; an empty string for null.
YString* encode(YString* value);

} // namespace UriEncoding
