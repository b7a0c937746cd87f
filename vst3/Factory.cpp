#include "vst3/Factory.h"

#include <cstring>
#include <new>

#include "engine/ProductIdentity.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "vst3/ClassIds.h"
#include "vst3/Controller.h"
#include "vst3/Processor.h"

namespace Graumholt::Vst3 {

using namespace Steinberg;

namespace {

constexpr int32 kClassCount = 2;
constexpr const char* kSubCategories = "Fx|Distortion";
constexpr const char* kControllerName = "Skarnel Controller";

struct ClassFacts {
    const FUID& id;
    const char* category;
    const char* name;
};

ClassFacts classFacts(int32 index) {
    return index == 0 ? ClassFacts{processorClassId(), kVstAudioEffectClass, ProductIdentity::kPluginName}
                      : ClassFacts{controllerClassId(), kVstComponentControllerClass, kControllerName};
}

void copyAscii(char8* out, const char* text, std::size_t size) {
    std::strncpy(out, text, size - 1);
    out[size - 1] = 0;
}

// A new instance as the interface it is known by first, or null when it
// cannot be made (no exception reaches the host).
template <typename Object, typename FirstInterface>
FUnknown* make() {
    try {
        return static_cast<FirstInterface*>(new Object());
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

tresult PLUGIN_API Factory::queryInterface(const TUID iid, void** obj) {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPluginFactory)
    QUERY_INTERFACE(iid, obj, IPluginFactory::iid, IPluginFactory)
    QUERY_INTERFACE(iid, obj, IPluginFactory2::iid, IPluginFactory2)
    QUERY_INTERFACE(iid, obj, IPluginFactory3::iid, IPluginFactory3)
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API Factory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    *info = {};
    copyAscii(info->vendor, ProductIdentity::kVendor, PFactoryInfo::kNameSize);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

int32 PLUGIN_API Factory::countClasses() { return kClassCount; }

// Every form of the class info is made from the fullest one.
tresult PLUGIN_API Factory::getClassInfo(int32 index, PClassInfo* info) {
    PClassInfo2 full;
    if (info == nullptr || getClassInfo2(index, &full) != kResultOk) return kInvalidArgument;
    *info = PClassInfo(full.cid, full.cardinality, full.category, full.name);
    return kResultOk;
}

tresult PLUGIN_API Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (info == nullptr || index < 0 || index >= kClassCount) return kInvalidArgument;
    const ClassFacts facts = classFacts(index);
    *info = {};
    facts.id.toTUID(info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyAscii(info->category, facts.category, PClassInfo::kCategorySize);
    copyAscii(info->name, facts.name, PClassInfo::kNameSize);
    copyAscii(info->subCategories, index == 0 ? kSubCategories : "", PClassInfo2::kSubCategoriesSize);
    copyAscii(info->vendor, ProductIdentity::kVendor, PClassInfo2::kVendorSize);
    copyAscii(info->version, ProductIdentity::kVersionText, PClassInfo2::kVersionSize);
    copyAscii(info->sdkVersion, kVstVersionString, PClassInfo2::kVersionSize);
    return kResultOk;
}

tresult PLUGIN_API Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    PClassInfo2 full;
    if (info == nullptr || getClassInfo2(index, &full) != kResultOk) return kInvalidArgument;
    *info = {};
    info->fromAscii(full);
    return kResultOk;
}

tresult PLUGIN_API Factory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr) return kInvalidArgument;
    FUnknown* object = nullptr;
    if (FUnknownPrivate::iidEqual(cid, processorClassId())) {
        object = make<Processor, Vst::IComponent>();
    } else if (FUnknownPrivate::iidEqual(cid, controllerClassId())) {
        object = make<Controller, Vst::IEditController>();
    } else {
        return kNoInterface;
    }
    if (object == nullptr) return kOutOfMemory;
    const tresult answer = object->queryInterface(iid, obj);
    object->release();  // the reference the host asked for is the one left
    return answer;
}

tresult PLUGIN_API Factory::setHostContext(FUnknown*) { return kResultOk; }

Factory& moduleFactory() {
    static Factory factory;
    return factory;
}

}  // namespace Graumholt::Vst3
