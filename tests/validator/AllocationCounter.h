#pragma once
// Counts operator new calls made on the calling thread while armed. The
// executable's replacement of operator new also serves the loaded plug-in.
namespace validator {
void armAllocationCounter();
int disarmAllocationCounter();  // allocations since arming
}  // namespace validator
