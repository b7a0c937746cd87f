#pragma once
#include <string>

namespace Graumholt::Vst3 {

// Any thread: the folder of the Skarnel.vst3 bundle this module was loaded
// from (the engine's data folder), or "" when it cannot be told.
std::string bundleFolder();

}  // namespace Graumholt::Vst3
