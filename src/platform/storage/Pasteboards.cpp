#include "platform/storage/Pasteboards.h"

#include <cerrno>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace platform {
namespace storage {
namespace Pasteboards {

namespace {

std::string folder()
{
    return dataDir() + "/pasteboards";
}

} // namespace

bool find(const std::string& name, bool& hasText, std::string& text)
{
    hasText = false;
    if (!isSafeFileName(name))
        return false;
    std::string bytes;
    if (!readWholeFile(folder() + "/" + name, bytes))
        return false;
    hasText = !bytes.empty();
    text = bytes;
    return true;
}

bool setText(const std::string& name, const std::string& text)
{
    if (!isSafeFileName(name))
        return false;
    // Every launch marks the game installed with the same text: a synced rewrite of it would be
    // two flushes to the disk before the first frame, for nothing.
    std::string kept;
    if (readWholeFile(folder() + "/" + name, kept) && kept == text)
        return true;
    return makeDirs(folder()) && writeFileAtomically(folder() + "/" + name, text, 0644);
}

} // namespace Pasteboards
} // namespace storage
} // namespace platform
