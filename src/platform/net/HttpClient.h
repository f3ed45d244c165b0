#pragma once
// HTTP on the desktop, behind a small interface so that the framework never sees libcurl and
// tests can put a fake in its place. Only http and https addresses are ever fetched.
#include <string>

namespace platform {
namespace net {

struct HttpRequest {
    std::string url;
    std::string method = "POST";
    std::string contentType; // no "Content-Type" header when empty
    std::string body;
    long timeoutMs = 30000; // the whole exchange, connection included
};

struct HttpResponse {
    bool ok = false;  // an answer came (whatever its status)
    long status = 0;  // the HTTP status of the answer
    std::string body;
    std::string error; // why no answer came
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

// libcurl with certificate and host verification, limited to http and https, no redirects.
class CurlHttpClient : public HttpClient {
public:
    HttpResponse send(const HttpRequest& request) override;
};

// The client the framework uses; a CurlHttpClient unless a test set another.
HttpClient& httpClient();
// Puts `client` in place (not owned); null goes back to the libcurl client.
void setHttpClient(HttpClient* client);

// Sends on a worker thread of its own and drops the answer.
void sendDetached(const HttpRequest& request);
// Waits until every detached request has ended, or the time is up; true when none is left.
bool waitForDetachedRequests(long timeoutMs);

} // namespace net
} // namespace platform
