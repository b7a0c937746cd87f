#include "lv2/Lv2TestWorld.h"

#include <algorithm>

#include "lv2/atom/atom.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/presets/presets.h"

namespace lv2test {

UridMap::UridMap() {
    feature = {this, mapUri};
    mapEntry = {LV2_URID__map, &feature};
}

LV2_URID UridMap::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = static_cast<UridMap*>(handle)->uris;
    const auto found = std::find(uris.begin(), uris.end(), uri);
    if (found != uris.end()) {
        return static_cast<LV2_URID>(found - uris.begin() + 1);
    }
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

World::World() : world(lilv_world_new()) {
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, SKARNEL_LV2_BUNDLE "/");
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(world, "urn:graumholt:skarnel");
    skarnel = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);
}

World::~World() { lilv_world_free(world); }

int World::portIndex(const std::string& symbol) const {
    LilvNode* node = lilv_new_string(world, symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(skarnel, node);
    lilv_node_free(node);
    return port == nullptr ? -1 : static_cast<int>(lilv_port_get_index(skarnel, port));
}

std::vector<Preset> World::presets() {
    std::vector<Preset> result;
    if (skarnel == nullptr) {
        return result;
    }
    LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
    LilvNodes* related = lilv_plugin_get_related(skarnel, presetClass);
    LILV_FOREACH (nodes, i, related) {
        const LilvNode* node = lilv_nodes_get(related, i);
        lilv_world_load_resource(world, node);
        LilvState* state = lilv_state_new_from_world(world, uridMap.map(), node);
        if (state == nullptr) {
            continue;
        }
        Preset preset{lilv_node_as_uri(node), lilv_state_get_label(state) ? lilv_state_get_label(state) : "", {}};
        const LV2_URID floatType = uridMap.map()->map(uridMap.map()->handle, LV2_ATOM__Float);
        struct Target {
            Preset* preset;
            LV2_URID floatType;
        } target{&preset, floatType};
        lilv_state_emit_port_values(
            state,
            [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t type) {
                auto* t = static_cast<Target*>(user);
                if (type == t->floatType && size == sizeof(float)) {
                    t->preset->values[symbol] = *static_cast<const float*>(value);
                }
            },
            &target);
        lilv_state_free(state);
        result.push_back(std::move(preset));
    }
    lilv_nodes_free(related);
    lilv_node_free(presetClass);
    std::sort(result.begin(), result.end(), [](const Preset& a, const Preset& b) { return a.uri < b.uri; });
    return result;
}

InstanceFeatures::InstanceFeatures(UridMap& urids, int maxBlock) : blockLength(maxBlock) {
    LV2_URID_Map* map = urids.map();
    options[0] = {LV2_OPTIONS_INSTANCE, 0, map->map(map->handle, LV2_BUF_SIZE__maxBlockLength), sizeof blockLength,
                  map->map(map->handle, LV2_ATOM__Int), &blockLength};
    options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    optionsEntry = {LV2_OPTIONS__options, options};
    pointers[0] = urids.mapFeature();
    pointers[1] = &optionsEntry;
    pointers[2] = nullptr;
}

}  // namespace lv2test
