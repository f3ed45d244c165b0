#pragma once
// What the promotion's downloads check in a server's answer, the same for every feed: the media
// type, the types a feed or a picture may come as, and how a type is named in a trace line.
#include <string>

namespace platform::net {
struct HttpResponse;
}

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

// What a transfer said about its answer, kept by a loader for the call that follows it.
struct TransferNote {
    bool ok = false;
    long status = 0;
    std::string type; // the answer's media type
    bool timedOut = false;
    bool tooLarge = false;
    std::string body; // kept only where asked for

    TransferNote() = default;
    TransferNote(const platform::net::HttpResponse& response, bool keepBody);
    // Empty for a 200 of a type the download takes (a picture's or a feed's); otherwise the
    // reason, one word, for a trace line.
    std::string failure(bool image) const;
};

} // namespace feedreplies
