// The string table "strings.xml": the document, the texts of every declared language by index,
// and each text used as a format, as the menus use translations.
#include "FuzzSupport.h"

#include "framework/XMLDocument.h"
#include "framework/YArray.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "resources/Strings.h"

void fuzzSeeds(std::vector<std::string>& seeds)
{
    seeds = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings locales=\"en,ru\">"
        "<s><en>Play</en><ru>\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\xD1\x82\xD1\x8C</ru></s>"
        "<s><en>%d of %d stars</en><ru>%d \xD0\xB8\xD0\xB7 %d</ru></s>"
        "<s><en>Level %d-%02d: %@</en></s><s/><s><de>Nur deutsch</de></s></strings>",
        "<strings locales=\"ja\"><s><ja>%c%c%-3d%f%%</ja></s></strings>",
        "<strings><s><en>no locales</en></s></strings>",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XMLDocument* document = fuzz::parseXml(data, size);
    if (!document)
        return 0;
    Strings* made = Strings::alloc();
    // A failed init leaves the object to its maker, as the loader does.
    if (Strings* strings = made->initWithXML(document->root)) {
        YArray<YObject>* codes = strings->localeSets->allKeys();
        YString* word = YString::createWithAscii("word", -1);
        for (int index = -1; index < 16; ++index) {
            if (YString* text = strings->getString(index))
                YString::stringWithFormat(text, {3, 7, word, 0x41})->asUtf8();
            for (int i = 0; i < codes->count(); ++i)
                strings->getStringforLocale(index, static_cast<YString*>(codes->objectAtIndex(i)));
        }
    }
    made->release();
    fuzz::endOfInput();
    return 0;
}
