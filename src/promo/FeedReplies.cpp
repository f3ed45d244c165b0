/*
 * Turns a finished HTTP response into a verdict: the note copies the outcome with its media type
 * normalised, and failure() later judges that copy, giving a short reason or an empty string for
 * acceptance. The type checks compare exact lower-case text, so they need mediaType's result.
 */
#include "promo/FeedReplies.h"

#include <algorithm>
#include <cctype>

#include "platform/net/HttpClient.h"
#include "platform/net/ServiceAddress.h"

namespace feedreplies {

std::string mediaType(const std::string& contentType)
{
    // Without a ';' find gives npos and substr keeps the whole text; "Text/XML; charset=utf-8"
    // ends as "text/xml".
    std::string type = contentType.substr(0, contentType.find(';'));
    type.erase(std::remove_if(type.begin(), type.end(), [](char c) { return c == ' ' || c == '\t'; }), type.end());
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type;
}

bool feedTypeAccepted(const std::string& type)
{
    // The size test comes first: for a shorter type the unsigned subtraction would wrap and
    // compare would throw.
    const auto endsWith = [&](const std::string& tail) {
        return type.size() >= tail.size() && type.compare(type.size() - tail.size(), tail.size(), tail) == 0;
    };
    return type.empty() || type == "text/xml" || type == "application/xml" || endsWith("+xml") ||
           type == "text/plain" || type == "application/octet-stream";
}

bool imageTypeAccepted(const std::string& type)
{
    return type.empty() || type == "image/png" || type == "image/jpeg" || type == "application/octet-stream";
}

std::string oneWord(const std::string& type)
{
    std::string word;
    // Spaces, control characters and non-ASCII bytes each become '_', whether char is signed or
    // not.
    for (char c : type)
        word += (c > ' ' && c < 127) ? c : '_';
    return word.empty() ? "none" : word;
}

bool isLoopback(const std::string& url)
{
    platform::net::WebAddress address;
    return platform::net::parseWebAddress(url, address) &&
           (address.host == "127.0.0.1" || address.host == "::1" || address.host == "localhost");
}

TransferNote::TransferNote(const platform::net::HttpResponse& response, bool keepBody)
    : ok(response.ok), status(response.status), type(mediaType(response.contentType)), timedOut(response.timedOut),
      tooLarge(response.tooLarge)
{
    if (keepBody)
        body = response.body;
}

std::string TransferNote::failure(bool image) const
{
    // The first failing test names the reason, so a timeout hides too-large.
    if (!ok)
        return timedOut ? "timeout" : tooLarge ? "too-large" : "network";
    if (status != 200)
        return "status=" + std::to_string(status);
    if (image ? !imageTypeAccepted(type) : !feedTypeAccepted(type))
        return "type=" + oneWord(type);
    return std::string();
}

} // namespace feedreplies
