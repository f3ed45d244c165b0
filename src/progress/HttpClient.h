#pragma once
// HttpClient: a GET that would carry a last-modified value and answer through an
// HttpClientDelegate. This platform does not offer it: sendGet requests nothing and the delegate
// is never called, so its one user (the sponsor's download) never receives data.
#include <functional>

#include "framework/YObject.h"

class YData;
class YString;

class HttpClientDelegate {
public:
    using Function = std::function<void(int status, YData* data, YString* url, YString* lastModified)>;

    explicit HttpClientDelegate(Function function) : function(std::move(function)) {}
    virtual ~HttpClientDelegate() = default;
    // Calls the function, then deletes the delegate.
    virtual void loaderFinished(int status, YData* data, YString* url, YString* lastModified);

    Function function;
};

class HttpClient : public YObject {
public:
    Y_OBJECT_ALLOC(HttpClient)

    static HttpClient* create();
    // A delegate that was never called goes with the client, since nothing else would free it.
    void dealloc() override;
    void sendGet(YString* url, YString* lastModified, bool async) {}

    HttpClientDelegate* delegate; // owned until it is called
};
