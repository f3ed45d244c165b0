/*
 * Checks a level map against the format and the limits of the game, and gathers problems by line
 * instead of stopping at the first. checkData parses the bytes and hands the root to check, which
 * gives a Checker one run. The run collects the known objects two levels below the root, notes
 * which held-object slots they fill, then tests each object against the kind table and its kind's
 * own rules while counting grabs, ropes and stars. Totals are judged after that pass and the
 * problems sorted last; loadable and ok read only their severities.
 */
#include "scene/MapCheck.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <locale>
#include <map>
#include <set>
#include <sstream>

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"

namespace MapCheck {

namespace {

// ---- the format: each kind's attributes and how they read

enum class Type {
    Float, // a number
    Int,   // a number read up to its decimal point
    Flag,  // "true"; anything else reads false
    Word,  // one word of a set; anything else reads as the default
    Text,  // taken as written
    Path,  // a mover's path
};

const char* const TRUE_FALSE[] = {"true", "false", nullptr};
const char* const TWO_ORDINALS[] = {"first", "second", nullptr};
// The position of a word here is its number in the slot arithmetic, so reordering the list would
// change which slot a map's words name.
const char* const FIVE_ORDINALS[] = {"first", "second", "third", "fourth", "fifth", nullptr};
const char* const TARGET_TYPES[] = {"basic", "special", nullptr};
const char* const CHAT_DIRECTIONS[] = {"no", "left", "right", "top", "bottom", nullptr};

struct Attribute {
    const char* name;
    Type type;
    // Must be set for a Word, whose set is walked without a null test; the other types leave it
    // null.
    const char* const* words; // Word: the set
};

struct Kind {
    const char* tag;
    bool placed; // "x" and "y" place it: without them it stands at 0
    bool mover;  // "angle", "path", "moveSpeed", "rotateSpeed"
    std::vector<Attribute> attributes;
};

const Attribute X_FLOAT{"x", Type::Float, nullptr};
const Attribute Y_FLOAT{"y", Type::Float, nullptr};
// Whole-number positions need rules of their own because kinds differ: an "x" of 10.5 stands as
// written for a pump, while a sock gets a warning that it reads 10.
const Attribute X_INT{"x", Type::Int, nullptr};
const Attribute Y_INT{"y", Type::Int, nullptr};
const Attribute ANGLE{"angle", Type::Float, nullptr};

const std::vector<Attribute> MOVER_ATTRIBUTES = {
    ANGLE,
    {"path", Type::Path, nullptr},
    {"moveSpeed", Type::Float, nullptr},
    {"rotateSpeed", Type::Float, nullptr},
};

// Builds the rows that decide which attributes are known and how they read. An attribute left out
// of its kind's row is reported as ignored, even if checkKind makes use of it, so a new one has to
// be entered here first. Rules that join several attributes or objects belong in checkKind and
// checkGrab.
std::vector<Kind> makeKinds()
{
    std::vector<Kind> kinds = {
        {"candy", true, false,
         {X_FLOAT, Y_FLOAT, {"candyNumber", Type::Word, TWO_ORDINALS}, {"isDriven", Type::Flag, nullptr},
          {"lasso", Type::Flag, nullptr}}},
        {"discoball", true, false,
         {X_FLOAT, Y_FLOAT, {"ballNumber", Type::Word, TWO_ORDINALS}, {"isDriven", Type::Flag, nullptr}}},
        {"gameDesign", false, false,
         {{"special", Type::Int, nullptr}, {"water", Type::Float, nullptr}, {"waterSpeed", Type::Float, nullptr},
          {"candiesConnected", Type::Flag, nullptr}, {"candiesConnectedLength", Type::Float, nullptr},
          {"candiesConnectedBreakable", Type::Flag, nullptr}, {"shieldWumpet", Type::Text, nullptr},
          {"drawPathForElement", Type::Flag, nullptr},
          {"chatAllowedAboutBasicWumpet", Type::Word, CHAT_DIRECTIONS}}},
        {"map", false, false, {{"width", Type::Float, nullptr}, {"height", Type::Float, nullptr}}},
        {"bomb", true, false, {X_FLOAT, Y_FLOAT, {"bombNumber", Type::Word, FIVE_ORDINALS}}},
        {"axe", true, false, {X_FLOAT, Y_FLOAT, {"axeNumber", Type::Word, FIVE_ORDINALS}}},
        {"pump", true, true, {X_FLOAT, Y_FLOAT}},
        {"star", true, true, {X_FLOAT, Y_FLOAT, {"timeout", Type::Float, nullptr}}},
        {"pauseSwitcher", true, false, {X_FLOAT, Y_FLOAT}},
        {"p_magnetSwitcher", true, false, {X_FLOAT, Y_FLOAT}},
        {"clock", true, false, {X_FLOAT, Y_FLOAT}},
        {"fan", true, false,
         {X_FLOAT, Y_FLOAT, ANGLE, {"angleLength", Type::Float, nullptr}, {"length", Type::Float, nullptr}}},
        {"rocket", true, true,
         {X_FLOAT, Y_FLOAT, {"impulse", Type::Float, nullptr}, {"impulseFactor", Type::Float, nullptr},
          {"time", Type::Float, nullptr}, {"isRotatable", Type::Flag, nullptr},
          {"bombsHighPriority", Type::Flag, nullptr}}},
        {"sock", true, true, {X_INT, Y_INT, {"group", Type::Int, nullptr}}},
        {"hiddenElement", true, true, {X_INT, Y_INT}},
        {"snail", true, false, {X_INT, Y_INT}},
        {"grab", true, false,
         {X_INT, Y_INT, {"radius", Type::Float, nullptr}, {"length", Type::Int, nullptr},
          {"candyNumber", Type::Word, FIVE_ORDINALS}, {"bombed", Type::Flag, nullptr}, {"axed", Type::Flag, nullptr},
          {"disco", Type::Flag, nullptr}, {"wheel", Type::Flag, nullptr}, {"gun", Type::Flag, nullptr},
          {"kickable", Type::Flag, nullptr}, {"kicked", Type::Flag, nullptr}, {"invisible", Type::Flag, nullptr},
          {"spider", Type::Flag, nullptr}, {"breakable", Type::Flag, nullptr},
          {"bombsHighPriority", Type::Flag, nullptr}, {"moveLength", Type::Float, nullptr},
          {"moveOffset", Type::Float, nullptr}, {"moveVertical", Type::Flag, nullptr}}},
        {"tutorialText", true, false,
         {X_FLOAT, Y_FLOAT, {"special", Type::Int, nullptr}, {"text", Type::Text, nullptr},
          {"width", Type::Int, nullptr}, {"locale", Type::Text, nullptr}}},
        {"bubble", true, false, {X_FLOAT, Y_FLOAT}},
        {"laser", true, true, {X_FLOAT, Y_FLOAT}},
        {"snowflake", true, false, {X_FLOAT, Y_FLOAT}},
        {"target", true, false,
         {X_INT, Y_INT, {"targetType", Type::Word, TARGET_TYPES}, {"followTheCandy", Type::Word, TWO_ORDINALS},
          {"targetLook", Type::Int, nullptr}}},
        {"shieldTrigger", true, false, {X_FLOAT, Y_FLOAT}},
    };
    for (const char* tag : {"spike1", "spike2", "spike3", "spike4"})
        kinds.push_back({tag, true, true, {X_INT, Y_INT, {"size", Type::Int, nullptr}}});
    for (const char* tag : {"bouncer1", "bouncer2"})
        kinds.push_back({tag, true, true, {X_INT, Y_INT, {"size", Type::Int, nullptr}}});
    // 11 and 12 are listed so that they count as known objects: checkKind can then refuse them
    // with an error, where a missing row would give only the unknown-object warning.
    static const char* const TUTORIALS[] = {"tutorial01", "tutorial02", "tutorial03", "tutorial04",
                                            "tutorial05", "tutorial06", "tutorial07", "tutorial08",
                                            "tutorial09", "tutorial10", "tutorial11", "tutorial12"};
    for (const char* tag : TUTORIALS)
        kinds.push_back({tag, true, true,
                         {X_FLOAT, Y_FLOAT, {"special", Type::Int, nullptr}, {"locale", Type::Text, nullptr}}});
    for (Kind& kind : kinds) {
        if (kind.mover) {
            for (const Attribute& a : MOVER_ATTRIBUTES) {
                // A kind that already lists one of these keeps its own row, so a mover can read
                // "angle" or another of them in a different way without a duplicate.
                const bool listed = std::any_of(kind.attributes.begin(), kind.attributes.end(),
                                                [&a](const Attribute& b) { return std::strcmp(a.name, b.name) == 0; });
                if (!listed)
                    kind.attributes.push_back(a);
            }
        }
    }
    return kinds;
}

const std::map<std::string, Kind>& kinds()
{
    // Built on the first call and kept until the program ends, which lets Object hold plain
    // pointers to its kinds.
    static const std::map<std::string, Kind> table = [] {
        std::map<std::string, Kind> byTag;
        for (Kind& kind : makeKinds())
            byTag.emplace(kind.tag, kind);
        return byTag;
    }();
    return table;
}

// ---- reading numbers as the scene reads them

// Stream extraction in the classic locale: leading blanks skipped, reading stops at the first
// character that does not fit.
template <class T> bool extract(const std::string& text, T& value)
{
    std::istringstream in(text);
    // Under another global locale a comma could be taken as part of a number; here "1,5" reads 1
    // whatever the player's settings.
    in.imbue(std::locale::classic());
    value = T();
    in >> value;
    // The stream fails in two ways that must be told apart. Text that is no number leaves 0 and
    // gives false, but a number too large for the type leaves an extreme value, so it still counts
    // as present and the range checks can refuse it: "abc" is no number, "1e999" is one out of
    // bounds.
    return !in.fail() || value != T();
}

struct Number {
    bool present = false;  // the text starts with a number
    double value = 0;      // as a float reads it, in double precision
    double whole = 0;      // as an int reads it: up to the decimal point
};

// Reads the text twice, since the format takes some attributes as floats and others as ints.
// "12.7" gives 12.7 and 12; "1e3" gives 1000 and 1, because the integer reading stops at the "e".
Number readNumber(const std::string& text)
{
    Number n;
    double value = 0;
    if (!extract(text, value))
        return n;
    n.present = true;
    n.value = value;
    long long whole = 0;
    extract(text, whole);
    n.whole = static_cast<double>(whole);
    return n;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string numberText(double v)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

// ---- the check

class Checker {
public:
    Result run(XMLNode* root);

private:
    struct Object {
        XMLNode* node;
        const Kind* kind;
    };

    void add(int line, Severity severity, const std::string& reason)
    {
        result_.problems.push_back(Problem{line, severity, reason});
    }
    // An absent attribute and an empty one both give an empty string, so code that must tell them
    // apart asks has.
    std::string attribute(XMLNode* node, const char* name) const;
    bool has(XMLNode* node, const char* name) const;
    bool isTrue(XMLNode* node, const char* name) const { return attribute(node, name) == "true"; }
    // The number an attribute reads (0 when absent or not a number).
    double number(XMLNode* node, const char* name) const;
    int ordinal(XMLNode* node, const char* name) const;

    void checkAttributes(const Object& o);
    void checkNumber(const Object& o, const Attribute& a, const std::string& text);
    void checkPath(const Object& o, const std::string& text);
    void collectHeldObjects(const Object& o);
    void checkKind(const Object& o);
    void checkGrab(const Object& o);
    // Whether held-object slot `slot` exists in this map.
    bool holds(int slot) const;
    static std::string slotName(int slot);

    // The most ropes that may end on one held object the map has, and which.
    int mostRopesOnOne(int& slot) const;
    void checkLimits();

    Result result_;
    std::set<int> slots_; // held-object slots the map fills
    std::map<int, int> ropesOn_; // ropes made at load or shot by a gun, by the slot they hold
    int autoGrabs_ = 0;          // grabs that tie a rope to whatever comes within reach
    int grabs_ = 0;
    bool joined_ = false;        // the candies are tied together
    int stars_ = 0;
    bool hasMap_ = false;
    bool hasBasicCreature_ = false;
};

std::string Checker::attribute(XMLNode* node, const char* name) const
{
    YString* value = node->stringAttr(YString::createWithAscii(name, -1));
    return value ? value->asUtf8() : std::string();
}

bool Checker::has(XMLNode* node, const char* name) const
{
    return node->hasAttr(YString::createWithAscii(name, -1));
}

double Checker::number(XMLNode* node, const char* name) const
{
    return readNumber(attribute(node, name)).value;
}

// Gives 0 for "first" up to 4 for "fifth", and -1 for anything else, absent included. All five
// words are accepted whatever the attribute, so a caller with fewer slots narrows the range
// itself, as the candy branch does when "third" gives 2.
int Checker::ordinal(XMLNode* node, const char* name) const
{
    const std::string word = attribute(node, name);
    for (int i = 0; FIVE_ORDINALS[i]; i++)
        if (word == FIVE_ORDINALS[i])
            return i;
    return -1;
}

namespace {

// Each child of `node` that is there, with its tag, in document order.
template <class F> void eachChild(XMLNode* node, F f)
{
    YArray<XMLNode>* children = node->children();
    for (int i = 0; i < children->count(); i++)
        if (XMLNode* child = children->objectAtIndex(i))
            f(child, child->name ? child->name->asUtf8() : std::string());
}

} // namespace

// The order of the passes matters. Slots must be complete before a rule asks whether a candy
// exists, since a grab may stand in the file ahead of the candy it holds. checkLimits needs the
// final counters, and a missing map or basic creature can be judged only when checkKind has seen
// the last object.
Result Checker::run(XMLNode* root)
{
    if (!root) {
        add(0, Severity::Error, "no document");
        return result_;
    }
    std::vector<Object> objects;
    eachChild(root, [&](XMLNode* layer, const std::string& layerTag) {
        if (kinds().count(layerTag))
            add(layer->line, Severity::Warning,
                quoted(layerTag) + " stands outside any layer: as a layer it builds nothing");
        eachChild(layer, [&](XMLNode* node, const std::string& tag) {
            auto kind = kinds().find(tag);
            if (kind == kinds().end()) {
                add(node->line, Severity::Warning, "unknown object " + quoted(tag) + " is ignored");
                return;
            }
            objects.push_back(Object{node, &kind->second});
        });
    });
    result_.elements = static_cast<int>(objects.size());
    // What ropes, guns and movers may hold: everything the map makes, wherever it stands.
    for (const Object& o : objects)
        collectHeldObjects(o);
    for (const Object& o : objects) {
        checkAttributes(o);
        checkKind(o);
    }
    checkLimits();
    if (!hasMap_)
        add(0, Severity::LintError, "no \"map\" object: the level keeps the size of the level before");
    if (!hasBasicCreature_)
        add(0, Severity::Warning, "no basic creature (\"target\" of \"targetType\" \"basic\")");
    // By line; what concerns the whole file last.
    std::stable_sort(result_.problems.begin(), result_.problems.end(), [](const Problem& a, const Problem& b) {
        // Lines of 0 or below become the largest unsigned value and so sort last: 12, 0, 3 come
        // out as 3, 12, 0. Problems on the same line keep the order in which they were added.
        const unsigned la = a.line > 0 ? static_cast<unsigned>(a.line) : UINT_MAX;
        const unsigned lb = b.line > 0 ? static_cast<unsigned>(b.line) : UINT_MAX;
        return la < lb;
    });
    return result_;
}

// Turns number words into slots: a "second" disco ball fills 2 + 1 = 3, a "fifth" axe 12 + 4 = 16.
// Candies and balls without "first" or "second" fill nothing, whereas a bomb or axe without a
// known word counts as the first of its kind, slot 7 or 12. The bases must agree with those in
// checkGrab and slotName.
void Checker::collectHeldObjects(const Object& o)
{
    const std::string tag = o.kind->tag;
    if (tag == "candy") {
        const int slot = ordinal(o.node, "candyNumber");
        if (slot == 0 || slot == 1)
            slots_.insert(slot);
    } else if (tag == "discoball") {
        const int slot = ordinal(o.node, "ballNumber");
        if (slot == 0 || slot == 1)
            slots_.insert(2 + slot);
    } else if (tag == "bomb") {
        const int n = ordinal(o.node, "bombNumber");
        slots_.insert(7 + (n < 0 ? 0 : n));
    } else if (tag == "axe") {
        const int n = ordinal(o.node, "axeNumber");
        slots_.insert(12 + (n < 0 ? 0 : n));
    }
}

void Checker::checkAttributes(const Object& o)
{
    const int line = o.node->line;
    YDictionary* attributes = o.node->attributes();
    // Walked newest first; said in document order.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (YDictionary::KeyValuePair* p = attributes ? attributes->firstPair() : nullptr; p; p = p->next) {
        YString* key = dynamic_cast<YString*>(p->key);
        YString* value = dynamic_cast<YString*>(p->object);
        pairs.emplace_back(key ? key->asUtf8() : std::string(), value ? value->asUtf8() : std::string());
    }
    std::reverse(pairs.begin(), pairs.end());
    for (const auto& pair : pairs) {
        const std::string& name = pair.first;
        const std::string& text = pair.second;
        auto rule = std::find_if(o.kind->attributes.begin(), o.kind->attributes.end(),
                                 [&name](const Attribute& a) { return name == a.name; });
        if (rule == o.kind->attributes.end()) {
            add(line, Severity::Warning, "unknown attribute " + quoted(name) + " of " + quoted(o.kind->tag) + " is ignored");
            continue;
        }
        switch (rule->type) {
        case Type::Float:
        case Type::Int:
            checkNumber(o, *rule, text);
            break;
        case Type::Flag:
            if (text != "true" && text != "false")
                add(line, Severity::Warning, quoted(name) + " is " + quoted(text) + ", which reads false");
            break;
        case Type::Word: {
            bool known = false;
            for (int i = 0; rule->words[i]; i++)
                known = known || text == rule->words[i];
            if (!known)
                add(line, Severity::Warning, quoted(name) + " " + quoted(text) + " is none of its words and reads as none");
            break;
        }
        case Type::Path:
            checkPath(o, text);
            break;
        case Type::Text:
            break;
        }
    }
    if (o.kind->placed) {
        for (const char* name : {"x", "y"})
            if (!has(o.node, name))
                add(line, Severity::Warning, "no " + quoted(name) + ": it reads 0");
    }
}

// Gives at most one problem per attribute, so the order of the tests matters: text that is no
// number reads 0 and is only a warning, a number out of range is an error, and a fraction is
// looked at last, for Int attributes alone. An Int of "12.7" is reported as reading 12.
void Checker::checkNumber(const Object& o, const Attribute& a, const std::string& text)
{
    const int line = o.node->line;
    const Number n = readNumber(text);
    if (!n.present) {
        add(line, Severity::Warning, quoted(a.name) + " " + quoted(text) + " is not a number: it reads 0");
        return;
    }
    // NaN makes the comparison false, so the bound alone would let it through; hence the finite
    // test.
    if (!std::isfinite(n.value) || std::fabs(n.value) > MAX_NUMBER) {
        add(line, Severity::Error,
            quoted(a.name) + " " + quoted(text) + " is beyond the map's numbers (at most " + numberText(MAX_NUMBER) +
                " either way)");
        return;
    }
    if (a.type == Type::Int && n.whole != n.value)
        add(line, Severity::Warning,
            quoted(a.name) + " " + quoted(text) + " is a whole number here: it reads " + numberText(n.whole));
}

// Takes a path in either of its forms, told apart by a leading "R": "RC120" is a circle of radius
// 120, "10,0,-20,5" a list of two offsets. An error ends the check of the path, so a long broken
// list yields one message and not one per number.
void Checker::checkPath(const Object& o, const std::string& text)
{
    const int line = o.node->line;
    if (!text.empty() && text[0] == 'R') {
        // A circle: "R", the direction letter ("C" clockwise), the radius.
        const bool letter = text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[1]));
        // substr throws when its start lies past the end, which the size test prevents for a lone
        // "R"; with fewer than three characters the radius counts as missing.
        const Number radius = readNumber(text.size() >= 3 ? text.substr(2) : std::string());
        if (!letter || !radius.present) {
            add(line, Severity::Error,
                "\"path\" " + quoted(text) + " is no circle (\"R\", a direction letter, a radius) and no list of numbers");
            return;
        }
        // The bounds apply to the whole part, since that is the radius the path is read with:
        // "RC12.5" passes with a warning that it reads 12.
        if (!std::isfinite(radius.value) || radius.whole < 0 || radius.whole > MAX_CIRCLE_RADIUS) {
            add(line, Severity::Error,
                "\"path\" " + quoted(text) + ": a circle's radius runs from 0 to " + std::to_string(MAX_CIRCLE_RADIUS));
            return;
        }
        if (radius.whole != radius.value)
            add(line, Severity::Warning,
                "\"path\" " + quoted(text) + ": the radius is a whole number, it reads " + numberText(radius.whole));
        return;
    }
    // A list of offsets: x, y, x, y, … with one trailing comma allowed, as the mover reads it.
    std::string list = text;
    // Only one comma is forgiven: "10,0," gives two numbers, while "10,0,," leaves an empty third
    // part, which is refused as no number.
    if (!list.empty() && list.back() == ',')
        list.pop_back();
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        parts.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() > static_cast<size_t>(MAX_PATH_NUMBERS)) {
        add(line, Severity::Error,
            "\"path\" has " + std::to_string(parts.size()) + " numbers; a path holds at most " +
                std::to_string(MAX_PATH_NUMBERS) + " (" + std::to_string(MAX_PATH_NUMBERS / 2) + " offsets)");
        return;
    }
    for (const std::string& part : parts) {
        const Number n = readNumber(part);
        if (!n.present) {
            add(line, Severity::Error,
                "\"path\" " + quoted(text) + " is no circle (\"R\", a direction letter, a radius) and no list of numbers");
            return;
        }
        if (!std::isfinite(n.value) || std::fabs(n.value) > MAX_NUMBER) {
            add(line, Severity::Error,
                "\"path\" number " + quoted(part) + " is beyond the map's numbers (at most " + numberText(MAX_NUMBER) +
                    " either way)");
            return;
        }
    }
    // "10,0,-20" has three numbers: the offset 10, 0 and then -20 with its y taken as 0.
    if (parts.size() % 2 != 0)
        add(line, Severity::Warning, "\"path\" " + quoted(text) + " ends with an x without its y: the y reads 0");
}

