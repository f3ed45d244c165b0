/*
 * Fetches an XML configuration, holds its root in memory, caches it on disk and hands each new one
 * to the delegates. init reads the cache; fetchDataFromServer builds an address and starts a
 * Loader, which answers through loaderFinished. The document's seq attribute is stored in the
 * preferences and joins the next address. An answer that fails or does not parse is dropped before
 * root, cache or mark is touched.
 */
#include "progress/ServerConfigManager.h"

#include <mutex>
#include <vector>

#include "framework/Device.h"
#include "framework/Preferences.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YBuildConfig.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "framework/native/FileManager.h"
#include "platform/net/ServiceAddress.h"
#include "platform/storage/Paths.h"
#include "progress/UriEncoding.h"

namespace {

const char* const serverConfigFilename = "servconfig.xml";
const char* const SERVER_CONFIG_SEQ = "SERVER_CONFIG_SEQ";

} // namespace

ServerConfigManager* ServerConfigManager::instance()
{
    static ServerConfigManager* manager = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { manager = alloc()->init(); });
    return manager;
}

ServerConfigManager* ServerConfigManager::init()
{
    loadPrecachedData();
    return this;
}

void ServerConfigManager::dealloc()
{
    releaseAndClear(loader);
    releaseAndClear(root);
    YObject::dealloc();
}

std::string ServerConfigManager::cacheFilePath()
{
    return platform::storage::cacheDir() + "/" + serverConfigFilename;
}

void ServerConfigManager::loadPrecachedData()
{
    YData* data = YData::dataWithContentsOfFile(YString::createFromStdString(cacheFilePath()));
    // An absent or empty cache, like one without a root element below, leaves root as it was.
    if (!data || data->length < 1)
        return;
    XMLDocument* document = XMLDocument::create();
    document->parseData(data);
    if (document->root)
        retainInto(root, document->root);
}

std::string ServerConfigManager::requestAddress()
{
    // An address set on the object goes before the configured one.
    std::string address = server.empty() && YBuildConfig::CONFIG_SERVER ? YBuildConfig::CONFIG_SERVER : server;
    if (!platform::net::serviceAddressUsable("CONFIG_SERVER", address, false))
        return std::string();
    // The path added next brings its own slash, so a base ending in "//" still gives just one.
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    address += "/config-server/xml-config?";
    YString* seq = prefs ? prefs->getStringForKey(ascii(SERVER_CONFIG_SEQ)) : nullptr;
    // Each parameter brings its own ampersand, so the query starts with "?&" and no part depends
    // on another being there.
    if (seq)
        address += YString::format("&seq=%1", UriEncoding::encode(seq))->asUtf8();
    // A delegate that goes away during the fetch removes itself: ask a copy.
    const std::vector<ServerConfigManagerDelegate*> asked(delegates.begin(), delegates.end());
    for (ServerConfigManagerDelegate* delegate : asked) {
        YArray<YString>* params = delegate->getRequestParams();
        const int n = params ? params->count() : 0;
        for (int i = 0; i < n; ++i) {
            if (YString* param = params->objectAtIndex(i))
                address += "&" + param->asUtf8();
        }
    }
    address += "&app=" + std::string(YBuildConfig::APP_SHORT_ID) + "&platform=" + utf8Of(Device::getName()) +
               "&store=" + YBuildConfig::market +
               "&version=" + utf8Of(YNative::ApplicationFunctionality::getVersion(false));
    return address;
}

void ServerConfigManager::fetchDataFromServer(bool async)
{
    const std::string address = requestAddress();
    if (address.empty())
        return;
    Loader* fetch = Loader::alloc();
    fetch->init();
    fetch->delegate = this;
    fetch->isAsync = async;
    // Letting go of a fetch under way cancels it: only the latest answer is ever handled.
    releaseAndClear(loader);
    // Set before loadUrl: should a synchronous load answer inside that call, loaderFinished finds
    // this loader and lets go of it.
    loader = fetch;
    fetch->loadUrl(YString::createFromStdString(address));
}

void ServerConfigManager::loaderFinished(YData* data, YString* url, bool ok)
{
    if (loader) {
        // Autorelease rather than release, because the loader may be the caller of this method and
        // has to outlive the return to it.
        loader->autorelease();
        loader = nullptr;
    }
    if (!data || !ok)
        return;
    XMLDocument* document = XMLDocument::create();
    document->parseData(data);
    if (!document->root)
        return;
    retainInto(root, document->root);
    // The received bytes are written only once they have parsed, so a broken answer cannot replace
    // a good cache. A failed write does not stop the delegates from being told.
    if (platform::storage::makeDirs(platform::storage::cacheDir()))
        YNative::FileManager::write(data, YString::createFromStdString(cacheFilePath()), false);
    YString* seq = root->stringAttr(ascii("seq"));
    // A missing or overlong mark leaves the earlier one stored.
    if (seq && seq->length() <= kMaxSeqLength && prefs)
        prefs->setStringForKey(seq, ascii(SERVER_CONFIG_SEQ), true);
    XMLNode* told = root;
    // This extra reference keeps the document alive for the whole loop, even if a delegate starts
    // a fetch that replaces root.
    told->retain();
    // Delegates may add or remove themselves while being told, so a copy is walked. The lookup in
    // the live set skips one that has been removed meanwhile, whose pointer may no longer be
    // valid; one added meanwhile waits for the next document.
    const std::vector<ServerConfigManagerDelegate*> listeners(delegates.begin(), delegates.end());
    for (ServerConfigManagerDelegate* delegate : listeners) {
        if (delegates.count(delegate))
            delegate->onXmlLoadedFromServer(told);
    }
    told->release();
}
