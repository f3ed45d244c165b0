#pragma once
// Files on the local file system: whole-file reads, atomic writes, existence tests, listings,
// removal and exclusion from backups. Paths are UTF-8. Nothing here keeps state, so every call may
// run on any thread.
//
// The YData/YString forms are what the framework calls; each one is a thin wrapper over the plain
// form beside it, which works on std types.
#include <cstddef>
#include <string>
#include <vector>

class YData;
class YString;
class YTextureData;
template <class T> class YArray;

namespace YNative {
namespace FileManager {

// Replaces data's bytes with the whole file; a missing or unreadable file leaves it empty.
void read(YData* data, YString* path);
// Writes data's bytes to path atomically: either the whole new content is there afterwards or the
// previous file is left untouched. With keepInBackup false the file is then excluded from backups,
// as best effort: the result says only whether the bytes were written.
bool write(YData* data, YString* path, bool keepInBackup);
bool addSkipBackupAttribute(YString* path);
// A file or a directory exists at path.
bool isFileExists(YString* path);
// Autoreleased array of the names (not paths) in directory that begin with prefix and end with
// suffix; an empty prefix or suffix matches every name. Empty when the directory cannot be read.
YArray<YString>* getFiles(YString* directory, YString* prefix, YString* suffix);
// Removes the file or the directory (with its content) at path.
bool remove(YString* path);

// There is no zip reader on this platform: the readers leave their output alone.
void readZipImageFile(YData* data, YString* archive, YString* name);
void readZipImageFiles(YTextureData* textureData, YString* archive, YArray<YString>* names);
bool hasZipEntry(YString* archive, YString* name);

// Plain forms.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& out);
bool writeAtomically(const std::string& path, const void* bytes, std::size_t length);
bool excludeFromBackup(const std::string& path);
bool pathExists(const std::string& path);
std::vector<std::string> listDirectory(const std::string& directory, const std::string& prefix,
                                       const std::string& suffix);
bool removePath(const std::string& path);

} // namespace FileManager
} // namespace YNative
