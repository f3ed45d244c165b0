#pragma once
// Device: what the game asks about the machine it runs on (model, system, language, time zone,
// density, network) and the identifiers it sends to the maker's servers. Values that cannot change
// while the process runs are computed once. Main thread only.
//
// On the desktop the install is identified by the device id kept in the keychain stand-in, never
// by a hardware address: it keeps every install apart without sending one anywhere.
#include <string>

class YString;

// "iphone": the platform name the servers know.
extern YString* const YS_iphone;

class Device {
public:
    static bool connectedToNetwork();
    // 0 not connected, 1 Wi-Fi or local, 2 cellular.
    static int getNetworkType();
    static YString* getModel();
    // 1 to 6 for the models of the table; 0 for any other.
    static int getPlatform();
    static int platformForModel(const std::string& model);
    static YString* getOSVersion();
    static YString* getName();
    // The first preferred language, lower-cased, cut to 2 characters.
    static YString* getLocale();
    // Offset from UTC now, such as "+0300".
    static YString* getTimeZone();
    static int getDensity();
    // Idioms for densityFor: 0 phone, 1 tablet, 2 any other.
    static int densityFor(float scale, int idiom);
    // The device id of the keychain, the same across launches.
    static YString* getUDID();
    // False when this run's id will not outlive it: the keychain item exists but cannot be read,
    // or a new one could not be stored (said once on stderr).
    static bool isUDIDLasting();
    // A new autoreleased copy of an id made once per process.
    static YString* getGeneratedID();
    // "" on the desktop: no hardware address is used for anything.
    static YString* getWifiMacAddress();
    static YString* getAdvertisingId();
    // "key=value" pairs joined by "&", keys and values percent-encoded.
    static YString* getTrackingParams();
    static YString* getBundleID();
    // "<device id>_<bundle id>".
    static YString* getUniqueApplicationID();
    static YString* getOldUniqueApplicationID();
    static bool isAmerica();
    static bool isRegionInAmerica(const std::string& region);
    static bool isIPad();
    static bool isPushesEnabled();

    // Comparisons against the phone's system version use this fixed modern version here.
    static const char* const COMPARED_SYSTEM_VERSION;
    // Whether `version` compares numerically greater than COMPARED_SYSTEM_VERSION.
    static bool systemVersionBelow(const char* version);
};

YString* getIdentifierForVendor();
YString* getIdentifierForAdvertising();
// Fills an 18-byte buffer with the Ethernet address of the named interface ("" when none).
char* getMacAddress(char* buffer, const char* interfaceName);

// The device id kept in the keychain item "com.korvo.id", created on first use.
class DeviceUUID {
public:
    static std::string getUUID();
    // Whether the id getUUID gives is the one kept in the keychain.
    static bool isLasting();
    // The desktop keychain has no bundle seed: always absent.
    static const char* bundleSeedID() { return nullptr; }
    static std::string createNewUUID();
    // Forgets the cached id, as a new launch does (tests).
    static void forgetCached();

    static const char* const ACCESS_KEY;
    static const char* const ACCESS_GROUP;
};
