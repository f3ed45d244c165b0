/*
 * Looks a setting up in the environment, then in the configuration file, then takes the caller's
 * fallback. Nothing is cached: each lookup that gets as far as the file reads it again, so an edit
 * counts from the next call.
 */
#include "platform/system/Configuration.h"

#include <cstdlib>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace platform {
namespace system {

namespace {

std::string trimmed(const std::string& text)
{
    // The carriage return is trimmed too, so files with CRLF line ends read the same.
    const char* space = " \t\r";
    std::string::size_type first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool fileValue(const std::string& name, std::string& value)
{
    std::string bytes;
    if (!storage::readWholeFile(configFilePath(), bytes))
        return false;
    std::string::size_type start = 0;
    while (start < bytes.size()) {
        std::string::size_type end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = trimmed(bytes.substr(start, end - start));
        start = end + 1;
        // Only the first equals sign splits: "A=b=c" gives the name "A" and the value "b=c".
        std::string::size_type equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        // The first matching line wins; later duplicates are not reached.
        if (trimmed(line.substr(0, equals)) == name) {
            value = trimmed(line.substr(equals + 1));
            return true;
        }
    }
    return false;
}

} // namespace

std::string configFilePath()
{
    return storage::configDir() + "/wumpet.conf";
}

std::string configValue(const std::string& name, const std::string& fallback)
{
    const char* env = std::getenv(("WUMPET_" + name).c_str());
    // A variable that is set but empty still wins, and gives "".
    if (env)
        return env;
    std::string value;
    return fileValue(name, value) ? value : fallback;
}

} // namespace system
} // namespace platform
