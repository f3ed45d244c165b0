/*
 * Answers questions about the machine by wrapping the platform layer's plain strings in YString
 * objects. Most answers are made anew on each call, while a few are built once and kept in
 * function statics. The install id has its own path: getUDID asks DeviceUUID, which takes the id
 * from memory, then from the keychain, and otherwise creates one. The tracking parameters and the
 * application id are put together from these same getters.
 */
#include "framework/Device.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "framework/YBuildConfig.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "platform/net/PercentEncoding.h"
#include "platform/storage/Keychain.h"
#include "platform/system/DeviceFacts.h"

// Built during static initialisation, so static initialisers in other files must not count on it.
YString* const YS_iphone = YString::alloc()->initWithAscii("iphone", -1);

const char* const Device::COMPARED_SYSTEM_VERSION = "17.0";
const char* const DeviceUUID::ACCESS_KEY = "id";
const char* const DeviceUUID::ACCESS_GROUP = "com.korvo.id";

namespace {

YString* fromText(const std::string& text)
{
    return YString::createWithUtf8(text.data(), static_cast<int>(text.size()));
}

// A text made once and kept for the life of the process.
YString* keep(const std::string& text)
{
    return YString::alloc()->initWithUtf8(text.data(), static_cast<int>(text.size()));
}

// Empty means that no id has been obtained in this run. uuidLasting has a meaning only once this
// is filled.
std::string cachedUuid;
bool uuidLasting = false;

// Unreserved characters stay, everything else is percent-encoded, so a value can never add a pair.
std::string escaped(const std::string& text)
{
    return platform::net::percentEncode(text, platform::net::isUnreservedUrlCharacter);
}

} // namespace

bool Device::connectedToNetwork()
{
    return getNetworkType() != 0;
}

int Device::getNetworkType()
{
    return platform::system::networkStatus();
}

YString* Device::getModel()
{
    return fromText(platform::system::machineName());
}

int Device::platformForModel(const std::string& model)
{
    static const char* const models[] = {"iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1", "iPod1,1", "iPod2,1"};
    // The match is exact and the code is the position plus one: "iPhone2,1" at index 2 gives 3.
    for (int i = 0; i < 6; ++i) {
        if (model == models[i])
            return i + 1;
    }
    return 0;
}

int Device::getPlatform()
{
    // -1 marks "not computed yet"; 0 can't serve, being the real answer for an unlisted model.
    static int platformCode = -1;
    if (platformCode == -1)
        platformCode = platformForModel(platform::system::machineName());
    return platformCode;
}

YString* Device::getOSVersion()
{
    return fromText(platform::system::systemRelease());
}

YString* Device::getName()
{
    return YS_iphone;
}

YString* Device::getLocale()
{
    std::string language = platform::system::preferredLanguage();
    // Lowers ASCII letters only, independent of the C locale. "pt-BR" becomes "pt-br" and is cut
    // to "pt"; a three-letter code such as "fil" becomes "fi".
    for (char& c : language) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return fromText(language.substr(0, 2));
}

YString* Device::getTimeZone()
{
    return fromText(platform::system::timeZoneOffset(std::time(nullptr)));
}

int Device::densityFor(float scale, int idiom)
{
    int factor = idiom == 1 ? 52 : (idiom == 0 ? 64 : 63);
    // The cast drops the fraction: scale 1.5 with idiom 2 is 94.5 and gives 94, scale 1 with idiom
    // 0 gives 64.
    return static_cast<int>(scale * factor);
}

int Device::getDensity()
{
    // The desktop window is drawn at scale 1 and counts as a phone.
    return densityFor(1.0f, 0);
}

YString* Device::getUDID()
{
    static YString* udid = nullptr;
    static std::string kept;
    const std::string id = DeviceUUID::getUUID();
    // A test that forgets the cached id (a new launch) gets the new one here too.
    if (!udid || kept != id) {
        // The earlier string is released here, so a caller that holds on to the result across such
        // a change must retain it.
        releaseAndClear(udid);
        udid = keep(id);
        kept = id;
    }
    return udid;
}

bool Device::isUDIDLasting()
{
    // Called for its effect: the flag is set only while the id is being obtained, so without this
    // call a first query would answer false.
    DeviceUUID::getUUID();
    return DeviceUUID::isLasting();
}

YString* Device::getGeneratedID()
{
    static const std::string generated = platform::system::newUuid();
    return fromText(generated);
}

YString* Device::getWifiMacAddress()
{
    static YString* address = keep("");
    return address;
}

