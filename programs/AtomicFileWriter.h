#pragma once
#include <cstddef>
#include <initializer_list>

namespace Graumholt {

// Replaces the file at `utf8Path` with `size` bytes of `data` such that the
// file, whatever happens meanwhile (full disk, crash, host killed), holds
// either its old contents or the complete new ones: the bytes go to a
// temporary file in the same folder, are flushed to the disk, and then take
// the target's place in one rename. On any failure the old file stays as it
// was, the temporary file is removed, and the result is false.
//
// An existing regular file keeps its owner and permission bits, and one the
// caller may not write is not replaced; a symbolic link keeps pointing where
// it did and the file it points to is replaced. A target that exists but is
// no regular file (a device, a pipe) is written in place.
//
// A folder that refuses new files (a shared folder the user may not write)
// allows no temporary file. When the target itself is writable it is then
// overwritten in place, as a plain save would: its old bytes are kept in
// memory first and written back if the new ones cannot all be written and
// flushed. Only a crash or power loss in the middle of that write can leave
// a mixture there; no second file exists to fall back on.
bool replaceFileAtomically(const char* utf8Path, const void* data, std::size_t size);

// Lets tests make steps of the next replacements fail as the operating
// system would. kCreateTemporary fails as a full or broken disk does;
// kFolderRefusesNewFiles as a folder without write permission does; kWrite
// fails after half of the bytes are on the disk.
enum class FileReplaceStep { kNone, kCreateTemporary, kWrite, kFlush, kReplace, kFolderRefusesNewFiles };
void injectFileReplaceFailure(FileReplaceStep step);  // exactly this one; kNone for none
void injectFileReplaceFailures(std::initializer_list<FileReplaceStep> steps);

}  // namespace Graumholt
