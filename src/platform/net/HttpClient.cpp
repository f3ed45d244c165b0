#include "platform/net/HttpClient.h"

#include "platform/net/AnswerQueue.h"

#include "platform/system/LinkOpener.h"
#include "platform/system/LoadedLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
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

// libcurl and the dozens of TLS, Kerberos and LDAP libraries behind it are opened at the first
// request rather than linked: loading and relocating them cost every launch tens of milliseconds
// before the first frame, most of them for a run that never asks the network anything.
struct CurlApi {
    CURLcode (*globalInit)(long);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    const char* (*easyStrerror)(CURLcode);
    void (*easyCleanup)(CURL*);
    curl_slist* (*slistAppend)(curl_slist*, const char*);
    void (*slistFreeAll)(curl_slist*);
};

bool loadCurl(CurlApi& api, const std::string& fileName)
{
    void* handle = platform::system::openLibrary(fileName.c_str());
    if (!handle)
        return false;
    auto find = [handle](auto& slot, const char* symbol) { return platform::system::findFunction(handle, slot, symbol); };
    return find(api.globalInit, "curl_global_init") && find(api.easyInit, "curl_easy_init") &&
           find(api.easySetopt, "curl_easy_setopt") && find(api.easyPerform, "curl_easy_perform") &&
           find(api.easyGetinfo, "curl_easy_getinfo") && find(api.easyStrerror, "curl_easy_strerror") &&
           find(api.easyCleanup, "curl_easy_cleanup") && find(api.slistAppend, "curl_slist_append") &&
           find(api.slistFreeAll, "curl_slist_free_all");
}

// The table of `fileName`, loaded and globally initialised once; null when that library cannot be
// loaded, which is not tried again.
const CurlApi* curlOnce(const std::string& fileName)
{
    return platform::system::loadOnce<CurlApi>(fileName, [](CurlApi& api, const std::string& file) {
        if (!loadCurl(api, file))
            return false;
        api.globalInit(CURL_GLOBAL_DEFAULT); // under loadOnce's lock: it is not safe on two threads at once
        return true;
    });
}

struct BodySink {
    std::string* body;
    size_t cap;
    bool overCap;
    FILE* file = nullptr; // the body goes here instead when set
    size_t written = 0;
    bool writeFailed = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    const size_t had = sink->file ? sink->written : sink->body->size();
    if (had + n > sink->cap) {
        // Stop at the cap and keep none of it: a half answer is no answer.
        sink->overCap = true;
        sink->body->clear();
        return 0;
    }
    if (sink->file) {
        if (std::fwrite(data, 1, n, sink->file) != n) {
            sink->writeFailed = true;
            return 0;
        }
        sink->written += n;
        return n;
    }
    sink->body->append(data, n);
    return n;
}

struct CancelFlags {
    const std::atomic<bool>* first;
    const std::atomic<bool>* second;
};

// libcurl calls this at least once a second, idle or not; non-zero aborts the transfer.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* flags = static_cast<const CancelFlags*>(user);
    const bool cancelled = (flags->first && flags->first->load()) || (flags->second && flags->second->load());
    return cancelled ? 1 : 0;
}

bool isHttps(const std::string& url)
{
    return url.size() >= 8 && std::equal(url.begin(), url.begin() + 8, "https://", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

long millisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
}

} // namespace

bool mayFollowRedirect(const std::string& from, const std::string& to)
{
    return system::isWebAddress(to) && !(isHttps(from) && !isHttps(to));
}

