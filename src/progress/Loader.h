#pragma once
// Loader: one HTTP request at a time (GET, POST with a body, GET with Basic authorisation) whose
// answer goes to a LoaderDelegate. Asynchronous requests run off the main thread and are answered
// on it at the start of a later frame, never inside the call that started them; a synchronous one
// blocks its caller until the answer or the time-out. Only an answer with status 200 is `ok`; the
// body of any other answer is delivered too.
//
// With the cache on, each answer with status 200 is kept in the caches folder, and a request that
// fails (no answer, or a status other than 200) hands on the kept body with `ok` true instead.
//
// Releasing a loader while its request runs gives the request up: no callback follows, even for
// an answer that has already come. Main thread only.
#include <cstdint>
#include <string>

#include "framework/YObject.h"

class YData;
class YDictionary;
class YString;

namespace platform {
namespace net {
struct HttpRequest;
struct HttpResponse;
} // namespace net
} // namespace platform

class LoaderDelegate {
public:
    virtual ~LoaderDelegate() = default;
    // data: the answer's body (may be there when ok is false), null when no answer came; url: the
    // request's address.
    virtual void loaderFinished(YData* data, YString* url, bool ok) {}
};

class Loader : public YObject {
public:
    Y_OBJECT_ALLOC(Loader)

    // Redirects a request follows, and the largest body it takes.
    static constexpr int kMaxRedirects = 5;
    static constexpr size_t kMaxBodyBytes = 4u << 20;
    static constexpr long kConnectTimeoutMs = 10000;

    // Initialised (60 s, no cache, synchronous) and autoreleased.
    static Loader* create();

    Loader* init() override;
    void dealloc() override;

    virtual void loadUrl(YString* url);
    // A POST of the body's bytes, with no content type.
    virtual void postUrlWithData(YString* url, YData* body);
    // Not offered on this platform: no request, no callback.
    virtual void postUrlWithParams(YString* url, YDictionary* params) {}
    // A GET with "Authorization: Basic" and the Base64 form of "user:password" in UTF-8.
    virtual void loadAuth(YString* url, YString* user, YString* password);
    virtual void turnOnCache() { useCache = true; }
    // Kept files are replaced by the next good answer, never removed.
    virtual void deleteCache() {}

    bool isLoading() const { return requestId != 0; }

    // The file that keeps the last good answer of an address: "http/" in the caches folder, the
    // FNV-1a 64 hash of the address in hexadecimal, ".tmp".
    static std::string cachePath(const std::string& url);

    YString* url;            // retained: the current or last request's address
    float timeout;           // seconds for the whole exchange
    bool useCache;
    uint64_t requestId;      // the asynchronous request under way; 0 when none
    LoaderDelegate* delegate; // not retained
    bool isAsync;
    // The largest body this loader takes; 0 for kMaxBodyBytes.
    size_t maxBodyBytes;

protected:
    // Every answer (or its absence) as it came, before the delegate hears of it.
    virtual void answered(const platform::net::HttpResponse& response) {}
    void send(YString* address, const char* method, YData* body, const std::string& authorization);
    void finish(const platform::net::HttpResponse& response, YString* address);
    void cancelRequest();
};
