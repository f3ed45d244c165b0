#pragma once
// YString: the framework's text, a sequence of 32-bit code units (one per code point for text
// decoded from UTF-8) with a cached hash.
//
// Ownership: create…/stringWith… and the operators return autoreleased objects; copy(),
// newConcat() and newComponentsSeparatedByString() return objects the caller owns (count 1).
// Indices and ranges are not checked: callers keep them inside the string.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/YRange.h"
#include "framework/YValuable.h"

template <class T> class YArray;
class YData;

class YString : public YValuable {
public:
    Y_OBJECT_ALLOC(YString)

    // A negative length means: up to the first zero byte or zero unit.
    static YString* createWithAscii(const char* bytes, int length);
    static YString* createWithUtf8(const char* bytes, int length);
    static YString* createWithUtf32(const char32_t* units, int length);
    static YString* createFromInt(int value);
    static YString* createFromStdString(const std::string& text);
    static YString* stringWithString(const YString* other);

    // One unit per byte, sign-extended: bytes 0x80–0xFF become 0xFFFFFF80–0xFFFFFFFF.
    YString* initWithAscii(const char* bytes, int length);
    YString* initWithUtf8(const char* bytes, int length);
    YString* initWithUtf32(const char32_t* units, int length);
    YString* initWithString(const YString* other);
    YObject* init() override;

    // A new string with count 1, owned by the caller.
    YString* copy() const;

    int length() const { return static_cast<int>(units.size()); }
    char32_t characterAtIndex(unsigned long index) const { return units[index]; }
    // Copies length() units and the terminating zero unit.
    void getCharacters(char32_t* buffer) const;
    const std::u32string& getUnits() const { return units; }

    // A negative length takes the units from location to the end.
    YString* substringWithRange(YRange range) const;
    // Negative arguments count from the end.
    YString* substringFromIndex(int index) const;
    YString* substringToIndex(int count) const;
    // {0, 0} when the needle is empty, longer than this string or absent.
    YRange rangeOfString(const YString* needle) const;
    bool hasPrefix(const YString* prefix) const;
    bool hasSuffix(const YString* suffix) const;

    // Inline, and through the cached hash without a virtual call: the element actions are told
    // apart by name at every step of an animation.
    bool isEqualToString(const YString* other) const
    {
        if (!other)
            return false;
        if (other == this)
            return true;
        if (unitsHash() != other->unitsHash())
            return false;
        return units == other->units;
    }
    bool isEquals(YObject* other) override;
    // FNV-1a over whole 32-bit units, cached once taken.
    uintptr_t hash() const override { return unitsHash(); }

    YString* operator+(const YString& other) const;
    YString* operator+(const YString* other) const;
    static YString* newConcat(const YString* a, const YString* b);

    // The separator must not be empty. A separator at the very end adds no empty last part.
    YArray<YString>* componentsSeparatedByString(YString* separator) const;
    YArray<YString>* newComponentsSeparatedByString(YString* separator) const;
    // Null for an empty array, the element itself for a single one.
    static YString* stringFromComponents(YArray<YString>* parts, YString* separator);

    // In place, ASCII letters only; return this.
    YString* toLowercase();
    YString* toUppercase();
    virtual void deleteCharactersInRange(YRange range);

    // Read from the UTF-8 text the way a classic-locale input stream does: leading white space is
    // skipped, reading stops at the first character that does not fit, no number gives 0.
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // Only the words "true" and "false".
    bool boolValue() const;
    static int toInt(YString* s, int fallback);
    int getValueFromHex() const;
    // The first run of decimal digits anywhere in the text; a minus sign before it is ignored.
    int scanForIntValue() const;

    YString* YStringValue() const override;
    YNumber* YIntValue() const override;
    YNumber* YDoubleValue() const override;

