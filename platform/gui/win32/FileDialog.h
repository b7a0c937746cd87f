#pragma once
// The system's open and save dialogs. Paths are UTF-8 here and converted to
// the wide text the dialogs use.
#include <string>
#include <vector>

namespace FileDialog {

struct Filter {
    std::string name;       // e.g. "BG Program File"
    std::string extension;  // without the dot, e.g. "bgp"
};

// Shows the modal open (load) or save dialog with the given filters and an
// "All files" filter after them. Open accepts only an existing file; save
// appends the first filter's extension to a name typed without one and
// asks before it replaces an existing file (declining keeps the dialog open). Neither changes the process's
// working directory (that belongs to the host). True with the chosen path;
// false, and the path untouched, when the user cancels.
bool choose(bool save, const std::string& title, const std::vector<Filter>& filters, std::string& utf8Path,
            void* parentWindow);

// The program file commands' dialogs: "BG Program File" files (*.bgp),
// titled "Load BG program file" or "Save BG program file".
bool chooseProgramFile(bool save, std::string& utf8Path, void* parentWindow);

// Capacity of the path the dialog returns, in characters.
constexpr int kPathCapacity = 1024;

}  // namespace FileDialog
