#pragma once
// ServerConfigManager: the remote configuration. It asks the configuration server for the XML
// document (the delegates add their query parameters), keeps the last good answer in the caches
// folder as "servconfig.xml" for starts without a network, sends the document's sequence mark back
// with the next request, and hands the root of each new document to its delegates. A failed fetch
// changes nothing. With no CONFIG_SERVER configured nothing is ever requested. Main thread only.
#include <set>
#include <string>

#include "progress/Loader.h"

template <class T> class YArray;
class XMLNode;

class ServerConfigManagerDelegate {
public:
    virtual ~ServerConfigManagerDelegate() = default;
    virtual void onXmlLoadedFromServer(XMLNode* root) = 0;
    // Ready-made "name=value" parameters, values already encoded; null for none.
    virtual YArray<YString>* getRequestParams() { return nullptr; }
};

class ServerConfigManager : public YObject, public LoaderDelegate {
public:
    Y_OBJECT_ALLOC(ServerConfigManager)

    // A mark longer than this is not kept: it would go back with every request.
    static constexpr int kMaxSeqLength = 1024;

    // The process's manager, made on first use and never destroyed.
    static ServerConfigManager* instance();

    // Reads the cached document.
    ServerConfigManager* init() override;
    void dealloc() override;
    // The cached document, when it parses, becomes `root`; the delegates are not told.
    void loadPrecachedData();
    void addDelegate(ServerConfigManagerDelegate* delegate) { delegates.insert(delegate); }
    void removeDelegate(ServerConfigManagerDelegate* delegate) { delegates.erase(delegate); }
    // Starts a fetch, giving up one still under way; nothing without a usable server address.
    void fetchDataFromServer(bool async);
    void loaderFinished(YData* data, YString* url, bool ok) override;

    // The address a fetch asks for now; "" without a usable server.
    std::string requestAddress();
    static std::string cacheFilePath();

    Loader* loader; // retained: the fetch under way
    XMLNode* root;  // retained
    std::set<ServerConfigManagerDelegate*> delegates; // not retained
    // The configuration server's base address; empty: CONFIG_SERVER as configured at each fetch.
    std::string server;
};
