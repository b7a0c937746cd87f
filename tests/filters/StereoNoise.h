#pragma once
// Two channels of uniform noise in -1..1, the same for the same seed.
#include <random>
#include <vector>

namespace filtertest {

struct Stereo {
    std::vector<double> left;
    std::vector<double> right;
    bool operator==(const Stereo&) const = default;
};

inline Stereo noise(int n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Stereo s{std::vector<double>(static_cast<std::size_t>(n)), std::vector<double>(static_cast<std::size_t>(n))};
    for (std::size_t i = 0; i < s.left.size(); ++i) {
        s.left[i] = uniform(generator);
        s.right[i] = uniform(generator);
    }
    return s;
}

}  // namespace filtertest
