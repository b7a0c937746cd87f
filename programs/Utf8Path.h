#pragma once
#include <cstdio>
#include <string>

namespace Graumholt {

// Paths travel through the system as UTF-8. POSIX takes them as they are;
// Windows needs them as wide text, since its narrow file calls would read
// them in the active code page.

#ifdef _WIN32
// False (and `wide` untouched) when `utf8Path` is not valid UTF-8.
bool widenUtf8Path(const char* utf8Path, std::wstring& wide);
#endif

// Opens a file for reading in binary mode; nullptr when it cannot be opened.
std::FILE* openForReading(const char* utf8Path);

}  // namespace Graumholt
