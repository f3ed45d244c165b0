#pragma once
// The level's tutorial texts and pictures: they fade in at load or on the level's trigger, hold,
// and fade out; the pointer hints sweep or tap on their own. Only those of the interface's
// language are built. The superpower tutorial's finger joins the front pictures.
#include "framework/YArray.h"
#include "scene/SceneSystem.h"

class BaseElement;
class GameScene;
class TutorialImage;
class TutorialText;
class XMLNode;

class TutorialSystem : public SceneSystem {
public:
    static constexpr int SLOT = 19;

    // The design's trigger 2 answers the first stop of time.
    explicit TutorialSystem(GameScene& scene);
    TutorialSystem(const TutorialSystem&) = delete;
    TutorialSystem& operator=(const TutorialSystem&) = delete;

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
    // The texts and the pictures behind the gadgets; the pointers and fingers over the level.
    void drawBack();
    void drawFront();
    void syncDrawState() override;

    YArray<TutorialText>* tutorialTexts() const { return tutorialTexts_; }
    YArray<TutorialImage>* backTutorialImages() const { return backTutorialImages_; }
    YArray<BaseElement>* tutorialImages() const { return tutorialImages_; }

private:
    GameScene& scene_;
    YArray<TutorialText>* tutorialTexts_ = nullptr;
    YArray<TutorialImage>* backTutorialImages_ = nullptr;
    YArray<BaseElement>* tutorialImages_ = nullptr;
};
