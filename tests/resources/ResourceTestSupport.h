#pragma once
// What the resource tests share: the interface language as the application settings give it, a
// resource manager installed as the process's own, the bundle folder pointed somewhere, and the
// screen the resolution is chosen from.
#include <string>

#include "framework/ApplicationSettings.h"
#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/Application.h"
#include "platform/host/BundleDir.h"
#include "support/GlobalServices.h"
#include "support/YStrings.h"

namespace restest {

using testsupport::str;

class LanguageSettings : public ApplicationSettings {
public:
    Y_OBJECT_ALLOC(LanguageSettings)
    void updateLocale(YString* code) override { setString(APP_SETTING_LOCALE, code); }
    const ApplicationSettingDefault* getSettingsDefaults() override
    {
        static ApplicationSettingDefault table[APP_SETTINGS_COUNT];
        static const bool filled = (fillApplicationSettingDefaults(table, false), true);
        (void)filled;
        return table;
    }
};

// Application settings whose interface language a test sets, for the life of the scope.
class LanguageScope {
public:
    explicit LanguageScope(const char* code) : previous_(Application::appSettings)
    {
        settings_ = LanguageSettings::alloc();
        settings_->init();
        set(code);
        Application::appSettings = settings_;
    }
    ~LanguageScope()
    {
        Application::appSettings = previous_;
        settings_->release();
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

    void set(const char* code) { settings_->setString(APP_SETTING_LOCALE, YString::createWithUtf8(code, -1)); }

private:
    LanguageSettings* settings_;
    ApplicationSettings* previous_;
};

// Points the bundle folder at `bundle` and installs `manager` (null: none yet) as the process's
// one, taking over the caller's reference, both for the life of the scope. Element files look
// textures up through it. A manager made once the bundle is set goes in through `services`.
class ManagerScope {
public:
    ManagerScope(ResourceLookup* manager, const std::string& bundle)
    {
        services.setResourceMgr(manager);
        platform::setBundleDir(bundle);
    }
    ~ManagerScope() { platform::setBundleDir(""); }
    ManagerScope(const ManagerScope&) = delete;
    ManagerScope& operator=(const ManagerScope&) = delete;

    testsupport::GlobalServices services;
};

// The screen a MainResourceMgr picks its resolution from: w × h physical pixels on the 640 × 960
// design space, put back when the scope ends.
class ScreenScope {
public:
    ScreenScope(float w, float h)
    {
        services_.keepScreen();
        ScreenSizeMgr::PHYSICAL_SCREEN = Vector{w, h};
        ScreenSizeMgr::SCREEN = Vector{640, 960};
        ScreenSizeMgr::ASPECT_RATIO = Vector{w / 640, h / 960};
    }

private:
    testsupport::GlobalServices services_;
};

} // namespace restest