// Counts the worst case, the ropes that could hold one object at once. A grab with a reach counts
// against each slot, as it may tie to whatever comes near, and the rope between joined candies
// adds one to slots 0 and 1. With 2 ropes of its own, 3 such grabs and joined candies, a candy has
// 2 + 3 + 1 = 6. A tie goes to the lowest slot; a map without held objects gives -1 and leaves
// slot as it was.
int Checker::mostRopesOnOne(int& slot) const
{
    int most = -1;
    for (int s : slots_) {
        auto own = ropesOn_.find(s);
        const int ropes = (own == ropesOn_.end() ? 0 : own->second) + autoGrabs_ + (joined_ && s <= 1 ? 1 : 0);
        if (ropes > most) {
            most = ropes;
            slot = s;
        }
    }
    return most;
}

void Checker::checkLimits()
{
    if (result_.elements > MAX_ELEMENTS)
        add(0, Severity::Error,
            std::to_string(result_.elements) + " elements: the game steps at most " + std::to_string(MAX_ELEMENTS) +
                " in a frame");
    if (grabs_ > MAX_GRABS)
        add(0, Severity::Error,
            std::to_string(grabs_) + " grabs: the game steps the ropes of at most " + std::to_string(MAX_GRABS) +
                " in a frame");
    int slot = -1;
    const int ropes = mostRopesOnOne(slot);
    if (ropes > MAX_ROPES_ON_ONE_CANDY)
        add(0, Severity::Error,
            std::to_string(ropes) + " ropes may hold " + slotName(slot) +
                " (ropes made at load or shot at it, and every grab that ties one when it comes near): the game "
                "steps at most " +
                std::to_string(MAX_ROPES_ON_ONE_CANDY) + " on one in a frame");
}

