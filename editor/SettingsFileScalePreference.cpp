#include "editor/SettingsFileScalePreference.h"

#include <utility>

#include "platform/gui/UiScale.h"
#include "settings/UserSettings.h"

using Graumholt::UserSettings;

SettingsFileScalePreference::SettingsFileScalePreference(std::string utf8Path) : path(std::move(utf8Path)) {}

int SettingsFileScalePreference::chosenPercent() const {
    const std::lock_guard<std::mutex> lock(guard);
    if (!read && !path.empty()) {
        percent = percentFrom(UserSettings::load(path).value(UserSettings::kEditorSizeKey).value_or(""));
    }
    read = true;
    return percent;
}

void SettingsFileScalePreference::choose(int value) {
    if (!UiScale::isOffered(value)) {
        return;
    }
    const std::lock_guard<std::mutex> lock(guard);
    percent = value;
    read = true;
    if (path.empty()) {
        return;
    }
    // On failure the old file stays; the editor carries on regardless.
    UserSettings::store(path, UserSettings::kEditorSizeKey, std::to_string(value));
}

int SettingsFileScalePreference::percentFrom(const std::string& text) {
    for (const int offered : UiScale::kOffered) {
        if (text == std::to_string(offered)) {
            return offered;
        }
    }
    return 0;
}
