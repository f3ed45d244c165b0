#pragma once
// Building the save data's keys: per-level keys ("<prefix>_<pack>_<level>") and
// per-pack keys ("<prefix>_<pack>"). The prefixes end in an underscore, so the stored keys carry
// two ("PREFS_STARS__3_14").
class YString;

namespace prefkeys {

YString* levelKey(const char* prefix, int pack, int level);
YString* packKey(const char* prefix, int pack);

} // namespace prefkeys
