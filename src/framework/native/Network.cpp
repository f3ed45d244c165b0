/*
 * Builds a POST request from framework objects and sends it, either waiting or detached.
 * sendPostRequest adds the form content type and goes through nativeSendPost, which fills the
 * request before sending it.
 */
#include "framework/native/Network.h"

#include <atomic>

#include "framework/YData.h"
#include "framework/YString.h"

namespace YNative {
namespace Network {

const char* const FORM_CONTENT_TYPE = "application/x-www-urlencoded;charset=UTF-8";

namespace {
// Atomic, so it can be changed while another thread is building a request.
std::atomic<long> requestTimeoutMs{30000};
} // namespace

void setTimeoutMs(long timeoutMs)
{
    requestTimeoutMs.store(timeoutMs);
}

void sendPostRequest(YString* url, YData* body, bool async)
{
    nativeSendPost(url, YString::createWithAscii(FORM_CONTENT_TYPE, -1), body, async);
}

void nativeSendPost(YString* url, YString* contentType, YData* body, bool async)
{
    if (!url)
        return;
    platform::net::HttpRequest request;
    request.url = url->asUtf8();
    configureDefaultRequestParameters(request, contentType, body);
    sendRequest(request, async);
}

void configureDefaultRequestParameters(platform::net::HttpRequest& request, YString* contentType, YData* body)
{
    request.method = "POST";
    request.contentType = contentType ? contentType->asUtf8() : std::string();
    // Cleared first so that a reused request does not keep its old body when the new one is null
    // or empty.
    request.body.clear();
    if (body && body->bytes && body->length > 0)
        request.body.assign(reinterpret_cast<const char*>(body->bytes), static_cast<size_t>(body->length));
    // Read once per request: a later setTimeoutMs affects only requests configured after it.
    request.timeoutMs = requestTimeoutMs.load();
}

void sendRequest(const platform::net::HttpRequest& request, bool async)
{
    if (async)
        platform::net::sendDetached(request);
    else
        platform::net::httpClient().send(request);
}

} // namespace Network
} // namespace YNative
