#pragma once
// A bundle made by the tests: a tiny file of the right kind for every catalogue row (pictures with
// the row's quad count, one-frame CAF sounds, element files with the scenes and parts their
// contract names, two-picture films with a tone), "strings.xml" and "atlases.xml". The resource and program
// tests load it, and damage copies of it.
#include <string>
#include <vector>

#include "resources/AtlasFile.h"

namespace fixture {

// Writes the whole bundle into the folder.
void writeBundle(const std::string& dir);
// One bundle written once per test program, never changed: copy it before damaging it.
const std::string& sharedBundle();
void copyBundle(const std::string& from, const std::string& to);

// What the bundle's "atlases.xml" holds.
AtlasTable bundleAtlases();
// The size of the picture the bundle holds for a variant.
void pictureSize(int id, int variant, int& w, int& h);

// Element file bytes: a tree with a timeline at each index (on parts of its own) and a part of
// each name.
std::string elementFile(const std::vector<int>& scenes, const std::vector<std::string>& parts);
// The bundle's string table: "en" and "ru", strings 0 to 5.
std::string stringsXml();
// A one-frame 16-bit CAF sound.
std::string soundFile();
// A film of two pictures and a tone, as the film reader reads it.
std::string filmFile();
// A w×h picture of the row's kind and pixel format, as the bundle holds it.
std::string pictureFile(int id, int w, int h);

} // namespace fixture
