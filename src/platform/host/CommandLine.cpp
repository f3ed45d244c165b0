/*
 * Turns the argument list into program options or one error text, and holds the help text.
 * parseCommandLine() makes a single pass: each argument is split into flag and value, the value is
 * checked by a small parser where it has a format, and the result is stored in the options.
 * Combinations are judged only after that pass, so the order of the options does not matter to
 * those rules. The small parsers return false for bad text and write their outputs only on
 * success. The first problem found ends the work, so one message is reported at a time.
 */
#include "platform/host/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

// The largest picture a GL ES 2.0 driver is likely to give a frame buffer of.
const int kMaxSide = 16384;
// The smallest screen the game's art is drawn for; the game is laid out for portrait screens.
const int kMinWidth = 320;
const int kMinHeight = 480;
// About nine years at 60 frames a second.
const long kMaxFrames = 2000000000L;
// Far more processes than any machine here has cores.
const long kMaxJobs = 64;

// The limits are both included, and out keeps its old value when the text is refused.
bool parseWhole(const std::string& text, long low, long high, long& out)
{
    // strtol alone would accept a sign or a leading blank, so "+5", "-5" and " 5" are turned away
    // first. Empty text must go too: strtol would give 0 with end at the terminator, which looks
    // like a good number.
    if (text.empty() || text[0] == '+' || text[0] == '-' || text[0] == ' ')
        return false;
    // strtol reports overflow through errno but does not clear it on success, so an error left by
    // an earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Anything after the digits leaves end short of the terminator: "12a" stops at the "a". Text
    // without digits stops at its first character and fails the same way.
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// PACK:LEVEL, both from 1.
bool parseLevel(const std::string& text, int& pack, int& level)
{
    // "2:13" gives pack 2 and level 13. The split is at the first colon, so "1:2:3" leaves "2:3"
    // for the level, which parseWhole() refuses.
    const size_t colon = text.find(':');
    long p = 0, l = 0;
    if (colon == std::string::npos || !parseWhole(text.substr(0, colon), 1, 1000000, p) ||
        !parseWhole(text.substr(colon + 1), 1, 1000000, l))
        return false;
    pack = static_cast<int>(p);
    level = static_cast<int>(l);
    return true;
}

// NAME:YYYY-MM-DD: a non-empty name and a day the calendar has (the last colon splits them).
bool parseChallenge(const std::string& text, std::string& name, int& year, int& month, int& day)
{
    // "a:b:2024-02-29" gives the name "a:b". A colon at position 0 would leave the name empty.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    const std::string date = text.substr(colon + 1);
    long y = 0, m = 0, d = 0;
    // parseWhole() does not care how many digits it gets, so the length and the dashes are what
    // force the padded form: "2024-2-29" has 9 characters and is refused. The length test must
    // come first, because the indexes after it rely on it.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !parseWhole(date.substr(0, 4), 1, 9999, y) ||
        !parseWhole(date.substr(5, 2), 1, 12, m) || !parseWhole(date.substr(8, 2), 1, 31, d))
        return false;
    // February has 29 days in the table so that the leap rule alone decides about that day:
    // 2023-02-29 passes the table and fails the second test. 2000 is a leap year, 1900 is not.
    static const int DAYS[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > DAYS[m - 1] || (m == 2 && d == 29 && !leap))
        return false;
    name = text.substr(0, colon);
    year = static_cast<int>(y);
    month = static_cast<int>(m);
    day = static_cast<int>(d);
    return true;
}

// "YYYY-MM-DDTHH:MM:SS" in local time, each field checked against the calendar.
bool parseNow(const std::string& text, double& seconds)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The exact length makes every index used here and in the digit loop valid.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return false;
    // These are the 14 digit positions. sscanf's %d would skip blanks and accept signs, so without
    // this loop a month written " 1" or "+1" would be read as 1.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (text[i] < '0' || text[i] > '9')
            return false;
    // Six conversions mean that all the fields were read and no character was left over for tail.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    // Hour, minute and second need no lower limit, since digits alone cannot make a negative
    // number. A leap second, 60, is refused.
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return false;
    struct tm fields = {};
    // struct tm counts years from 1900 and months from 0, so 2024-03-15 is stored as year 124,
    // month 2, day 15.
    fields.tm_year = y - 1900;
    fields.tm_mon = mo - 1;
    fields.tm_mday = d;
    fields.tm_hour = h;
    fields.tm_min = mi;
    fields.tm_sec = s;
    // A negative value makes mktime work out whether summer time applies at that date; 0 would
    // declare the time to be standard time.
    fields.tm_isdst = -1;
    const std::time_t t = std::mktime(&fields);
    // mktime moves 31 February on to March: such a date is none.
    if (t == static_cast<std::time_t>(-1) || fields.tm_mday != d || fields.tm_mon != mo - 1)
        return false;
    seconds = static_cast<double>(t);
    return true;
}

