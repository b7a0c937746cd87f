#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst/VstAbi.h"

class AudioEffect;

// What a file dialog is asked for, taken from a host-style file-select request.
struct FileChooserRequest {
    bool save = false;
    std::string title;
    std::string initialPath;
    struct Filter {
        std::string name;       // e.g. "BG Program File"
        std::string extension;  // without the dot, e.g. "bgp"
    };
    std::vector<Filter> filters;
};

enum class FileChooserState {
    open,        // the user is still choosing
    chosen,      // a path was chosen
    cancelled,   // the user cancelled, or the dialog failed
    unavailable  // no dialog can be shown on this system
};

// One dialog on the screen. The caller polls it from its own loop (the
// editor's idle), so the thread that opened it never waits for the user.
// Destroying a session whose dialog is still open closes the dialog and
// chooses nothing.
class FileChooserSession {
public:
    virtual ~FileChooserSession() = default;
    // Never waits. On chosen, path holds the answer; on any other state it is untouched.
    virtual FileChooserState poll(std::string& path) = 0;
};

// Opens the dialog of a request; null when no dialog can be shown.
using FileChooser = std::function<std::unique_ptr<FileChooserSession>(const FileChooserRequest& request)>;
// A dialog that has its answer when it returns (a modal system dialog, a
// test's stand-in): true with the chosen path, false when cancelled.
using ModalFileChooser = std::function<bool(const FileChooserRequest& request, std::string& path)>;
// Serves a modal dialog as a chooser whose sessions answer at the first poll.
FileChooser answeredAtOnce(ModalFileChooser modal);
// Polls until the dialog has answered (for callers that may wait).
FileChooserState waitForAnswer(FileChooserSession& session, std::string& path);

// Asks the user for a file with the operating system's dialog. The dialog
// itself is a replaceable chooser, so tests (and each platform) supply their
// own. A saved name typed without an extension gets the first filter's.
class CFileSelector {
public:
    // The host is never asked for its own dialog.
    explicit CFileSelector(AudioEffect* effect = nullptr);
    // Closes a dialog still open, choosing nothing.
    ~CFileSelector();
    CFileSelector(const CFileSelector&) = delete;
    CFileSelector& operator=(const CFileSelector&) = delete;

    // User-interface thread. Opens the dialog of the request and returns at
    // once: open while the user chooses (then poll), or the answer of a
    // dialog that answered already. The request must outlive the dialog.
    FileChooserState start(vst::VstFileSelect* request);
    // User-interface thread, never waits. On chosen the path is in the
    // request's return-path buffer (sizeReturnPath bytes, 1024 when that is
    // 0); a path too long for it counts as cancelled, since a cut path would
    // name another file.
    FileChooserState poll();

    // Runs the dialog and waits for it; the number of paths chosen (0 or 1).
    long run(vst::VstFileSelect* request);

    // The chooser every selector uses; an empty one has no dialog to show.
    static void setChooser(FileChooser chooser);
    static FileChooser& chooser();

    static constexpr int kDefaultReturnPathSize = 1024;

private:
    FileChooserState deliver(const std::string& path);

    vst::VstFileSelect* request = nullptr;
    FileChooserRequest asked;
    std::unique_ptr<FileChooserSession> session;
    FileChooserState state = FileChooserState::cancelled;
};
