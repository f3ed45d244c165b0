#include "math/FastMath.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int kTableSize = 1024;
constexpr double kPi = 3.14159265358979323846;

// Static storage is zeroed before any initialiser runs, so the null test below is always valid.
float sinTable[kTableSize];
float cosTable[kTableSize];
const float* fmSins = nullptr;
const float* fmCoss = nullptr;

[[maybe_unused]] const bool tablesBuiltAtStart = (fmInit(), true);

} // namespace

void fmInit()
{
    if (fmSins)
        return;
    for (int i = 0; i < kTableSize; ++i) {
        double a = 2.0 * kPi * i / kTableSize;
        sinTable[i] = static_cast<float>(std::sin(a));
        cosTable[i] = static_cast<float>(std::cos(a));
    }
    fmCoss = cosTable;
    fmSins = sinTable;
}

int fmIndex(float radians)
{
    float scaled = radians * 1024.0f;
    double turns = static_cast<double>(scaled) / kPi * 0.5;
    // Truncation toward zero, then the low ten bits: a 64-bit integer gives the same bits as a
    // 32-bit one for every angle that fits, and keeps huge angles defined. NaN and angles beyond
    // that land on entry 0.
    if (!(std::fabs(turns) < 9.0e18))
        return 0;
    return static_cast<int>(static_cast<int64_t>(turns) & (kTableSize - 1));
}

float fmSin(float radians)
{
    if (!fmSins)
        fmInit();
    return fmSins[fmIndex(radians)];
}

float fmCos(float radians)
{
    if (!fmCoss)
        fmInit();
    return fmCoss[fmIndex(radians)];
}