// "640x960" gives 640 and 960. Only the range of each side is checked here; the portrait shape and
// the smallest screen are the caller's rules.
bool parseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find_first_of("xX");
    long w = 0, h = 0;
    if (x == std::string::npos || !parseWhole(text.substr(0, x), 1, kMaxSide, w) ||
        !parseWhole(text.substr(x + 1), 1, kMaxSide, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

// The program name in argv[0] is skipped. A repeated option overwrites its earlier value, except
// --check-map, which adds its files to the list. --help and --version do not stop the pass, so a
// bad argument after them still fails. On failure the options hold whatever was stored before the
// error, so read them only when ok is true.
CommandLineResult parseCommandLine(int argc, const char* const* argv)
{
    CommandLineResult result;
    ProgramOptions& o = result.options;
    // Hands back a copy of the result, which lets every error below be a single return statement.
    auto fail = [&result](const std::string& message) {
        result.ok = false;
        result.error = message;
        return result;
    };

    for (int i = 1; i < argc; ++i) {
        // A std::string cannot be built from a null pointer, so a null entry is read as an empty
        // argument.
        std::string flag = argv[i] ? argv[i] : "";
        std::string value;
        bool hasInlineValue = false;
        const size_t eq = flag.find('=');
        // "--size=640x960" becomes the flag "--size" and the value "640x960". The first "="
        // splits, so a value may hold more of them, and only arguments starting with "--" are
        // split.
        if (flag.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            hasInlineValue = true;
        }
        // An option with a value has to be listed here as well as handled in the chain below. Left
        // out, its "=" form would be refused, and in the two-word form its value would stay empty
        // and the next word would be read as an argument of its own.
        const bool takesValue = flag == "--frames" || flag == "--screenshot" || flag == "--size" ||
                                flag == "--touches" || flag == "--profile" || flag == "--data" || flag == "--map" ||
                                flag == "--level" || flag == "--cloud" || flag == "--challenge" ||
                                flag == "--show" || flag == "--hints" || flag == "--now" || flag == "--jobs" ||
                                flag == "--digests";
        // "--data=" counts as having a value, the empty one, and so leaves the next argument
        // alone.
        if (takesValue && !hasInlineValue) {
            if (i + 1 >= argc)
                return fail(flag + " needs a value");
            // The next argument is taken whatever it looks like: "--data --headless" makes
            // "--headless" the folder. Advancing i keeps the loop from reading it again.
            value = argv[++i] ? argv[i] : "";
        } else if (!takesValue && hasInlineValue) {
            return fail(flag + " takes no value");
        }

        if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--version") {
            o.version = true;
        } else if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--fixed-dt") {
            o.fixedDt = true;
        } else if (flag == "--no-draw") {
            o.noDraw = true;
        } else if (flag == "--trace") {
            o.trace = true;
        } else if (flag == "--record") {
            o.record = true;
        } else if (flag == "--record-positions") {
            // Setting record too means that the rules after the loop need to test only that one
            // flag.
            o.record = true;
            o.recordPositions = true;
        } else if (flag == "--hint") {
            o.hint = true;
        } else if (flag == "--follow-hint") {
            o.followHint = true;
        } else if (flag == "--hints") {
            // The rules after the loop take an empty text to mean that the option was not given,
            // so an explicitly empty value has to be refused. The same holds for the other options
            // that take a file, folder or map.
            if (value.empty())
                return fail("--hints needs a non-empty value");
            o.hints = value;
        } else if (flag == "--check-solutions") {
            o.checkSolutions = true;
        } else if (flag == "--crawl") {
            o.crawl = true;
        } else if (flag == "--check-play") {
            o.checkPlay = true;
        } else if (flag == "--sample") {
            o.sample = true;
        } else if (flag == "--digests") {
            if (value.empty())
                return fail("--digests needs a non-empty value");
            o.digests = value;
        } else if (flag == "--check-data") {
            o.checkData = true;
        } else if (flag == "--check-map") {
            // Every argument up to the next option is a file.
            const size_t before = o.checkMaps.size();
            // Only "--" ends the list, so a file name starting with a single "-" is still taken as
            // a file.
            while (i + 1 < argc && argv[i + 1] && std::strncmp(argv[i + 1], "--", 2) != 0)
                o.checkMaps.push_back(argv[++i]);
            // Comparing with the count from before this option catches an empty second --check-map
            // even when the first one had files.
            if (o.checkMaps.size() == before)
                return fail("--check-map needs at least one map file");
        } else if (flag == "--map") {
            if (value.empty())
                return fail("--map needs a non-empty value");
            o.map = value;
        } else if (flag == "--level") {
            if (!parseLevel(value, o.levelPack, o.levelIndex))
                return fail("--level wants PACK:LEVEL, two whole numbers from 1, not \"" + value + "\"");
            // The text is kept beside the two numbers; being non-empty, it marks the option as
            // given when --map and --level are compared below.
            o.level = value;
        } else if (flag == "--cloud") {
            if (value != "on" && value != "off")
                return fail("--cloud wants on or off, not \"" + value + "\"");
            // Stored as text, this has three states: "on", "off", and empty when nothing was asked
            // for.
            o.cloud = value;
        } else if (flag == "--challenge") {
            if (!parseChallenge(value, o.challenge, o.challengeYear, o.challengeMonth, o.challengeDay))
                return fail("--challenge wants NAME:YYYY-MM-DD, a name and a date of the calendar, not \"" + value +
                            "\"");
        } else if (flag == "--now") {
            if (!parseNow(value, o.now))
                return fail("--now wants YYYY-MM-DDTHH:MM:SS, a local date and time, not \"" + value + "\"");
            // The time itself cannot show whether it was given: 0 seconds is a legal result, as
            // for 1970-01-01T00:00:00 where local time is UTC.
            o.hasNow = true;
        } else if (flag == "--show") {
            if (value != "achievements" && value != "leaderboards" && value != "challenge")
                return fail("--show wants achievements, leaderboards or challenge, not \"" + value + "\"");
            o.show = value;
        } else if (flag == "--frames") {
            long frames = 0;
            // 0 is a legal count, so the rules below test for frames >= 0 to see whether the
            // option was given.
            if (!parseWhole(value, 0, kMaxFrames, frames))
                return fail("--frames wants a whole number of frames from 0 up, not \"" + value + "\"");
            // The cast cannot overflow a 32-bit int: the limit of 2000000000 is below 2147483647.
            o.frames = static_cast<int>(frames);
        } else if (flag == "--jobs") {
            long jobs = 0;
            // The rules below see only a count other than 1, so "--jobs 1" is accepted beside any
            // option, as if it had been left out.
            if (!parseWhole(value, 1, kMaxJobs, jobs))
                return fail("--jobs wants a whole number of processes from 1 to " + std::to_string(kMaxJobs) +
                            ", not \"" + value + "\"");
            o.jobs = static_cast<int>(jobs);
        } else if (flag == "--size") {
            if (!parseSize(value, o.width, o.height))
                return fail("--size wants WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxSide) +
                            ", not \"" + value + "\"");
            // "640x640" passes, since a square is no wider than tall; "960x640" fails the shape
            // test and "300x480" the width test.
            if (o.width < kMinWidth || o.height < kMinHeight || o.width > o.height)
                return fail("--size wants a portrait screen (no wider than tall) of at least " +
                            std::to_string(kMinWidth) + "x" + std::to_string(kMinHeight) + " pixels, not \"" + value +
                            "\"");
        } else if (flag == "--screenshot" || flag == "--touches" || flag == "--profile" || flag == "--data") {
            if (value.empty())
                return fail(flag + " needs a non-empty value");
            // These four differ only in the field they fill, so one reference picks it and the
            // empty-value check is written once. An option added to the condition above needs its
            // own case here, or it would end up in data.
            std::string& target = flag == "--screenshot" ? o.screenshot
                                  : flag == "--touches"  ? o.touches
                                  : flag == "--profile"  ? o.profile
                                                         : o.data;
            target = value;
        } else if (flag.compare(0, 1, "-") == 0) {
            // A single "-" is enough to be reported as an option, so "-x" ends here, while a plain
            // word or an empty argument goes to the branch below.
            return fail("unknown option " + flag);
        } else {
            return fail("unexpected argument \"" + flag + "\"");
        }
    }
    // The data check runs no game: only the bundle and the screen size mean something to it.
    if (o.checkData && (o.headless || o.frames >= 0 || o.fixedDt || o.noDraw || o.trace || !o.screenshot.empty() ||
                        !o.touches.empty() || !o.profile.empty() || !o.cloud.empty()))
        return fail("--check-data takes only --data and --size");
    // The map check reads only its files.
    if (!o.checkMaps.empty() && (o.checkData || o.headless || o.frames >= 0 || o.fixedDt || o.noDraw || o.trace ||
                                 !o.screenshot.empty() || !o.touches.empty() || !o.profile.empty() || !o.data.empty() ||
                                 o.levelRun() || !o.cloud.empty()))
        return fail("--check-map takes only map files");
    // The solution check runs its own headless levels from the bundle.
    if (o.checkSolutions && (o.checkData || !o.checkMaps.empty() || o.headless || o.frames >= 0 || o.fixedDt ||
                             o.noDraw || o.trace || !o.screenshot.empty() || !o.touches.empty() ||
                             !o.profile.empty() || o.levelRun() || !o.cloud.empty() || !o.challenge.empty() ||
                             !o.show.empty() || o.record || o.hint || o.followHint || !o.hints.empty()))
        return fail("--check-solutions takes only --data, --jobs and --digests");
    // The walk and the bad play run their own headless games from the bundle.
    const bool others = o.checkData || !o.checkMaps.empty() || o.headless || o.frames >= 0 || o.fixedDt || o.noDraw ||
                        o.trace || !o.screenshot.empty() || !o.touches.empty() || !o.profile.empty() ||
                        o.levelRun() || !o.cloud.empty() || !o.challenge.empty() || !o.show.empty() || o.record ||
                        o.hint || o.followHint || !o.hints.empty() || o.checkSolutions || !o.digests.empty() ||
                        o.hasNow;
    // checkPlay, jobs and sample are tested apart from "others" because --check-play, which shares
    // that list, allows the last two and is itself the first.
    if (o.crawl && (others || o.checkPlay || o.jobs != 1 || o.sample))
        return fail("--crawl takes only --data");
    // "others" must hold every option that both modes refuse. A new option that would disturb
    // their games has to be added there, or it is silently accepted with them.
    if (o.checkPlay && others)
        return fail("--check-play takes only --data, --jobs and --sample");
    // This and the next two rules tie a helper option to the checks that use it, so that it is
    // refused elsewhere instead of being ignored.
    if (o.sample && !o.checkPlay)
        return fail("--sample goes with --check-play");
    if (o.jobs != 1 && !o.checkSolutions && !o.checkPlay)
        return fail("--jobs goes with --check-solutions or --check-play");
    if (!o.digests.empty() && !o.checkSolutions)
        return fail("--digests needs --check-solutions");
    // A window shows what is drawn; a screenshot would be of nothing.
    if (o.noDraw && !o.headless)
        return fail("--no-draw needs --headless");
    // --headless alone would allow this pair, so the screenshot needs a rule of its own.
    if (o.noDraw && !o.screenshot.empty())
        return fail("--no-draw paints nothing for --screenshot to write");
    if (!o.map.empty() && !o.level.empty())
        return fail("--map and --level exclude each other");
    // The earlier --check-data rule does not test levelRun(), so a level run is caught here, with
    // the same message.
    if (o.checkData && o.levelRun())
        return fail("--check-data takes only --data and --size");
    // --record-positions is covered through record, which it also sets.
    const bool hintOptions = o.record || o.hint || o.followHint || !o.hints.empty();
    if (hintOptions && !o.levelRun())
        return fail("--record, --record-positions, --hint, --follow-hint and --hints need --level or --map");
    if (o.record && o.hint)
        return fail("--record and --hint exclude each other");
    // Together with the rule above, this means --follow-hint cannot be combined with --record
    // either.
    if (o.followHint && !o.hint)
        return fail("--follow-hint needs --hint");
    // Reached only when every argument was read and no rule objected; fail() is the other way out.
    result.ok = true;
    return result;
}

