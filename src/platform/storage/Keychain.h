#pragma once
// The desktop's keychain: each item is a small file of mode 0600 in the data folder, named after
// the item ("<name>.keychain"). Items outlive the game's caches and are written atomically.
#include <string>

namespace platform {
namespace storage {
namespace Keychain {

// Item names are letters, digits, ".", "_" and "-"; any other name is refused.
bool isValidItemName(const std::string& name);
// False when the item is absent or cannot be read.
bool read(const std::string& name, std::string& data);
// Adds the item; false when it exists already or cannot be written.
bool add(const std::string& name, const std::string& data);
bool remove(const std::string& name);

} // namespace Keychain
} // namespace storage
} // namespace platform
