/*
 * Reads the string table's line-based source into checked entries and writes them out as one XML
 * document. parse() walks the lines once: a line with "@" picks the entry that the language lines
 * after it fill, so order matters, and the locales line has to come before the first text. After
 * the last line, parse() runs formatSpecifiers() over each text and compares the result with the
 * English one. toXml() works from the locales and entries gathered that way, and an element's
 * place in its output stands for the string's index.
 */
#include "StringsSource.h"

#include <algorithm>
#include <sstream>

#include "BundleError.h"
#include "BundleWriter.h"

namespace bundle {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string unescape(const std::string& s, const std::string& file, int line)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // Moves on to the escaped character. The test comes before s[i] is read, since a backslash
        // at the very end has nothing after it; the switch relies on fail() throwing here.
        if (++i == s.size())
            fail(file, line, "a text ends with a lone backslash");
        switch (s[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        case 's': // a space the line would otherwise lose at its end
            out += ' ';
            break;
        default:
            fail(file, line, std::string("unknown escape \\") + s[i]);
        }
    }
    return out;
}

// Replaces characters one by one in a single pass, so the "&" of an inserted entity is not escaped
// again. Apostrophes stay as they are, because the one attribute toXml() writes is in double
// quotes.
std::string xmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Used for the error message about specifiers; an empty list reads "none" there rather than
// leaving a gap in the sentence.
std::string join(const std::vector<std::string>& v)
{
    std::string out;
    for (const std::string& s : v)
        out += (out.empty() ? "" : " ") + s;
    return out.empty() ? "none" : out;
}

} // namespace

// Collects each specifier with its argument number, sorts by that number and then drops it, so a
// translation may reorder its words. "%2$d of %1$@" is found as (2, "%d"), (1, "%@") and returned
// as "%@", "%d", the same list as for "%@ %d".
std::vector<std::string> formatSpecifiers(const std::string& text)
{
    std::vector<std::pair<int, std::string>> found;
    int sequential = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        size_t j = i + 1;
        // Skips both characters, or the second "%" would be taken as the start of a specifier.
        if (j < text.size() && text[j] == '%') {
            i = j;
            continue;
        }
        // %[N$][flags][width][.precision][length]conversion
        int position = 0;
        // Looks ahead with k and leaves j alone: digits are an argument number only when "$"
        // follows. In "%12d" they are a width, so j stays put and the specifier is kept whole as
        // "%12d".
        size_t k = j;
        while (k < text.size() && isDigit(text[k]))
            ++k;
        if (k < text.size() && text[k] == '$' && k > j) {
            position = std::stoi(text.substr(j, k - j));
            j = k + 1;
        }
        size_t end = j;
        while (end < text.size() && std::string("-+ #0").find(text[end]) != std::string::npos)
            ++end;
        while (end < text.size() && (isDigit(text[end]) || text[end] == '.'))
            ++end;
        while (end < text.size() && (text[end] == 'l' || text[end] == 'h'))
            ++end;
        // The text ended before a conversion character, as in "100%", so there is no specifier to
        // add.
        if (end >= text.size())
            break;
        const std::string conversion = "%" + text.substr(j, end - j + 1);
        // Specifiers without a number count up from 1 among themselves; a numbered one does not
        // advance that count.
        found.emplace_back(position > 0 ? position : ++sequential, conversion);
        i = end;
    }
    // The sort has to be stable so that two specifiers for the same argument stay in text order;
    // the lists are later compared element by element.
    std::stable_sort(found.begin(), found.end(),
                     [](const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) {
                         return a.first < b.first;
                     });
    std::vector<std::string> out;
    for (const auto& f : found)
        out.push_back(f.second);
    return out;
}

StringsSource StringsSource::load(const std::string& path)
{
    return parse(readWholeFile(path, "the string source"), path);
}

