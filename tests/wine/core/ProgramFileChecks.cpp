// The program text file as written and read on Windows: CRLF line ends,
// three-digit exponents, folders and names outside the ANSI code page.
// Built once the program file code is part of the tree.
#if __has_include("programs/AtomicFileWriter.h")
#include <windows.h>

#include <cstring>
#include <string>

#include "host/Check.h"
#include "programs/DivASkarnelProgram.h"
#include "programs/FactoryPresets.h"

namespace {

std::wstring widen(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), size);
    wide.resize(static_cast<size_t>(size) - 1);
    return wide;
}

std::string readAll(const std::string& utf8Path) {
    std::string bytes;
    HANDLE file = CreateFileW(widen(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// A fresh folder under the temporary folder whose name needs Unicode.
std::string unicodeFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"Skarnel \u03A8 Pr\u00F6gramme";
    CreateDirectoryW(folder.c_str(), nullptr);
    const int size = WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size) - 1);
    return utf8 + "\\";
}

}  // namespace

WINE_CASE(ProgramFileUsesWindowsLineEnds) {
    Graumholt::DivASkarnelProgram bank[56];
    Graumholt::fillFactoryBank(bank, 56);
    const std::string path = unicodeFolder() + "Linear \xE2\x82\xAC.bgp";  // a euro sign in the name
    ASSERT_TRUE(bank[0].writeToFile(path.c_str()));
    const std::string text = readAll(path);
    EXPECT_TRUE(text.rfind("Name = Linear Distortion;\r\nInputVolume = 1;\r\n", 0) == 0);
    int lines = 0;
    bool everyEndIsCrlf = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++lines;
            everyEndIsCrlf = everyEndIsCrlf && i > 0 && text[i - 1] == '\r';
        }
    }
    EXPECT_EQ(30, lines);
    EXPECT_TRUE(everyEndIsCrlf);
    EXPECT_TRUE(text.find("Volume = 0.842;\r\n") != std::string::npos);

    // Read back into another program through the same Unicode path.
    ASSERT_TRUE(bank[9].readFromFile(path.c_str()));
    EXPECT_EQ(std::string("Linear Distortion"), std::string(bank[9].name));
    for (int index = 0; index < 29; ++index) {
        if (index == 6 || index == 13 || index == 14) continue;  // names, compared below
        EXPECT_EQ(bank[0].getValue(index), bank[9].getValue(index));
    }
    EXPECT_EQ(bank[0].getValue(6), bank[9].getValue(6));
    DeleteFileW(widen(path).c_str());
}

WINE_CASE(SmallValuesUseThreeDigitExponents) {
    Graumholt::DivASkarnelProgram program;
    program.setName("Tiny");
    program.setValue(4, 0.00005);  // Gate
    const std::string path = unicodeFolder() + "tiny.bgp";
    ASSERT_TRUE(program.writeToFile(path.c_str()));
    const std::string text = readAll(path);
    EXPECT_TRUE(text.find("Gate = 5e-005;\r\n") != std::string::npos);
    DeleteFileW(widen(path).c_str());
}
#endif
