#pragma once

// Names the LV2 world knows the plug-in by. The binaries' file names are
// given by the build (they must match what the Turtle files declare).
namespace Graumholt::Lv2Identity {

inline constexpr const char* kPluginUri = "urn:graumholt:skarnel";
inline constexpr const char* kUiUri = "urn:graumholt:skarnel#ui";
// Factory program n is the preset kPresetUriPrefix followed by n in two digits.
inline constexpr const char* kPresetUriPrefix = "urn:graumholt:skarnel#program-";

inline constexpr const char* kPluginName = "Skarnel";

}  // namespace Graumholt::Lv2Identity
