#pragma once
// Everything a level element needs around it in a test, without the bundle: a resource manager
// holding the level elements' art (LevelElementArt.h), a recording sound manager, and scopes for
// what the libraries above the game set: the level's map loader, today's date and the save data.
// Header only; game tests only.
#include <gtest/gtest.h>

#include <vector>

#include "framework/YAutoReleasePool.h"
#include "framework/media/OALSound.h"
#include "graphics/element/QuadPlacement.h"
#include "platform/audio/CafTestFiles.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"
#include "resources/YMapLoader.h"
#include "game/LevelRandom.h"
#include "game/ResourceIds.h"
#include "game/elements/Wumpet.h"
#include "support/GlobalServices.h"
#include "support/LevelElementArt.h"
#include "support/RecordingSoundMgr.h"
#include "support/TempDir.h"
#include "support/TestAtlases.h"
#include "support/TestElementTrees.h"
#include "support/TestGameSceneDelegate.h"
#include "support/TestResources.h"

namespace testsupport {

// Sounds of silence under the given ids, for a real sound manager over a test audio device: the
// device must be installed first, and the sounds removed before it goes. Each is a short mono file
// written into `dir`.
inline void installSilentSounds(TestResources* r, const TempDir& dir, std::initializer_list<int> ids)
{
    for (int id : ids) {
        const std::string path = dir.file("silence" + std::to_string(id) + ".caf");
        writeFile(path, caftest::pcm16File(22050, 1, std::vector<int16_t>(256, 0)));
        OALSound* sound = OALSound::alloc()->initWithPath(YString::createWithUtf8(path.c_str(), -1));
        r->add(id, RES_TYPE_SOUND, sound);
        if (sound)
            sound->release();
    }
}

// The logical screen mapped as the launch maps it (640 × 960) while the scope lives, for elements
// that read its size without a canvas. A canvas maps the screen for its own size: then the scope
// leaves it alone.
class ScreenScope {
public:
    ScreenScope()
    {
        if (ScreenSizeMgr::SCREEN.x == 0)
            services_.mapScreen(640, 960);
    }

private:
    GlobalServices services_;
};

// A map loader standing on a level, as the root controller's would, while the scope lives; the
// test hands it to whoever asks for the level (the scene, the game screen).
class MapLoaderScope {
public:
    MapLoaderScope(int pack, int level) : loader(YMapLoader::alloc())
    {
        loader->currentPack = pack;
        loader->currentLevel = level;
    }
    ~MapLoaderScope() { loader->release(); }
    MapLoaderScope(const MapLoaderScope&) = delete;
    MapLoaderScope& operator=(const MapLoaderScope&) = delete;

    YMapLoader* const loader;
};

// Today's date for the seasonal questions while the scope lives; set() changes it.
class DateScope {
public:
    DateScope(int month, int day)
    {
        set(month, day);
        Wumpet::setDateSource([] { return today(); });
    }
    ~DateScope() { Wumpet::setDateSource(nullptr); }
    DateScope(const DateScope&) = delete;
    DateScope& operator=(const DateScope&) = delete;

    void set(int month, int day) { today() = Wumpet::MonthDay{month, day}; }

private:
    static Wumpet::MonthDay& today()
    {
        static Wumpet::MonthDay date{1, 1};
        return date;
    }
};

// A fresh save in a folder of its own, as the game's preferences, while the scope lives.
class SaveDataScope {
public:
    SaveDataScope()
    {
        platform::storage::setProfileDir(dir.path());
        platform::storage::UserDefaults::resetStandard();
        preferences = services_.setPrefs(MainPreferences::alloc())->init();
    }
    ~SaveDataScope()
    {
        services_.setPrefs(nullptr); // the save data goes before its folder
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
    }
    SaveDataScope(const SaveDataScope&) = delete;
    SaveDataScope& operator=(const SaveDataScope&) = delete;

    // Starts the game again on the same save: what was saved is read back.
    void restart()
    {
        services_.setPrefs(nullptr);
        platform::storage::UserDefaults::resetStandard();
        preferences = services_.setPrefs(MainPreferences::alloc())->init();
    }

    TempDir dir;
    MainPreferences* preferences = nullptr;

private:
    GlobalServices services_;
};

// The usual set-up of an element test: the resources installed, sounds recorded, the level
// stream seeded; no level, sponsorship or date unless the test adds them. On CanvasTest for the
// tests that draw.
template <class Base = ::testing::Test> class LevelElementTestOn : public Base {
protected:
    LevelElementTestOn()
    {
        installLevelElements(resources.resources);
        random.seed(1);
    }

    TestResources* res() { return resources.resources; }
    const std::vector<std::string>& soundCalls() { return sound.sounds->calls; }

    ResourceScope resources;
    SoundScope sound;
    TestGameSceneDelegate scene;
    LevelRandom random; // the level's stream
};

using LevelElementTest = LevelElementTestOn<>;

// The effects' tests: the level elements, the gadgets' and the effects' art, the screen mapped.
template <class Base = ::testing::Test> class EffectsTestOn : public LevelElementTestOn<Base> {
protected:
    EffectsTestOn()
    {
        installGadgets(this->res());
        installEffects(this->res());
    }

    ScreenScope screen;
};

using EffectsTest = EffectsTestOn<>;

} // namespace testsupport
