/*
 * Brings network, file and bundle input together in loaderFinished, which parses the bytes, keeps
 * the document and passes its root to xmlDelegate.
 */
#include "progress/XMLDomLoader.h"

#include "framework/XMLDocument.h"
#include "framework/YData.h"
#include "resources/ResourceMgr.h"
#include "resources/XMLDomLoaderDelegate.h"

XMLDomLoader* XMLDomLoader::init()
{
    Loader::init();
    return this;
}

void XMLDomLoader::dealloc()
{
    releaseAndClear(document);
    Loader::dealloc();
}

void XMLDomLoader::load(YString* address)
{
    // Set before the request starts, because the answer reaches loaderFinished, and so the parser,
    // through this pointer.
    delegate = this;
    loadUrl(address);
}

void XMLDomLoader::loadAuth(YString* address, YString* user, YString* password)
{
    delegate = this;
    Loader::loadAuth(address, user, password);
}

void XMLDomLoader::loadFile(YString* path)
{
    YData* data = YData::dataWithContentsOfFile(path);
    loaderFinished(data, path, data != nullptr);
}

void XMLDomLoader::loadFromBundle(YString* name)
{
    YData* data = ResourceMgr::getBundleFile(name);
    loaderFinished(data, name, data != nullptr);
}

void XMLDomLoader::loaderFinished(YData* data, YString* address, bool ok)
{
    if (!ok) {
        // A failed load leaves the previous document, and the root handed out from it, in place.
        if (xmlDelegate)
            xmlDelegate->xmlLoaderFinished(nullptr, address, false);
        return;
    }
    XMLDocument* parsed = XMLDocument::alloc();
    parsed->init();
    parsed->parseData(data);
    // From here on the root of the previous answer may no longer be used.
    releaseAndClear(document);
    document = parsed;
    if (xmlDelegate)
        xmlDelegate->xmlLoaderFinished(document->root, address, true);
}
