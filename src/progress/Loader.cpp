/*
 * Funnels the GET, POST and Basic requests into send, and their outcomes into finish. send either
 * blocks on the HTTP client or queues the request and keeps its id; finish calls the answered
 * hook, stores or falls back on the cached body, then tells the delegate. A non-zero requestId
 * means a queued answer can still call into this object, so it is cancelled before the loader is
 * freed or used again.
 */
#include "progress/Loader.h"

#include <cstdio>
#include <vector>

#include "framework/YData.h"
#include "framework/YString.h"
#include "platform/net/AnswerQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace {

// The hash names the cache files, so any change to it makes the answers already kept unreachable.
uint64_t fnv1a64(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

Loader* Loader::create()
{
    Loader* loader = alloc();
    loader->init();
    loader->autorelease();
    return loader;
}

Loader* Loader::init()
{
    timeout = 60.0f;
    return this;
}

void Loader::dealloc()
{
    cancelRequest();
    releaseAndClear(url);
    YObject::dealloc();
}

std::string Loader::cachePath(const std::string& address)
{
    char name[32];
    // Sixteen padded digits, ".tmp" and the terminator take 21 of the 32 bytes.
    std::snprintf(name, sizeof name, "%016llx.tmp", static_cast<unsigned long long>(fnv1a64(address)));
    return platform::storage::cacheDir() + "/http/" + name;
}

void Loader::loadUrl(YString* address)
{
    send(address, "GET", nullptr, std::string());
}

void Loader::postUrlWithData(YString* address, YData* body)
{
    send(address, "POST", body, std::string());
}

void Loader::loadAuth(YString* address, YString* user, YString* password)
{
    const std::string pair = utf8Of(user) + ":" + utf8Of(password);
    const NativeData bytes(pair.begin(), pair.end());
    send(address, "GET", nullptr, "Basic " + YData::base64encode(&bytes));
}

void Loader::cancelRequest()
{
    if (requestId) {
        platform::net::answerQueue().cancel(requestId);
        requestId = 0;
    }
}

void Loader::send(YString* address, const char* method, YData* body, const std::string& authorization)
{
    // One request at a time: a new one gives up the one under way.
    cancelRequest();
    retainInto(url, address);
    platform::net::HttpRequest request;
    request.url = utf8Of(address);
    request.method = method;
    if (body && body->bytes && body->length > 0)
        request.body.assign(reinterpret_cast<const char*>(body->bytes), static_cast<size_t>(body->length));
    if (!authorization.empty())
        request.headers.push_back({"Authorization", authorization});
    // A timeout of 2.5 becomes 2500 ms; zero or less falls back to 60 s.
    request.timeoutMs = timeout > 0 ? static_cast<long>(timeout * 1000.0f) : 60000L;
    request.connectTimeoutMs = kConnectTimeoutMs;
    request.maxRedirects = kMaxRedirects;
    request.maxBodyBytes = maxBodyBytes ? maxBodyBytes : kMaxBodyBytes;

    if (!isAsync) {
        finish(platform::net::httpClient().send(request), address);
        return;
    }
    // Released loaders cancel their request, so the answer never meets a freed loader; a new
    // request cancels it too, so `url` is still this request's address when it is answered.
    requestId = platform::net::answerQueue().send(request, [this](const platform::net::HttpResponse& response) {
        // Cleared before finish, because the delegate may start a new request, whose id a later
        // clearing would wipe out.
        requestId = 0;
        finish(response, url);
    });
    // Id 0 means nothing was queued, so an empty response takes the usual way through finish and
    // the cache.
    if (!requestId)
        finish(platform::net::HttpResponse(), address);
}

void Loader::finish(const platform::net::HttpResponse& response, YString* address)
{
    // The delegate may release this loader or start its next request on it.
    retain();
    answered(response);
    YString* answeredUrl = address ? YString::stringWithString(address) : nullptr;
    // A 404 with a body gives data with ok false. With the cache on, a kept body then replaces
    // that data and sets ok; without a kept file the error body goes on as it is.
    bool ok = response.ok && response.status == 200;
    YData* data = response.ok ? YData::dataWithBytes(response.body.data(), static_cast<int>(response.body.size()))
                              : nullptr;
    if (useCache) {
        const std::string file = cachePath(utf8Of(answeredUrl));
        if (ok) {
            // Only a good answer is kept: an error page must never come back as a success.
            if (platform::storage::makeDirs(platform::storage::cacheDir() + "/http"))
                platform::storage::writeFileAtomically(file, response.body);
        } else {
            std::string kept;
            if (platform::storage::readWholeFile(file, kept)) {
                data = YData::dataWithBytes(kept.data(), static_cast<int>(kept.size()));
                ok = true;
            }
        }
    }
    if (delegate)
        delegate->loaderFinished(data, answeredUrl, ok);
    release();
}
