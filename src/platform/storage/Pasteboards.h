#pragma once
// Named pasteboards on the desktop: each is a file in the "pasteboards" folder of the data folder,
// holding the pasteboard's text. The maker's applications mark themselves installed with one.
#include <string>

namespace platform {
namespace storage {
namespace Pasteboards {

// True when the pasteboard exists (it is never created here); `hasText` says whether it holds a
// text, which then goes to `text`. Names that are not safe file names never exist.
bool find(const std::string& name, bool& hasText, std::string& text);
// Creates the pasteboard when missing and sets its text (a pasteboard that holds it already is
// left as it is).
bool setText(const std::string& name, const std::string& text);

} // namespace Pasteboards
} // namespace storage
} // namespace platform