bool Checker::holds(int slot) const
{
    return slots_.count(slot) > 0;
}

// Needs a slot from 0 to 16, since a negative one would index before the words. Balls have names
// up to slot 6 though a map fills only 2 and 3: a grab may ask for the "fifth" ball, 2 + 4 = 6,
// and the message has to name it.
std::string Checker::slotName(int slot)
{
    if (slot <= 1)
        return "candy " + quoted(FIVE_ORDINALS[slot]);
    if (slot <= 6)
        return "disco ball " + quoted(FIVE_ORDINALS[slot - 2]);
    if (slot <= 11)
        return "bomb " + quoted(FIVE_ORDINALS[slot - 7]);
    return "axe " + quoted(FIVE_ORDINALS[slot - 12]);
}

// Holds the rules that the table cannot express. It runs after checkAttributes on the same object,
// so an unreadable word or number has had its warning already and is read here as -1 or 0. Besides
// reporting, it records what later steps need: the map, the basic creature, the joined candies,
// and the star and grab counts.
void Checker::checkKind(const Object& o)
{
    const std::string tag = o.kind->tag;
    const int line = o.node->line;
    if (tag == "candy" && !has(o.node, "candyNumber")) {
        add(line, Severity::Warning, "a candy without \"candyNumber\" is not made");
    } else if (tag == "discoball" && !has(o.node, "ballNumber")) {
        add(line, Severity::Warning, "a disco ball without \"ballNumber\" is not made");
    } else if (tag == "map") {
        hasMap_ = true;
        for (const char* name : {"width", "height"}) {
            const double v = number(o.node, name);
            // Written as a negated test so that NaN fails along with 0, which is what a missing
            // attribute reads.
            if (!(v > 0))
                add(line, Severity::Error, "the map's " + quoted(name) + " must be above 0");
        }
    } else if (tag == "star") {
        if (++stars_ > MAX_STARS)
            add(line, Severity::Error, "a fourth star: a level has at most " + std::to_string(MAX_STARS));
    } else if (tag == "tutorial11" || tag == "tutorial12") {
        add(line, Severity::Error, quoted(tag) + " has no picture: tutorial pictures run from 01 to 10");
    } else if (tag.compare(0, 5, "spike") == 0 || tag.compare(0, 7, "bouncer") == 0) {
        const int largest = tag[0] == 's' ? 4 : 2;
        // A missing size reads 0 and is refused; "2.9" is judged as 2, its fraction having drawn a
        // warning already.
        const double size = readNumber(attribute(o.node, "size")).whole;
        if (size < 1 || size > largest)
            add(line, Severity::Error,
                quoted(tag) + " \"size\" must be 1 to " + std::to_string(largest) + ", not " + numberText(size));
    } else if (tag == "grab") {
        checkGrab(o);
    } else if (tag == "gameDesign") {
        if (isTrue(o.node, "candiesConnected")) {
            joined_ = true;
            const double length = number(o.node, "candiesConnectedLength");
            if (length > MAX_ROPE_LENGTH)
                add(line, Severity::Error,
                    "\"candiesConnectedLength\" " + numberText(length) + " is above " + numberText(MAX_ROPE_LENGTH));
            for (int slot : {0, 1})
                if (!holds(slot))
                    add(line, Severity::Error,
                        "\"candiesConnected\" ties the two candies, and the map lacks " + slotName(slot));
        }
    } else if (tag == "target") {
        const std::string type = attribute(o.node, "targetType");
        if (type == "basic")
            hasBasicCreature_ = true;
        const int follow = ordinal(o.node, "followTheCandy");
        if ((type == "basic" || type == "special") && (follow == 0 || follow == 1) && !holds(follow))
            add(line, Severity::Error, "the creature follows " + slotName(follow) + ", which the map lacks");
    }
}

