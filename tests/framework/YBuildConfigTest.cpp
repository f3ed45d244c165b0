/*
 * Checks where loadServiceSettings takes a setting from: an environment variable with the WUMPET_
 * prefix wins, then wumpet.conf in the profile directory, then a built-in default, which may be
 * empty. The results stay in static fields, so the test has to load them again before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/YBuildConfig.h"
#include "platform/storage/Paths.h"
#include "platform/system/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

TEST(YBuildConfig, ServiceKeysComeFromTheConfigurationAndDefaultToOff)
{
    testsupport::TempDir dir;
    platform::storage::setProfileDir(dir.path());
    testsupport::writeFile(dir.file("wumpet.conf"), "PUSH_APP_ID=00000000-0000-0000-0000-000000000000\n"
                                                    "PUSH_SERVER=https://push.invalid\n");
    {
        testsupport::ScopedEnv env;
        const char* names[] = {"ANALYTICS_TOKEN", "ANALYTICS_KEY", "PUSH_APP_ID", "REWARDED_VIDEO_PARTNER_ID",
                               "REWARDED_VIDEO_SITE_ID", "PUSH_SERVER", "RATE_LINK"};
        // Clears values left by the surrounding shell, which would otherwise win over the file and
        // the defaults.
        for (const char* name : names)
            env.set(("WUMPET_" + std::string(name)).c_str(), nullptr);
        env.set("WUMPET_ANALYTICS_KEY", "ABCDEFGHIJ0123456789");
        env.set("WUMPET_PUSH_SERVER", "");

        YBuildConfig::loadServiceSettings();
        EXPECT_STREQ("ABCDEFGHIJ0123456789", YBuildConfig::ANALYTICS_KEY);
        EXPECT_STREQ("", YBuildConfig::ANALYTICS_TOKEN);
        EXPECT_STREQ("00000000-0000-0000-0000-000000000000", YBuildConfig::PUSH_APP_ID);
        EXPECT_STREQ("", YBuildConfig::PUSH_SERVER) << "an empty environment value must win over the file";
        EXPECT_STREQ("", YBuildConfig::REWARDED_VIDEO_PARTNER_ID);
        EXPECT_STREQ("https://apps.apple.com/app/id%1?action=write-review", YBuildConfig::RATE_LINK);
    }
    // The inner block has ended the test's environment, and this drops its profile directory, so
    // the reload below can't pick up either.
    platform::storage::setProfileDir("");
    YBuildConfig::loadServiceSettings(); // as the rest of the run found them
}

} // namespace

