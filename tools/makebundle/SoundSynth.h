#pragma once
// The game's sounds, synthesised: every sound is a recipe of data/sounds.txt (a generator kind
// with its parameters, a length, and whether it loops) rendered from a seed of its own, so the
// same table gives the same samples. The creature's sounds take a voice (pitch, formants,
// vibrato, grit) so each ancestor speaks in its own. Written as CAF, 16-bit PCM, 44.1 kHz, mono,
// peak at most -1 dBFS; loops are made seamless by folding their tail into their head.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bundle {

constexpr int SOUND_RATE = 44100;
// -1 dBFS.
constexpr double SOUND_PEAK_LIMIT = 0.891250938;

struct Voice {
    double pitch = 220;  // Hz of the voice's speaking note
    double f1 = 700, f2 = 1200; // formants, Hz
    double vibrato = 5;  // Hz
    double grit = 0.1;   // 0 clean to 1 growly
    double bright = 0.5; // 0 dull to 1 bright
    std::string text;    // its line as written (cache keys)
};

struct SoundRecipe {
    int id = -1;
    std::string name;
    std::string kind;
    double seconds = 0.5;
    bool loop = false;
    std::map<std::string, std::string> params;
    int line = 0;
    std::string text; // its line as written (cache keys)

    double number(const std::string& key, double fallback) const;
    std::string word(const std::string& key, const std::string& fallback) const;
};

class SoundTable {
public:
    // data/sounds.txt. Throws BundleError naming the file and line of a fault: an unknown kind or
    // voice, a repeated id, a bad length.
    static SoundTable parse(const std::string& text, const std::string& file);
    static SoundTable load(const std::string& path);

    const SoundRecipe* recipe(int id) const;
    const std::map<int, SoundRecipe>& recipes() const { return recipes_; }
    const Voice* voice(const std::string& name) const;
    const std::string& file() const { return file_; }

private:
    std::string file_;
    std::map<int, SoundRecipe> recipes_;
    std::map<std::string, Voice> voices_;
};

// The generator kinds a recipe may name.
bool isSoundKind(const std::string& kind);

// The samples of a recipe, -1 to 1. Throws BundleError ("row ID NAME: ... clips") when the peak
// passes SOUND_PEAK_LIMIT.
std::vector<float> synthesize(const SoundRecipe& recipe, const SoundTable& table);

// A CAF file: 16-bit linear PCM, SOUND_RATE, mono.
std::vector<uint8_t> encodeCaf(const std::vector<float>& samples);

} // namespace bundle
