#pragma once
// SettingsController: the main menu's settings screen (its child 1). Seven views, one at a time:
// the settings with the music, sound and hat switches and the game-service buttons, the language
// choice, the progress, its reset (press and hold), the credits, the cloud switch and the restore
// from the cloud. Only view 0 lives as long as the controller; the others are built each time
// they show and dropped on the frame after they are hidden.
#include <string>
#include <vector>

#include "graphics/app/ViewController.h"
#include "graphics/widgets/ButtonDelegate.h"

class LanguageChangedDelegate;
class ScrollableContainer;
class View;
class YString;

class SettingsController : public ViewController, public ButtonDelegate {
public:
    Y_OBJECT_ALLOC(SettingsController)

    enum {
        VIEW_SETTINGS = 0,
        VIEW_LANGUAGE = 1,
        VIEW_RESET = 2,
        VIEW_CREDITS = 3,
        VIEW_PROGRESS = 4,
        VIEW_CLOUD = 5,
        VIEW_RESTORE = 6,
    };
    enum {
        BUTTON_BACK_MENU = 0,
        BUTTON_BACK_SETTINGS = 1,
        BUTTON_BACK_PROGRESS = 2,
        BUTTON_MUSIC = 3,
        BUTTON_SOUND = 4,
        BUTTON_LANGUAGE = 5,
        BUTTON_CREDITS = 6,
        BUTTON_RESET = 8,
        BUTTON_RESET_CONFIRM = 9,
        BUTTON_RESET_CANCEL = 10,
        BUTTON_LINK_1 = 11,
        BUTTON_LINK_2 = 12,
        BUTTON_PROGRESS = 13,
        BUTTON_CLOUD = 14,
        BUTTON_CLOUD_ON = 15,
        BUTTON_CLOUD_OFF = 16,
        BUTTON_RESTORE_VIEW = 17,
        BUTTON_RESTORE = 18,
        BUTTON_LEADERBOARDS = 19,
        BUTTON_ACHIEVEMENTS = 20,
        BUTTON_HAT = 21,
        BUTTON_FLAG_0 = 1000,
    };
    static constexpr float RESET_HOLD_TIME = 3.0f;
    static constexpr float CREDITS_SCROLL_SPEED = 30.0f; // logical pixels a second
    static constexpr float CREDITS_WHEEL_STEP = 60.0f;   // logical pixels a notch

    // A row of the language table: the code and its flag quad.
    struct Lang {
        const char* code;
        int flagQuad;
    };
    static const Lang langs[11];
    // Position i of the language view shows langs[langOrder()[i]]; built once per process.
    static const std::vector<int>& langOrder();
    // The order for a list of supported codes: the others in list order, then "ru" and "en"
    // placed so that they end the last row.
    static std::vector<int> buildLangOrder(const std::vector<std::string>& supported);
    // What the cloud view's buttons 15 (on) and 16 (off) do before going back: the switch, and
    // when on, the progress and the stock written to the cloud at once. Also `--cloud`'s.
    static void switchCloudStorage(bool on);

    SettingsController* initWithParent(ViewController* parent) override;
    void activate() override;
    void update(float dt) override;
    void showView(int id) override;
    void hideActiveView() override;
    bool backButtonPressed() override;
    bool touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    void onButtonPressed(int id) override;
    const char* screenName() override { return "settings"; }

    void createSettingsView();
    void createLanguageView();
    void createResetView();
    void createCreditsView();
    void createProgressView();
    void createCloudView();
    void createRestoreView();
    // A full-screen view with the background, the rays and the back button, added as viewId.
    View* createViewBase(int viewId, int backId);

    bool creditsAutoScroll = false;
    ScrollableContainer* creditsContainer = nullptr; // valid while view 3 exists
    int viewToDelete = -1;
    LanguageChangedDelegate* languageDelegate = nullptr;

private:
    // Builds view n (replacing an old one) and shows it.
    void openView(int id);
    void chooseLanguage(int position);
    // `--trace`'s "view NAME ID@X,Y ..." once the shown view takes taps.
    void traceView();
    bool viewTraced = false;
};
