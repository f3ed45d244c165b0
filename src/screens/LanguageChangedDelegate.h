#pragma once
// Told when the player picks another interface language.
class YString;

class LanguageChangedDelegate {
public:
    virtual ~LanguageChangedDelegate() = default;
    virtual void languageChangedTo(YString* locale) = 0;
};
