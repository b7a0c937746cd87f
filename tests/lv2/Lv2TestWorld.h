#pragma once
// The built bundle as an LV2 host sees it through lilv: the plug-in, its
// ports and its presets, and a URID map and options for instances.
#include <lilv/lilv.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lv2/options/options.h"
#include "lv2/urid/urid.h"

namespace lv2test {

// A host's URID map: a URI's number is its position in a list, from 1.
class UridMap {
public:
    UridMap();
    LV2_URID_Map* map() { return &feature; }
    const LV2_Feature* mapFeature() const { return &mapEntry; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    std::vector<std::string> uris;
    LV2_URID_Map feature{};
    LV2_Feature mapEntry{};
};

struct Preset {
    std::string uri;
    std::string label;
    std::map<std::string, float> values;  // port symbol -> value
};

class World {
public:
    World();  // loads only the built bundle
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const LilvPlugin* plugin() const { return skarnel; }
    LilvWorld* lilv() const { return world; }
    UridMap& urids() { return uridMap; }
    // The presets in the order of their URIs (program numbers).
    std::vector<Preset> presets();
    // The port index of a symbol, -1 if there is none.
    int portIndex(const std::string& symbol) const;

private:
    LilvWorld* world = nullptr;
    const LilvPlugin* skarnel = nullptr;
    UridMap uridMap;
};

// A block-length option list for instantiation (and its features).
class InstanceFeatures {
public:
    InstanceFeatures(UridMap& urids, int maxBlock);
    const LV2_Feature* const* list() const { return pointers; }

private:
    std::int32_t blockLength;
    LV2_Options_Option options[2]{};
    LV2_Feature optionsEntry{};
    const LV2_Feature* pointers[3]{};
};

}  // namespace lv2test
