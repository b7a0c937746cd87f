#pragma once

// Where the user's choice of editor size is kept between windows and
// sessions. The editor asks it once per instance and tells it every new
// choice; the process-wide one (processScalePreference()) keeps it in the
// per-user settings file.
class EditorScalePreference {
public:
    virtual ~EditorScalePreference() = default;
    // UI thread: the size chosen, in percent, or 0 when the user never chose.
    virtual int chosenPercent() const = 0;
    // UI thread: remembers a choice (one of UiScale::kOffered).
    virtual void choose(int percent) = 0;
};

// UI thread: the process-wide preference every editor uses unless given
// another, backed by the per-user settings file (userSettingsPath()).
EditorScalePreference& processScalePreference();

// The size an editor opens at: the user's choice when there is one, else
// the host's factor, else the desktop's, each rounded to the nearest offered
// size; 100 % when nobody says anything (factors of 0 say nothing).
int chooseEditorScale(int userPercent, double hostFactor, double desktopFactor);
