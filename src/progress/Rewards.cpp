#include "progress/Rewards.h"

Rewards* Rewards::sharedRewards()
{
    static Rewards rewards;
    return &rewards;
}
