#pragma once
// The random draws of the Cascade game over one seeded engine, so that a test
// (or a screenshot) replays a game exactly.

#include <cstdint>
#include <random>

namespace clavora {

class CascadeRng {
public:
    explicit CascadeRng(std::uint32_t seed = std::random_device{}()) : engine_(seed) {}

    // An integer in [a, b], both ends included.
    int randint(int a, int b) { return std::uniform_int_distribution<int>(a, b)(engine_); }
    // A real number in [a, b).
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(engine_); }
    // An index in [0, n) for a choice among n items.
    std::size_t index(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_); }
    template <class T, std::size_t N>
    const T& choice(const T (&items)[N])
    {
        return items[index(N)];
    }
    template <class C>
    const auto& choice(const C& items)
    {
        return items[index(items.size())];
    }
    std::mt19937& engine() { return engine_; }

private:
    std::mt19937 engine_;
};

}  // namespace clavora
