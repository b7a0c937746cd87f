#pragma once
// The oversampling factors the product offers, in the order every list shows
// them (the editor's keys, the VST3 list, the LV2 scale points, the per-user
// file, the renderer's option). Any other factor runs as 1x. Everything that
// lists, counts, stores or checks a factor reads it here.
#include <array>
#include <optional>
#include <string>

namespace oversampling {

inline constexpr std::array<int, 5> kOfferedFactors = {1, 2, 4, 8, 16};
inline constexpr int kOfferedCount = static_cast<int>(kOfferedFactors.size());
inline constexpr int kLargestFactor = kOfferedFactors.back();

// The resampler is a cascade of 2x steps: position p is 2^p, the cascade's
// p steps.
constexpr bool eachFactorIsTwoToItsPosition() {
    for (int position = 0; position < kOfferedCount; ++position) {
        if (kOfferedFactors[static_cast<std::size_t>(position)] != 1 << position) return false;
    }
    return true;
}
static_assert(eachFactorIsTwoToItsPosition());

// The factor at a list position, 0 to kOfferedCount - 1.
constexpr int factorAt(int position) { return kOfferedFactors[static_cast<std::size_t>(position)]; }

// A factor's list position, -1 for a factor not offered.
constexpr int positionOfFactor(int factor) {
    for (int position = 0; position < kOfferedCount; ++position) {
        if (factorAt(position) == factor) return position;
    }
    return -1;
}

constexpr bool isOffered(int factor) { return positionOfFactor(factor) >= 0; }

// The factor a text names in decimal ("1" to "16", nothing around it), or none.
inline std::optional<int> factorOfText(const std::string& text) {
    for (int factor : kOfferedFactors) {
        if (text == std::to_string(factor)) return factor;
    }
    return std::nullopt;
}

// A factor's label in lists: "1x" to "16x".
inline std::string factorLabel(int factor) { return std::to_string(factor) + "x"; }

// The list for messages: "1, 2, 4, 8 or 16".
inline std::string offeredFactorsText() {
    std::string text;
    for (int position = 0; position < kOfferedCount; ++position) {
        if (position > 0) text += position + 1 < kOfferedCount ? ", " : " or ";
        text += std::to_string(factorAt(position));
    }
    return text;
}

}  // namespace oversampling
