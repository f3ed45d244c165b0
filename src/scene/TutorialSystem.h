#pragma once
// The level's tutorial texts and pictures: they fade in at load or on the level's trigger, hold,
// and fade out; the pointer hints sweep or tap on their own. Only those of the interface's
// language are built. Also the lesson of the player's powers: the one-time gift, the blackout and
// the finger at their button, which joins the front pictures.
#include "framework/YArray.h"
#include "scene/SceneSystem.h"

class BaseElement;
class BlackoutElement;
class TutorialImage;
class TutorialText;

class TutorialSystem : public SceneSystem {
public:
    // The design's trigger 2 answers the first stop of time.
    explicit TutorialSystem(GameScene& scene);

    void makeLists() override;
    void releaseLists() override;
    // `tutorial01` … `tutorial10`: picture `number`.
    void loadTutorialImage(XMLNode* object, int number);
    void loadTutorialText(XMLNode* object);
    // True when the tutorial object is not for the interface language (or names none).
    static bool shouldSkipTutorialElement(XMLNode* node);
    // Their fades and sweeps, in frame time.
    void update(float dt);
    // The step's stage: the design's trigger 1 shows its tutorials once a candy held aloft rises
    // into the upper right.
    void stageTutorialSpecial();
    // The texts and back pictures waiting for the level's trigger `special` fade in.
    void showTutorialsOf(int special);
    // The lesson of a map's picture with "special" 4: the gift once per install, the blackout, the
    // finger at the powers' button; the level stays locked until the powers are on.
    void startSuperPowerTutorial(TutorialImage* image);
    // The finger taps at the button, `repeats` cycles (0: without end), until it is pressed.
    void animateSuperPowerTutorial(TutorialImage* image, unsigned repeats) const;
    // The finger once more at the button, without a map object.
    void showSPFingerAnim();
    // The lesson goes with the level.
    void clearTutorial();
    // The texts and the pictures behind the gadgets; the pointers and fingers over the level.
    void drawBack();
    void drawFront();
    // The lesson's blackout, over the front pictures.
    void drawBlackout();
    void digestLesson(StateWriter& w) const;
    void syncDrawState() override;

    YArray<TutorialText>* tutorialTexts() const { return tutorialTexts_; }
    YArray<TutorialImage>* backTutorialImages() const { return backTutorialImages_; }
    YArray<BaseElement>* tutorialImages() const { return tutorialImages_; }
    bool tutorialActive() const { return tutorialActive_; }
    BlackoutElement* tutorialBlackout() const { return tutorialBlackout_; }

private:
    friend struct TutorialSystemTestAccess;

    GameScene& scene_;
    YArray<TutorialText>* tutorialTexts_ = nullptr;
    YArray<TutorialImage>* backTutorialImages_ = nullptr;
    YArray<BaseElement>* tutorialImages_ = nullptr;
    bool tutorialActive_ = false;
    BlackoutElement* tutorialBlackout_ = nullptr; // retained
};
