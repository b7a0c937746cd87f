#pragma once
#include <string>
#include <vector>

#include "platform/gui/CFileSelector.h"

// The desktop's own file dialog: zenity, or kdialog where that is the one
// installed, run as a child process (never through a shell) while the
// calling thread waits. Besides the request's filters the dialog offers one
// for all files. With neither program installed every request is cancelled.
namespace DesktopFileChooser {

enum class Program { none, zenity, kdialog };

// The dialog program found on the search path, and its full path.
Program findProgram(std::string& executable);
// The argument vector (without the program name) for one request.
std::vector<std::string> argumentsFor(Program program, const FileChooserRequest& request);
// Shows the dialog; true with the chosen path, false when cancelled or when
// no dialog can be shown.
bool choose(const FileChooserRequest& request, std::string& path);

}  // namespace DesktopFileChooser