// Works out which object the grab's rope holds and files the grab under one of two counts: ropes
// for a known slot, or grabs that tie to whatever comes near. The errors about a missing object
// then concern a gun or a rope made at load, not a plain grab with a reach, whose slot need not
// exist.
void Checker::checkGrab(const Object& o)
{
    const int line = o.node->line;
    grabs_++;
    // The game's data has no art for these kinds: a level that has one shows a bare grab.
    for (const char* kind : {"wheel", "gun", "spider"})
        if (isTrue(o.node, kind))
            add(line, Severity::Warning,
                "a " + quoted(o.kind->tag) + " with " + quoted(kind) + " is a kind the game's data has no art for");
    const double radius = number(o.node, "radius");
    const double length = readNumber(attribute(o.node, "length")).whole;
    if (length > MAX_ROPE_LENGTH)
        add(line, Severity::Error,
            "the grab's \"length\" " + numberText(length) + " is above " + numberText(MAX_ROPE_LENGTH));
    if (radius > MAX_GRAB_RADIUS) {
        add(line, Severity::Error,
            "the grab's \"radius\" " + numberText(radius) + " is above " + numberText(MAX_GRAB_RADIUS));
        // Leaves before the rope counts, so an oversized radius is the grab's last message and
        // does not also raise the total of ropes on one object.
        return;
    }
    // The slot its rope holds, as the scene reads it.
    const int n = ordinal(o.node, "candyNumber");
    // The first true flag wins, in the order bombed, axed, disco. "third" gives 7 + 2 = 9 with
    // "bombed", 14 with "axed", 4 with "disco", and -1, no slot, with none of them, since a plain
    // grab can name only two candies.
    int slot = -1;
    if (isTrue(o.node, "bombed"))
        slot = n < 0 ? -1 : 7 + n;
    else if (isTrue(o.node, "axed"))
        slot = n < 0 ? -1 : 12 + n;
    else if (isTrue(o.node, "disco"))
        slot = n < 0 ? -1 : 2 + n;
    else
        slot = n == 0 || n == 1 ? n : -1;

    const bool gun = isTrue(o.node, "gun");
    // A grab holds one rope at a time: made at load or shot by a gun toward its slot, or, with a
    // reach, tied to whatever comes near.
    if (static_cast<float>(radius) == -1.0f) {
        // A rope that names nothing has no slot to count against; unless the grab is a gun, that
        // is reported as an error below.
        if (slot >= 0)
            ropesOn_[slot]++;
    } else {
        autoGrabs_++;
    }
    if (gun) {
        if (slot >= 0 && !holds(slot))
            add(line, Severity::Error, "the gun's cup turns toward " + slotName(slot) + ", which the map lacks");
        return;
    }
    if (static_cast<float>(radius) != -1.0f)
        return;
    if (slot < 0)
        add(line, Severity::Error, "the rope made at load (\"radius\" -1) holds nothing: \"candyNumber\" names nothing");
    else if (!holds(slot))
        add(line, Severity::Error, "the rope made at load (\"radius\" -1) holds " + slotName(slot) + ", which the map lacks");
}

} // namespace