HttpResponse CurlHttpClient::send(const HttpRequest& request)
{
    HttpResponse response;
    if (!system::isWebAddress(request.url)) {
        response.error = "not an http or https address";
        return response;
    }
    const CurlApi* api = curlOnce(libraryFile_);
    CURL* curl = api ? api->easyInit() : nullptr;
    if (!curl) {
        response.error = "libcurl could not start";
        return response;
    }
    struct curl_slist* headers = nullptr;
    // Without a type of our own libcurl would call a posted body a form.
    headers = api->slistAppend(headers, request.contentType.empty() ? "Content-Type:"
                                                                      : ("Content-Type: " + request.contentType).c_str());
    for (const auto& header : request.headers)
        headers = api->slistAppend(headers, (header.first + ": " + header.second).c_str());
    // libcurl would add "Expect: 100-continue" to larger bodies and wait for the server's leave.
    headers = api->slistAppend(headers, "Expect:");

    const long timeoutMs = request.timeoutMs > 0 ? request.timeoutMs : 30000L;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char errorText[CURL_ERROR_SIZE] = {0};
    BodySink sink{&response.body, request.maxBodyBytes, false};
    CancelFlags cancel{request.cancel, request.callerCancel};
    api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, so that each target is checked before it is asked.
    api->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A proxy from the environment is fine for the outside world but never for this machine.
    api->easySetopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (request.connectTimeoutMs > 0)
        api->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    if (request.lowSpeedBytes > 0 && request.lowSpeedSeconds > 0) {
        api->easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, request.lowSpeedBytes);
        api->easySetopt(curl, CURLOPT_LOW_SPEED_TIME, request.lowSpeedSeconds);
    }
    api->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    api->easySetopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    api->easySetopt(curl, CURLOPT_WRITEDATA, &sink);
    api->easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    api->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    api->easySetopt(curl, CURLOPT_XFERINFODATA, &cancel);
    api->easySetopt(curl, CURLOPT_NOPROGRESS, (request.cancel || request.callerCancel) ? 0L : 1L);

    std::string url = request.url;
    std::string method = request.method;
    for (int hop = 0;; ++hop) {
        const long left = millisecondsLeft(deadline);
        if (left <= 0) {
            response.error = "timed out";
            response.timedOut = true;
            break;
        }
        api->easySetopt(curl, CURLOPT_URL, url.c_str());
        api->easySetopt(curl, CURLOPT_TIMEOUT_MS, left);
        if (method == "POST") {
            api->easySetopt(curl, CURLOPT_POST, 1L);
            api->easySetopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            api->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        } else if (method == "GET") {
            api->easySetopt(curl, CURLOPT_HTTPGET, 1L);
        } else {
            api->easySetopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        response.body.clear();
        if (!request.bodyFile.empty()) {
            if (sink.file)
                std::fclose(sink.file);
            sink.written = 0;
            sink.file = std::fopen(request.bodyFile.c_str(), "wb");
            if (!sink.file) {
                response.error = "cannot write the answer's file";
                break;
            }
        }
        errorText[0] = 0;
        const CURLcode code = api->easyPerform(curl);
        if (code != CURLE_OK) {
            response.error = sink.overCap     ? "the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes"
                             : sink.writeFailed ? "cannot write the answer's file"
                             : errorText[0]     ? errorText
                                                : api->easyStrerror(code);
            response.tooLarge = sink.overCap;
            response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
            response.body.clear();
            break;
        }
        long status = 0;
        api->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        api->easyGetinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (request.maxRedirects <= 0 || !isRedirect(status) || !location) {
            response.ok = true;
            response.status = status;
            response.url = url;
            char* type = nullptr;
            if (api->easyGetinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
                response.contentType = type;
            break;
        }
        const std::string target = location;
        if (hop >= request.maxRedirects) {
            response.error = "too many redirects";
            break;
        }
        if (!mayFollowRedirect(url, target)) {
            response.error = "redirected to an address that is not allowed";
            break;
        }
        // As browsers do: only 307 and 308 repeat the method and its body.
        if (status != 307 && status != 308 && method != "GET") {
            method = "GET";
            api->easySetopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
        }
        url = target;
    }
    if (!response.ok)
        response.body.clear();
    if (sink.file && std::fclose(sink.file) != 0 && response.ok) {
        response = HttpResponse();
        response.error = "cannot write the answer's file";
    }
    if (!request.bodyFile.empty() && !response.ok)
        std::remove(request.bodyFile.c_str());
    api->slistFreeAll(headers);
    api->easyCleanup(curl);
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
    return send(client, request, nullptr);
}

bool RequestThreads::send(HttpClient& client, const HttpRequest& request, std::function<void(HttpResponse&&)> done)
{
    HttpRequest cancellable = request;
    cancellable.cancel = &cancel_;
    return run([&client, cancellable, done] {
        HttpResponse response = client.send(cancellable);
        if (done)
            done(std::move(response));
    });
}

bool RequestThreads::run(std::function<void()> job)
{
    std::unique_lock<std::mutex> lock(mutex_);
    joinFinished(lock);
    workers_.emplace_back();
    auto worker = std::prev(workers_.end());
    try {
        worker->thread = std::thread([this, worker, job] {
            job();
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
    answerQueue().shutdown();
}

} // namespace net
} // namespace platform
