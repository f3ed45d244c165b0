#pragma once
// The save data of a fresh profile in a scratch folder, for tests of what the game keeps there:
// the preferences object, what has reached storage, and the game starting again on the same save.
#include <gtest/gtest.h>

#include "framework/Device.h"
#include "framework/YString.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"
#include "support/TempDir.h"
#include "support/YStrings.h"

namespace testsupport {

class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::storage::setProfileDir(dir.path());
        platform::storage::UserDefaults::resetStandard();
        DeviceUUID::forgetCached();
        preferences = MainPreferences::alloc()->init();
    }
    void TearDown() override
    {
        preferences->release();
        platform::storage::UserDefaults::resetStandard();
        DeviceUUID::forgetCached();
        platform::storage::setProfileDir("");
    }
    // The game starts again on the same save, as a new process: what was not saved is lost.
    void relaunch()
    {
        preferences->release();
        platform::storage::UserDefaults::resetStandard();
        DeviceUUID::forgetCached();
        preferences = MainPreferences::alloc()->init();
    }
    // The game quits (saving) and starts again.
    void restart()
    {
        preferences->savePreferences();
        relaunch();
    }
    // What has reached storage, read back from the file.
    platform::storage::UserDefaults stored() const
    {
        return platform::storage::UserDefaults(dir.file("userdefaults.txt"));
    }

    TempDir dir;
    MainPreferences* preferences = nullptr;
};

} // namespace testsupport
