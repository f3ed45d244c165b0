#pragma once
// The string table: every interface text of the game, from "strings.xml", by string index and
// language. The root element's "locales" attribute lists the language codes, separated by ",";
// child i of the root is string i, and its children, each named by a language code, hold the
// string's texts:
//
//   <strings locales="en,ru"><s><en>Play</en><ru>Играть</ru></s><s><en>Back</en></s></strings>
//
// A lookup answers in the interface language (application setting 8, read at every lookup, so a
// change of language needs no reload), falling back to the default language: "en", or the only
// language declared.
#include "framework/YObject.h"

template <class T> class YArray;
class XMLNode;
class YData;
class YDictionary;
class YString;

// The texts of one language by string index; a hole where the language has none.
class LocaleSet : public YObject {
public:
    Y_OBJECT_ALLOC(LocaleSet)

    static LocaleSet* create();
    LocaleSet* init() override;
    void dealloc() override;

    YArray<YString>* strings;
};

class Strings : public YObject {
public:
    Y_OBJECT_ALLOC(Strings)

    void dealloc() override;

    // The table of an XML document's bytes, autoreleased; null, with the reason said, as
    // initWithXML, or for bytes that do not parse.
    static Strings* createWithData(YData* data);
    // The table of the document whose root is given; null, with the reason said, for no root, a
    // root without "locales" or one that declares no language.
    virtual Strings* initWithXML(XMLNode* root);
    // The text in the interface language, else in the default language; null when neither has one.
    virtual YString* getString(int index);
    // The text of that language only; null when it is not declared or has no text there.
    virtual YString* getStringforLocale(int index, YString* code);
    // Fills the sets from the document; children named by an undeclared code are skipped.
    virtual void parseXML(XMLNode* root);

    YDictionary* localeSets;   // language code → LocaleSet
    LocaleSet* defaultLocale; // held by localeSets; null when the document has none
};
