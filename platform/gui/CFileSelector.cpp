#include "platform/gui/CFileSelector.h"

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include "platform/gui/DesktopFileChooser.h"
#endif

namespace {

std::string boundedText(const char* text, std::size_t capacity) {
    return text != nullptr ? std::string(text, strnlen(text, capacity)) : std::string();
}

bool hasExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

}  // namespace

CFileSelector::CFileSelector(AudioEffect*) {}
CFileSelector::~CFileSelector() = default;

FileChooser& CFileSelector::chooser() {
#if defined(__linux__)
    static FileChooser current = DesktopFileChooser::choose;  // the desktop's own dialog
#else
    static FileChooser current;
#endif
    return current;
}

void CFileSelector::setChooser(FileChooser newChooser) { chooser() = std::move(newChooser); }

long CFileSelector::run(vst::VstFileSelect* request) {
    if (request == nullptr || request->returnPath == nullptr || !chooser()) {
        return 0;
    }
    if (request->command != vst::kVstFileLoad && request->command != vst::kVstFileSave) {
        return 0;  // only single files are asked for
    }
    FileChooserRequest ask;
    ask.save = request->command == vst::kVstFileSave;
    ask.title = boundedText(request->title, sizeof request->title);
    ask.initialPath = boundedText(request->initialPath, 4096);
    const int types = request->fileTypes != nullptr ? std::max(0, static_cast<int>(request->nbFileTypes)) : 0;
    for (int i = 0; i < types; ++i) {
        const vst::VstFileType& type = request->fileTypes[i];
        std::string extension = boundedText(type.unixType, sizeof type.unixType);
        if (extension.empty()) {
            extension = boundedText(type.dosType, sizeof type.dosType);
        }
        ask.filters.push_back({boundedText(type.name, sizeof type.name), extension});
    }
    std::string path;
    if (!chooser()(ask, path) || path.empty()) {
        return 0;
    }
    if (ask.save && !hasExtension(path) && !ask.filters.empty() && !ask.filters.front().extension.empty()) {
        path += "." + ask.filters.front().extension;
    }
    const std::size_t capacity =
        request->sizeReturnPath > 0 ? static_cast<std::size_t>(request->sizeReturnPath) : kDefaultReturnPathSize;
    if (path.size() + 1 > capacity) {
        return 0;  // a cut path would name another file
    }
    std::memcpy(request->returnPath, path.c_str(), path.size() + 1);
    request->nbReturnPath = 1;
    return 1;
}
