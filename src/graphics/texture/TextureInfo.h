#pragma once
// Filling a catalogue texture's atlas from its image entry. These are the bodies of the resource
// manager's statics setTextureInfo and setQuadsInfo.
#include "framework/ResourceMgr.h"

class Texture2D;

namespace TextureInfo {

// preCutSize := (NaN, NaN); quad i := rectangle i / (sx, sy, sx, sy); offset i := offset i / (sx, sy);
// preCutSize := truncated pre-cut size / (sx, sy) when the entry has offsets and both are non-zero.
void setTextureInfo(Texture2D* texture, const ImageInfo* info, float sx, float sy);
// floatCount / 4 quads of (x, y, w, h) / (scaleX, scaleY, scaleX, scaleY).
void setQuadsInfo(Texture2D* texture, const float* rects, int floatCount, float scaleX, float scaleY);

} // namespace TextureInfo
