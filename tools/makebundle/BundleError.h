#pragma once
// The generator's one kind of failure: what went wrong, naming the source file (and its line or the
// catalogue row) so that whoever edits data/ knows where to look. The tool stops at the first one.
#include <stdexcept>
#include <string>

namespace bundle {

class BundleError : public std::runtime_error {
public:
    explicit BundleError(const std::string& what) : std::runtime_error(what) {}
};

// "file:line: message", or "file: message" without a line.
[[noreturn]] void fail(const std::string& file, int line, const std::string& message);
// "row N NAME: message".
[[noreturn]] void failRow(int row, const std::string& name, const std::string& message);

} // namespace bundle
