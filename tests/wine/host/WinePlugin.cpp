#include "host/WinePlugin.h"

#include <cstring>

namespace winecheck {

namespace {
using EntryPoint = vst::AEffect*(*)(vst::HostCallback);
// Before the effect record exists the callback has no user pointer; the
// plug-in being constructed is found through this.
thread_local WinePlugin* constructing = nullptr;
}  // namespace

std::wstring pluginPathBesideProgram() {
    wchar_t path[MAX_PATH * 4] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring folder(path, length);
    const auto slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
    return folder + L"Skarnel.dll";
}

std::string toUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                   nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring toWide(const std::string& utf8) {
    if (utf8.empty()) return {};
    int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

WinePlugin::WinePlugin(HostAnswers hostAnswers) : answers(hostAnswers) {
    library = LoadLibraryW(pluginPathBesideProgram().c_str());
    if (library == nullptr) {
        loadError = "LoadLibraryW failed with error " + std::to_string(GetLastError());
        return;
    }
    auto entry = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(library, "VSTPluginMain")));
    if (entry == nullptr) {
        loadError = "no VSTPluginMain export";
        return;
    }
    constructing = this;
    effect = entry(&WinePlugin::callback);
    constructing = nullptr;
    if (effect != nullptr) {
        effect->user = this;
    } else {
        loadError = "the entry point returned no effect";
    }
}

WinePlugin::~WinePlugin() {
    if (effect != nullptr) {
        effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
    }
    if (library != nullptr) {
        FreeLibrary(library);
    }
}

vst::intptr WinePlugin::callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value, void*,
                                 float) {
    WinePlugin* host = effect != nullptr && effect->user != nullptr ? static_cast<WinePlugin*>(effect->user)
                                                                    : constructing;
    if (host == nullptr) {
        return opcode == vst::audioMasterVersion ? 2400 : 0;
    }
    host->requests.push_back(opcode);
    switch (opcode) {
        case vst::audioMasterVersion:
            return host->answers.version;
        case vst::audioMasterGetDirectory:
            return reinterpret_cast<vst::intptr>(host->answers.directory);
        case vst::audioMasterProcessEvents:
            return 1;
        case vst::audioMasterSizeWindow:
            host->requestedSize = SIZE{index, static_cast<LONG>(value)};
            return host->answers.acceptWindowSize ? 1 : 0;
        default:
            return 0;
    }
}

vst::intptr WinePlugin::dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string WinePlugin::text(vst::int32 opcode, int index) {
    char buffer[256];
    std::memset(buffer, 0, sizeof(buffer));
    dispatch(opcode, index, 0, buffer);
    return buffer;
}

void WinePlugin::start(float sampleRate, int blockSize) {
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(vst::effSetBlockSize, 0, blockSize);
    dispatch(vst::effMainsChanged, 0, 1);
}

}  // namespace winecheck
