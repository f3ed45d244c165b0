#pragma once
// Where the faces of a font family are: the family's own file first, then the fallback faces that
// cover what it lacks. The faces come from Debian packages: DejaVu (fonts-dejavu-core), Droid
// Sans Fallback (fonts-droid-fallback, Japanese) and Nanum Gothic (fonts-nanum, Korean).
#include <string>
#include <vector>

namespace platform {

// The family of the game's own texts.
extern const char* const DISPLAY_FONT_FAMILY;

// The files to open for a family, in the order they are asked for a glyph. False for a family
// that is not known here; `files` then holds the display family's files.
bool fontFilesForFamily(const std::string& family, std::vector<std::string>& files);

} // namespace platform
