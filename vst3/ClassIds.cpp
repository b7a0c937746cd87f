#include "vst3/ClassIds.h"

#include <cstdio>
#include <cstring>

#include "engine/ProductIdentity.h"

namespace Graumholt::Vst3 {

namespace {
constexpr std::size_t kNameCharacters = 9;
}

Steinberg::FUID vst2MigrationClassId(std::int32_t vst2UniqueId, const char* vst2EffectName, bool controller) {
    char hex[33] = {};
    std::snprintf(hex, sizeof(hex), "%06X%08X", static_cast<unsigned>(('V' << 16) | ('S' << 8) | (controller ? 'E' : 'T')),
                  static_cast<unsigned>(vst2UniqueId));
    const std::size_t nameLength = vst2EffectName != nullptr ? std::strlen(vst2EffectName) : 0;
    for (std::size_t i = 0; i < kNameCharacters; ++i) {
        unsigned char c = i < nameLength ? static_cast<unsigned char>(vst2EffectName[i]) : 0;
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        std::snprintf(hex + 14 + 2 * i, 3, "%02X", static_cast<unsigned>(c));
    }
    Steinberg::FUID id;
    id.fromString(hex);
    return id;
}

const Steinberg::FUID& processorClassId() {
    static const Steinberg::FUID id =
        vst2MigrationClassId(ProductIdentity::kUniqueId, ProductIdentity::kEffectName, false);
    return id;
}

const Steinberg::FUID& controllerClassId() {
    static const Steinberg::FUID id =
        vst2MigrationClassId(ProductIdentity::kUniqueId, ProductIdentity::kEffectName, true);
    return id;
}

}  // namespace Graumholt::Vst3
