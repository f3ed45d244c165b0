/*
 * Holds text as a sequence of char32_t units and builds, searches, splits, joins and converts it.
 * The create… functions and most operations return new autoreleased strings, while copy() and the
 * new… functions return a reference the caller must release. The case changes and deletion work in
 * place and reset cachedHash, so that no hash of the old text remains. Reading numbers goes
 * through UTF-8 and extract.
 */
#include "framework/YString.h"

#include <cstring>
#include <ios>

#include "framework/Unicode.h"
#include "framework/YArray.h"
#include "framework/YData.h"
#include "framework/YNumber.h"

namespace {

// The source must end in a zero unit, which is not counted.
int zeroTerminatedLength(const char32_t* units)
{
    int n = 0;
    while (units[n] != 0)
        ++n;
    return n;
}

// Joined and split texts end at their first zero unit: five units a, b, 0, c, d become two.
void cutAtFirstZero(std::u32string& units)
{
    std::size_t zero = units.find(char32_t(0));
    if (zero != std::u32string::npos)
        units.resize(zero);
}

// Keeps a range inside a text of `size` units, so that a bad index cannot read past the storage.
void clampRange(int size, int& location, int& count)
{
    // The location is settled first, so size - location cannot be negative. Comparing count with
    // that difference avoids the overflow location + count could have. For size 5, location 3 with
    // count 10 becomes count 2, and location 7 becomes 5 with count 0. A negative count means up
    // to the end.
    if (location < 0)
        location = 0;
    if (location > size)
        location = size;
    if (count < 0 || count > size - location)
        count = size - location;
}

// Formatted extraction in the classic locale: leading white space skipped, reading stops at the
// first character that does not fit, out-of-range values saturate and no number gives 0.
template <class T> T extract(const std::string& text, std::ios_base& (*mode)(std::ios_base&) = std::dec)
{
    std::istringstream in(text);
    // Keeps the decimal point a dot, whatever the program's global locale is.
    in.imbue(std::locale::classic());
    T value = T();
    in >> mode >> value;
    return value;
}

} // namespace

// ---- creation

YObject* YString::init()
{
    return initWithUtf32(U"", 0);
}

// A negative length means zero-terminated. Bytes are sign-extended, so 0xE9 becomes the unit
// 0xFFFFFFE9; getStdString and getAsciiCopy keep the low byte and so give 0xE9 back.
YString* YString::initWithAscii(const char* bytes, int length)
{
    if (length < 0)
        length = static_cast<int>(std::strlen(bytes));
    kind = YVALUABLE_STRING;
    cachedHash = 0;
    units.resize(length);
    for (int i = 0; i < length; ++i)
        units[i] = static_cast<char32_t>(static_cast<int32_t>(static_cast<signed char>(bytes[i])));
    return this;
}

// The length counts bytes, not characters; negative means zero-terminated.
YString* YString::initWithUtf8(const char* bytes, int length)
{
    if (length < 0)
        length = static_cast<int>(std::strlen(bytes));
    kind = YVALUABLE_STRING;
    cachedHash = 0;
    units = Unicode::utf8ToUtf32(std::string(bytes, length));
    return this;
}

YString* YString::initWithUtf32(const char32_t* source, int length)
{
    if (length < 0)
        length = zeroTerminatedLength(source);
    kind = YVALUABLE_STRING;
    cachedHash = 0;
    units.assign(source, length);
    return this;
}

YString* YString::initWithString(const YString* other)
{
    // Passing the length copies zero units inside the text too. The other string must not be null.
    return initWithUtf32(other->units.data(), other->length());
}

YString* YString::createWithAscii(const char* bytes, int length)
{
    YString* s = allocAndAutorelease();
    return s->initWithAscii(bytes, length);
}

YString* YString::createWithUtf8(const char* bytes, int length)
{
    YString* s = allocAndAutorelease();
    return s->initWithUtf8(bytes, length);
}

YString* YString::createWithUtf32(const char32_t* source, int length)
{
    YString* s = allocAndAutorelease();
    return s->initWithUtf32(source, length);
}

YString* YString::createFromInt(int value)
{
    return format("%1", value);
}

// Measures up to the first zero byte, so text after an embedded zero is dropped; fromNSString
// passes the size and does not measure.
YString* YString::createFromStdString(const std::string& text)
{
    return createWithUtf8(text.c_str(), -1);
}

YString* YString::stringWithString(const YString* other)
{
    YString* s = allocAndAutorelease();
    return s->initWithString(other);
}

// The caller owns the result and must release it, unlike that of stringWithString.
YString* YString::copy() const
{
    return alloc()->initWithString(this);
}

