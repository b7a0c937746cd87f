// What the generated plug-in description tells a host, read through lilv and
// checked against the parameter and program tables of the product (written
// out here, not taken from the code that generated the files).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "lv2/Lv2TestWorld.h"
#include "lv2/core/lv2.h"
#include "lv2/ui/ui.h"

namespace {

struct Row {
    const char* key;
    const char* name;
    float programZero;
};

// Host-index order: file key, full name, value in factory program 0.
const Row kRows[29] = {
    {"InputVolume", "Input volume", 1.0f},
    {"InputSaturation", "Input saturation", 0.0f},
    {"Quantization", "Quantization", 1.0f},
    {"SampleRate", "Sample Rate", 1.0f},
    {"Gate", "Gate", 0.0f},
    {"Distortion", "Distortion", 0.0f},
    {"DistortionType", "Dist.Type", 0.0f},
    {"DistortionLoudness", "Dist.Loud", 0.0f},
    {"DistortionInterpMode", "Dist.Interpolation", 0.25f},
    {"DistortionOnOff", "Dist.On-Off", 1.0f},
    {"FilterType", "FilterType", 1.0f},
    {"FilterCutoff", "Cutoff", 0.0f},
    {"FilterResonance", "Rezo", 0.0f},
    {"FilterMode1", "FilMode1", 0.0f},
    {"FilterMode2", "FilMode2", 0.0f},
    {"FilterOnOff", "Fil.On-Off", 1.0f},
    {"RingModulationAmount", "RM Amt", 0.0f},
    {"RingModulationFrequency", "RM Freq.", 0.51f},
    {"PhaserDepth", "Phaser Amt", 0.0f},
    {"PhaserFeedback", "Phaser FB", 0.25f},
    {"PhaserRate", "Phaser Rate", 0.5f},
    {"ModulationOnOff", "Mod.On-Off", 1.0f},
    {"BassAmount", "Bass Amount", 0.0f},
    {"MidAmount", "Mid Amount", 0.0f},
    {"HighAmount", "High Amount", 0.0f},
    {"DumpExpand", "Dump/Expand", 0.5f},
    {"BypassFX", "BypassFX", 0.0f},
    {"Saturation", "Saturation", 0.0f},
    {"Volume", "Volume", 0.842f},
};

class Description : public ::testing::Test {
protected:
    lv2test::World world;
    LilvNode* uri(const char* text) {
        nodes.push_back(lilv_new_uri(world.lilv(), text));
        return nodes.back();
    }
    const LilvPort* port(int index) const { return lilv_plugin_get_port_by_index(world.plugin(), static_cast<uint32_t>(index)); }
    bool is(int index, const char* classUri) {
        return lilv_port_is_a(world.plugin(), port(index), uri(classUri));
    }
    std::string symbol(int index) const { return lilv_node_as_string(lilv_port_get_symbol(world.plugin(), port(index))); }
    void TearDown() override {
        for (LilvNode* node : nodes) lilv_node_free(node);
    }

private:
    std::vector<LilvNode*> nodes;
};

TEST_F(Description, StereoAudioThenTheParametersInHostOrderThenThePeaks) {
    ASSERT_NE(world.plugin(), nullptr);
    ASSERT_EQ(lilv_plugin_get_num_ports(world.plugin()), 37u);
    const struct {
        int index;
        const char* direction;
    } audio[] = {{0, LV2_CORE__InputPort}, {1, LV2_CORE__InputPort}, {2, LV2_CORE__OutputPort}, {3, LV2_CORE__OutputPort}};
    for (const auto& a : audio) {
        EXPECT_TRUE(is(a.index, LV2_CORE__AudioPort)) << a.index;
        EXPECT_TRUE(is(a.index, a.direction)) << a.index;
    }
    std::vector<float> minimum(37), maximum(37), defaults(37);
    lilv_plugin_get_port_ranges_float(world.plugin(), minimum.data(), maximum.data(), defaults.data());
    for (int i = 0; i < 29; ++i) {
        const int p = 4 + i;
        EXPECT_TRUE(is(p, LV2_CORE__ControlPort) && is(p, LV2_CORE__InputPort)) << p;
        EXPECT_EQ(symbol(p), kRows[i].key);
        LilvNode* name = lilv_port_get_name(world.plugin(), port(p));
        EXPECT_STREQ(lilv_node_as_string(name), kRows[i].name);
        lilv_node_free(name);
        EXPECT_EQ(minimum[static_cast<std::size_t>(p)], 0.0f) << kRows[i].key;
        EXPECT_EQ(maximum[static_cast<std::size_t>(p)], 1.0f) << kRows[i].key;
        EXPECT_EQ(defaults[static_cast<std::size_t>(p)], kRows[i].programZero) << kRows[i].key;
    }
    for (const auto& [p, name] : {std::pair{33, "peak_left"}, std::pair{34, "peak_right"}}) {
        EXPECT_TRUE(is(p, LV2_CORE__ControlPort) && is(p, LV2_CORE__OutputPort)) << p;
        EXPECT_EQ(symbol(p), name);
    }
}

// After the peaks: the oversampling factor, an integer enumeration 1..16
// that is no automation target, default 1; then the latency report.
TEST_F(Description, OversamplingChoiceAndLatencyReport) {
    ASSERT_NE(world.plugin(), nullptr);
    std::vector<float> minimum(37), maximum(37), defaults(37);
    lilv_plugin_get_port_ranges_float(world.plugin(), minimum.data(), maximum.data(), defaults.data());
    EXPECT_TRUE(is(35, LV2_CORE__ControlPort) && is(35, LV2_CORE__InputPort));
    EXPECT_EQ(symbol(35), "Oversampling");
    EXPECT_EQ(defaults[35], 1.0f);
    EXPECT_EQ(minimum[35], 1.0f);
    EXPECT_EQ(maximum[35], 16.0f);
    for (const char* property : {LV2_CORE__integer, LV2_CORE__enumeration, "http://lv2plug.in/ns/ext/port-props#notAutomatic"}) {
        EXPECT_TRUE(lilv_port_has_property(world.plugin(), port(35), uri(property))) << property;
    }
    LilvScalePoints* points = lilv_port_get_scale_points(world.plugin(), port(35));
    std::set<float> values;
    LILV_FOREACH(scale_points, i, points) {
        values.insert(lilv_node_as_float(lilv_scale_point_get_value(lilv_scale_points_get(points, i))));
    }
    lilv_scale_points_free(points);
    EXPECT_EQ(values, (std::set<float>{1, 2, 4, 8, 16}));

    EXPECT_TRUE(is(36, LV2_CORE__ControlPort) && is(36, LV2_CORE__OutputPort));
    EXPECT_EQ(symbol(36), "latency");
    EXPECT_TRUE(lilv_port_has_property(world.plugin(), port(36), uri(LV2_CORE__reportsLatency)));
    EXPECT_EQ(lilv_plugin_get_latency_port_index(world.plugin()), 36u);
}

TEST_F(Description, OnlyTheSwitchesAreToggles) {
    // The three on/off switches, "BypassFX", and "Dist.Loud" (quiet or loud).
    ASSERT_NE(world.plugin(), nullptr);
    const std::set<int> toggles = {7, 9, 15, 21, 26};
    for (int i = 0; i < 29; ++i) {
        EXPECT_EQ(lilv_port_has_property(world.plugin(), port(4 + i), uri(LV2_CORE__toggled)), toggles.count(i) == 1)
            << kRows[i].key;
    }
}

TEST_F(Description, SelectorsNameEveryEntryAtTheValueThatSelectsIt) {
    ASSERT_NE(world.plugin(), nullptr);
    struct Selector {
        int index;
        int steps;  // entry k is chosen by floor(steps * v + 0.5) = k
        std::vector<std::pair<int, const char*>> spotChecks;
        std::size_t count;
    };
    const Selector selectors[] = {
        {6, 34, {{0, "Linear"}, {13, "Full-Clip"}, {20, "Graumholt-Drive1"}, {28, "Big-Bad-Drive"}, {34, "Noise-Gate 1"}}, 35},
        {8, 4, {{0, "no interp."}, {1, "linear"}, {2, "cosine"}, {3, "cubic"}, {4, "hermite"}}, 5},
        {13, 3, {{0, "RBJ-LP"}, {1, "RBJ-HP"}, {2, "RBJ-BP"}, {3, "RBJ-BS"}}, 4},
        {14, 3, {{0, "HP 12dB"}, {1, "HP 24dB"}, {2, "LP 12dB"}, {3, "LP 24dB"}}, 4},
    };
    for (int i = 0; i < 29; ++i) {
        LilvScalePoints* points = lilv_port_get_scale_points(world.plugin(), port(4 + i));
        const Selector* selector = nullptr;
        for (const auto& s : selectors) selector = s.index == i ? &s : selector;
        if (selector == nullptr) {
            EXPECT_EQ(points, nullptr) << kRows[i].key << " has scale points";
            lilv_scale_points_free(points);
            continue;
        }
        ASSERT_NE(points, nullptr) << kRows[i].key;
        EXPECT_EQ(lilv_scale_points_size(points), selector->count) << kRows[i].key;
        std::map<int, std::string> byEntry;
        LILV_FOREACH (scale_points, it, points) {
            const LilvScalePoint* point = lilv_scale_points_get(points, it);
            const float value = lilv_node_as_float(lilv_scale_point_get_value(point));
            const int entry = static_cast<int>(std::floor(selector->steps * static_cast<double>(value) + 0.5));
            byEntry[entry] = lilv_node_as_string(lilv_scale_point_get_label(point));
        }
        EXPECT_EQ(byEntry.size(), selector->count) << kRows[i].key << ": two points select the same entry";
        for (const auto& [entry, name] : selector->spotChecks) {
            EXPECT_EQ(byEntry[entry], name) << kRows[i].key << " entry " << entry;
        }
        lilv_scale_points_free(points);
    }
}

TEST_F(Description, RealTimeCapableWithAnEmbeddableIdledUi) {
    ASSERT_NE(world.plugin(), nullptr);
    EXPECT_TRUE(lilv_plugin_has_feature(world.plugin(), uri(LV2_CORE__hardRTCapable)));
    LilvNodes* required = lilv_plugin_get_required_features(world.plugin());
    EXPECT_EQ(lilv_nodes_size(required), 0u) << "a host must need nothing special to run it";
    lilv_nodes_free(required);

    LilvUIs* uis = lilv_plugin_get_uis(world.plugin());
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    EXPECT_TRUE(lilv_ui_is_a(ui, uri(LV2_UI__X11UI)));
    char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    EXPECT_STREQ(path, SKARNEL_LV2_UI_BINARY);
    lilv_free(path);
    // The UI's needs and offers, as the host reads them from the description.
    lilv_world_load_resource(world.lilv(), lilv_ui_get_uri(ui));
    const auto has = [&](const char* predicate, const char* object) {
        return lilv_world_ask(world.lilv(), lilv_ui_get_uri(ui), uri(predicate), uri(object));
    };
    EXPECT_TRUE(has(LV2_CORE__requiredFeature, LV2_UI__parent));
    EXPECT_TRUE(has(LV2_CORE__requiredFeature, LV2_UI__idleInterface));
    EXPECT_TRUE(has(LV2_CORE__extensionData, LV2_UI__idleInterface));
    EXPECT_TRUE(has(LV2_CORE__optionalFeature, LV2_UI__resize));
    lilv_uis_free(uis);
}

TEST_F(Description, TheFactoryProgramsArePresetsWithTheirNamesAndValues) {
    ASSERT_NE(world.plugin(), nullptr);
    const auto presets = world.presets();
    ASSERT_EQ(presets.size(), 56u);
    std::set<std::string> names;
    for (const auto& preset : presets) {
        names.insert(preset.label);
        EXPECT_EQ(preset.values.size(), 29u) << preset.label;
    }
    EXPECT_EQ(names.size(), 56u) << "no name repeats";
    EXPECT_EQ(presets[0].label, "Linear Distortion");
    EXPECT_EQ(presets[12].label, "Soft Tube Drive");
    EXPECT_EQ(presets[49].label, "Tiger's Blood");
    EXPECT_EQ(presets[55].label, "Slow Phaser");
    // "Typhoon Fuzz": the values that differ from the factory base, as a host holds them.
    const auto& typhoon = presets[7].values;
    EXPECT_EQ(typhoon.at("InputVolume"), 0.7f);
    EXPECT_EQ(typhoon.at("InputSaturation"), 0.3f);
    EXPECT_EQ(typhoon.at("Distortion"), 0.5f);
    EXPECT_EQ(typhoon.at("DistortionType"), static_cast<float>(6.0 / 34.0));
    EXPECT_EQ(typhoon.at("DistortionInterpMode"), 0.75f);
    EXPECT_EQ(typhoon.at("FilterCutoff"), 0.25f);
    EXPECT_EQ(typhoon.at("FilterMode1"), 2.0f / 3.0f);
    EXPECT_EQ(typhoon.at("Quantization"), 1.0f);
    EXPECT_EQ(typhoon.at("Volume"), 0.842f);
    // "400 Hz Ring Modulation".
    EXPECT_EQ(presets[54].values.at("RingModulationAmount"), 1.0f);
    EXPECT_EQ(presets[54].values.at("RingModulationFrequency"), 0.2f);
}

}  // namespace
