#pragma once
// XMLDomLoader: a Loader whose answers are parsed into an XML document, handed on as its root to
// an XMLDomLoaderDelegate. It also reads documents from a file or from the bundle, answering
// before those calls return. An answer that is no XML arrives as a null root with `ok` true; the
// root of a good answer stays valid until the next good answer or until the loader goes.
#include "progress/Loader.h"

class XMLDocument;
class XMLDomLoaderDelegate;
class XMLNode;

class XMLDomLoader : public Loader, public LoaderDelegate {
public:
    Y_OBJECT_ALLOC(XMLDomLoader)

    XMLDomLoader* init() override;
    void dealloc() override;
    void loadAuth(YString* url, YString* user, YString* password) override;

    void loaderFinished(YData* data, YString* url, bool ok) override;
    // A missing or empty file answers a null root with `ok` false.
    virtual void loadFile(YString* path);
    virtual void load(YString* url);
    virtual void loadFromBundle(YString* name);

    XMLDocument* document;              // retained: the last good answer's
    XMLDomLoaderDelegate* xmlDelegate; // not retained
};
