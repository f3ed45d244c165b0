/*
 * Parses the sound table into voices and recipes, computes the samples of a recipe, and encodes
 * samples as a 16-bit mono CAF in memory. synthesize seeds one Rng, gives render a zeroed buffer
 * to fill according to the recipe's kind, then folds a loop's tail into its head or fades the
 * ends, and scales the result to its level. The add helpers mix into what the buffer already holds
 * and stop at its end. They draw from the shared Rng in call order, so an added, removed or moved
 * draw changes the noise and random choices after it in that sound.
 */
#include "SoundSynth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>

#include "BundleError.h"
#include "BundleWriter.h"

namespace bundle {

namespace {

constexpr double PI = 3.14159265358979323846;
// A double, so that dividing sample counts by it gives fractions of a second.
constexpr double RATE = SOUND_RATE;

// splitmix64: small, seedable, the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next()
    {
        // Unsigned arithmetic wraps, which the generator relies on.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits are as many as a double holds exactly, so the quotient cannot round up to 1.
    double uniform() { return double(next() >> 11) / double(1ull << 53); } // [0, 1)
    double signedUniform() { return uniform() * 2 - 1; }
    // 0 to n-1; n must be positive.
    int below(int n) { return int(next() % uint64_t(n)); }

private:
    uint64_t state_;
};

// Only the id and the name enter the seed: changing a parameter keeps a sound's random sequence,
// while renaming or renumbering the row gives it another.
uint64_t seedOf(const SoundRecipe& r)
{
    uint64_t h = 1469598103934665603ull;
    for (char c : std::to_string(r.id) + ":" + r.name) {
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    return h;
}

// RBJ biquad.
class Biquad {
public:
    static Biquad bandPass(double hz, double q) { return make(hz, q, 0); }
    static Biquad lowPass(double hz, double q = 0.707) { return make(hz, q, 1); }
    static Biquad highPass(double hz, double q = 0.707) { return make(hz, q, 2); }
    // Each call moves the filter on by one sample, so it must be called exactly once a sample, in
    // order.
    double operator()(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    // Carries the last two inputs and outputs over to the new coefficients; starting again from
    // zeros would click at every retune.
    void retune(double hz, double q, int type) { *this = make(hz, q, type, x1, x2, y1, y2); }

private:
    static Biquad make(double hz, double q, int type, double sx1 = 0, double sx2 = 0, double sy1 = 0, double sy2 = 0)
    {
        // Keeps the frequency above 0 and below half the sample rate. At either end sin(w) would
        // be 0, and the filter would lose its damping. Callers may thus pass products such as
        // pitch * 6 without checking them.
        hz = std::clamp(hz, 20.0, RATE * 0.45);
        const double w = 2 * PI * hz / RATE, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        double n0, n1, n2;
        if (type == 0) {
            n0 = alpha;
            n1 = 0;
            n2 = -alpha;
        } else if (type == 1) {
            n0 = (1 - c) / 2;
            n1 = 1 - c;
            n2 = (1 - c) / 2;
        } else {
            n0 = (1 + c) / 2;
            n1 = -(1 + c);
            n2 = (1 + c) / 2;
        }
        // Dividing every coefficient by d0 makes the leading feedback term 1, which operator()
        // takes for granted.
        const double d0 = 1 + alpha;
        Biquad f;
        f.b0 = n0 / d0;
        f.b1 = n1 / d0;
        f.b2 = n2 / d0;
        f.a1 = -2 * c / d0;
        f.a2 = (1 - alpha) / d0;
        f.x1 = sx1;
        f.x2 = sx2;
        f.y1 = sy1;
        f.y2 = sy2;
        return f;
    }
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

using Buffer = std::vector<double>;

// A soft saw with fewer harsh partials than the naive one: a sum of its first harmonics.
double softSaw(double phase, double bright)
{
    // `phase` counts cycles, not radians. A bright of 0 sums 2 harmonics, 0.3 sums 4 and 0.8 sums
    // 8.
    const int harmonics = 2 + int(bright * 8);
    double v = 0;
    for (int h = 1; h <= harmonics; ++h)
        v += std::sin(2 * PI * h * phase) / h;
    return v * 0.6;
}

double envelope(double t, double attack, double release, double length)
{
    if (t < 0 || t > length)
        return 0;
    // Where the ramps overlap the lower one counts, so a short sound may not reach 1: with attack
    // 0.01, release 0.03 and length 0.02 they cross at t = 0.005, at a level of 0.5.
    double e = 1;
    if (attack > 0 && t < attack)
        e = t / attack;
    if (release > 0 && t > length - release)
        e = std::min(e, (length - t) / release);
    return e;
}

double decay(double t, double tau)
{
    // 1 at t = 0 and about 0.37 at t = tau, which must not be 0.
    return t < 0 ? 0 : std::exp(-t / tau);
}

double midiHz(double note)
{
    // Note 69 is 440 Hz and each 12 notes double it, so note 57 is 220 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Adds a bell tone at `start` seconds.
void addChime(Buffer& out, double start, double hz, double amp, double tau)
{
    static const double ratios[] = {1.0, 2.0, 2.76, 5.4};
    static const double levels[] = {1.0, 0.35, 0.25, 0.1};
    const size_t first = size_t(std::max(0.0, start * RATE));
    for (size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / RATE;
        // By 7 tau the slowest partial is below a thousandth of its start, so the rest is skipped.
        if (t > tau * 7)
            break;
        // Higher partials die faster, as in a struck bell: the fourth has a decay time of tau /
        // 3.1. The 2 ms ramp at the end softens the strike.
        double v = 0;
        for (int p = 0; p < 4; ++p)
            v += levels[p] * std::sin(2 * PI * hz * ratios[p] * t) * decay(t, tau / (1 + p * 0.7));
        out[i] += amp * v * std::min(1.0, t / 0.002);
    }
}

// Adds a short sine whose pitch falls from hz to hz·drop: kicks, pops, thumps.
void addDrop(Buffer& out, double start, double hz, double drop, double amp, double tau)
{
    const size_t first = size_t(std::max(0.0, start * RATE));
    double phase = 0;
    for (size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / RATE;
        if (t > tau * 8)
            break;
        // Starts at hz and nears hz * drop with half the time constant of the loudness, so most of
        // the slide is heard. A drop above 1 makes the pitch rise instead.
        const double f = hz * (drop + (1 - drop) * decay(t, tau * 0.5));
        // With a changing frequency the phase has to be summed sample by sample; sin(2 * PI * f *
        // t) would bend the pitch wrongly.
        phase += f / RATE;
        out[i] += amp * std::sin(2 * PI * phase) * decay(t, tau) * std::min(1.0, t / 0.001);
    }
}

// Adds band-passed noise: hats, puffs, crunches.
void addNoise(Buffer& out, Rng& rng, double start, double length, double hz, double q, double amp, double attack,
              double tau)
{
    const size_t first = size_t(std::max(0.0, start * RATE));
    Biquad band = Biquad::bandPass(hz, q);
    for (size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / RATE;
        // A hard stop: no release is applied, so the noise ends at whatever level `tau` has left
        // it. Choose tau well below length for a soft end.
        if (t > length)
            break;
        // An attack of 0 means full level at once, and the test also avoids dividing by it.
        const double e = std::min(1.0, attack > 0 ? t / attack : 1.0) * decay(t, tau);
        out[i] += amp * band(rng.signedUniform()) * e;
    }
}

// Adds a pluck (Karplus-Strong): ropes, bass notes.
void addPluck(Buffer& out, Rng& rng, double start, double hz, double amp, double damping)
{
    const size_t first = size_t(std::max(0.0, start * RATE));
    // The delay line holds one cycle in whole samples, so the pitch is only as exact as that
    // rounding, coarser for high notes. The minimum of 2 gives every entry a neighbour to be
    // averaged with.
    const size_t period = std::max<size_t>(2, size_t(RATE / hz));
    std::vector<double> line(period);
    for (double& v : line)
        v = rng.signedUniform();
    size_t at = 0;
    for (size_t i = first; i < out.size() && i - first < size_t(RATE * 3); ++i) {
        const double v = line[at];
        const double next = line[(at + 1) % period];
        // Each time round, averaging with the next entry dulls the high partials first, and
        // damping lowers everything: 0.996 over the 220 rounds in a second of a 220 Hz note leaves
        // about 0.41. The loop stops after 3 seconds in any case.
        line[at] = (v + next) * 0.5 * damping;
        at = (at + 1) % period;
        out[i] += amp * v;
    }
}

// The creature speaking: a pitched source through two formants, shaped by `contour` (pitch
// factor over 0..1 of the length) and `shape` (loudness).
void addVoice(Buffer& out, Rng& rng, const Voice& v, double start, double length,
              const std::function<double(double)>& contour, const std::function<double(double)>& shape,
              double vowelShift = 1.0)
{
    Biquad f1 = Biquad::bandPass(v.f1 * vowelShift, 4), f2 = Biquad::bandPass(v.f2 * vowelShift, 6);
    Biquad body = Biquad::lowPass(800 + v.bright * 3000);
    const size_t first = size_t(std::max(0.0, start * RATE));
    double phase = 0;
    for (size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / RATE;
        if (t > length)
            break;
        const double u = t / length;
        const double hz = v.pitch * contour(u) * (1 + 0.02 * std::sin(2 * PI * v.vibrato * t));
        phase += hz / RATE;
        // Wrapping keeps the phase small and makes no jump, since softSaw holds only whole
        // multiples of the cycle.
        phase -= std::floor(phase);
        double src = softSaw(phase, v.bright);
        // Scales the source by a random factor between 1 - grit and 1 + grit. The draw is made
        // even when grit is 0, so changing grit doesn't shift the random sequence of what follows.
        src *= 1 + v.grit * rng.signedUniform();
        const double voiced = 0.5 * f1(src) * 3 + 0.35 * f2(src) * 3 + 0.25 * body(src);
        // The envelope rounds off both ends (10 ms in, 30 ms out) even when `shape` is flat, so
        // syllables can follow each other without clicks.
        out[i] += voiced * shape(u) * envelope(t, 0.01, 0.03, length);
    }
}

double toDouble(const std::string& s, bool& ok)
{
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole string must be a finite number. The value is returned either way, so callers have
    // to look at `ok`.
    ok = !s.empty() && *end == 0 && std::isfinite(v);
    return v;
}

const std::set<std::string>& kinds()
{
    // A new kind needs an entry here and a branch in render: with the entry alone the table is
    // accepted and the sound comes out silent.
    static const std::set<std::string> k = {"voice", "chime",  "snap",  "pluck",  "pop",    "blub",
                                            "boing", "puff",   "whoosh", "boom",  "tick",   "engine",
                                            "hum",   "sweep",  "splash", "crunch", "click", "sparkle",
                                            "music", "silence"};
    return k;
}

} // namespace

bool isSoundKind(const std::string& kind)
{
    return kinds().count(kind) > 0;
}

double SoundRecipe::number(const std::string& key, double fallback) const
{
    // Recipe parameters stay text until a generator asks for them, so a malformed number is
    // reported at synthesis, not when the table is parsed.
    const auto it = params.find(key);
    if (it == params.end())
        return fallback;
    bool ok = false;
    const double v = toDouble(it->second, ok);
    if (!ok)
        throw BundleError("row " + std::to_string(id) + " " + name + ": " + key + "=" + it->second +
                          " is not a number");
    return v;
}

std::string SoundRecipe::word(const std::string& key, const std::string& fallback) const
{
    const auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
}

SoundTable SoundTable::load(const std::string& path)
{
    return parse(readWholeFile(path, "the sound table"), path);
}

SoundTable SoundTable::parse(const std::string& text, const std::string& file)
{
    SoundTable table;
    table.file_ = file;
    std::istringstream in(text);
    int lineNo = 0;
    // Voices named by recipes, with their lines. They are looked up after the last line, so a
    // recipe may stand above the voice it uses.
    std::vector<std::pair<int, std::string>> voiceUses;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty())
            continue;
        auto bad = [&](const std::string& why) { fail(file, lineNo, why); };
        std::map<std::string, std::string> params;
        bool loop = false;
        // The words before the options: "voice NAME" or "ID NAME KIND SECONDS". On a shorter line
        // the loop doesn't run, and the size checks further down report it.
        const size_t fixed = w[0] == "voice" ? 2 : 4;
        for (size_t i = fixed; i < w.size(); ++i) {
            const size_t eq = w[i].find('=');
            if (w[i] == "loop" && w[0] != "voice")
                loop = true;
            else if (eq != std::string::npos && eq > 0)
                params[w[i].substr(0, eq)] = w[i].substr(eq + 1);
            else
                bad("unexpected \"" + w[i] + "\"");
        }
        if (w[0] == "voice") {
            // voice NAME pitch=.. f1=.. f2=.. vibrato=.. grit=.. bright=..
            if (w.size() < 2)
                bad("expected \"voice NAME key=value...\"");
            Voice v;
            for (const auto& p : params) {
                bool ok = false;
                const double n = toDouble(p.second, ok);
                if (!ok)
                    bad(p.first + "=" + p.second + " is not a number");
                if (p.first == "pitch")
                    v.pitch = n;
                else if (p.first == "f1")
                    v.f1 = n;
                else if (p.first == "f2")
                    v.f2 = n;
                else if (p.first == "vibrato")
                    v.vibrato = n;
                else if (p.first == "grit")
                    v.grit = n;
                else if (p.first == "bright")
                    v.bright = n;
                else
                    bad("a voice has no \"" + p.first + "\"");
            }
            v.text = line;
            // emplace leaves an existing entry alone and returns false, which is how a second
            // definition is noticed.
            if (!table.voices_.emplace(w[1], v).second)
                bad("voice " + w[1] + " is defined twice");
            continue;
        }
        // ID NAME KIND SECONDS [loop] [key=value...]
        SoundRecipe r;
        bool ok = false;
        if (w.size() < 4)
            bad("expected \"ID NAME KIND SECONDS [loop] [key=value...]\"");
        // Read as a double and compared with its floor, so "3.5" is refused as an id.
        const double id = toDouble(w[0], ok);
        if (!ok || id < 0 || id != std::floor(id))
            bad("\"" + w[0] + "\" is not a row id");
        r.id = int(id);
        r.name = w[1];
        r.kind = w[2];
        r.seconds = toDouble(w[3], ok);
        // The length must be above 0; exactly 120 is allowed.
        if (!ok || r.seconds <= 0 || r.seconds > 120)
            bad("the length must be 0 to 120 seconds");
        if (!isSoundKind(r.kind))
            bad("no sound kind \"" + r.kind + "\"");
        r.loop = loop;
        r.params = params;
        r.line = lineNo;
        r.text = line;
        // A recipe without voice= is noted with an empty name. No voice can have that name, so the
        // check after the loop refuses it.
        if (r.kind == "voice")
            voiceUses.emplace_back(lineNo, r.word("voice", ""));
        if (!table.recipes_.emplace(r.id, r).second)
            bad("row " + w[0] + " has two sounds");
    }
    // voiceSound dereferences its lookup without a null test and depends on this check.
    for (const auto& use : voiceUses)
        if (!table.voices_.count(use.second))
            fail(file, use.first, "no voice \"" + use.second + "\"");
    return table;
}

const SoundRecipe* SoundTable::recipe(int id) const
{
    const auto it = recipes_.find(id);
    return it == recipes_.end() ? nullptr : &it->second;
}

const Voice* SoundTable::voice(const std::string& name) const
{
    const auto it = voices_.find(name);
    return it == voices_.end() ? nullptr : &it->second;
}

namespace {

// --- The generators. Each fills `out` (already the right length) with its shape; the level is
// set afterwards.

void voiceSound(const SoundRecipe& r, const SoundTable& table, Rng& rng, Buffer& out)
{
    // parse has made sure that the voice exists in the table.
    const Voice& v = *table.voice(r.word("voice", ""));
    const std::string act = r.word("act", "greeting");
    const double len = double(out.size()) / RATE;
    const double variant = r.number("variant", 1);
    auto flat = [](double) { return 1.0; };
    // Two syllables. In a sound of 1 second the first runs from 0.02 to 0.42 with the pitch factor
    // rising from 1.0 to 1.3, the second from 0.45 to 0.95, falling from 1.35 to 1.1 with higher
    // formants.
    if (act == "greeting") {
        addVoice(out, rng, v, 0.02, len * 0.4, [](double u) { return 1.0 + 0.3 * u; }, flat, 1.0);
        addVoice(out, rng, v, len * 0.45, len * 0.5, [](double u) { return 1.35 - 0.25 * u; }, flat, 1.25);
    } else if (act == "excited") {
        // Three rising chirps that start at factors 1.1, 1.25 and 1.4, each 0.3 of the length
        // after the one before.
        for (int i = 0; i < 3; ++i)
            addVoice(out, rng, v, i * len * 0.3, len * 0.26, [i](double u) { return 1.1 + 0.15 * i + 0.5 * u; }, flat, 1.2);
    } else if (act == "open") {
        addVoice(out, rng, v, 0, len * 0.95, [](double u) { return 0.9 + 0.4 * u; }, [](double u) { return 0.6 + 0.4 * u; }, 1.3);
    } else if (act == "close") {
        addVoice(out, rng, v, 0, len * 0.95, [](double u) { return 1.1 - 0.3 * u; }, [](double u) { return 1 - 0.6 * u; }, 0.6);
    } else if (act == "chew") {
        // Four bites, each a crunch of noise followed 30 ms later by a low, muffled voice.
        for (int i = 0; i < 4; ++i) {
            addNoise(out, rng, i * len * 0.24, 0.08, 1800 + 500 * rng.uniform(), 1.5, 0.8, 0.002, 0.025);
            addVoice(out, rng, v, i * len * 0.24 + 0.03, len * 0.16, [](double) { return 0.8; },
                     [](double u) { return std::sin(PI * u); }, 0.55);
        }
    } else if (act == "fail" || act == "sad") {
        addVoice(out, rng, v, 0, len * 0.95, [](double u) { return 1.1 - 0.45 * u; }, [](double u) { return 1 - 0.3 * u; }, 0.8);
    } else if (act == "sleep") {
        // A snore: a rough low breath in, a softer one out; the variant changes its pace.
        Voice low = v;
        low.pitch = v.pitch * (0.35 + 0.05 * variant);
        // Capped at 1 so that the random factor in addVoice doesn't go below 0.
        low.grit = std::min(1.0, v.grit + 0.5);
        // The share of the length where breathing in ends: 0.47 for variant 1. The breath out then
        // starts at 0.52 and lasts 0.43; the two always add up to 0.95, whatever the variant.
        const double split = 0.4 + 0.07 * variant;
        addVoice(out, rng, low, 0, len * split, [](double u) { return 0.9 + 0.2 * u; }, [](double u) { return std::sin(PI * u); }, 0.5);
        addNoise(out, rng, len * (split + 0.05), len * (0.9 - split), 900, 0.8, 0.35, 0.1, len * 0.2);
    } else if (act == "spiral_in" || act == "spiral_out") {
        const bool in = act == "spiral_in";
        addVoice(out, rng, v, 0, len * 0.95,
                 [in](double u) { return (in ? 1.6 - u : 0.6 + u) * (1 + 0.15 * std::sin(2 * PI * 6 * u)); }, flat, 1.0);
    } else {
        // Acts are not checked by parse, so an unknown one comes to light here.
        throw BundleError("row " + std::to_string(r.id) + " " + r.name + ": no voice act \"" + act + "\"");
    }
}

void musicSound(const SoundRecipe& r, Rng& rng, Buffer& out, double loopSeconds)
{
    const double bpm = r.number("tempo", 100);
    const double beat = 60.0 / bpm;
    const int root = int(r.number("key", 57));
    // Friendly progressions in scale degrees (semitones from the root, major key).
    static const int progressions[][4] = {{0, 9, 5, 7}, {0, 5, 9, 7}, {0, 7, 9, 5}, {5, 7, 0, 0}};
    // The argument of below must equal the number of progressions, or some are never picked or the
    // index runs past the table.
    const int* prog = progressions[rng.below(4)];
    static const int pentatonic[] = {0, 2, 4, 7, 9, 12, 14, 16};
    // At tempo 100 a beat is 0.6 s, so 9.6 s hold 16 beats, one pass through the four chords. A
    // length that isn't a whole number of beats is rounded here, and the rhythm then stumbles
    // where the loop restarts.
    const int beats = int(std::lround(loopSeconds / beat));
    int melody = 3;
    for (int b = 0; b < beats; ++b) {
        // The beats sit a hair after the loop's start, so it starts again inside ringing
        // notes rather than on a note's first edge.
        const double t = 0.01 + b * beat;
        // Each chord lasts four beats, and the fourth is followed by the first again.
        const int chord = prog[(b / 4) % 4];
        // Bass on beats 1 and 3, a soft kick under it, hats between.
        if (b % 2 == 0) {
            // The bass plays an octave below the chord's root.
            addPluck(out, rng, t, midiHz(root - 12 + chord), 0.5, 0.996);
            addDrop(out, t, 110, 0.4, 0.5, 0.08);
        } else {
            addNoise(out, rng, t, 0.12, 2500, 1.2, 0.25, 0.001, 0.04);
        }
        addNoise(out, rng, t + beat / 2, 0.05, 7000, 1.0, 0.12, 0.001, 0.015);
        // A chord on each bar: three chimes, quiet.
        if (b % 4 == 0)
            for (int n : {0, 4, 7})
                addChime(out, t, midiHz(root + chord + n), 0.08, beat * 2.5);
        // Melody: a walk on the pentatonic scale, eighth notes with rests.
        for (int half = 0; half < 2; ++half) {
            // About a third of the eighths are rests. A rest uses one draw and leaves the melody
            // where it was.
            if (rng.uniform() < 0.35)
                continue;
            // Moves by -2 to +2 places; the clamp to 0..7 matches the eight entries of
            // `pentatonic`.
            melody = std::clamp(melody + rng.below(5) - 2, 0, 7);
            addPluck(out, rng, t + half * beat / 2, midiHz(root + 12 + pentatonic[melody]), 0.28, 0.994);
        }
    }
}

void render(const SoundRecipe& r, const SoundTable& table, Rng& rng, Buffer& out, double body)
{
    // `len` covers the whole buffer with a loop's tail, while `body` is the recipe's length
    // without it. Whatever has to fit the loop's period must use `body`.
    const double len = double(out.size()) / RATE;
    const double pitch = r.number("pitch", 440);
    const std::string& k = r.kind;
    if (k == "silence") {
    } else if (k == "voice") {
        voiceSound(r, table, rng, out);
    } else if (k == "chime") {
        // With notes 3 and step 4, a pitch of 440 gives about 440, 554 and 698 Hz, each note `gap`
        // seconds after the last.
        const int notes = int(r.number("notes", 1));
        const double step = r.number("step", 4);
        for (int i = 0; i < notes; ++i)
            addChime(out, i * r.number("gap", 0.09), pitch * std::pow(2.0, i * step / 12), 0.6, r.number("ring", 0.25));
    } else if (k == "snap") {
        addNoise(out, rng, 0, len, pitch * 6, 0.9, 1.0, 0.0005, 0.03);
        addDrop(out, 0, pitch, 0.5, 0.5, 0.05);
    } else if (k == "pluck") {
        addPluck(out, rng, 0, pitch, 0.8, r.number("damping", 0.995));
    } else if (k == "pop") {
        addDrop(out, 0, pitch, 0.3, 0.9, 0.04);
        addNoise(out, rng, 0, 0.02, pitch * 4, 1, 0.4, 0, 0.005);
    } else if (k == "blub") {
        const int count = int(r.number("count", 3));
        for (int i = 0; i < count; ++i) {
            // Dividing by count + 1 leaves room after the last bubble: 3 bubbles in 1 second start
            // at 0, 0.25 and 0.5, each up to 20 ms late.
            const double start = i * len / (count + 1) + 0.02 * rng.uniform();
            double phase = 0;
            const double f0 = pitch * (0.8 + 0.4 * rng.uniform());
            for (size_t s = size_t(start * RATE); s < out.size(); ++s) {
                const double t = double(s) / RATE - start;
                if (t > 0.12)
                    break;
                // The pitch climbs from f0 to four times f0 during the bubble's 0.12 s, under a
                // half sine that is 0 at both ends.
                phase += f0 * (1 + 3 * t / 0.12) / RATE;
                out[s] += std::sin(2 * PI * phase) * std::sin(PI * t / 0.12) * 0.6;
            }
        }
    } else if (k == "boing") {
        double phase = 0;
        for (size_t s = 0; s < out.size(); ++s) {
            const double t = double(s) / RATE;
            // The pitch swings by up to 30% nine times a second, and the swing dies away faster
            // than a long sound does.
            phase += pitch * (1 + 0.3 * std::sin(2 * PI * 9 * t) * decay(t, 0.15)) / RATE;
            out[s] = std::sin(2 * PI * phase) * decay(t, len / 3) * std::min(1.0, t / 0.003);
        }
    } else if (k == "puff") {
        addNoise(out, rng, 0, len, pitch, 1.5, 1.0, 0.02, len / 3);
    } else if (k == "whoosh") {
        Biquad band = Biquad::bandPass(pitch, 2);
        const double to = r.number("to", pitch * 3);
        for (size_t s = 0; s < out.size(); ++s) {
            const double u = double(s) / double(out.size());
            // New coefficients cost a sine and a cosine, so the filter moves every 64 samples, in
            // steps too small to stand out.
            if (s % 64 == 0)
                band.retune(pitch + (to - pitch) * u, 2, 0);
            out[s] = band(rng.signedUniform()) * std::sin(PI * u);
        }
    } else if (k == "boom") {
        addDrop(out, 0, pitch, 0.25, 1.0, len / 4);
        Biquad low = Biquad::lowPass(1200);
        for (size_t s = 0; s < out.size(); ++s)
            out[s] += 0.8 * low(rng.signedUniform()) * decay(double(s) / RATE, len / 5);
    } else if (k == "tick") {
        // Ticks start only inside `body`. One started in the tail would be folded onto the head,
        // where the first ticks already are. At rate 4 a 1-second loop ticks at 0, 0.25, 0.5 and
        // 0.75, and the next is the loop's own first.
        const double every = 1.0 / r.number("rate", 4);
        for (double t = 0; t < body; t += every)
            addDrop(out, t, pitch, 0.8, 0.8, 0.01);
    } else if (k == "engine" || k == "hum") {
        const bool engine = k == "engine";
        Biquad low = Biquad::lowPass(engine ? pitch * 6 : pitch * 3);
        double phase = 0;
        double wobble = r.number("wobble", engine ? 7 : 0.5), tone = pitch;
        if (r.loop) {
            // Whole cycles of the tone and of its wobble in one time round: the loop's end is
            // its start again.
            tone = std::max(1.0, std::round(tone * body)) / body;
            // For example, a tone of 110.3 Hz in 2.5 s makes 275.75 cycles; rounded to 276 it
            // becomes 110.4 Hz. The lower bound of 1 keeps very short loops from rounding to a
            // frequency of 0. The wobble must fit as well, because it bends both pitch and
            // loudness.
            wobble = std::max(1.0, std::round(wobble * body)) / body;
        }
        for (size_t s = 0; s < out.size(); ++s) {
            const double t = double(s) / RATE;
            phase += tone * (1 + 0.01 * std::sin(2 * PI * wobble * t)) / RATE;
            phase -= std::floor(phase);
            double v = engine ? softSaw(phase, 0.8) + 0.5 * rng.signedUniform()
                              : std::sin(2 * PI * phase) + 0.3 * std::sin(4 * PI * phase);
            v *= 1 + 0.25 * std::sin(2 * PI * wobble * t);
            out[s] = low(v);
        }
    } else if (k == "sweep") {
        const double to = r.number("to", pitch * 2);
        double phase = 0;
        for (size_t s = 0; s < out.size(); ++s) {
            const double u = double(s) / double(out.size());
            // Equal times cover equal musical intervals: halfway from 440 to 880 Hz is 622 Hz, not
            // 660. Both ends must be positive.
            phase += (pitch * std::pow(to / pitch, u)) / RATE;
            phase -= std::floor(phase);
            // Here the envelope runs over u, so its ramps are shares of the sound: 5% in and 30%
            // out.
            out[s] = softSaw(phase, 0.3) * envelope(u, 0.05, 0.3, 1.0);
        }
    } else if (k == "splash") {
        addNoise(out, rng, 0, len, 1500, 0.7, 1.0, 0.005, len / 4);
        // Four drops at 50, 110, 170 and 230 ms; the factor 2.0 makes each one rise towards an
        // octave higher.
        for (int i = 0; i < 4; ++i)
            addDrop(out, 0.05 + 0.06 * i, pitch * (1 + rng.uniform()), 2.0, 0.3, 0.03);
    } else if (k == "crunch") {
        const int grains = int(r.number("grains", 6));
        // The grains start within the first 70% of the length, which leaves the last ones room to
        // die away.
        for (int i = 0; i < grains; ++i)
            addNoise(out, rng, len * 0.7 * i / grains, 0.05, pitch * (1 + rng.uniform()), 2, 0.9, 0.001, 0.015);
    } else if (k == "click") {
        addDrop(out, 0, pitch, 0.7, 1.0, 0.012);
        addNoise(out, rng, 0, 0.01, pitch * 3, 1.5, 0.3, 0, 0.003);
    } else if (k == "sparkle") {
        const int count = int(r.number("count", 8));
        for (int i = 0; i < count; ++i)
            addChime(out, len * 0.7 * rng.uniform(), pitch * std::pow(2.0, rng.below(12) / 12.0), 0.25, 0.12);
    } else if (k == "music") {
        musicSound(r, rng, out, body);
    }
}

} // namespace

std::vector<float> synthesize(const SoundRecipe& r, const SoundTable& table)
{
    Rng rng(seedOf(r));
    const size_t body = size_t(std::lround(r.seconds * RATE));
    // A loop is rendered with a tail that is folded into its head, so its end runs into its start.
    const size_t tail = r.loop ? std::min(body / 2, size_t(RATE * (r.kind == "music" ? 2.0 : 0.25))) : 0;
    // Zeroed because most generators add to the buffer. The tail is at most half the body, so the
    // folding below stays within the head.
    Buffer out(body + tail, 0.0);
    render(r, table, rng, out, r.seconds);
    if (tail) {
        // A sound made of notes and ticks rings on past its end into the next time round: the
        // tail is added to the head, so the first beat keeps its full weight. A steady tone
        // repeats itself in the tail (whole cycles a time round), which takes over from the
        // head's settling start.
        const bool steady = r.kind == "hum" || r.kind == "engine";
        for (size_t i = 0; i < tail; ++i) {
            // For a steady tone, sample 0 becomes out[body], the natural successor of the last
            // sample kept, and the mix then moves back to the head by the end of the tail.
            const double fade = double(i) / double(tail);
            out[i] = steady ? out[i] * fade + out[body + i] * (1 - fade) : out[i] + out[body + i];
        }
        out.resize(body);
    } else if (!out.empty()) {
        // Without a tail the ends are faded, 1 ms in and 5 ms out, so the first and last samples
        // are 0 and playback doesn't click. A folded loop must not get this: it would put a dip at
        // the seam.
        const size_t in = std::min(out.size(), size_t(RATE * 0.001)), end = std::min(out.size(), size_t(RATE * 0.005));
        for (size_t i = 0; i < in; ++i)
            out[i] *= double(i) / double(in);
        for (size_t i = 0; i < end; ++i)
            out[out.size() - 1 - i] *= double(i) / double(end);
    }
    double peak = 0;
    for (double v : out)
        peak = std::max(peak, std::fabs(v));
    // Each sound is set to its level (-3 dBFS unless the table says otherwise).
    const double level = std::pow(10.0, r.number("level", -3) / 20.0);
    std::vector<float> samples(out.size());
    // Silence has a peak of 0 and keeps a gain of 0 instead of dividing by it. Otherwise the
    // loudest sample lands on the level: -3 dB is 0.708, so a peak of 1.4 gets a gain of about
    // 0.506.
    const double gain = peak > 0 ? level / peak : 0;
    double finalPeak = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        samples[i] = float(out[i] * gain);
        finalPeak = std::max(finalPeak, std::fabs(double(samples[i])));
    }
    // The peak now equals the requested level, so what fails here is a `level` in the table above
    // the limit, not a generator that ran loud; the gain has already evened that out.
    if (finalPeak > SOUND_PEAK_LIMIT)
        throw BundleError("row " + std::to_string(r.id) + " " + r.name + " (" + table.file() + ":" +
                          std::to_string(r.line) + "): the sound clips, its peak passes -1 dBFS");
    return samples;
}

namespace {

// The in-memory file behind the libsndfile callbacks below. Reads and writes share the one
// position `at`.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    sf_count_t at = 0;
};

sf_count_t memLength(void* user)
{
    return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t memSeek(sf_count_t offset, int whence, void* user)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->at : sf_count_t(f->bytes.size());
    // Stops at 0 but may go past the end; memWrite then fills the gap with zeros as it grows the
    // buffer.
    f->at = std::max<sf_count_t>(0, base + offset);
    return f->at;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    // Zero when the position is at or past the end, which tells the library that there is nothing
    // left to read.
    const sf_count_t left = std::max<sf_count_t>(0, sf_count_t(f->bytes.size()) - f->at);
    const sf_count_t n = std::min(count, left);
    std::memcpy(ptr, f->bytes.data() + f->at, size_t(n));
    f->at += n;
    return n;
}

sf_count_t memWrite(const void* ptr, sf_count_t count, void* user)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    // Grows only when the write passes the end, so going back to rewrite a header leaves the data
    // after it in place.
    if (size_t(f->at + count) > f->bytes.size())
        f->bytes.resize(size_t(f->at + count));
    std::memcpy(f->bytes.data() + f->at, ptr, size_t(count));
    f->at += count;
    return count;
}

sf_count_t memTell(void* user)
{
    return static_cast<MemoryFile*>(user)->at;
}

} // namespace

std::vector<uint8_t> encodeCaf(const std::vector<float>& samples)
{
    MemoryFile file;
    // The functions must stand in the order of the struct's fields: length, seek, read, write,
    // tell. `io` and `file` have to outlive the handle, which calls back into them until it is
    // closed.
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    info.samplerate = SOUND_RATE;
    info.channels = 1;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sf)
        throw BundleError(std::string("libsndfile: ") + sf_strerror(nullptr));
    // Rounded, not truncated; the level keeps every sample inside the range.
    std::vector<short> pcm(samples.size());
    // Scaling by 32767 makes the range symmetrical: 1.0 becomes 32767 and -1.0 becomes -32767. The
    // clamp keeps the conversion to short from overflowing.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = short(std::lround(std::clamp(double(samples[i]), -1.0, 1.0) * 32767.0));
    const sf_count_t written = sf_write_short(sf, pcm.data(), sf_count_t(pcm.size()));
    // Closing may still write through the callbacks, so file.bytes is complete only after this. It
    // also comes before the check so that the handle is released when that throws.
    sf_close(sf);
    if (written != sf_count_t(pcm.size()))
        throw BundleError("libsndfile could not write the sound");
    return file.bytes;
}

} // namespace bundle
