#include "programs/DivASkarnelProgram.h"

namespace Graumholt {
bool DivASkarnelProgram::writeToFile(const char*) const { return false; }
bool DivASkarnelProgram::readFromFile(const char*) { return false; }
}  // namespace Graumholt
