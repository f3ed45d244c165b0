// Level maps: the bytes through the XML reader and the map check, and what passes the check
// loaded into a game scene twice (a first load and a restart) and played for a second of steps,
// without resources, save data or GL. The check must stop everything the scene cannot build or
// play.
#include "FuzzSupport.h"

#include "framework/XMLDocument.h"
#include "scene/GameScene.h"
#include "scene/MapCheck.h"

void fuzzSeeds(std::vector<std::string>& seeds)
{
    // Maps of the scene's tests: every kind, ropes made at load, movers, the creatures.
    seeds = {
        "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n<target targetType=\"basic\" x=\"160\" y=\"400\"/>\n"
        "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/>\n</layer>\n</level>\n",
        "<level><first><grab x=\"1\" y=\"1\" radius=\"-1\" length=\"10\" candyNumber=\"second\"/>"
        "<target targetType=\"basic\" x=\"10\" y=\"10\" followTheCandy=\"first\"/><gameDesign candiesConnected=\"true\"/>"
        "</first><second><candy candyNumber=\"second\" x=\"5\" y=\"5\"/><candy candyNumber=\"first\" x=\"9\" y=\"9\"/>"
        "<map width=\"100\" height=\"200\"/></second></level>",
        "<level><layer><map width=\"320\" height=\"480\"/><target targetType=\"special\" x=\"20\" y=\"400\" targetLook=\"5\"/>"
        "<candy candyNumber=\"first\" x=\"160\" y=\"100\" lasso=\"true\" isDriven=\"true\"/>"
        "<discoball ballNumber=\"first\" x=\"100\" y=\"100\"/><bomb x=\"1\" y=\"1\" bombNumber=\"second\"/>"
        "<axe x=\"4\" y=\"1\"/><grab x=\"1\" y=\"1\" radius=\"-1\" bombed=\"true\" candyNumber=\"second\"/>"
        "<grab x=\"160\" y=\"10\" radius=\"30\" moveLength=\"20\" moveVertical=\"true\" kickable=\"true\"/>"
        "<grab x=\"1\" y=\"1\" gun=\"true\" axed=\"true\" candyNumber=\"first\"/>"
        "<star x=\"50\" y=\"50\" path=\"RC20\" moveSpeed=\"30\"/><star x=\"70\" y=\"70\" timeout=\"3\"/>"
        "<bubble x=\"90\" y=\"90\"/><snail x=\"120\" y=\"120\"/><snowflake x=\"5\" y=\"5\"/>"
        "<gameDesign water=\"40\" waterSpeed=\"2\" drawPathForElement=\"true\" shieldWumpet=\"basic\"/>"
        "<shieldTrigger x=\"250\" y=\"250\"/><pauseSwitcher x=\"300\" y=\"20\"/><p_magnetSwitcher x=\"300\" y=\"60\"/>"
        "</layer></level>",
        "<level><layer><map width=\"320\" height=\"480\"/><pump x=\"10\" y=\"20\" angle=\"30\" path=\"5,5\"/>"
        "<sock x=\"10\" y=\"20\" angle=\"30\" group=\"1\" path=\"5,5,0,-5\"/><sock x=\"100\" y=\"20\" group=\"1\"/>"
        "<rocket x=\"10\" y=\"20\" angle=\"30\" impulse=\"5\" impulseFactor=\"0\" time=\"2\" isRotatable=\"true\"/>"
        "<fan x=\"10\" y=\"20\" angle=\"45\" angleLength=\"120\" length=\"300\"/><clock x=\"5\" y=\"5\"/>"
        "<spike1 x=\"10.75\" y=\"3\" size=\"2\" angle=\"30\" path=\"RA12\"/><bouncer2 x=\"1\" y=\"1\" size=\"2\"/>"
        "<hiddenElement x=\"1\" y=\"1\" path=\"1,1\" rotateSpeed=\"5\"/><laser x=\"1\" y=\"1\" angle=\"90\"/>"
        "<tutorial03 x=\"1\" y=\"1\" special=\"3\" locale=\"en\"/><tutorialText x=\"1\" y=\"1\" text=\"Hi\" width=\"100\" "
        "locale=\"en\"/></layer></level>",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XMLDocument* document = fuzz::parseXml(data, size);
    if (!document)
        return 0;
    if (MapCheck::check(document->root).loadable()) {
        GameScene* scene = GameScene::alloc();
        scene->initWithPack(static_cast<int>(size % 13));
        // The check passed, so the scene must take the map, and take it again.
        if (!scene->loadMap(document->root) || !scene->loadMap(document->root))
            __builtin_trap();
        for (int frame = 0; frame < 60; frame++)
            scene->update(1.0f / 60);
        scene->clearScene();
        scene->release();
    }
    fuzz::endOfInput();
    return 0;
}
