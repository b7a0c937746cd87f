#pragma once
// Builds the effect object directly (no library loading) with a scriptable
// host callback, for tests that look inside the units.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "shell/RozEDavez.h"

namespace shelltest {

struct HostScript {
    const char* directory = nullptr;
};

inline HostScript& hostScript() {
    static HostScript script;
    return script;
}

inline vst::intptr scriptedHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    switch (opcode) {
        case vst::audioMasterVersion:
            return 2400;
        case vst::audioMasterGetDirectory:
            return reinterpret_cast<vst::intptr>(hostScript().directory);
        default:
            return 0;
    }
}

inline std::unique_ptr<Graumholt::RozEDavez> makeEffect() {
    return std::make_unique<Graumholt::RozEDavez>(&scriptedHost);
}

// A stereo block the effect processes in place of a host's buffers.
struct Block {
    explicit Block(int frames) : left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames)) {}
    void fill(double value) {
        std::fill(left.begin(), left.end(), static_cast<float>(value));
        std::fill(right.begin(), right.end(), static_cast<float>(value));
    }
    void sine(double hz, double rate, double amplitude, long startFrame = 0) {
        for (std::size_t i = 0; i < left.size(); ++i) {
            double t = static_cast<double>(startFrame + static_cast<long>(i)) / rate;
            left[i] = right[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * t));
        }
    }
    void process(Graumholt::RozEDavez& effect) {
        float* channels[2] = {left.data(), right.data()};
        effect.processReplacing(channels, channels, static_cast<vst::int32>(left.size()));
    }
    double peak() const {
        double p = 0.0;
        for (std::size_t i = 0; i < left.size(); ++i) p = std::max({p, std::fabs(double(left[i])), std::fabs(double(right[i]))});
        return p;
    }
    std::vector<float> left;
    std::vector<float> right;
};

}  // namespace shelltest