// ---- access and search

void YString::getCharacters(char32_t* buffer) const
{
    // The buffer needs length() + 1 units, because the closing zero is copied as well.
    std::memcpy(buffer, units.c_str(), (units.size() + 1) * sizeof(char32_t));
}

YString* YString::substring(int location, int count) const
{
    clampRange(length(), location, count);
    return createWithUtf32(units.data() + location, count);
}

YString* YString::substringWithRange(YRange range) const
{
    return substring(range.location, range.length);
}

YString* YString::substringFromIndex(int index) const
{
    // A negative index counts from the end: for 5 units, -2 becomes 3 and yields the last two. An
    // index past the end yields an empty text through clampRange.
    if (index < 0)
        index += length();
    return substring(index, length() - index);
}

YString* YString::substringToIndex(int count) const
{
    // A negative count leaves units off the end: -1 on 5 units keeps the first 4.
    if (count < 0)
        count += length();
    return substring(0, count);
}

// Test the length of the result, not its location: a match at the start is {0, n}, while no match
// and an empty needle both give {0, 0}.
YRange YString::rangeOfString(const YString* needle) const
{
    if (needle->units.empty() || needle->units.size() > units.size())
        return YRange{0, 0};
    std::size_t at = units.find(needle->units);
    if (at == std::u32string::npos)
        return YRange{0, 0};
    return YRange{static_cast<int32_t>(at), needle->length()};
}

bool YString::hasPrefix(const YString* prefix) const
{
    return prefix->units.size() <= units.size() && units.compare(0, prefix->units.size(), prefix->units) == 0;
}

// The size test must come first. Without it the subtraction would wrap for a longer suffix and
// compare() would throw. An empty suffix matches any text.
bool YString::hasSuffix(const YString* suffix) const
{
    return suffix->units.size() <= units.size() &&
           units.compare(units.size() - suffix->units.size(), suffix->units.size(), suffix->units) == 0;
}

// ---- comparison

uint32_t YString::computeHash() const
{
    uint32_t h = 0x811c9dc5u;
    for (char32_t u : units)
        h = (h ^ static_cast<uint32_t>(u)) * 16777619u;
    cachedHash = h;
    return h;
}

bool YString::isEquals(YObject* other)
{
    const YValuable* value = dynamic_cast<const YValuable*>(other);
    // The kinds must agree before the text is compared, so the string 3 never equals the number 3.
    // Null fails the cast and gives false.
    if (!value || value->kind != kind)
        return false;
    const YString* text = dynamic_cast<const YString*>(value);
    return text && isEqualToString(text);
}

// ---- combination

YString* YString::newConcat(const YString* a, const YString* b)
{
    // Not autoreleased here: the caller owns the result, and operator+ hands that reference on to
    // autorelease().
    YString* s = alloc();
    s->kind = YVALUABLE_STRING;
    s->units = a->units + b->units;
    cutAtFirstZero(s->units);
    return s;
}

YString* YString::operator+(const YString& other) const
{
    YString* s = newConcat(this, &other);
    s->autorelease();
    return s;
}

YString* YString::operator+(const YString* other) const
{
    return *this + *other;
}

// Lets sums be chained: a + b yields a pointer, and this overload takes it as the left side of the
// next +.
YString* operator+(YString* left, const YString& right)
{
    return *left + right;
}

// The caller owns the array, which is empty for an empty text. Splitting at a comma, "a,,b" gives
// three parts with an empty middle one, while "a,b," gives only two, because the loop ends once p
// reaches the end of the text.
YArray<YString>* YString::newComponentsSeparatedByString(YString* separator) const
{
    YArray<YString>* parts = YArray<YString>::alloc()->init();
    const std::size_t n = units.size();
    if (n < 1)
        return parts;
    const std::size_t s = separator->units.size();
    if (s == 0) {
        // Nothing to split at: the whole text is the one part.
        YString* whole = copy();
        parts->addObject(whole);
        whole->release();
        return parts;
    }
    std::size_t p = 0;
    while (p < n) {
        std::size_t e = units.find(separator->units, p);
        // The last part runs to the end of the text; p then moves past n and ends the loop.
        if (e == std::u32string::npos)
            e = n;
        YString* part = alloc()->initWithUtf32(units.data() + p, static_cast<int>(e - p));
        cutAtFirstZero(part->units);
        parts->addObject(part);
        // The array keeps the part alive from here, so the reference from alloc() is given up.
        part->release();
        p = e + s;
    }
    return parts;
}

