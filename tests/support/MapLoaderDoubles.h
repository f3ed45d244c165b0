#pragma once
// Test doubles of the level map loaders: a delegate that writes down each report, and a loader
// over lists and maps held in memory that remembers which names it was asked to read.
// Header only.
#include <string>
#include <utility>
#include <vector>

#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "resources/XMLDomLoaderDelegate.h"
#include "resources/YMapLoader.h"

namespace testsupport {

struct MapReport {
    std::string root; // the root's tag, "(null)" for none
    std::string name; // "(null)" for none
    bool ok;
};

class RecordingMapDelegate : public XMLDomLoaderDelegate {
public:
    void xmlLoaderFinished(XMLNode* root, YString* name, bool ok) override
    {
        reports.push_back(MapReport{root && root->name ? root->name->asUtf8() : "(null)",
                                    name ? name->asUtf8() : "(null)", ok});
    }
    std::vector<MapReport> reports;
};

class MemoryMapLoader : public YMapLoader {
public:
    Y_OBJECT_ALLOC(MemoryMapLoader)

    // Initialised, with one reference.
    static MemoryMapLoader* make(XMLDomLoaderDelegate* delegate)
    {
        MemoryMapLoader* loader = alloc();
        loader->initWithDelegate(delegate);
        return loader;
    }

    YData* getAllMaps() override { return bytes(allMaps); }
    YData* getSortedMaps() override { return bytes(sortedMaps); }
    YData* getMap(YString* name) override
    {
        reads.push_back(name ? name->asUtf8() : "(null)");
        for (const auto& map : maps)
            if (name && map.first == name->asUtf8())
                return bytes(map.second);
        return nullptr;
    }

    static YData* bytes(const std::string& s)
    {
        return s.empty() ? nullptr : YData::dataWithBytes(s.data(), static_cast<int>(s.size()));
    }

    std::string allMaps;
    std::string sortedMaps;
    std::vector<std::pair<std::string, std::string>> maps; // name, content
    std::vector<std::string> reads;
};

} // namespace testsupport
