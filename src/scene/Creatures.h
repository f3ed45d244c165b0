#pragma once
// The level's two creatures: the basic one in its costume packs and its ancestor in the look of
// the pack, each on the pack's support, the movers that carry them after a candy, their mouths
// and eating, their idle, sleep and chat animations, the glow and the scripted animations of the
// appearance and the farewell.
//
//   Creatures.cpp          building them from the map's `target` objects, the movers, the supports and the scene's hooks (clear, sync, digest)
//   CreatureMouths.cpp     mouths, eating, the creatures' stages and the glow
//   CreatureAnimations.cpp the delayed animations and the timeline chains
#include <cstdint>

#include "framework/YArray.h"
#include "math/ValueTypes.h"
#include "scene/SceneSystem.h"

class BaseElement;
class FlashAnimation;
class GameObject;
class Image;
class TargetMover;
class Timeline;
class Wumpet;
class YObject;
class YString;

// The roles of the ancestor's animations (ancestorAnims) and sounds (ancestorSounds).
enum {
    ANCESTOR_ANIM_IDLE = 0,
    ANCESTOR_ANIM_EXCITED,
    ANCESTOR_ANIM_MOUTH_OPEN,
    ANCESTOR_ANIM_MOUTH_CLOSE,
    ANCESTOR_ANIM_PUZZLED,
    ANCESTOR_ANIM_FAIL,
    ANCESTOR_ANIM_CHEW,
    ANCESTOR_ANIM_CHEW_TO_SLEEP,
    ANCESTOR_ANIM_SLEEP,
    ANCESTOR_ANIM_CHAT,
    ANCESTOR_ANIMS
};
enum {
    ANCESTOR_SOUND_EXCITED = 0,
    ANCESTOR_SOUND_MOUTH_OPEN,
    ANCESTOR_SOUND_MOUTH_CLOSE,
    ANCESTOR_SOUND_CHEW,
    ANCESTOR_SOUND_FAIL,
    ANCESTOR_SOUND_SLEEP, // three in a row
    ANCESTOR_SOUND_CHAT = ANCESTOR_SOUND_SLEEP + 3,
    ANCESTOR_SOUNDS
};

class Creatures : public SceneSystem {
public:
    explicit Creatures(GameScene& scene);

    // The scene's delayed-call parameters, compared by text.
    static YString* const DELAYED_ANIM_WUMPET_APPEAR;
    static YString* const DELAYED_ANIM_WUMPET_DISAPPEAR;
    static YString* const DELAYED_ANIM_WUMPET_SPIRAL;
    static YString* const DELAYED_ANIM_WUMPET_SCREEN_FLASH;
    static YString* const DELAYED_ANIM_WUMPET_SOUND_APPEAR;
    static YString* const DELAYED_ANIM_WUMPET_SOUND_DISAPPEAR;
    static YString* const DELAYED_ANIM_WUMPET_ANCESTOR_FAIL;
    static YString* const DELAYED_ANIM_WUMPET_ANCESTOR_EXCITED;
    static YString* const DELAYED_ANIM_WUMPET_ORIGINAL_CHAT;
    static YString* const DELAYED_ANIM_WUMPET_ANCESTOR_CHAT;
    static YString* const DELAYED_ANIM_WUMPET_SNOWFLAKE;
    static YString* const STR_WUMPET_ORIGINAL;
    static YString* const STR_WUMPET_ANCESTOR;

    // --- loading ---

    // The values every load starts from.
    void reset();
    // The design's chat choice.
    void loadDesign(XMLNode* design);
    // The creatures, by "targetType".
    void loadTarget(XMLNode* object);
    // The creatures and their supports of the level before, let go.
    void releaseCreatures();
    // A level builds its own creatures: none of the level before stays, nor its glow state.
    void clear();
    // The end of a load: the movers take the points of their candies.
    void finishLoad();
    // The movers' list made anew and empty; releaseLists lets it go.
    void makeLists() override;
    void releaseLists() override;
    // The level's scripted effects and the glow, let go.
    void dropEffects();
    // The effects whose timelines have ended, let go.
    void releaseFinishedScriptedAnimations();
    // After a level: the creatures and supports stay, out of sight.
    void hide();
    // Pauses or resumes the movers.
    void setPauseEnabled(bool paused);
    // The chewing and snoring loops.
    void stopSounds() override;

    // --- the step ---

    // Both creature stages end the step when they win the level.
    bool stageBasicCreature(float dt);
    bool stageAncestor(float dt);
    void stageCreatureAnimations(float dt);
    void stageSupports(float dt);
    void stageGlow(float dt);
    void stageTargetMovers(float dt);
    // False while a candy (not a disco ball) is within 140 px of the creature.
    bool canCloseMouth(GameObject* creature);

    // --- the animations ---

    bool basicPlaying(int scene);
    bool ancestorPlaying(int role);
    void playBasic(int scene);
    void resetBasicIdleCountdown();
    // The target of the scene's scripted animation calls: `scene` the GameScene, `name` one of
    // the parameters above.
    static void playDelayedAnimation(void* scene, YObject* name);
    // The timelines the scene hears of: a key frame of a creature's animation, and the end of a
    // support's cover, an effect (true when it was one of these) or a creature's animation.
    void keyFrameReached(BaseElement* owner, int index);
    bool supportOrEffectFinished(BaseElement* owner, int index);
    void animationFinished(BaseElement* owner, int index);

    // --- sync and digest ---

    void syncDrawState() override;
    // The step's values, and the movers, creatures and supports.
    void digestState(StateWriter& w) const;
    void digestElements(StateWriter& w) const;

    // --- what the scene's other rules change ---

