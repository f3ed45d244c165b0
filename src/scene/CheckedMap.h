#pragma once
// A level map read, parsed and checked once (`wumpet --map FILE`): its bytes, its document and the
// check's verdict travel together through the level run, so that the first load, every restart
// and the map picker neither read the file nor check the map again. Main thread only.
#include <memory>
#include <string>

#include "scene/MapCheck.h"

class XMLDocument;
class XMLNode;
class YData;

class CheckedMap {
public:
    // Parses and checks the bytes; the parser's own report goes into the verdict, not to stderr.
    static std::shared_ptr<const CheckedMap> fromBytes(const std::string& bytes);
    ~CheckedMap();
    CheckedMap(const CheckedMap&) = delete;
    CheckedMap& operator=(const CheckedMap&) = delete;

    // The bytes as read; null when there were none.
    YData* data() const { return data_; }
    // The document element; null when the bytes did not parse.
    XMLNode* root() const;
    const MapCheck::Result& verdict() const { return verdict_; }

private:
    CheckedMap() = default;

    YData* data_ = nullptr;          // retained
    XMLDocument* document_ = nullptr; // retained
    MapCheck::Result verdict_;
};
