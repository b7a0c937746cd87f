#include "editor/ProgramFileCommands.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/CFileSelector.h"
#include "platform/gui/CFrame.h"
#include "shell/RozEDavez.h"

namespace ProgramFileCommands {

namespace {

constexpr int kReturnPathSize = 1024;

// The window takes no input while a dialog is open. Input that queued up on
// the window meanwhile is dropped when the dialog closes, so a click made
// during the dialog does not act afterwards; exposures are still shown.
class ModalSession {
public:
    explicit ModalSession(CFrame* f) : frame(f) {
        if (frame == nullptr) {
            return;
        }
        for (int i = 0; i < frame->getNbViews(); ++i) {
            CView* view = frame->getView(i);
            enabled.push_back(view->getMouseEnabled());
            view->setMouseEnabled(false);
        }
        frame->updateDirtyViews();  // the pressed command button shows while the dialog is open
    }
    ~ModalSession() {
        if (frame == nullptr) {
            return;
        }
        frame->pumpEvents();
        for (int i = 0; i < frame->getNbViews() && i < static_cast<int>(enabled.size()); ++i) {
            frame->getView(i)->setMouseEnabled(enabled[static_cast<std::size_t>(i)]);
        }
    }
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;

private:
    CFrame* frame;
    std::vector<bool> enabled;
};

void copy(char* target, std::size_t capacity, const char* text) {
    std::strncpy(target, text, capacity - 1);
    target[capacity - 1] = 0;
}

// Runs the dialog for one BG program file; the path chosen, or empty.
std::string choosePath(vst::FileSelectCommand command, const char* title, CFrame* frame) {
    vst::VstFileType type{};
    copy(type.name, sizeof type.name, "BG Program File");
    copy(type.macType, sizeof type.macType, "BGP");
    copy(type.dosType, sizeof type.dosType, "bgp");
    copy(type.unixType, sizeof type.unixType, "bgp");
    copy(type.mimeType1, sizeof type.mimeType1, "program/bgp");
    copy(type.mimeType2, sizeof type.mimeType2, "program/bgp");

    vst::VstFileSelect request{};
    request.command = command;
    request.type = vst::kVstFileType;
    request.nbFileTypes = 1;
    request.fileTypes = &type;
    copy(request.title, sizeof request.title, title);
    request.initialPath = nullptr;
    const auto returnPath = std::make_unique<char[]>(kReturnPathSize);
    request.returnPath = returnPath.get();
    request.sizeReturnPath = kReturnPathSize;

    long chosen = 0;
    {
        const ModalSession modal(frame);
        CFileSelector selector(nullptr);  // never the host's own dialog
        chosen = selector.run(&request);
    }
    if (chosen <= 0) {
        return std::string();
    }
    return std::string(returnPath.get(), strnlen(returnPath.get(), kReturnPathSize));
}

}  // namespace

bool loadProgramFile(Graumholt::RozEDavez* effect, CFrame* frame) {
    if (effect == nullptr) {
        return false;
    }
    const std::string path = choosePath(vst::kVstFileLoad, "Load BG program file", frame);
    if (path.empty()) {
        return false;
    }
    // A file that cannot be read leaves the record as it was; the program is
    // selected again either way, as the page then shows it.
    effect->currentProgram().readFromFile(path.c_str());
    effect->setProgram(effect->getProgram());
    return true;
}

bool saveProgramFile(Graumholt::RozEDavez* effect, CFrame* frame) {
    if (effect == nullptr) {
        return false;
    }
    const std::string path = choosePath(vst::kVstFileSave, "Save BG program file", frame);
    if (path.empty()) {
        return false;
    }
    effect->currentProgram().writeToFile(path.c_str());
    return true;
}

}  // namespace ProgramFileCommands
