#pragma once
// Whole-file replacement that never leaves a half-written file behind: the bytes go to a temporary
// file in the same folder, which is flushed to the disk and then renamed over the target. When any
// step fails the temporary file is removed and the previous file stays as it was. Inside a
// throwaway profile (Paths.h) nothing is flushed; the replacement stays whole all the same.
#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>

namespace platform {
namespace storage {

// The write(2) used for the bytes; tests pass one that fails part-way.
using WriteFunction = ssize_t (*)(int fd, const void* bytes, size_t count);

// Returns false, with errno set, when the file could not be replaced.
bool writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode = 0600,
                         WriteFunction write = nullptr);

// The whole content of a file; false when it cannot be read (a missing file included).
bool readWholeFile(const std::string& path, std::string& bytes);

// A file's bytes in one buffer of its size, read in place: nothing zero-filled, nothing copied.
struct FileBytes {
    std::unique_ptr<unsigned char[]> data;
    size_t size = 0;
};
// False when the file cannot be read (a missing file included); `out` is then empty.
bool readFileBytes(const std::string& path, FileBytes& out);

} // namespace storage
} // namespace platform
