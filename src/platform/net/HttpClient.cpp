#include "platform/net/HttpClient.h"

#include "platform/system/LinkOpener.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <curl/curl.h>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace net {

namespace {

std::atomic<HttpClient*> chosenClient{nullptr};

std::mutex detachedMutex;
std::condition_variable detachedDone;
int detachedCount = 0;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t collectBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

} // namespace

HttpResponse CurlHttpClient::send(const HttpRequest& request)
{
    HttpResponse response;
    if (!system::isWebAddress(request.url)) {
        response.error = "not an http or https address";
        return response;
    }
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "libcurl could not start";
        return response;
    }
    struct curl_slist* headers = nullptr;
    if (!request.contentType.empty())
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
    // libcurl would add "Expect: 100-continue" to larger bodies and wait for the server's leave.
    headers = curl_slist_append(headers, "Expect:");

    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A proxy from the environment is fine for the outside world but never for this machine.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs > 0 ? request.timeoutMs : 30000L);
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        response.ok = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

HttpClient& httpClient()
{
    static CurlHttpClient curlClient;
    HttpClient* client = chosenClient.load();
    return client ? *client : curlClient;
}

void setHttpClient(HttpClient* client)
{
    chosenClient.store(client);
}

void sendDetached(const HttpRequest& request)
{
    initCurlOnce(); // global set-up must not race between workers
    HttpClient* client = &httpClient();
    {
        std::lock_guard<std::mutex> lock(detachedMutex);
        ++detachedCount;
    }
    auto finished = [] {
        std::lock_guard<std::mutex> lock(detachedMutex);
        --detachedCount;
        detachedDone.notify_all();
    };
    try {
        std::thread([client, request, finished] {
            client->send(request);
            finished();
        }).detach();
    } catch (const std::system_error&) {
        finished(); // no thread to be had: the request is dropped, as a failed one would be
    }
}

bool waitForDetachedRequests(long timeoutMs)
{
    std::unique_lock<std::mutex> lock(detachedMutex);
    return detachedDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return detachedCount == 0; });
}

} // namespace net
} // namespace platform
