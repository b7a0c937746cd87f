#pragma once
#include <mutex>
#include <string>

#include "editor/EditorScalePreference.h"

// The editor size kept in the per-user settings file, beside the other
// choices made once for every instance (Graumholt::UserSettings). The file
// is read when first asked; a choice is written at once with an atomic
// replace that keeps the file's other keys. A missing or garbled value means
// the user never chose; a failed save keeps the old file, and the choice
// still holds for this object.
class SettingsFileScalePreference final : public EditorScalePreference {
public:
    // UI thread. `utf8Path` names the settings file; empty keeps choices in
    // memory only.
    explicit SettingsFileScalePreference(std::string utf8Path);

    // UI thread: the size stored, in percent, or 0 when the user never chose.
    int chosenPercent() const override;
    // UI thread: remembers an offered size and writes it to the file.
    void choose(int percent) override;
    // Any thread: the offered size a stored text names ("150"), 0 for any
    // other text.
    static int percentFrom(const std::string& text);

private:
    const std::string path;
    // Editors of several instances may run on different UI threads.
    mutable std::mutex guard;
    mutable bool read = false;
    mutable int percent = 0;
};
