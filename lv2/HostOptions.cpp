#include "lv2/HostOptions.h"

#include <cstdint>
#include <cstring>

#include "lv2/atom/atom.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/options/options.h"
#include "lv2/parameters/parameters.h"
#include "lv2/ui/ui.h"
#include "lv2/urid/urid.h"

namespace Graumholt {

HostOptions HostOptions::read(const LV2_Feature* const* features) {
    HostOptions result;
    const LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* options = nullptr;
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        if (std::strcmp((*f)->URI, LV2_URID__map) == 0) {
            map = static_cast<const LV2_URID_Map*>((*f)->data);
        } else if (std::strcmp((*f)->URI, LV2_OPTIONS__options) == 0) {
            options = static_cast<const LV2_Options_Option*>((*f)->data);
        }
    }
    if (map == nullptr || options == nullptr) {
        return result;
    }
    const LV2_URID intType = map->map(map->handle, LV2_ATOM__Int);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    const LV2_URID maxLength = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID nominalLength = map->map(map->handle, LV2_BUF_SIZE__nominalBlockLength);
    const LV2_URID sampleRate = map->map(map->handle, LV2_PARAMETERS__sampleRate);
    const LV2_URID scaleFactor = map->map(map->handle, LV2_UI__scaleFactor);
    int nominal = 0;
    for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
        if (o->value == nullptr || o->size != 4) {
            continue;
        }
        if (o->type == intType) {
            std::int32_t length = 0;
            std::memcpy(&length, o->value, sizeof length);
            if (length > 0 && o->key == maxLength) {
                result.maxBlock = length;
            } else if (length > 0 && o->key == nominalLength) {
                nominal = length;
            }
        } else if (o->type == floatType && o->key == sampleRate) {
            float rate = 0.0f;
            std::memcpy(&rate, o->value, sizeof rate);
            if (rate > 0.0f && rate < 1.0e7f) {
                result.sampleRate = rate;
            }
        } else if (o->type == floatType && o->key == scaleFactor) {
            float factor = 0.0f;
            std::memcpy(&factor, o->value, sizeof factor);
            if (factor > 0.0f && factor < 16.0f) {
                result.uiScaleFactor = factor;
            }
        }
    }
    if (result.maxBlock == 0) {
        result.maxBlock = nominal;
    }
    return result;
}

}  // namespace Graumholt
