#include "programs/Utf8Path.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace Graumholt {

#ifdef _WIN32
bool widenUtf8Path(const char* utf8Path, std::wstring& wide) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, result.data(), length) != length) {
        return false;
    }
    result.resize(static_cast<std::size_t>(length) - 1);  // drop the converted terminator
    wide = std::move(result);
    return true;
}
#endif

std::FILE* openForReading(const char* utf8Path) {
    if (utf8Path == nullptr || utf8Path[0] == 0) {
        return nullptr;
    }
#ifdef _WIN32
    std::wstring wide;
    return widenUtf8Path(utf8Path, wide) ? _wfopen(wide.c_str(), L"rb") : nullptr;
#else
    return std::fopen(utf8Path, "rb");
#endif
}

}  // namespace Graumholt
