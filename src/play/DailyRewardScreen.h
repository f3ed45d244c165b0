#pragma once
// The daily gift: a full-screen view with four boxes that appear one by one; a tap opens one and
// grants its gift into the stock. With a rewarded video ready a popup offers another pick for
// watching it; otherwise the other boxes are revealed and the view closes itself 0.7 s after the
// last one.
#include <functional>
#include <map>
#include <vector>

#include "graphics/app/View.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "graphics/widgets/VRLPopup.h"
#include "progress/DailyReward.h"
#include "progress/RewardedVideo.h"

class FlashAnimation;
class Image;
class Text;

namespace Daily {
// Box index to its layout quad of the gift atlas.
extern const std::map<int, int> ButtonsLayout;
// Where box `index` and its animations stand, from the screen's centre (they take CENTER for both
// anchors): the centre of its layout quad, which the atlas lays out on the 640 x 960 screen.
Vector boxPlace(int index);
// Exchanges two entries (used for the drawing order of children).
void swapElements(YArray<BaseElement>* array, int i, int j);
// The one factor both axes of an amount text take to fit the area: never above 1.
float fitScale(Vector text, Vector area);
} // namespace Daily

// Calls its function when the timeline ends, then deletes itself: made for one timeline.
// An element dropped before its timeline ends takes its delegate with it, through `owner`.
class DailyRewardAnimationTimelineDelegate : public TimelineDelegate {
public:
    explicit DailyRewardAnimationTimelineDelegate(std::function<void()> f) : done(std::move(f)) {}
    void timelineFinished(Timeline* timeline) override;
    // Made for `animation`'s timeline at `index`, and freed with the animation if it never ends.
    static void attach(BaseElement* animation, int index, std::function<void()> f);

    BaseElement* owner = nullptr; // not retained: the animation holds it

private:
    std::function<void()> done;
};

class DailyRewardButton : public Button {
public:
    Y_OBJECT_ALLOC(DailyRewardButton)

    static DailyRewardButton* create(int index);
    DailyRewardButton* initWithParams(int index);
    void update(float dt) override;

    // Opens the box as the picked one and grants the gift; done when the opening scene ends.
    void getGift(const gift& g, std::function<void()> done);
    // Shows what the box held, granting nothing; done when the pause after it ends.
    void skipGift(const gift& g, std::function<void()> done);
    void applyGiftToPlayer(const gift& g);
    Text* createText(const gift& g);
    FlashAnimation* playAnimation(int scene, std::function<void()> done);
    FlashAnimation* playAnimation(Image* icon, Text* amount, int scene, std::function<void()> done);

    float particlesDelay;
    bool opened;
    bool particlesStarted;
    bool giftTaken;
};

class DailyRespinPopupDelegate {
public:
    virtual ~DailyRespinPopupDelegate() = default;
    virtual void onRespin(bool respin) = 0;
};

// The offer of another pick for a watched video. Button 1 asks for the video, button 0 declines.
class DailyRespinPopup : public VRLPopup, public VideoAdDelegate {
public:
    Y_OBJECT_ALLOC(DailyRespinPopup)
    enum { BUTTON_CLOSE = 0, BUTTON_WATCH = 1 };

    // Built and listening to the rewarded-video manager; autoreleased.
    static DailyRespinPopup* create();
    DailyRespinPopup* init() override;
    void dealloc() override;

    BaseElement* createContent();
    // Into the view (null: the current one), shown after the delay (at once when it is 0 or
    // below). With no view at all the offer counts as declined.
    void showPopup(float delay, View* view = nullptr);
    void update(float dt) override;
    void onButtonPressed(int id) override;
    // The back key: declines the offer the player sees, as the close button does. False when
    // there is none to see yet (still waiting to show) or it has been answered.
    bool backKeyPressed();
    void showPopupInView(View* view) override;
    void showPopupInCurrentView() override {}
    void hidePopup() override;

    void onVideoFailed() override;
    void onVideoFinished(bool watched) override;

    void addDelegate(DailyRespinPopupDelegate* d, const char* name);
    void removeDelegate(DailyRespinPopupDelegate* d);

    float showDelay;
    bool videoAsked = false; // the video is on its way: it answers, not the back key

private:
    void playOfferClick();
    void answer(bool respin);
    std::vector<std::pair<const char*, DailyRespinPopupDelegate*>> delegates;
};

class DailyRewardScreen : public View, public ButtonDelegate, public DailyRespinPopupDelegate {
public:
    Y_OBJECT_ALLOC(DailyRewardScreen)

    // Null when there is no reward or one of its lists is empty.
    DailyRewardScreen* initWithParams(DailyReward* reward, std::function<void()> onDone);
    void dealloc() override;
    void update(float dt) override;
    void onButtonPressed(int id) override;
    void onRespin(bool respin) override;

    void giveReward(int index);
    void playNextAnimation();
    void playNextButtonAppearAnimation();
    void playMainMenuAnimation();

    DailyRewardButton* boxes[4];
    std::vector<DailyRewardButton*> boxesToReveal;
    uint64_t revealIndex;
    int32_t appearCount;
    YArray<BaseElement>* appearAnimations;
    std::vector<int> giftSequence;
    std::function<void()> onDone;
    DailyRewardData gifts;
    bool boxesPickable;
    bool allRevealed;
    float closeDelay;

private:
    void afterPick();
    FlashAnimation* addScene(int scene, std::function<void()> done);
};
