#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Device.h"
#include "framework/YString.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/Paths.h"
#include "platform/system/BundleInfo.h"
#include "platform/system/ScopedEnv.h"
#include "support/TempDir.h"

using testsupport::ScopedEnv;

namespace {

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

TEST(Device, LocaleIsTheFirstPreferredLanguageLowerCasedToTwoLetters)
{
    struct Case {
        const char* language;
        const char* lang;
        const char* locale;
    };
    const Case cases[] = {
        {nullptr, "ru_RU.UTF-8", "ru"}, {"pt_BR:en", "en_US.UTF-8", "pt"}, {nullptr, "DE_de", "de"},
        {nullptr, "C", "en"},           {nullptr, nullptr, "en"},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        env.set("LANGUAGE", c.language);
        env.set("LC_ALL", nullptr);
        env.set("LC_MESSAGES", nullptr);
        env.set("LANG", c.lang);
        EXPECT_EQ(c.locale, Device::getLocale()->asUtf8()) << (c.lang ? c.lang : "no LANG");
    }
}

TEST(Device, TablesOfModelsDensitiesAndRegions)
{
    EXPECT_EQ(4, Device::platformForModel("iPhone3,1"));
    EXPECT_EQ(6, Device::platformForModel("iPod2,1"));
    EXPECT_EQ(0, Device::platformForModel("iPhone7,2"));
    EXPECT_EQ(0, Device::platformForModel("x86_64"));
    EXPECT_EQ(104, Device::densityFor(2.0f, 1));
    EXPECT_EQ(128, Device::densityFor(2.0f, 0));
    EXPECT_EQ(64, Device::densityFor(1.0f, 0));
    EXPECT_EQ(63, Device::densityFor(1.0f, 2));
    EXPECT_EQ(64, Device::getDensity());
    for (const char* region : {"US", "UM", "VI"})
        EXPECT_TRUE(Device::isRegionInAmerica(region)) << region;
    for (const char* region : {"CA", "GB", "us", ""})
        EXPECT_FALSE(Device::isRegionInAmerica(region)) << region;
    ScopedEnv env;
    env.set("LC_ALL", "en_US.UTF-8");
    EXPECT_TRUE(Device::isAmerica());
    env.set("LC_ALL", "ru_RU.UTF-8");
    EXPECT_FALSE(Device::isAmerica());
}

TEST(Device, PhoneSystemVersionChecksSeeAModernSystem)
{
    for (const char* version : {"5.1", "7.0", "8.0"})
        EXPECT_FALSE(Device::systemVersionBelow(version)) << version;
    EXPECT_TRUE(Device::systemVersionBelow("99.0"));
    EXPECT_FALSE(Device::isPushesEnabled());
    EXPECT_FALSE(Device::isIPad());
}

TEST(Device, TrackingParametersAreEscapedAndCarryNoHardwareAddress)
{
    testsupport::TempDir dir;
    platform::storage::setProfileDir(dir.path());
    platform::system::BundleInfo::setVersion("1.0&admin=1 x", "");
    std::string params = Device::getTrackingParams()->asUtf8();
    platform::system::BundleInfo::setVersion("0.1.0", "");
    platform::storage::setProfileDir("");

    std::vector<std::string> keys;
    for (const std::string& pair : split(params, '&')) {
        std::vector<std::string> kv = split(pair, '=');
        ASSERT_EQ(2u, kv.size()) << "not one key and one value: " << pair;
        keys.push_back(kv[0]);
        if (kv[0] == "app_version") {
            EXPECT_EQ("1.0%26admin%3D1%20x", kv[1]);
        }
        if (kv[0] == "device") {
            EXPECT_EQ(Device::getModel()->toLowercase()->asUtf8(), kv[1]);
        }
        if (kv[0] == "app") {
            EXPECT_EQ("vrl_wd_hd", kv[1]);
        }
        if (kv[0] == "app_id") {
            EXPECT_EQ("0", kv[1]);
        }
    }
    std::vector<std::string> expected = {"idfv", "os_version", "app_id", "bundle_id", "app", "app_version", "device"};
    EXPECT_EQ(expected, keys) << "no advertising id and no mac on this system: " << params;
}

TEST(Device, TheDeviceIdIsKeptInTheKeychainAcrossLaunches)
{
    testsupport::TempDir dir;
    platform::storage::setProfileDir(dir.path());
    DeviceUUID::forgetCached();
    std::string first = DeviceUUID::getUUID();
    EXPECT_EQ(36u, first.size());
    EXPECT_EQ(first, DeviceUUID::getUUID());
    DeviceUUID::forgetCached(); // a new launch
    EXPECT_EQ(first, DeviceUUID::getUUID());
    std::string stored;
    ASSERT_TRUE(platform::storage::Keychain::read("com.korvo.id", stored));
    EXPECT_EQ(first, stored);

    testsupport::TempDir other;
    platform::storage::setProfileDir(other.path());
    DeviceUUID::forgetCached();
    EXPECT_NE(first, DeviceUUID::getUUID()) << "two installs share one id";

    YString* udid = Device::getUDID();
    EXPECT_EQ(udid->asUtf8() + "_com.korvo.wumpet", Device::getUniqueApplicationID()->asUtf8());
    EXPECT_EQ(Device::getUniqueApplicationID()->asUtf8(), Device::getOldUniqueApplicationID()->asUtf8());
    platform::storage::setProfileDir("");
    DeviceUUID::forgetCached();
}

TEST(Device, TheGeneratedIdIsOneTextPerRunHandedOutAsCopies)
{
    YString* a = Device::getGeneratedID();
    YString* b = Device::getGeneratedID();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->isEqualToString(b));
    EXPECT_EQ("iphone", Device::getName()->asUtf8());
    EXPECT_EQ("", Device::getAdvertisingId()->asUtf8());
    char buffer[18] = "garbage";
    EXPECT_STREQ("", getMacAddress(buffer, "lo"));
}

} // namespace
