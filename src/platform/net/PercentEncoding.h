#pragma once
// Percent-encoding: every byte that is not plain becomes "%" and two upper-case hexadecimal digits.
#include <string>

namespace platform {
namespace net {

std::string percentEncode(const std::string& text, bool (*plain)(unsigned char));
// The reverse, for any plain set: false for a "%" without two hexadecimal digits after it.
bool percentDecode(const std::string& text, std::string& out);
// Letters, digits, "-", ".", "_" and "~": what a URL query carries as it is.
bool isUnreservedUrlCharacter(unsigned char c);

} // namespace net
} // namespace platform
