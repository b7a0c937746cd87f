#pragma once
#include <string>
#include <vector>

#include "platform/gui/CFileSelector.h"

// The desktop's own file dialog: zenity, or kdialog where that is the one
// installed, run as a child process (never through a shell). The caller
// polls the session for the answer, so its thread never waits for the user;
// a session destroyed while the dialog is open ends the dialog process.
// Besides the request's filters the dialog offers one for all files. A save
// dialog asks before it replaces an existing file where the program offers
// that (zenity; kdialog's save dialog keeps its own behaviour).
namespace DesktopFileChooser {

enum class Program { none, zenity, kdialog };

// The dialog program found on the search path, and its full path.
Program findProgram(std::string& executable);
// The argument vector (without the program name) for one request.
std::vector<std::string> argumentsFor(Program program, const FileChooserRequest& request);
// Opens the dialog; null when no dialog program is installed or it cannot be started.
std::unique_ptr<FileChooserSession> open(const FileChooserRequest& request);
// Opens the dialog and waits for it: true with the chosen path, false when
// cancelled or when no dialog can be shown.
bool choose(const FileChooserRequest& request, std::string& path);

}  // namespace DesktopFileChooser
