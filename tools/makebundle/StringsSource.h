#pragma once
// The string table's source (data/strings.txt) and the "strings.xml" made from it. See
// DEVELOPERS.md ("The string source") for the format.
#include <map>
#include <string>
#include <vector>

namespace bundle {

struct StringEntry {
    int index = 0;
    std::string key; // a name for people; not written to the table
    std::map<std::string, std::string> texts; // language code → text (UTF-8)
    int line = 0;
};

class StringsSource {
public:
    // Throws BundleError naming the file and line of the first fault: a language not declared on
    // the "locales" line, a text whose format specifiers differ from the English text's, a
    // repeated index or language, a string without English.
    static StringsSource parse(const std::string& text, const std::string& file);
    static StringsSource load(const std::string& path);

    const std::vector<std::string>& locales() const { return locales_; }
    const std::map<int, StringEntry>& entries() const { return entries_; }

    // The whole "strings.xml": the root's "locales" attribute, then one element per index from 0
    // to the last, empty where the source has no string.
    std::string toXml() const;

private:
    std::string file_;
    std::vector<std::string> locales_;
    std::map<int, StringEntry> entries_;
};

// The format specifiers of a text in the order their arguments are taken ("%@", "%d", "%2$d",
// "%.1f"...); "%%" is not one.
std::vector<std::string> formatSpecifiers(const std::string& text);

} // namespace bundle
