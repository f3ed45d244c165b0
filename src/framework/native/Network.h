#pragma once
// One HTTP POST of a form body, waited for or not; the answer is dropped either way.
#include "platform/net/HttpClient.h"

class YData;
class YString;

namespace YNative {
namespace Network {

// The content type every form post carries.
extern const char* const FORM_CONTENT_TYPE; // "application/x-www-urlencoded;charset=UTF-8"

void sendPostRequest(YString* url, YData* body, bool async);
void nativeSendPost(YString* url, YString* contentType, YData* body, bool async);
void configureDefaultRequestParameters(platform::net::HttpRequest& request, YString* contentType, YData* body);
// Synchronous: sends and waits for the answer or the time-out. Asynchronous: returns at once.
void sendRequest(const platform::net::HttpRequest& request, bool async);

// How long one request may take, connection included (30 s unless changed).
void setTimeoutMs(long timeoutMs);

} // namespace Network
} // namespace YNative
