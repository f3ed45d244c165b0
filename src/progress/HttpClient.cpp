/*
 * Frees each delegate in one of two places: loaderFinished once it has been called, or the
 * client's dealloc when it is still attached.
 */
#include "progress/HttpClient.h"

void HttpClientDelegate::loaderFinished(int status, YData* data, YString* url, YString* lastModified)
{
    if (function)
        function(status, data, url, lastModified);
    delete this;
}

HttpClient* HttpClient::create()
{
    HttpClient* client = alloc();
    client->init();
    client->autorelease();
    return client;
}

void HttpClient::dealloc()
{
    delete delegate;
    delegate = nullptr;
    YObject::dealloc();
}
