// GameScene: loading a level map. The map is checked first (a refused map leaves the scene as it
// was); a LevelBuilder then takes the previous level down and builds the new one.
#include <string>

#include "framework/ApplicationSettings.h"
#include "framework/ProblemReport.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/app/Application.h"
#include "graphics/particles/ParticleRandom.h"
#include "scene/GameScene.h"
#include "scene/LevelBuilder.h"
#include "scene/MapCheck.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "graphics/animation/Animation.h"
#include "scene/AxeSystem.h"
#include "scene/BombSystem.h"
#include "scene/Creatures.h"
#include "scene/LaserSystem.h"
#include "scene/ShieldTriggerSystem.h"
#include "scene/SwitchSystem.h"
#include "scene/TutorialSystem.h"
#include "scene/WaterSystem.h"
#include "scene/SceneKit.h"

bool GameScene::loadMap(XMLNode* root)
{
    return loadMap(root, MapCheck::check(root));
}

bool GameScene::loadMap(XMLNode* root, const MapCheck::Result& verdict)
{
    // Whatever plays on this thread from now on draws its decorations from this level's stream.
    ParticleRandom::bind(&decorationRandom);
    if (!verdict.loadable()) {
        for (const MapCheck::Problem& p : verdict.problems) {
            if (p.severity == MapCheck::Severity::Error) {
                reportProblem("GameScene", "the map is refused: " +
                                               (p.line > 0 ? "line " + std::to_string(p.line) + ": " : std::string()) +
                                               p.reason);
                break;
            }
        }
        return false;
    }

    LevelBuilder builder(*this);
    return builder.build(root);
}

// ---- the map's objects to the systems that build them

namespace {

// "tutorial01" to "tutorial10": the picture's number; 0 for any other tag.
int tutorialPicture(const std::string& tag)
{
    if (tag.size() != 10 || tag.compare(0, 8, "tutorial") != 0 || tag[8] < '0' || tag[8] > '1' || tag[9] < '0' ||
        tag[9] > '9')
        return 0;
    // The check refuses the numbers without a picture.
    const int number = (tag[8] - '0') * 10 + (tag[9] - '0');
    return number >= 1 && number <= 10 ? number : 0;
}

} // namespace

bool GameScene::loadSystems(int pass, XMLNode* object, const std::string& tag, XMLNode* root)
{
    if (pass == 2) {
        // The design's water, before the joined candies.
        system<WaterSystem>().load(object, root);
        system<ShieldTriggerSystem>().loadDesign(object);
        return true;
    }
    if (pass == 3) {
        if (tag == "bomb")
            system<BombSystem>().load(object);
        else if (tag == "axe")
            system<AxeSystem>().load(object);
        else if (const int number = tutorialPicture(tag))
            system<TutorialSystem>().loadTutorialImage(object, number);
        else
            return false;
        return true;
    }
    if (pass == 5) {
        if (tag != "shieldTrigger")
            return false;
        system<ShieldTriggerSystem>().load(object);
        return true;
    }
    // The kinds with TAGS build their own; the tags are each one kind's, so the order of asking
    // does not matter.
    if (loadTagged(object, tag))
        return true;
    if (tag == "pauseSwitcher")
        system<SwitchSystem>().load(object, false);
    else if (tag == "p_magnetSwitcher")
        system<SwitchSystem>().load(object, true);
    else if (tag == "tutorialText")
        system<TutorialSystem>().loadTutorialText(object);
    else if (tag == "laser")
        system<LaserSystem>().loadLaser(object);
    else if (tag == "target")
        system<Creatures>().loadTarget(object);
    else
        return false;
    return true;
}

void GameScene::dressDiscoBall(Candy* ball)
{
    if (Animation* bubble = ball->bubbleAnimation) {
        bubble->blendingMode = BLENDING_PREMULTIPLIED;
        bubble->setScale(Vector{bubble->scaleX * 1.1f, bubble->scaleY * 1.1f});
    }
}

void GameScene::readGrabHold(Grab* grab, XMLNode* object, int n)
{
    grab->bombsHighPriority = object->boolAttr(ascii("bombsHighPriority"));
    int slot;
    if (object->boolAttr(ascii("bombed")))
        slot = n < 0 ? -1 : 7 + n;
    else if (object->boolAttr(ascii("axed")))
        slot = n < 0 ? -1 : 12 + n;
    else if (object->boolAttr(ascii("disco")))
        slot = n < 0 ? -1 : 2 + n;
    else
        slot = n == 0 || n == 1 ? n : -1;
    grab->targetIndex = slot;
}

ConstraintedPoint* GameScene::gadgetHeldPoint(int slot)
{
    // Of several weights of one number the last in map order.
    if (slot <= 11)
        return system<BombSystem>().heldPoint(slot);
    return system<AxeSystem>().heldPoint(slot);
}
