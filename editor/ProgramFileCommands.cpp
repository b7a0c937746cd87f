#include "editor/ProgramFileCommands.h"

#include <cstring>
#include <string>

#include "platform/gui/CFrame.h"
#include "editor/EditorHost.h"
#include "programs/DivASkarnelProgram.h"

namespace {

constexpr int kReturnPathSize = 1024;

void copy(char* target, std::size_t capacity, const char* text) {
    std::strncpy(target, text, capacity - 1);
    target[capacity - 1] = 0;
}

}  // namespace

const char* ProgramFileCommand::titleOf(Kind kind) {
    return kind == Kind::load ? "Load BG program file" : "Save BG program file";
}

ProgramFileCommand::ProgramFileCommand(Kind commandKind, Graumholt::EditorHost* owner, CFrame* window)
    : kind(commandKind), host(owner), frame(window) {
    if (host == nullptr) {
        outcome = Outcome::cancelled;
        return;
    }
    copy(fileType.name, sizeof fileType.name, "BG Program File");
    copy(fileType.macType, sizeof fileType.macType, "BGP");
    copy(fileType.dosType, sizeof fileType.dosType, "bgp");
    copy(fileType.unixType, sizeof fileType.unixType, "bgp");
    copy(fileType.mimeType1, sizeof fileType.mimeType1, "program/bgp");
    copy(fileType.mimeType2, sizeof fileType.mimeType2, "program/bgp");

    request.command = kind == Kind::load ? vst::kVstFileLoad : vst::kVstFileSave;
    request.type = vst::kVstFileType;
    request.nbFileTypes = 1;
    request.fileTypes = &fileType;
    copy(request.title, sizeof request.title, titleOf(kind));
    request.initialPath = nullptr;
    returnPath = std::make_unique<char[]>(kReturnPathSize);
    request.returnPath = returnPath.get();
    request.sizeReturnPath = kReturnPathSize;

    // The window takes no input while the dialog is open.
    if (frame != nullptr) {
        for (int i = 0; i < frame->getNbViews(); ++i) {
            CView* view = frame->getView(i);
            mouseEnabled.push_back(view->getMouseEnabled());
            view->setMouseEnabled(false);
        }
        inputBlocked = true;
        frame->updateDirtyViews();  // the pressed command button shows while the dialog is open
    }
    const FileChooserState state = selector.start(&request);
    if (state != FileChooserState::open) {
        outcome = finish(state);
    }
}

ProgramFileCommand::~ProgramFileCommand() {
    // A dialog still open ends with the selector; the window's views may be
    // going too, so no input is read from it any more.
    restoreInput(false);
}

ProgramFileCommand::Outcome ProgramFileCommand::poll() {
    if (outcome == Outcome::waiting) {
        const FileChooserState state = selector.poll();
        if (state != FileChooserState::open) {
            outcome = finish(state);
        }
    }
    return outcome;
}

ProgramFileCommand::Outcome ProgramFileCommand::finish(FileChooserState state) {
    // Input that queued up on the window while the dialog was open is
    // dropped, so a click made then does not act afterwards.
    restoreInput(true);
    if (state == FileChooserState::unavailable) {
        return Outcome::noDialog;
    }
    if (state != FileChooserState::chosen) {
        return Outcome::cancelled;
    }
    const std::string path(returnPath.get(), strnlen(returnPath.get(), kReturnPathSize));
    Graumholt::DivASkarnelProgram record;
    host->readCurrentProgram(record);
    if (kind == Kind::save) {
        record.writeToFile(path.c_str());
        return Outcome::saved;
    }
    // A file that cannot be read leaves the record as it was; the program is
    // selected again either way, as the page then shows it.
    record.readFromFile(path.c_str());
    host->loadCurrentProgram(record);
    return Outcome::loaded;
}

void ProgramFileCommand::restoreInput(bool dropQueuedInput) {
    if (!inputBlocked) {
        return;
    }
    inputBlocked = false;
    if (dropQueuedInput) {
        frame->pumpEvents();
    }
    for (int i = 0; i < frame->getNbViews() && i < static_cast<int>(mouseEnabled.size()); ++i) {
        frame->getView(i)->setMouseEnabled(mouseEnabled[static_cast<std::size_t>(i)]);
    }
}
