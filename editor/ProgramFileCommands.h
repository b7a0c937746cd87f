#pragma once
#include <memory>
#include <vector>

#include "platform/gui/CFileSelector.h"

class CFrame;

namespace Graumholt {
class EditorHost;
}

// One press of the load or save button: asks the user for a path with the
// system's file dialog, then reads or writes the current program's record.
// The dialog is modal for the user: while it is open the editor's window
// takes no input and drops what the user clicks there. It is not modal for
// the host: the dialog runs beside the host's user-interface thread, which
// polls for the answer (from the editor's idle) and runs the command's
// steps once the user has chosen.
//
// User-interface thread only.
class ProgramFileCommand {
public:
    enum class Kind { load, save };
    enum class Outcome {
        waiting,   // the dialog is open
        loaded,    // a file was chosen and read; the page must be refreshed
        saved,     // a file was chosen and written
        cancelled, // nothing chosen: nothing changed
        noDialog   // no file dialog can be shown on this system: nothing changed
    };

    // Opens the dialog; poll() tells what became of it.
    ProgramFileCommand(Kind kind, Graumholt::EditorHost* host, CFrame* frame);
    // A command still waiting ends its dialog and changes nothing.
    ~ProgramFileCommand();
    ProgramFileCommand(const ProgramFileCommand&) = delete;
    ProgramFileCommand& operator=(const ProgramFileCommand&) = delete;

    // Never waits: runs the command's steps once the user has chosen.
    Outcome poll();

    static const char* titleOf(Kind kind);

private:
    Outcome finish(FileChooserState state);
    void restoreInput(bool dropQueuedInput);

    Kind kind;
    Graumholt::EditorHost* host;
    CFrame* frame;
    std::vector<bool> mouseEnabled;  // of the frame's views before the dialog
    bool inputBlocked = false;
    Outcome outcome = Outcome::waiting;
    std::unique_ptr<char[]> returnPath;
    vst::VstFileType fileType{};
    vst::VstFileSelect request{};
    CFileSelector selector{nullptr};  // never the host's own dialog
};
