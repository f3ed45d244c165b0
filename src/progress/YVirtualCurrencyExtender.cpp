/*
 * Appends earnings to one process-wide list; earnings() returns that list by reference, so later
 * calls to earn or clearEarnings change what its caller sees.
 */
#include "progress/YVirtualCurrencyExtender.h"

namespace {

std::vector<YVirtualCurrencyExtender::Earning>& ledger()
{
    static std::vector<YVirtualCurrencyExtender::Earning> list;
    return list;
}

} // namespace

void YVirtualCurrencyExtender::earn(double amount, int kind)
{
    ledger().push_back({amount, kind});
}

const std::vector<YVirtualCurrencyExtender::Earning>& YVirtualCurrencyExtender::earnings()
{
    return ledger();
}

void YVirtualCurrencyExtender::clearEarnings()
{
    ledger().clear();
}
