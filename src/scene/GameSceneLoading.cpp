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
