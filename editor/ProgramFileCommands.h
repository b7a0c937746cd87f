#pragma once

class CFrame;

namespace Graumholt {
class RozEDavez;
}

// The load and save buttons of the controls page: ask the user for a path
// with the system's file dialog and read or write the current program's
// record. The dialog is modal: the call returns only when the user has
// chosen or cancelled, and the window takes no input meanwhile.
namespace ProgramFileCommands {

// Reads the chosen file into the current program and selects that program
// again, so every value reaches the units. True when a path was chosen (the
// caller then refreshes the page), false when cancelled.
bool loadProgramFile(Graumholt::RozEDavez* effect, CFrame* frame);
// Writes the current program to the chosen file. True when a path was chosen.
bool saveProgramFile(Graumholt::RozEDavez* effect, CFrame* frame);

}  // namespace ProgramFileCommands
