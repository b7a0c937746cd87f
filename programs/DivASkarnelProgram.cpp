#include "programs/DivASkarnelProgram.h"

#include <array>
#include <atomic>
#include <cstring>

namespace Graumholt {
namespace {
constexpr std::array<double, kNumParameters> kRecordDefaults = recordDefaultsBySlot();
}  // namespace

DivASkarnelProgram::DivASkarnelProgram() {
    std::memcpy(values, kRecordDefaults.data(), sizeof(values));
    std::memset(name, 0, sizeof(name));
    std::strcpy(name, "Basic Distortion");
}

DivASkarnelProgram::~DivASkarnelProgram() = default;

double DivASkarnelProgram::slot(int storageSlot) const {
    return std::atomic_ref<const double>(values[storageSlot]).load(std::memory_order_acquire);
}

void DivASkarnelProgram::setSlot(int storageSlot, double x) {
    std::atomic_ref<double>(values[storageSlot]).store(x, std::memory_order_release);
}

double DivASkarnelProgram::getValue(int index) const {
    return isParameterIndex(index) ? slot(kParameters[static_cast<std::size_t>(index)].storageSlot) : 0.0;
}

void DivASkarnelProgram::setValue(int index, double x) {
    if (!isParameterIndex(index)) {
        return;
    }
    // Written so that NaN also ends up inside 0..1.
    double limited = x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0;
    setSlot(kParameters[static_cast<std::size_t>(index)].storageSlot, limited);
}

void DivASkarnelProgram::setName(const char* text) {
    if (text == nullptr) {
        return;
    }
    bool ended = false;
    for (int i = 0; i < kNameLength; ++i) {
        ended = ended || text[i] == '\0';
        std::atomic_ref<char>(name[i]).store(ended ? '\0' : text[i], std::memory_order_release);
    }
    std::atomic_ref<char>(name[kNameLength]).store('\0', std::memory_order_release);
}

void DivASkarnelProgram::copyNameTo(char (&out)[kNameLength + 1]) const {
    for (int i = 0; i <= kNameLength; ++i) out[i] = std::atomic_ref<const char>(name[i]).load(std::memory_order_acquire);
}

void DivASkarnelProgram::copyTo(DivASkarnelProgram& out) const {
    for (int s = 0; s < kNumParameters; ++s) out.values[s] = slot(s);
    copyNameTo(out.name);
}

}  // namespace Graumholt
