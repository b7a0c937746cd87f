// Where the effect looks for its user files on Windows: the host's folder,
// else GRAUMHOLT_BASSDRUM_MURDA, else the working directory, all kept as
// UTF-8 so that folders outside the ANSI code page work.
#include <windows.h>

#include <string>

#include "host/Check.h"
#include "shell/RozEDavez.h"
#include "settings/SystemEnvironment.h"

namespace {

const char* hostDirectoryAnswer = nullptr;

vst::intptr hostCallback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    if (opcode == vst::audioMasterVersion) return 2400;
    if (opcode == vst::audioMasterGetDirectory) return reinterpret_cast<vst::intptr>(hostDirectoryAnswer);
    return 0;
}

std::string dataFolderOfNewEffect(const char* hostAnswer) {
    hostDirectoryAnswer = hostAnswer;
    Graumholt::RozEDavez effect(&hostCallback);
    return effect.dataFolder();
}

// "C:\Users\Zoë\Klänge\Ψ" in UTF-16 and UTF-8.
const wchar_t* const kWideFolder = L"C:\\Users\\Zo\u00EB\\Kl\u00E4nge\\\u03A8";
const char* const kUtf8Folder = "C:\\Users\\Zo\xC3\xAB\\Kl\xC3\xA4nge\\\xCE\xA8";

}  // namespace

WINE_CASE(HostDirectoryComesFirst) {
    SetEnvironmentVariableW(L"GRAUMHOLT_BASSDRUM_MURDA", kWideFolder);
    EXPECT_EQ(std::string("D:\\Audio\\Plugins"), dataFolderOfNewEffect("D:\\Audio\\Plugins"));
    SetEnvironmentVariableW(L"GRAUMHOLT_BASSDRUM_MURDA", nullptr);
}

WINE_CASE(HostDirectoryInAnsiCodePageBecomesUtf8) {
    // A Windows host hands over its folder in the ANSI code page.
    const wchar_t* wide = L"C:\\Pl\u00FCgins";
    char ansi[64] = {};
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, sizeof(ansi), nullptr, &lossy);
    if (lossy) {
        std::printf("    (the ANSI code page has no u-umlaut; nothing to convert)\n");
        return;
    }
    EXPECT_EQ(std::string("C:\\Pl\xC3\xBCgins"), Graumholt::SystemEnvironment::fromHostPath(ansi));
    EXPECT_EQ(std::string("C:\\Pl\xC3\xBCgins"), Graumholt::SystemEnvironment::fromHostPath("C:\\Pl\xC3\xBCgins"));
}

WINE_CASE(EnvironmentVariableWithNonAnsiCharacters) {
    SetEnvironmentVariableW(L"GRAUMHOLT_BASSDRUM_MURDA", kWideFolder);
    EXPECT_EQ(std::string(kUtf8Folder), dataFolderOfNewEffect(nullptr));
    EXPECT_EQ(std::string(kUtf8Folder), dataFolderOfNewEffect(""));
    SetEnvironmentVariableW(L"GRAUMHOLT_BASSDRUM_MURDA", nullptr);
}

WINE_CASE(WorkingDirectoryIsTheLastResort) {
    SetEnvironmentVariableW(L"GRAUMHOLT_BASSDRUM_MURDA", nullptr);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"skarnel \u00E9t\u00E9 \u03A8";
    CreateDirectoryW(folder.c_str(), nullptr);
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));

    const std::string chosen = dataFolderOfNewEffect(nullptr);
    SetCurrentDirectoryW(previous);
    RemoveDirectoryW(folder.c_str());

    const std::string suffix = "\\skarnel \xC3\xA9t\xC3\xA9 \xCE\xA8";
    ASSERT_TRUE(chosen.size() > suffix.size());
    EXPECT_EQ(suffix, chosen.substr(chosen.size() - suffix.size()));
    EXPECT_TRUE(chosen.find('/') == std::string::npos);  // Windows separators throughout
}