    std::string asUtf8() const;
    // One byte per unit, each cut to its low 8 bits: right only for ASCII and Latin-1.
    std::string getStdString() const;
    // New zero-terminated low bytes of the units; the caller frees it with delete[].
    char* getAsciiCopy() const;
    YData* dataUsingUtf8() const;
    // The platform's string is UTF-8 text in a std::string here (see NativeValue.h); a null
    // pointer stands for the absent string.
    std::string getNSString() const;
    static YString* fromNSString(const std::string* text);

    // One argument of stringWithFormat: a number for "%d" and "%c" (its low 32 bits are read), or a
    // text for "%@".
    struct FormatArg {
        template <typename T, typename = std::enable_if_t<std::is_integral<T>::value>>
        FormatArg(T value) : text(nullptr), number(static_cast<long long>(value)), isText(false)
        {
        }
        FormatArg(const YString* value) : text(value), number(0), isText(true) {}

        const YString* text;
        long long number;
        bool isText;
    };

    // printf-like over units. Knows "%@" (a YString), "%d" with an optional width run such as
    // "%02d" or "%-3d", "%c" (one unit) and "%f" (dropped, consumes nothing). The arguments go to
    // the consuming conversions in order. Formats come from translations too, so they are not
    // trusted: a conversion with no argument left, or with one of the wrong kind (a number for
    // "%@", a text or null for "%d"), stays in the text as written, said once per format on stderr.
    static YString* stringWithFormat(YString* format, const FormatArg* args, std::size_t count);
    static YString* stringWithFormat(YString* format, std::initializer_list<FormatArg> args)
    {
        return stringWithFormat(format, args.begin(), args.size());
    }

    // Positional: every "%N" becomes the text of the N-th argument (from 1), as an output stream
    // prints it; a placeholder without a matching argument is left as it is.
    template <typename... T> static YString* format(const std::string& pattern, T&&... args)
    {
        std::string text = _format(pattern, std::forward<T>(args)...);
        return createWithUtf8(text.data(), static_cast<int>(text.size()));
    }
    template <typename... T> static YString* format(const YString* pattern, T&&... args)
    {
        return format(pattern->asUtf8(), std::forward<T>(args)...);
    }

    template <typename... T> static std::string _format(std::string pattern, T&&... args)
    {
        std::vector<std::string> texts;
        toStringList(texts, std::forward<T>(args)...);
        return replacePlaceholders(std::move(pattern), texts);
    }

    static void toStringList(std::vector<std::string>&) {}
    template <typename T, typename... R>
    static void toStringList(std::vector<std::string>& list, T&& first, R&&... rest)
    {
        list.push_back(_format(std::forward<T>(first)));
        toStringList(list, std::forward<R>(rest)...);
    }

    template <typename T> static std::string _format(T&& value)
    {
        using Plain = std::remove_cv_t<std::remove_pointer_t<std::decay_t<T>>>;
        if constexpr (std::is_pointer_v<std::decay_t<T>> && std::is_same_v<Plain, YString>) {
            return stringText(value);
        } else {
            std::ostringstream out;
            out.imbue(std::locale::classic());
            out << value;
            return out.str();
        }
    }
    static std::string _format(YString* value) { return stringText(value); }

protected:
    // Not yet computed while 0.
    mutable uint32_t cachedHash;
    std::u32string units;

private:
    uint32_t unitsHash() const { return cachedHash != 0 ? cachedHash : computeHash(); }
    uint32_t computeHash() const;
    static std::string stringText(const YString* value);
    static std::string replacePlaceholders(std::string pattern, const std::vector<std::string>& texts);
    YString* substring(int location, int count) const;
};

YString* operator+(YString* left, const YString& right);

// A text of the game's own (a key, an element's name, a setting) as an autoreleased string.
inline YString* ascii(const char* text)
{
    return YString::createWithAscii(text, -1);
}

// The UTF-8 of a string that may be missing: empty for none.
inline std::string utf8Of(const YString* s)
{
    return s ? s->asUtf8() : std::string();
}
