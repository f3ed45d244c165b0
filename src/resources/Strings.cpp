/*
 * Turns an XML string table into one list of texts per language and looks texts up by index.
 * createWithData parses the document, initWithXML checks that the root declares languages and
 * makes the dictionary of sets, and parseXML fills it. The languages share their indices: a text's
 * index is the position of its node among the root's children. Lookups try the set of the language
 * in the application's settings, then defaultLocale, which is a borrowed pointer to one of the
 * dictionary's sets.
 */
#include "resources/Strings.h"

#include "framework/ApplicationSettings.h"
#include "framework/ProblemReport.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YBuildConfig.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/app/Application.h"

namespace {

YString* localesKey()
{
    // Made once and kept for the life of the process; the language lets only one thread initialise
    // a static local, so tables may be parsed on several threads.
    static YString* key = YString::alloc()->initWithAscii("locales", -1);
    return key;
}

// A missing set or a negative index gives null, which callers treat as no text.
YString* textAt(LocaleSet* set, int index)
{
    return set && index >= 0 ? set->strings->objectAtIndex(index) : nullptr;
}

} // namespace

LocaleSet* LocaleSet::create()
{
    LocaleSet* set = alloc()->init();
    set->autorelease();
    return set;
}

LocaleSet* LocaleSet::init()
{
    strings = YArray<YString>::alloc();
    strings->initWithCapacityandOverReallocValue(10, 10);
    return this;
}

void LocaleSet::dealloc()
{
    releaseAndClear(strings);
    YObject::dealloc();
}

void Strings::dealloc()
{
    // Not owned, so it is cleared without a release, before the dictionary holding the set goes.
    defaultLocale = nullptr;
    releaseAndClear(localeSets);
    YObject::dealloc();
}

Strings* Strings::createWithData(YData* data)
{
    XMLDocument* document = XMLDocument::alloc();
    document->parseData(data);
    Strings* table = nullptr;
    if (document->root) { // else the document said why
        Strings* made = alloc();
        // A failed init returns null without releasing the object, so the original pointer is kept
        // for the release below.
        table = made->initWithXML(document->root);
        if (table)
            table->autorelease();
        else
            made->release();
    }
    document->release();
    return table;
}

Strings* Strings::initWithXML(XMLNode* root)
{
    if (!root) {
        reportProblem("strings", "the document has no root element");
        return nullptr;
    }
    YString* locales = root->stringAttr(localesKey());
    if (!locales || locales->length() == 0) {
        reportProblem("strings", "the root element declares no languages (\"locales\")");
        return nullptr;
    }
    localeSets = YDictionary::alloc();
    localeSets->init();
    parseXML(root);
    return this;
}

void Strings::parseXML(XMLNode* root)
{
    // First pass: every declared language needs its set before any text is read, since texts of
    // undeclared languages are skipped.
    YString* locales = root ? root->stringAttr(localesKey()) : nullptr;
    if (!locales || locales->length() == 0)
        return;
    YArray<YString>* codes = locales->componentsSeparatedByString(YString::createWithAscii(",", 1));
    const int n = codes->count();
    YString* english = YString::createWithAscii(YBuildConfig::SUPPORTED_LANGS[0], -1);
    for (int i = 0; i < n; ++i) {
        YString* code = codes->objectAtIndex(i);
        LocaleSet* set = LocaleSet::create();
        // A repeated code replaces the earlier set; only an "en" set can replace the default, and
        // the new one becomes the default then.
        localeSets->setObjectforKey(set, code);
        // A sole language is the default whatever its code. For "fr,de" no default is set here.
        if (n == 1 || code->isEqualToString(english))
            defaultLocale = set;
    }
    YArray<XMLNode>* strings = root->children();
    // Second pass: i counts the root's children, so an "en" text inside the third child goes to
    // index 2 of the "en" set, whether or not other languages have one there.
    for (int i = 0; i < strings->count(); ++i) {
        YArray<XMLNode>* texts = strings->objectAtIndex(i)->children();
        for (int j = 0; j < texts->count(); ++j) {
            XMLNode* text = texts->objectAtIndex(j);
            LocaleSet* set = text->name ? static_cast<LocaleSet*>(localeSets->objectForKey(text->name)) : nullptr;
            if (set)
                set->strings->setObjectAt(text->text, i);
        }
    }
}

YString* Strings::getString(int index)
{
    // With fewer than two sets there is no language to choose between, so the settings are not
    // asked.
    if (localeSets && localeSets->count() >= 2) {
        ApplicationSettings* settings = Application::sharedAppSettings();
        YString* language = settings ? settings->getString(APP_SETTING_LOCALE) : nullptr;
        LocaleSet* set = language ? static_cast<LocaleSet*>(localeSets->objectForKey(language)) : nullptr;
        // A language without a set, or without this text, falls through to the default set.
        if (YString* text = textAt(set, index))
            return text;
    }
    return textAt(defaultLocale, index);
}

YString* Strings::getStringforLocale(int index, YString* code)
{
    // Unlike getString, this has no fallback: an unknown code gives null.
    if (!localeSets || !code)
        return nullptr;
    return textAt(static_cast<LocaleSet*>(localeSets->objectForKey(code)), index);
}
