#include "platform/net/HttpClient.h"

#include "platform/system/LinkOpener.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <curl/curl.h>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace net {

namespace {

std::atomic<HttpClient*> chosenClient{nullptr};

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

// libcurl calls this at least once a second, idle or not; non-zero aborts the transfer.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel->load() ? 1 : 0;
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
    if (request.cancel) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }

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

bool RequestThreads::send(HttpClient& client, const HttpRequest& request)
{
    initCurlOnce(); // global set-up must not race between workers
    std::unique_lock<std::mutex> lock(mutex_);
    joinFinished(lock);
    HttpRequest cancellable = request;
    cancellable.cancel = &cancel_;
    workers_.emplace_back();
    auto worker = std::prev(workers_.end());
    try {
        worker->thread = std::thread([this, &client, cancellable, worker] {
            client.send(cancellable);
            std::lock_guard<std::mutex> lock(mutex_);
            worker->done = true;
            --running_;
            idle_.notify_all();
        });
    } catch (const std::system_error&) {
        workers_.erase(worker);
        return false; // no thread to be had: dropped, as a failed request would be
    }
    ++running_;
    return true;
}

void RequestThreads::joinFinished(std::unique_lock<std::mutex>& lock)
{
    // A finished worker has only its last unlock left to run: joining it waits for nothing.
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool RequestThreads::waitUntilIdle(long timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const bool idle =
        idle_.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0L)), [this] { return running_ == 0; });
    // A request that has ended may still be ending its thread: gone once this returns.
    joinFinished(lock);
    return idle;
}

void RequestThreads::shutdown()
{
    std::list<Worker> all;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_.store(true);
        all.swap(workers_);
    }
    for (Worker& worker : all)
        worker.thread.join();
    // A request sent while the others were being joined gave up at once; later ones go ahead.
    cancel_.store(false);
}

namespace {

RequestThreads& detachedThreads()
{
    // The libcurl client is made first, so that at exit it is destroyed after the threads are joined.
    httpClient();
    static RequestThreads threads;
    return threads;
}

} // namespace

void sendDetached(const HttpRequest& request)
{
    HttpClient& client = httpClient();
    detachedThreads().send(client, request);
}

bool waitForDetachedRequests(long timeoutMs)
{
    return detachedThreads().waitUntilIdle(timeoutMs);
}

void shutdownDetachedRequests()
{
    detachedThreads().shutdown();
}

} // namespace net
} // namespace platform
