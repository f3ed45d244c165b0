#pragma once
// The tests' resource manager: whatever a test puts in, by catalogue id. Objects (textures,
// element trees, sounds) with the catalogue type they answer for, and strings by string id
// ((table resource << 16) | index). Header only: the support code is linked into programs that
// have no graphics library.
#include <map>
#include <string>

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "support/GlobalServices.h"

namespace testsupport {

class TestResources : public ResourceLookup {
public:
    Y_OBJECT_ALLOC(TestResources)

    // Retained; the type answers getResourceEntry (-1: none given).
    void put(int id, YObject* object, int type = -1)
    {
        if (object)
            object->retain();
        drop(id);
        entries[id] = Entry{type, object};
    }
    // A catalogue entry of that type, with the object loaded under it if any.
    void add(int id, int type, YObject* object) { put(id, object, type); }
    // Forgets what was put under the id: the resource is then "not loaded".
    void remove(int id)
    {
        drop(id);
        entries.erase(id);
    }
    void putString(int stringId, const char* text)
    {
        YString* s = YString::createWithUtf8(text, -1);
        s->retain();
        auto old = strings.find(stringId);
        if (old != strings.end())
            old->second->release();
        strings[stringId] = s;
    }

    YObject* getResource(int id) override
    {
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : it->second.object;
    }
    ResEntry getResourceEntry(int id) override
    {
        auto it = entries.find(id);
        return ResEntry{nullptr, it == entries.end() ? -1 : it->second.type, 0, nullptr};
    }
    YString* getString(int stringId) override
    {
        auto it = strings.find(stringId);
        return it == strings.end() ? nullptr : it->second;
    }
    void dealloc() override
    {
        for (auto& e : entries)
            if (e.second.object)
                e.second.object->release();
        entries.clear();
        for (auto& s : strings)
            s.second->release();
        strings.clear();
        ResourceLookup::dealloc();
    }

private:
    struct Entry {
        int type;
        YObject* object;
    };
    void drop(int id)
    {
        auto it = entries.find(id);
        if (it != entries.end() && it->second.object)
            it->second.object->release();
    }

    std::map<int, Entry> entries;
    std::map<int, YString*> strings;
};

// A new TestResources is the process's resource manager while the scope lives; `services` takes
// whatever else the test installs.
struct ResourceScope {
    GlobalServices services;
    TestResources* const resources = services.setResourceMgr(TestResources::alloc());
};

} // namespace testsupport
