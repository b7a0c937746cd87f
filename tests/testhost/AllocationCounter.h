#pragma once
// Counts operator new calls made on the calling thread while armed. Linking
// this replaces operator new for the whole test program; with -rdynamic the
// replacement also serves a loaded plug-in. The replacement lives in its own
// translation unit so no caller sees new and delete inlined side by side.
namespace testhost {
void armAllocationCounter();
int disarmAllocationCounter();  // allocations since arming
// Arms the counter so that the nth allocation from now on (1 = the next one)
// on the calling thread throws std::bad_alloc, as a system short of memory
// would; the others succeed. Disarming ends it.
void armAllocationFailure(int nth);
}  // namespace testhost
