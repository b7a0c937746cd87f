#include "editor/EditorScreenshot.h"

#include <cctype>
#include <cstring>
#include <string>

#include "editor/GHSynthEditor.h"
#include "platform/gui/UiScale.h"

namespace {

bool namesPng(const char* path) {
    const std::size_t length = strnlen(path, 4096);
    if (length <= 4 || length >= 4096) {
        return false;
    }
    std::string ending(path + length - 4, 4);
    for (char& c : ending) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ending == ".png";
}

}  // namespace

bool writeEditorScreenshot(GHSynthEditor& editor, int tab, const char* path, int percent) {
    // Only PNG names are written, so a stray call cannot overwrite other files.
    if (path == nullptr || !namesPng(path) || tab < 0 || tab > 1 || !UiScale::isOffered(percent)) {
        return false;
    }
    const bool wasOpen = editor.isOpen();
    if (wasOpen && editor.getScalePercent() != percent) {
        return false;
    }
    const int previousScale = wasOpen ? percent : editor.getScalePercent();
    if (!wasOpen && (!editor.setScalePercent(percent) || !editor.openOffscreen())) {
        editor.setScalePercent(previousScale);
        return false;
    }
    const int previousTab = editor.selectedTab();
    bool written = editor.selectTab(tab);
    if (written) {
        editor.refreshAll();
        editor.idle();  // delivers the refresh
        written = editor.renderToPng(path);
    }
    if (wasOpen) {
        editor.selectTab(previousTab);
    } else {
        editor.close();
        editor.setScalePercent(previousScale);
    }
    return written;
}