YString* Device::getAdvertisingId()
{
    return getIdentifierForAdvertising();
}

YString* Device::getTrackingParams()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string advertising = getIdentifierForAdvertising()->asUtf8();
    // An empty advertising id leaves its pair out altogether; the vendor id below has no such
    // check.
    if (!advertising.empty())
        pairs.emplace_back("idfa", advertising);
    pairs.emplace_back("idfv", getIdentifierForVendor()->asUtf8());
    pairs.emplace_back("os_version", getOSVersion()->asUtf8());
    pairs.emplace_back("app_id", std::to_string(YBuildConfig::SELF_APP));
    // With the comparison version at 17.0 this asks whether 7 is greater than 17, so the "mac"
    // pair is not added.
    if (systemVersionBelow("7.0"))
        pairs.emplace_back("mac", getUDID()->asUtf8());
    pairs.emplace_back("bundle_id", getBundleID()->asUtf8());
    pairs.emplace_back("app", YBuildConfig::APP_SHORT_ID);
    pairs.emplace_back("app_version", YNative::ApplicationFunctionality::getVersion(false)->asUtf8());
    YString* model = getModel();
    // Lowering in place is harmless to others because getModel makes a new string on each call.
    model->toLowercase();
    pairs.emplace_back("device", model->asUtf8());

    std::string text;
    for (const auto& pair : pairs) {
        // Every pair adds at least "=", so the text is empty only before the first one and no
        // leading "&" appears.
        if (!text.empty())
            text += '&';
        text += escaped(pair.first) + "=" + escaped(pair.second);
    }
    return fromText(text);
}

YString* Device::getBundleID()
{
    static YString* bundle = keep(YBuildConfig::APP_ID);
    return bundle;
}

YString* Device::getUniqueApplicationID()
{
    return fromText(getUDID()->asUtf8() + "_" + getBundleID()->asUtf8());
}

YString* Device::getOldUniqueApplicationID()
{
    return getUniqueApplicationID();
}

bool Device::isRegionInAmerica(const std::string& region)
{
    return region == "US" || region == "UM" || region == "VI";
}

bool Device::isAmerica()
{
    return isRegionInAmerica(platform::system::regionCode());
}

bool Device::isIPad()
{
    return false;
}

bool Device::isPushesEnabled()
{
    // The desktop never registers for remote notifications.
    return false;
}

bool Device::systemVersionBelow(const char* version)
{
    // strtod reads just the leading number: "7.1.2" counts as 7.1 and "17.10" as 17.1. An equal
    // version gives false.
    return std::strtod(version, nullptr) > std::strtod(COMPARED_SYSTEM_VERSION, nullptr);
}

YString* getIdentifierForVendor()
{
    return YString::createWithAscii("", 0);
}

YString* getIdentifierForAdvertising()
{
    return YString::createWithAscii("", 0);
}

char* getMacAddress(char* buffer, const char* interfaceName)
{
    std::string address = platform::system::linkLayerAddress(interfaceName ? interfaceName : "");
    // 18 bytes hold six colon-separated hex pairs (17 characters) and the terminator; anything
    // longer is cut.
    std::snprintf(buffer, 18, "%s", address.c_str());
    return buffer;
}

std::string DeviceUUID::getUUID()
{
    if (!cachedUuid.empty())
        return cachedUuid;
    std::string stored;
    const bool read = platform::storage::Keychain::read(ACCESS_GROUP, stored);
    // errno has to be looked at right after the failed read, before another call can change it.
    // Only a missing item permits storing a new id.
    const bool absent = !read && errno == ENOENT;
    if (read && !stored.empty()) {
        cachedUuid = stored;
        uuidLasting = true;
        return cachedUuid;
    }
    cachedUuid = createNewUUID();
    // An item that is there but unreadable (or empty) is left alone: the next run may read it.
    uuidLasting = absent && platform::storage::Keychain::add(ACCESS_GROUP, cachedUuid);
    if (!uuidLasting)
        std::fprintf(stderr, "wumpet: the device id in the data folder %s; this run keeps the superpower and "
                             "hint stock as saved and shows it as 0\n",
                     absent ? "cannot be stored" : "cannot be read");
    return cachedUuid;
}

bool DeviceUUID::isLasting()
{
    return uuidLasting;
}

std::string DeviceUUID::createNewUUID()
{
    return platform::system::newUuid();
}

void DeviceUUID::forgetCached()
{
    cachedUuid.clear();
    uuidLasting = false;
}
