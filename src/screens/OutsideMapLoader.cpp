#include "screens/OutsideMapLoader.h"

#include "framework/YData.h"
#include "framework/YString.h"

YData* OutsideMapLoader::getMap(YString* name)
{
    if (name && !outsidePath.empty() && name->asUtf8() == outsidePath)
        return YData::dataWithContentsOfFile(name);
    return YFileMapLoader::getMap(name);
}
