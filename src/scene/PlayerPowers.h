#pragma once
// The player's powers as a set of bits: a mode of the whole level that gadgets' rules read.
// Turning on sets both, turning off clears them; some rules ask for any effect, others for one
// bit. The digest sees the bits as the plain int they are.
#include <cstdint>

enum class PlayerPower : int32_t {
    // Candies bounce back from the map's edges.
    EdgeBounce = 1,
    // Candies are held inside the map after a bounce, and finger 0 pushes them away. Bit 1 is
    // never used.
    Antimagnet = 4,
};

class PlayerPowers {
public:
    constexpr PlayerPowers() = default;
    constexpr PlayerPowers(PlayerPower bit) : bits_(static_cast<int32_t>(bit)) {}
    // What turning on sets.
    static constexpr PlayerPowers on() { return PlayerPowers(PlayerPower::EdgeBounce) | PlayerPower::Antimagnet; }
    static constexpr PlayerPowers fromBits(int32_t bits)
    {
        PlayerPowers s;
        s.bits_ = bits;
        return s;
    }

    constexpr bool any() const { return bits_ != 0; }
    constexpr bool has(PlayerPower bit) const { return (bits_ & static_cast<int32_t>(bit)) != 0; }
    constexpr int32_t bits() const { return bits_; }

    friend constexpr PlayerPowers operator|(PlayerPowers a, PlayerPowers b) { return fromBits(a.bits_ | b.bits_); }
    friend constexpr bool operator==(PlayerPowers a, PlayerPowers b) { return a.bits_ == b.bits_; }
    friend constexpr bool operator!=(PlayerPowers a, PlayerPowers b) { return a.bits_ != b.bits_; }

private:
    int32_t bits_ = 0;
};
