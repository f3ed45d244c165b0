/*
 * Reads lists of small and big gifts from an XML node, draws from such lists at random, and
 * shuffles the four-entry pick sequence. createWithXml fills an object's lists and its due flag,
 * while the rolls are static and work on the data handed to them. No generator state lives between
 * calls: each takes a new seed from seedSource, so a fixed source makes the results repeatable.
 */
#include "progress/DailyReward.h"

#include <cstdio>

#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"

namespace {

bool named(XMLNode* node, const char* name)
{
    return node && node->name && node->name->asUtf8() == name;
}

void readGifts(XMLNode* list, std::vector<gift>& into)
{
    // Made once and kept for the whole process; the copies are owned here, so no autorelease takes
    // them away.
    static YString* const TYPE = YString::createWithAscii("type", -1)->copy();
    static YString* const AMOUNT = YString::createWithAscii("amount", -1)->copy();
    YArray<XMLNode>* children = list->children();
    const int n = children ? children->count() : 0;
    for (int i = 0; i < n; ++i) {
        XMLNode* child = children->objectAtIndex(i);
        if (!named(child, "gift") || child->attributes()->count() == 0)
            continue;
        YString* type = child->stringAttr(TYPE);
        const int amount = child->intAttr(AMOUNT);
        // A gift of nothing, or of less than nothing, would take from the stock.
        if (amount < 1)
            continue;
        const std::string kind = type ? type->asUtf8() : std::string();
        if (kind == "superpower")
            into.push_back({GIFT_KIND_SUPERPOWER, amount});
        else if (kind == "hint")
            into.push_back({GIFT_KIND_HINT, amount});
    }
}

uint32_t systemSeed()
{
    uint32_t value = 0;
    if (std::FILE* f = std::fopen("/dev/urandom", "rb")) {
        // A failed open or short read gives 0, which MinStd turns into 1: draws still work, but
        // come out the same each time.
        if (std::fread(&value, sizeof value, 1, f) != 1)
            value = 0;
        std::fclose(f);
    }
    return value;
}

// The minimal-standard generator (48271, modulus 2^31 - 1), seeded for one call.
class MinStd {
public:
    // State 0 would stay 0 under multiplication, and below() would then loop for ever, so 0 and
    // multiples of the modulus start at 1.
    explicit MinStd(uint32_t seed) : state(seed % MODULUS ? seed % MODULUS : 1) {}
    // Uniform over 0..n-1 (n >= 1): values past the last whole multiple of n are drawn again.
    int below(int n)
    {
        // For n = 4 the range is 2147483646 and the limit 2147483644, so v = 2147483644 and
        // 2147483645 are drawn again; keeping them would favour results 0 and 1.
        const uint64_t range = MODULUS - 1; // outputs run 1..MODULUS-1
        const uint64_t limit = range - range % static_cast<uint64_t>(n);
        uint64_t v;
        do {
            // The state stays below 2^31 and the factor below 2^16, so the product fits in 64
            // bits.
            state = state * 48271 % MODULUS;
            v = state - 1;
        } while (v >= limit);
        return static_cast<int>(v % static_cast<uint64_t>(n));
    }

private:
    static constexpr uint64_t MODULUS = 2147483647;
    uint64_t state;
};

} // namespace

std::function<uint32_t()> DailyReward::seedSource = systemSeed;

gift DailyReward::getRandomElement(const std::vector<gift>& list, const gift& fallback)
{
    if (list.empty())
        return fallback;
    MinStd random(seedSource());
    return list[static_cast<size_t>(random.below(static_cast<int>(list.size())))];
}

gift DailyReward::rollSmallGift(const DailyRewardData& data)
{
    return getRandomElement(data.smallGifts, NO_GIFT);
}

gift DailyReward::rollBigGift(const DailyRewardData& data)
{
    return getRandomElement(data.bigGifts, NO_GIFT);
}

std::vector<int> DailyReward::getDailySequence()
{
    std::vector<int> sequence = {GIFT_BIG, GIFT_SMALL, GIFT_SMALL, GIFT_SMALL};
    MinStd random(seedSource());
    // Each slot swaps with itself or a later one, which makes all orders equally likely. Draws 2,
    // 0, 1 move GIFT_BIG from slot 0 to 2, then to 3.
    for (int k = 0; k < 3; ++k) {
        const int j = random.below(4 - k);
        if (j)
            std::swap(sequence[k], sequence[k + j]);
    }
    return sequence;
}

DailyReward* DailyReward::createWithXml(XMLNode* node, bool due)
{
    DailyReward* reward = alloc();
    reward->initWithXml(node, due);
    reward->autorelease();
    return reward;
}

DailyReward* DailyReward::initWithXml(XMLNode* node, bool due)
{
    if (!node)
        return this;
    YArray<XMLNode>* children = node->children();
    const int n = children ? children->count() : 0;
    for (int i = 0; i < n; ++i) {
        XMLNode* child = children->objectAtIndex(i);
        if (named(child, "small_gift"))
            readGifts(child, data.smallGifts);
        else if (named(child, "big_gift"))
            readGifts(child, data.bigGifts);
    }
    popupDue = due;
    return this;
}
