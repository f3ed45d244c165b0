#pragma once
// Tells the push server which device token belongs to this installation, or, for a player the age
// gate restricted, asks it to unregister the device. The server's address is the PUSH_SERVER
// setting; while it is empty, or not https (plain http only to this machine), nothing is sent.
// The form goes as "application/x-www-form-urlencoded; charset=UTF-8", every value encoded.
class YDictionary;
class YString;

class PushHandler {
public:
    // Posts the form asynchronously; the answer is not read.
    static void sendPushRegistrationData();
    // The form itself: "device_token=<token>" then "unregister=1" or the installation's pairs and
    // its progress summary, values percent-encoded; null while the preferences are not the game's.
    static YString* registrationForm();
    static void processPushPayload(YDictionary* payload) {}
};
