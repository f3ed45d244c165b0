#pragma once
// The application life-cycle callbacks as the framework sees them. The handle is opaque; the
// platform glue always passes null.
class YString;
class YUIApplication;

class YUIApplicationDelegate {
public:
    virtual void applicationDidFinishLaunching(YUIApplication* application) = 0;
    virtual void applicationWillTerminate(YUIApplication* application) = 0;
    virtual void applicationDidReceiveMemoryWarning(YUIApplication* application) = 0;
    virtual void challengeStartedWithGameConfig(YString* config) = 0;
    virtual void applicationWillResignActive(YUIApplication* application) = 0;
    virtual void applicationDidBecomeActive(YUIApplication* application) = 0;
    virtual ~YUIApplicationDelegate() {}
};
