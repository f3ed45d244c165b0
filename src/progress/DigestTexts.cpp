/*
 * Defines constant strings; digests already saved with the first three would stop matching if
 * edited.
 */
#include "progress/DigestTexts.h"

namespace digesttexts {

const char* const STOCK = "tR4!wick-stock:v2";
const char* const SCORES = "bestOf/185;wumpet";
const char* const GIFT = "gift#pending~9q";
const char* const DEFAULT_SCORES_DIGEST = "d7005a357cdaf1784df51be6ea8236a9";

} // namespace digesttexts
