#pragma once
#include <cstdint>

// What every plug-in format tells a host about the product: one place, so the
// VST 2.4 and VST3 versions name themselves alike and a host that migrates
// projects from one to the other finds the same identity.
namespace Graumholt::ProductIdentity {

inline constexpr const char* kVendor = "Graumholt";
inline constexpr const char* kPluginName = "Skarnel";
// The VST 2.4 effect and product name; the VST3 class ID is derived from it.
inline constexpr const char* kEffectName = "Skarnel 1.0";
inline constexpr std::int32_t kUniqueId = 0x69706332;  // 'ipc2'
inline constexpr std::int32_t kVendorVersion = 1000;   // 1.0
inline constexpr const char* kVersionText = "1.0.0";

}  // namespace Graumholt::ProductIdentity
