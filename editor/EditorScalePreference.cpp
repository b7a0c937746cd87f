#include "editor/EditorScalePreference.h"

#include "editor/SettingsFileScalePreference.h"
#include "platform/gui/UiScale.h"
#include "settings/UserSettings.h"

EditorScalePreference& processScalePreference() {
    static SettingsFileScalePreference preference(Graumholt::userSettingsPath());
    return preference;
}

int chooseEditorScale(int userPercent, double hostFactor, double desktopFactor) {
    if (UiScale::isOffered(userPercent)) {
        return userPercent;
    }
    for (const double factor : {hostFactor, desktopFactor}) {
        if (factor > 0.0 && factor < 100.0) {
            return UiScale::nearestOffered(factor * 100.0);
        }
    }
    return UiScale::kNormal;
}
