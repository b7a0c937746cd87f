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
    return std::atomic_ref<const double>(values[storageSlot]).load(std::memory_order_relaxed);
}

void DivASkarnelProgram::setSlot(int storageSlot, double x) {
    std::atomic_ref<double>(values[storageSlot]).store(x, std::memory_order_relaxed);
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
    std::strncpy(name, text, kNameLength);
    name[kNameLength] = 0;
}

}  // namespace Graumholt
