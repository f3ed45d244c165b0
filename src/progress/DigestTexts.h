#pragma once
// The fixed texts inside the save data's digests and the scores digest of a store written before
// scores had one. The same in every build and on every device; never printed or logged.
namespace digesttexts {

extern const char* const STOCK;
extern const char* const SCORES;
extern const char* const GIFT;
// 32 lower-case hexadecimal characters.
extern const char* const DEFAULT_SCORES_DIGEST;

} // namespace digesttexts
