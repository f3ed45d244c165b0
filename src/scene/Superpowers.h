#pragma once
// The effects of superpower mode as a set of bits. Turning on sets both, turning off clears
// them; some rules ask for any effect, others for one bit. The digest and the gadgets that need
// them see the bits as the plain int they are.
#include <cstdint>

enum class Superpower : int32_t {
    // Candies bounce back from the map's edges.
    EdgeBounce = 1,
    // Candies are held inside the map after a bounce, and finger 0 pushes them away. Bit 1 is
    // never used.
    Antimagnet = 4,
};

class Superpowers {
public:
    constexpr Superpowers() = default;
    constexpr Superpowers(Superpower bit) : bits_(static_cast<int32_t>(bit)) {}
    // What turning on sets.
    static constexpr Superpowers on() { return Superpowers(Superpower::EdgeBounce) | Superpower::Antimagnet; }
    static constexpr Superpowers fromBits(int32_t bits)
    {
        Superpowers s;
        s.bits_ = bits;
        return s;
    }

    constexpr bool any() const { return bits_ != 0; }
    constexpr bool has(Superpower bit) const { return (bits_ & static_cast<int32_t>(bit)) != 0; }
    constexpr int32_t bits() const { return bits_; }

    friend constexpr Superpowers operator|(Superpowers a, Superpowers b) { return fromBits(a.bits_ | b.bits_); }
    friend constexpr bool operator==(Superpowers a, Superpowers b) { return a.bits_ == b.bits_; }
    friend constexpr bool operator!=(Superpowers a, Superpowers b) { return a.bits_ != b.bits_; }

private:
    int32_t bits_ = 0;
};