// One text joined from adjacent literals, each carrying its own line break. It is kept in step by
// hand: a new option needs a branch in parseCommandLine() and an entry here, and the smallest
// screen, 320x480, repeats kMinWidth and kMinHeight.
std::string usageText()
{
    return "Usage: wumpet [options]\n"
           "Starts the game in its window.\n"
           "\n"
           "  --headless         run without a window (nothing is shown; for tests and tools)\n"
           "  --frames N         stop after N frames\n"
           "  --fixed-dt         make every frame step exactly 1/60 s; without a window the\n"
           "                     frames then run back to back instead of in real time\n"
           "  --no-draw          with --headless: run the frames without painting them\n"
           "  --trace            say on stdout, a line each, every screen, view, popup and\n"
           "                     analytics event a user could see\n"
           "  --screenshot FILE  write the last frame to FILE as a PNG picture\n"
           "  --size WxH         screen size in pixels (default 640x960), portrait, at least\n"
           "                     320x480\n"
           "  --touches FILE     play the touches of FILE, one a line:\n"
           "                       FRAME down|move|up X Y [FINGER]\n"
           "                     (X and Y in screen pixels, FINGER a number, 0 when left out;\n"
           "                     \"#\" starts a comment)\n"
           "  --profile DIR      keep the saved game and settings in DIR\n"
           "  --data DIR         read the game's data from DIR (default: WUMPET_DATA, else data beside\n"
           "                     the program, else ./data)\n"
           "  --check-data       load every resource of the game's data the way the game does,\n"
           "                     without a window, and say which fail (with --data and --size only;\n"
           "                     exit 0 when all load, 1 when not)\n"
           "  --map FILE         go straight into the level of the map in FILE (no menus, nothing\n"
           "                     recorded in the saved game); the last line said is\n"
           "                     \"level FILE playing\", or once the level is decided\n"
           "                     \"level FILE won stars S score X time T\" or \"level FILE lost\"\n"
           "  --level PACK:LEVEL go straight into that level of the game's data (both from 1); the\n"
           "                     last line said is as for --map, with PACK:LEVEL for FILE\n"
           "  --cloud on|off     switch cloud saving on or off for this profile (kept in the saved\n"
           "                     game); on merges the progress with the cloud folder at once\n"
           "  --challenge NAME:YYYY-MM-DD\n"
           "                     offer the challenge NAME ending on that date at start-up, as the\n"
           "                     rewards network would (a date already past starts nothing)\n"
           "  --now YYYY-MM-DDTHH:MM:SS\n"
           "                     start the game's clock at that local time; it then moves on with\n"
           "                     the frames (1/60 s a frame with --fixed-dt)\n"
           "  --show achievements|leaderboards|challenge\n"
           "                     open the achievements, the leaderboards or the active challenge's\n"
           "                     status over the menu\n"
           "  --record           with --level or --map: record the level's touches as its solution;\n"
           "                     the win writes every solution to hints.bin of the save folder\n"
           "  --record-positions as --record, and the candies' positions at every step too\n"
           "  --hint             with --level or --map: play the level as a replay of its solution\n"
           "                     (exit 2 when it has none); nothing is spent or written\n"
           "  --follow-hint      with --hint: answer each of the replay's targets a frame after it shows\n"
           "  --hints FILE       read the solutions from FILE instead of the game's data\n"
           "  --check-solutions  replay every level's recorded solution headless, without drawing, on\n"
           "                     a save of its own, each level with only its pack's resources; a\n"
           "                     line a level, then \"solutions: K/N won with 3 stars\" (with --data\n"
           "                     only; exit 0 when every level wins with 3 stars, its map digest\n"
           "                     matches and it looks up nothing its pack did not load, else 1)\n"
           "  --jobs N           with --check-solutions or --check-play: N levels at once, in N\n"
           "                     processes; the same lines in the same order\n"
           "  --digests FILE     with --check-solutions: write each level's scene digest every 60th\n"
           "                     step and after its deciding step to FILE\n"
           "  --crawl            walk every screen and popup from a fresh save, headless, tapping\n"
           "                     every button the trace lists, each followed by the back key;\n"
           "                     a line a screen, then \"crawled N screens, M buttons\" (with --data\n"
           "                     only; exit 0 when no screen was stuck, no button silent, no\n"
           "                     frame longer than a second and the save kept, else 1)\n"
           "  --check-play       play every level badly: its recorded solution with each action\n"
           "                     left out, each a second late, after a pause, and by a hint bought\n"
           "                     in the level, through the result panel each time; a line a\n"
           "                     level, then a summary (exit 0 when every run won, lost or stayed\n"
           "                     playable and every hint won, else 1)\n"
           "  --sample           with --check-play: only some variants of each level, each kind on\n"
           "                     some levels\n"
           "  --check-map FILE...\n"
           "                     check level map files, without a window: \"FILE: ok (N elements)\"\n"
           "                     or one \"FILE:LINE: error: reason\" per error, and warnings (exit 0\n"
           "                     when every file is ok, 1 when not)\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}

} // namespace platform
