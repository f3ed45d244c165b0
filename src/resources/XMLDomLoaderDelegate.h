#pragma once
// Told when an XML document it asked for has been read: the level map loaders report each map
// through it, the XML loaders each answer. Main thread only.
class XMLNode;
class YString;

class XMLDomLoaderDelegate {
public:
    virtual ~XMLDomLoaderDelegate() = default;

    // root: the parsed document, valid during the call (a receiver that keeps it retains it);
    // null when ok is false, and for an answer of the XML loaders that is no XML (ok true). name:
    // the document's name or address, null when it had none. ok: the document was read.
    virtual void xmlLoaderFinished(XMLNode* root, YString* name, bool ok) = 0;
};
