#pragma once
#include <functional>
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

// Shows a dialog; returns true with the chosen path, false when cancelled.
using FileChooser = std::function<bool(const FileChooserRequest& request, std::string& path)>;

// Asks the user for a file with the operating system's dialog. The dialog
// itself is a replaceable chooser, so tests (and each platform) supply their
// own. A saved name typed without an extension gets the first filter's.
class CFileSelector {
public:
    // The host is never asked for its own dialog.
    explicit CFileSelector(AudioEffect* effect = nullptr);
    ~CFileSelector();
    CFileSelector(const CFileSelector&) = delete;
    CFileSelector& operator=(const CFileSelector&) = delete;

    // Runs the dialog of the request; the number of paths chosen (0 or 1).
    // The path goes into the request's return-path buffer (sizeReturnPath
    // bytes, 1024 when that is 0); a path too long for it counts as
    // cancelled, since a cut path would name another file.
    long run(vst::VstFileSelect* request);

    // The chooser every selector uses; an empty one cancels every request.
    static void setChooser(FileChooser chooser);
    static FileChooser& chooser();

    static constexpr int kDefaultReturnPathSize = 1024;
};