    // The design pass made three candy objects or more: the first eating pass only starts the
    // ancestor chewing.
    void setAncestorStarted(bool started) { ancestorStarted_ = started; }
    // The result waits for the creature's farewell.
    void setFarewellPending(bool pending) { farewellPending_ = pending; }
    // Knows the look of the ancestor this map builds before the creatures are built.
    void readLevelAncestorLook(XMLNode* root) { levelAncestorLook_ = mapAncestorLook(root); }
    // The powers' hat: a sleeping creature glows first and puts it on later.
    void putOnHat();

    // --- state ---

    Wumpet* basicWumpet() const { return basicWumpet_; }
    Image* basicSupport() const { return basicSupport_; }
    bool basicMouthOpen() const { return basicMouthOpen_; }
    int32_t basicIdleCountdown() const { return basicIdleCountdown_; }
    float basicMouthTimer() const { return basicMouthTimer_; }
    bool basicAte() const { return basicAte_; }
    bool greetingPending() const { return greetingPending_; }
    bool sleepAfterHat() const { return sleepAfterHat_; }
    FlashAnimation* farewellAnimation() const { return farewellAnimation_; }
    FlashAnimation* spiralFlash() const { return spiralFlash_; }
    BaseElement* farewellEffect() const { return farewellEffect_; }
    BaseElement* screenFlash() const { return screenFlash_; }
    BaseElement* wumpetGlow() const { return wumpetGlow_; }
    int32_t glowState() const { return glowState_; }
    float glowTimer() const { return glowTimer_; }
    bool ancestorStarted() const { return ancestorStarted_; }
    Wumpet* ancestorWumpet() const { return ancestorWumpet_; }
    Image* ancestorSupport() const { return ancestorSupport_; }
    int32_t ancestorIdleCountdown() const { return ancestorIdleCountdown_; }
    bool ancestorAte() const { return ancestorAte_; }
    const int32_t* ancestorAnims() const { return ancestorAnims_; }
    const int32_t* ancestorSounds() const { return ancestorSounds_; }
    int32_t ancestorLook() const { return ancestorLook_; }
    YArray<TargetMover>* targetMovers() const { return targetMovers_; }
    RGBAColor supportColor() const { return supportColor_; }
    int32_t chatDirection() const { return chatDirection_; }
    bool chatPending() const { return chatPending_; }
    bool farewellPending() const { return farewellPending_; }

private:
    friend struct CreaturesTestAccess;
    // The ancestor's looks that play animations of their own.
    static constexpr int PIRATE = 2;
    static constexpr int PREHISTORIC = 5;

    Wumpet* basicWumpet_ = nullptr; // retained
    Image* basicSupport_ = nullptr; // retained
    bool basicMouthOpen_ = false;
    int32_t basicIdleCountdown_ = 0;
    int32_t ancestorBubblesCountdown_ = 0;
    float basicMouthTimer_ = 0;
    bool basicAte_ = false;
    bool greetingPending_ = false;
    bool ancestorGreetingPending_ = false;
    bool sleepAfterHat_ = false;
    FlashAnimation* farewellAnimation_ = nullptr; // retained
    FlashAnimation* spiralFlash_ = nullptr;       // retained
    BaseElement* farewellEffect_ = nullptr;       // retained
    BaseElement* screenFlash_ = nullptr;          // retained
    BaseElement* wumpetGlow_ = nullptr;           // retained
    int32_t glowState_ = 0;
    float glowTimer_ = 0;
    bool ancestorStarted_ = false;
    Wumpet* ancestorWumpet_ = nullptr; // retained
    Image* ancestorSupport_ = nullptr; // retained
    bool ancestorMouthOpen_ = false;
    int32_t ancestorIdleCountdown_ = 0;
    float ancestorMouthTimer_ = 0;
    bool ancestorAte_ = false;
    bool basicSnoreToggle_ = false;
    bool ancestorSnoreToggle_ = false;
    int32_t ancestorAnims_[ANCESTOR_ANIMS] = {};
    int32_t ancestorSounds_[ANCESTOR_SOUNDS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t ancestorLook_ = 0; // loading never resets it
    YArray<TargetMover>* targetMovers_ = nullptr;
    RGBAColor supportColor_{};
    int32_t chatDirection_ = 0;
    bool chatPending_ = false;
    bool farewellPending_ = false;
    // The look of the ancestor this map builds, known before the creatures are; -1 for none.
    int32_t levelAncestorLook_ = 0;

    // The look this map's own ancestor will have; -1 when the map builds none.
    int mapAncestorLook(XMLNode* root);
    void buildBasicCreature(XMLNode* object);
    void buildAncestor(XMLNode* object);
    // The pack's support under a creature, with its shadow (and pack 4's lid); sets supportColor.
    Image* getSupportForPack(int pack);
    // A mover that carries the creature and its support after candy slot `slot`.
    void createTargetMover(Wumpet* target, Image* support, int slot);
    // The mouth rule of a creature's stage; true when the mouth is open.
    void mouthRule(Wumpet* creature, bool* mouthOpen, float* mouthTimer, bool basic, float dt);
    // Eats the first candy (slot order) inside the creature; true when one was eaten.
    bool eatCandy(Wumpet* creature, bool* ate, bool ancestor);
    void playAncestor(int role);
    void playPrehistoric(int scene);
    // The sleep effect over a creature: `who` is STR_WUMPET_ORIGINAL or STR_WUMPET_ANCESTOR.
    static void playSleepFXForGO(void* scene, YObject* who);
    // The creature's farewell after a pack's last level.
    void disapperWumpet();
    void basicKeyFrame(int scene);
    void ancestorKeyFrame(int scene);
    void basicFinished(int scene);
    void ancestorFinished(int scene);
    void spiralFlashAnimation();
    void screenFlashAnimation();

    GameScene& scene_;
};
