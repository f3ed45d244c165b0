#pragma once
// HintsText: one level's recorded solution as text, for keeping solutions in the source tree and
// making the bundle's "maps/hints.bin" from them. A line a sample, in the order recorded:
//
//     TIME FINGER KIND X Y        e.g. "2.18333340 0 0 152.5 310"
//
// "positions" marks a recording that keeps the candies' positions, and each position is a line
// "pos STEP SLOT X Y". "#" starts a comment. Numbers are written so that they read back to the
// same float. Files are named P_LL.txt like the maps (pack from 0, level from 01).
#include <string>

#include "scene/LevelHint.h"

namespace HintsText {

std::string write(const LevelHint& hint);
// False with "LINE: reason" in `error` at the first bad line; `hint` is then left untouched.
bool read(const std::string& text, LevelHint& hint, std::string& error);

// "P_LL.txt" for pack and level from 0, and back.
std::string fileName(unsigned pack, unsigned level);
bool parseFileName(const std::string& name, unsigned& pack, unsigned& level);

} // namespace HintsText
