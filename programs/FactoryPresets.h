#pragma once
#include "programs/DivASkarnelProgram.h"

namespace Graumholt {

// Fills a bank of 56 records with the factory programs.
void fillFactoryBank(DivASkarnelProgram* bank, int count);

}  // namespace Graumholt
