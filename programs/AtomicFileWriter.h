#pragma once
#include <cstddef>

namespace Graumholt {

// Replaces the file at `utf8Path` with `size` bytes of `data` such that the
// file, whatever happens meanwhile (full disk, crash, host killed), holds
// either its old contents or the complete new ones: the bytes go to a
// temporary file in the same folder, are flushed to the disk, and then take
// the target's place in one rename. On any failure the old file stays as it
// was, the temporary file is removed, and the result is false.
//
// An existing regular file keeps its owner and permission bits, and one the
// caller may not write is not replaced; a symbolic link keeps
// pointing where it did and the file it points to is replaced. A target that
// exists but is no regular file (a device, a pipe) is written in place.
bool replaceFileAtomically(const char* utf8Path, const void* data, std::size_t size);

// Lets tests make one step of the next replacements fail as the operating
// system would. kWrite fails after half of the bytes are on the disk.
enum class FileReplaceStep { kNone, kCreateTemporary, kWrite, kFlush, kReplace };
void injectFileReplaceFailure(FileReplaceStep step);

}  // namespace Graumholt
