#include "progress/DailyReward.h"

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
        const std::string kind = type ? type->asUtf8() : std::string();
        if (kind == "superpower")
            into.push_back({GIFT_KIND_SUPERPOWER, amount});
        else if (kind == "hint")
            into.push_back({GIFT_KIND_HINT, amount});
    }
}

} // namespace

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
