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
    return isSafeFileName(name) && makeDirs(folder()) && writeFileAtomically(folder() + "/" + name, text, 0644);
}

} // namespace Pasteboards
} // namespace storage
} // namespace platform
