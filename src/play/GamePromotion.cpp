/*
 * Keeps one unowned promotion pointer and answers with a static default while it is null.
 */
#include "play/GamePromotion.h"

namespace {
GamePromotion* installed = nullptr;
} // namespace

GamePromotion* GamePromotion::shared()
{
    static GamePromotion none;
    return installed ? installed : &none;
}

void GamePromotion::install(GamePromotion* promotion)
{
    installed = promotion;
}
