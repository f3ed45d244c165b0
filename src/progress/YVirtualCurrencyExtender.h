#pragma once
// The virtual-currency ledger: what the player earned, kept in the order it came. Nothing in the
// game reads it back; tests do. Main thread only.
#include <vector>

class YVirtualCurrencyExtender {
public:
    struct Earning {
        double amount;
        int kind; // -1: no particular currency
    };

    static void earn(double amount, int kind);
    static const std::vector<Earning>& earnings();
    static void clearEarnings();
};
