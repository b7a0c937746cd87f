#pragma once

class GHSynthEditor;

// Renders one tab of the editor into a PNG file, for the command-line
// renderer: opens the window offscreen when it is closed (and closes it
// again afterwards), shows the tab with every value read afresh, and puts
// back the tab the user had. The path is UTF-8 and must name a ".png" file.
// The picture is drawn at `percent` % (one of UiScale::kOffered); a window
// that is open at another size is not disturbed and gives no picture.
// True when the file was written.
bool writeEditorScreenshot(GHSynthEditor& editor, int tab, const char* path, int percent = 100);
