#include "vst3/HostMessages.h"

#include <algorithm>
#include <cstring>

namespace vst3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {
// One reference fewer; the object goes with the last.
template <typename Counted>
uint32 dropReference(Counted* object, uint32& references) {
    const uint32 left = --references;
    if (left == 0) delete object;
    return left;
}
}  // namespace

tresult PLUGIN_API HostAttributeList::queryInterface(const TUID iid, void** obj) {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IAttributeList)
    QUERY_INTERFACE(iid, obj, IAttributeList::iid, IAttributeList)
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API HostAttributeList::release() { return dropReference(this, references); }

namespace {
template <typename T, typename Map>
const T* lookUp(const Map& values, IAttributeList::AttrID id) {
    if (id == nullptr) return nullptr;
    const auto found = values.find(id);
    return found != values.end() ? std::get_if<T>(&found->second) : nullptr;
}
}  // namespace

template <typename T, typename Map>
tresult store(Map& values, IAttributeList::AttrID id, T value) {
    if (id == nullptr) return kInvalidArgument;
    values[id] = value;
    return kResultOk;
}

template <typename T, typename Map>
tresult fetch(const Map& values, IAttributeList::AttrID id, T& value) {
    const T* found = lookUp<T>(values, id);
    if (found == nullptr) return kResultFalse;
    value = *found;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setInt(AttrID id, int64 value) { return store(values, id, value); }
tresult PLUGIN_API HostAttributeList::getInt(AttrID id, int64& value) { return fetch(values, id, value); }
tresult PLUGIN_API HostAttributeList::setFloat(AttrID id, double value) { return store(values, id, value); }
tresult PLUGIN_API HostAttributeList::getFloat(AttrID id, double& value) { return fetch(values, id, value); }

tresult PLUGIN_API HostAttributeList::setString(AttrID id, const TChar* string) {
    if (id == nullptr || string == nullptr) return kInvalidArgument;
    values[id] = std::u16string(reinterpret_cast<const char16_t*>(string));
    return kResultOk;
}

// Cut to the room given, always terminated.
tresult PLUGIN_API HostAttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes) {
    const std::u16string* found = lookUp<std::u16string>(values, id);
    const std::size_t room = sizeInBytes / sizeof(TChar);
    if (found == nullptr || string == nullptr || room == 0) return kResultFalse;
    const std::size_t count = std::min(found->size(), room - 1);
    std::memcpy(string, found->data(), count * sizeof(TChar));
    string[count] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes) {
    if (id == nullptr || (data == nullptr && sizeInBytes > 0)) return kInvalidArgument;
    const char* bytes = static_cast<const char*>(data);
    values[id] = std::vector<char>(bytes, bytes + sizeInBytes);
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes) {
    const std::vector<char>* found = lookUp<std::vector<char>>(values, id);
    if (found == nullptr) return kResultFalse;
    data = found->data();
    sizeInBytes = static_cast<uint32>(found->size());
    return kResultOk;
}

HostMessage::~HostMessage() { attributes->release(); }

tresult PLUGIN_API HostMessage::queryInterface(const TUID iid, void** obj) {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IMessage)
    QUERY_INTERFACE(iid, obj, IMessage::iid, IMessage)
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API HostMessage::release() { return dropReference(this, references); }

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj) {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IHostApplication)
    QUERY_INTERFACE(iid, obj, IHostApplication::iid, IHostApplication)
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API HostApplication::getName(String128 name) {
    const char* text = "Skarnel test host";
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i) name[i] = static_cast<TChar>(text[i]);
    name[i] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID cid, TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (FUID::fromTUID(cid) == IMessage::iid && FUID::fromTUID(iid) == IMessage::iid) {
        *obj = static_cast<IMessage*>(new HostMessage);
        return kResultOk;
    }
    if (FUID::fromTUID(cid) == IAttributeList::iid && FUID::fromTUID(iid) == IAttributeList::iid) {
        *obj = static_cast<IAttributeList*>(new HostAttributeList);
        return kResultOk;
    }
    return kNoInterface;
}

}  // namespace vst3host
