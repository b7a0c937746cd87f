#include "filters/WaveformProvider.h"

namespace Graumholt {
WaveformProvider::WaveformProvider() : scratch(new float[kTableSize]()) {}
WaveformProvider::~WaveformProvider() = default;
void WaveformProvider::buildTables() {}
void WaveformProvider::loadTable(const std::string&, int) {}
}  // namespace Graumholt
