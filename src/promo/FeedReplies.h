#pragma once
// What the promotion's downloads check in a server's answer, the same for every feed: the media
// type, the types a feed or a picture may come as, and how a type is named in a trace line.
#include <string>

namespace feedreplies {

// The media type alone, lower case: "text/html" of "text/html; charset=utf-8".
std::string mediaType(const std::string& contentType);
// XML, plain text, bytes or no type at all.
bool feedTypeAccepted(const std::string& type);
// PNG, JPEG, bytes or no type at all.
bool imageTypeAccepted(const std::string& type);
// The type as one word for a trace line; "none" for no type.
std::string oneWord(const std::string& type);
// The address names this machine (personal data may go there over plain http).
bool isLoopback(const std::string& url);

} // namespace feedreplies
