/*
 * Puts the place before the message and throws both as one BundleError; a line of 0 or less is
 * left out.
 */
#include "BundleError.h"

namespace bundle {

void fail(const std::string& file, int line, const std::string& message)
{
    if (line > 0)
        throw BundleError(file + ":" + std::to_string(line) + ": " + message);
    throw BundleError(file + ": " + message);
}

void failRow(int row, const std::string& name, const std::string& message)
{
    throw BundleError("row " + std::to_string(row) + (name.empty() ? "" : " " + name) + ": " + message);
}

} // namespace bundle
