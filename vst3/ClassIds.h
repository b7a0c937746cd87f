#pragma once
#include <cstdint>

#include "pluginterfaces/base/funknown.h"

// The VST3 class IDs. They follow the documented rule for a VST3 plug-in that
// replaces a VST 2 one, so hosts that migrate projects put this plug-in (and
// its automation, by parameter ID = VST 2 index) in place of the VST 2.4
// version: 32 hex digits made of "VST" for the processor or "VSE" for the
// controller, the VST 2 unique ID, then the first nine characters of the
// VST 2 effect name in lower case (zeros past its end), read as a FUID.
namespace Graumholt::Vst3 {

// Any thread.
Steinberg::FUID vst2MigrationClassId(std::int32_t vst2UniqueId, const char* vst2EffectName, bool controller);

// Any thread: the IDs of this plug-in's two classes.
const Steinberg::FUID& processorClassId();
const Steinberg::FUID& controllerClassId();

}  // namespace Graumholt::Vst3