YArray<YString>* YString::componentsSeparatedByString(YString* separator) const
{
    YArray<YString>* parts = newComponentsSeparatedByString(separator);
    parts->autorelease();
    return parts;
}

// No parts give null. A single part is returned itself, not copied, so changing the result in
// place changes the array's element too.
YString* YString::stringFromComponents(YArray<YString>* parts, YString* separator)
{
    const int count = parts->count();
    if (count == 0)
        return nullptr;
    if (count == 1)
        return parts->objectAtIndex(0);
    std::u32string joined;
    // A flag instead of i > 0, because null parts are skipped along with their separator: a, null,
    // b joined with "-" gives "a-b", and a leading null adds no separator.
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const YString* part = parts->objectAtIndex(i);
        if (!part)
            continue;
        if (!first)
            joined += separator->units;
        joined += part->units;
        first = false;
    }
    cutAtFirstZero(joined);
    return createWithUtf32(joined.data(), static_cast<int>(joined.size()));
}

// ---- in-place changes

YString* YString::toLowercase()
{
    // Maps unit by unit, so the length stays the same. Everyone holding this string sees the
    // change, so a string in use as a dictionary key should not be altered.
    for (char32_t& u : units)
        u = Unicode::tolower(u);
    cachedHash = 0;
    return this;
}

YString* YString::toUppercase()
{
    for (char32_t& u : units)
        u = Unicode::toupper(u);
    cachedHash = 0;
    return this;
}

void YString::deleteCharactersInRange(YRange range)
{
    int location = range.location;
    int count = range.length;
    // Must come before clampRange, which would take a negative count as everything up to the end.
    if (count <= 0)
        return;
    clampRange(length(), location, count);
    units.erase(location, count);
    cachedHash = 0;
}

// ---- numbers

int YString::intValue() const
{
    // "12abc" gives 12 and "abc" gives 0.
    return extract<int>(asUtf8());
}

float YString::floatValue() const
{
    return extract<float>(asUtf8());
}

double YString::doubleValue() const
{
    return extract<double>(asUtf8());
}

bool YString::boolValue() const
{
    // With boolalpha the text must begin with the lowercase word true, after optional white space;
    // "1" gives false.
    return extract<bool>(asUtf8(), std::boolalpha);
}

int YString::toInt(YString* s, int fallback)
{
    // The fallback stands in only for a null string; a text without a number gives 0.
    return s ? s->intValue() : fallback;
}

int YString::getValueFromHex() const
{
    // Accepts "ff" and "0xff", both 255. Values above the int range saturate: "ffffffff" gives
    // 2147483647.
    return extract<int>(asUtf8(), std::hex);
}

int YString::scanForIntValue() const
{
    const std::string text = asUtf8();
    std::size_t digit = text.find_first_of("0123456789");
    if (digit == std::string::npos)
        return 0;
    // Starts at the first digit, so text and any sign before it are ignored: "item -12b" gives 12.
    return extract<int>(text.substr(digit));
}

YString* YString::YStringValue() const
{
    // Returns a copy, so changing the result in place leaves this string alone.
    return stringWithString(this);
}

// ---- other text forms

std::string YString::asUtf8() const
{
    return Unicode::utf32ToUtf8(units);
}

std::string YString::getStdString() const
{
    std::string out(units.size(), '\0');
    // Only the low byte of each unit survives, so unit 0x141 becomes 0x41.
    for (std::size_t i = 0; i < units.size(); ++i)
        out[i] = static_cast<char>(units[i] & 0xFF);
    return out;
}

// The caller must free the result with delete[].
char* YString::getAsciiCopy() const
{
    char* out = new char[units.size() + 1];
    for (std::size_t i = 0; i < units.size(); ++i)
        out[i] = static_cast<char>(units[i] & 0xFF);
    out[units.size()] = '\0';
    return out;
}

std::string YString::getNSString() const
{
    return asUtf8();
}

YString* YString::fromNSString(const std::string* text)
{
    if (!text)
        return nullptr;
    return createWithUtf8(text->data(), static_cast<int>(text->size()));
}

YNumber* YString::YIntValue() const
{
    // Passes through int, so "3000000000" gives 2147483647 although YNumber could hold more.
    return YNumber::numberWithInt(intValue());
}

YNumber* YString::YDoubleValue() const
{
    return YNumber::numberWithDouble(doubleValue());
}

YData* YString::dataUsingUtf8() const
{
    const std::string bytes = asUtf8();
    // The size counts UTF-8 bytes, without a closing zero.
    return YData::dataWithBytes(bytes.data(), static_cast<int>(bytes.size()));
}