// Only an Error counts here. A map without a "map" object has a LintError, so it can be loadable
// and still not ok.
bool Result::loadable() const
{
    return std::none_of(problems.begin(), problems.end(),
                        [](const Problem& p) { return p.severity == Severity::Error; });
}

bool Result::ok() const
{
    return std::none_of(problems.begin(), problems.end(),
                        [](const Problem& p) { return p.severity != Severity::Warning; });
}

Result check(XMLNode* root)
{
    // Takes a new Checker for each call, because its slots, counters and problems add up and are
    // not reset.
    return Checker().run(root);
}

Result checkData(YData* data)
{
    return checkData(data, nullptr);
}

// Parses and checks in one go, and can hand over the document so that the caller need not parse
// again. That happens as soon as there is a root, even when the check then finds errors, so a
// non-null document does not mean a good map: the caller has to look at the result as well.
Result checkData(YData* data, XMLDocument** parsed)
{
    // Cleared first, so the early returns leave null and not an old pointer.
    if (parsed)
        *parsed = nullptr;
    if (!data || !data->bytes || data->length <= 0) {
        Result result;
        result.problems.push_back(Problem{0, Severity::Error, "the file is empty"});
        return result;
    }
    XMLDocument* document = XMLDocument::create();
    document->parseData(data);
    if (!document->root) {
        Result result;
        result.problems.push_back(Problem{document->errorLine, Severity::Error, document->error});
        return result;
    }
    if (parsed)
        *parsed = document;
    return check(document->root);
}

std::string describe(const std::string& file, const Problem& problem)
{
    // A LintError is printed as "error" too, in line with ok, which fails on both.
    const char* word = problem.severity == Severity::Warning ? "warning" : "error";
    if (problem.line > 0)
        return file + ":" + std::to_string(problem.line) + ": " + word + ": " + problem.reason;
    return file + ": " + word + ": " + problem.reason;
}

} // namespace MapCheck
