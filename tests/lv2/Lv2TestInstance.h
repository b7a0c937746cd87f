#pragma once
// One instance of the built DSP binary with the port buffers a host keeps:
// audio in and out, the 29 controls, the two peaks, the oversampling factor
// and the latency.
#include <lilv/lilv.h>

#include <algorithm>
#include <array>
#include <vector>

#include "lv2/Lv2TestWorld.h"

namespace lv2test {

inline constexpr int kControls = 29;
inline constexpr int kFirstControlPort = 4;
inline constexpr int kPeakLeftPort = 33;
inline constexpr int kPeakRightPort = 34;
inline constexpr int kOversamplingPort = 35;
inline constexpr int kLatencyPort = 36;

class Instance {
public:
    Instance(World& world, double sampleRate, int maxBlock)
        : features(world.urids(), maxBlock),
          handle(lilv_plugin_instantiate(world.plugin(), sampleRate, features.list())) {
        for (auto& channel : in) channel.assign(static_cast<std::size_t>(maxBlock), 0.0f);
        for (auto& channel : out) channel.assign(static_cast<std::size_t>(maxBlock), 0.0f);
        if (handle == nullptr) {
            return;
        }
        // The hosts' starting point: every control at its default.
        std::vector<float> defaults(lilv_plugin_get_num_ports(world.plugin()), 0.0f);
        lilv_plugin_get_port_ranges_float(world.plugin(), nullptr, nullptr, defaults.data());
        for (int i = 0; i < kControls; ++i) {
            controls[static_cast<std::size_t>(i)] = defaults[static_cast<std::size_t>(kFirstControlPort + i)];
        }
        lilv_instance_connect_port(handle, 0, in[0].data());
        lilv_instance_connect_port(handle, 1, in[1].data());
        lilv_instance_connect_port(handle, 2, out[0].data());
        lilv_instance_connect_port(handle, 3, out[1].data());
        for (int i = 0; i < kControls; ++i) {
            lilv_instance_connect_port(handle, static_cast<uint32_t>(kFirstControlPort + i), &controls[static_cast<std::size_t>(i)]);
        }
        lilv_instance_connect_port(handle, kPeakLeftPort, &peaks[0]);
        lilv_instance_connect_port(handle, kPeakRightPort, &peaks[1]);
        lilv_instance_connect_port(handle, kOversamplingPort, &oversampling);
        lilv_instance_connect_port(handle, kLatencyPort, &latency);
    }
    ~Instance() {
        if (handle != nullptr) {
            lilv_instance_free(handle);
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool ok() const { return handle != nullptr; }
    void activate() { lilv_instance_activate(handle); }
    void deactivate() { lilv_instance_deactivate(handle); }
    void run(int frames) { lilv_instance_run(handle, static_cast<uint32_t>(frames)); }
    // Copies `frames` frames from `offset` of a stereo signal into the input
    // buffers (which stay where the instance was told they are).
    void feed(const std::array<std::vector<float>, 2>& signal, std::size_t offset, int frames) {
        for (std::size_t c = 0; c < 2; ++c) {
            std::copy_n(signal[c].begin() + static_cast<std::ptrdiff_t>(offset), frames, in[c].begin());
        }
    }
    // Writes a preset's values into the control ports, as a host applies it.
    void apply(const Preset& preset, const World& world) {
        for (const auto& [symbol, value] : preset.values) {
            const int port = world.portIndex(symbol);
            if (port >= kFirstControlPort && port < kFirstControlPort + kControls) {
                controls[static_cast<std::size_t>(port - kFirstControlPort)] = value;
            }
        }
    }

    std::array<std::vector<float>, 2> in;
    std::array<std::vector<float>, 2> out;
    std::array<float, kControls> controls{};
    std::array<float, 2> peaks{};
    float oversampling = 1.0f;
    float latency = -1.0f;

private:
    InstanceFeatures features;
    LilvInstance* handle;
};

}  // namespace lv2test
