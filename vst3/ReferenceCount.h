#pragma once
#include "pluginterfaces/base/funknown.h"

namespace Graumholt::Vst3 {

// The reference count of one of our objects handed to a host: it starts at
// one (the creator's reference) and the object deletes itself at zero.
// Any thread.
class ReferenceCount {
public:
    Steinberg::uint32 add() { return static_cast<Steinberg::uint32>(Steinberg::FUnknownPrivate::atomicAdd(count, 1)); }
    template <typename Owner>
    Steinberg::uint32 release(Owner* owner) {
        const Steinberg::int32 left = Steinberg::FUnknownPrivate::atomicAdd(count, -1);
        if (left == 0) delete owner;
        return static_cast<Steinberg::uint32>(left);
    }

private:
    Steinberg::int32 count = 1;
};

}  // namespace Graumholt::Vst3
