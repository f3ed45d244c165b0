#pragma once
// DailyReward: the daily gift's lists of gifts, read from the remote configuration, and whether a
// gift is due. The screen that hands the gift out reads it.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "framework/YObject.h"

class XMLNode;

// {kind, amount}: kind 1 superpowers, kind 0 hints.
using gift = std::pair<int, int>;
constexpr int GIFT_KIND_HINT = 0;
constexpr int GIFT_KIND_SUPERPOWER = 1;
const gift NO_GIFT = {-1, -1};

// A pick sequence: four entries, GIFT_BIG once and GIFT_SMALL three times.
constexpr int GIFT_BIG = 0;
constexpr int GIFT_SMALL = 1;

struct DailyRewardData {
    std::vector<gift> smallGifts;
    std::vector<gift> bigGifts;
};

class DailyReward : public YObject {
public:
    Y_OBJECT_ALLOC(DailyReward)

    // Autoreleased, read from the configuration's daily gift node.
    static DailyReward* createWithXml(XMLNode* node, bool due);

    // The gifts of every "small_gift" and "big_gift" child in document order; a gift whose type is
    // neither "superpower" nor "hint", or whose amount is below 1 (or no number), is skipped. A null
    // node leaves everything empty.
    DailyReward* initWithXml(XMLNode* node, bool due);
    bool isValid() const { return !data.smallGifts.empty() && !data.bigGifts.empty(); }
    bool shouldShowPopup() const { return popupDue; }
    void popupShown() { popupDue = false; }

    // A uniformly random gift of the list; NO_GIFT when it is empty.
    static gift rollSmallGift(const DailyRewardData& data);
    static gift rollBigGift(const DailyRewardData& data);
    static gift getRandomElement(const std::vector<gift>& list, const gift& fallback);
    // {GIFT_BIG, GIFT_SMALL, GIFT_SMALL, GIFT_SMALL} shuffled.
    static std::vector<int> getDailySequence();

    // Each draw seeds a fresh minimal-standard generator from this: /dev/urandom unless a test puts
    // its own in.
    static std::function<uint32_t()> seedSource;

    DailyRewardData data;
    bool popupDue;
};