StringsSource StringsSource::parse(const std::string& text, const std::string& file)
{
    StringsSource source;
    source.file_ = file;
    std::istringstream in(text);
    int lineNo = 0;
    // Points into entries_. A std::map does not move its elements on insertion, so the pointer
    // stays good while more entries are added.
    StringEntry* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        // getline removes only the "\n"; without this, a file with CRLF line ends would carry "\r"
        // into keys and texts.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        auto bad = [&](const std::string& why) { fail(file, lineNo, why); };
        if (line.compare(0, 8, "locales ") == 0) {
            if (!source.locales_.empty())
                bad("a second \"locales\" line");
            std::istringstream words(line.substr(8));
            for (std::string code; words >> code;) {
                if (std::find(source.locales_.begin(), source.locales_.end(), code) != source.locales_.end())
                    bad("language " + code + " is declared twice");
                source.locales_.push_back(code);
            }
            if (source.locales_.empty() || source.locales_[0] != "en")
                bad("the locales must start with en, the default language");
            continue;
        }
        if (line[0] == '@') {
            // @INDEX KEY
            std::istringstream words(line.substr(1));
            std::string number, key;
            words >> number >> key;
            // The order of these tests matters: stoi is reached only with one to five digits,
            // which it can convert without overflow. A value such as 99999 passes the length test
            // and is then refused by the range test.
            if (number.empty() || !std::all_of(number.begin(), number.end(), isDigit) || number.size() > 5 ||
                std::stoi(number) > 0xffff)
                bad("expected \"@INDEX KEY\" with an index of 0 to 65535");
            const int index = std::stoi(number);
            // Compares the converted numbers, so "@7" and "@007" count as the same string.
            if (source.entries_.count(index))
                bad("string " + number + " is defined twice");
            current = &source.entries_[index];
            current->index = index;
            current->key = key;
            current->line = lineNo;
            continue;
        }
        // LANG TEXT
        const size_t space = line.find(' ');
        // Without a space, find() gives npos and substr() takes the whole line as the code. A line
        // holding just a declared language is thus an empty text, not an error.
        const std::string code = line.substr(0, space);
        if (!current)
            bad("a text before the first \"@INDEX\"");
        if (source.locales_.empty())
            bad("texts before the \"locales\" line");
        if (std::find(source.locales_.begin(), source.locales_.end(), code) == source.locales_.end())
            bad("language \"" + code + "\" is not declared on the locales line");
        if (current->texts.count(code))
            bad("string " + std::to_string(current->index) + " has two " + code + " texts");
        // Only the first space separates code and text; further spaces belong to the text.
        // Unescaping comes after the split, so the line is still as written when it is cut.
        current->texts[code] = unescape(space == std::string::npos ? "" : line.substr(space + 1), file, lineNo);
    }
    // Every translation keeps the English text's specifiers, or the formatter would read the
    // wrong arguments.
    for (const auto& e : source.entries_) {
        const auto en = e.second.texts.find("en");
        // This can be checked only now, since the English text may stand anywhere among its
        // entry's lines. The error gives the line of the "@INDEX", as there is no text line to
        // point to.
        if (en == e.second.texts.end())
            fail(file, e.second.line, "string " + std::to_string(e.first) + " has no English text");
        const std::vector<std::string> want = formatSpecifiers(en->second);
        for (const auto& t : e.second.texts) {
            const std::vector<std::string> got = formatSpecifiers(t.second);
            // For English "%d of %@" the translation "%@: %d" fails, as its list is "%@", "%d",
            // while "%2$@: %1$d" passes. Languages an entry lacks are not looked at, so a missing
            // translation is no error.
            if (got != want)
                fail(file, e.second.line,
                     "string " + std::to_string(e.first) + " (" + t.first + ") has the specifiers " + join(got) +
                         ", the English text " + join(want));
        }
    }
    return source;
}

std::string StringsSource::toXml() const
{
    std::string locales;
    for (const std::string& code : locales_)
        locales += (locales.empty() ? "" : ",") + code;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings locales=\"" + xmlEscape(locales) + "\">\n";
    // -1 for an empty table keeps the loop from running and leaves just the root element.
    const int last = entries_.empty() ? -1 : entries_.rbegin()->first;
    for (int i = 0; i <= last; ++i) {
        const auto it = entries_.find(i);
        // A gap must still take up an element, or the strings after it would move to lower
        // indices. Entries 0 and 2 alone give three elements, the middle one "<s/>".
        if (it == entries_.end()) {
            out += "<s/>\n";
            continue;
        }
        out += "<s>";
        // Languages in the order of the locales line, not the source's.
        for (const std::string& code : locales_) {
            const auto t = it->second.texts.find(code);
            // A language without a text is left out of the element altogether, which keeps it
            // distinct from an empty text.
            if (t != it->second.texts.end())
                out += "<" + code + ">" + xmlEscape(t->second) + "</" + code + ">";
        }
        out += "</s>\n";
    }
    out += "</strings>\n";
    return out;
}

} // namespace bundle
