// The editor size kept in the per-user settings file: a choice outlives the
// object that made it, the file's other keys outlive a choice, and what is
// not an offered size reads as "never chose".
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "editor/SettingsFileScalePreference.h"
#include "filters/ScopedVariable.h"
#include "filters/TempFolder.h"
#include "settings/UserSettings.h"

namespace {

using Graumholt::UserSettings;

// A fresh folder standing for the user's configuration folder for one test.
struct TemporaryConfigHome {
    TempFolder folder;
    ScopedVariable variable{"XDG_CONFIG_HOME", folder.path().string()};
};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SettingsFileScalePreference, AChoiceReachesAFreshPreferenceAndKeepsTheOtherKeys) {
    TemporaryConfigHome home;
    const std::string path = Graumholt::userSettingsPath();
    UserSettings stored;
    ASSERT_TRUE(stored.set(UserSettings::kOversamplingKey, "8"));
    ASSERT_TRUE(stored.save(path));

    SettingsFileScalePreference first(path);
    EXPECT_EQ(first.chosenPercent(), 0);  // the file holds no size yet
    first.choose(175);
    first.choose(130);  // not offered: ignored, the file keeps 175
    EXPECT_EQ(first.chosenPercent(), 175);
    EXPECT_EQ(fileText(path), "oversampling=8\neditor-size=175\n");

    SettingsFileScalePreference fresh(Graumholt::userSettingsPath());
    EXPECT_EQ(fresh.chosenPercent(), 175);
    EXPECT_EQ(UserSettings::load(path).oversampling(), 8);
}

// A save that cannot happen (where the settings folder belongs there is a
// file) leaves that file alone, and the choice still holds for the process.
TEST(SettingsFileScalePreference, AFailedSaveKeepsTheChoiceForTheProcess) {
    TemporaryConfigHome home;
    const std::string path = Graumholt::userSettingsPath();
    const std::string blocker = path.substr(0, path.rfind('/'));
    std::ofstream(blocker) << "not a folder";
    SettingsFileScalePreference preference(path);
    preference.choose(150);
    EXPECT_EQ(preference.chosenPercent(), 150);
    EXPECT_EQ(fileText(blocker), "not a folder");
}

TEST(SettingsFileScalePreference, WhatIsNoOfferedSizeReadsAsNeverChosen) {
    const std::pair<const char*, int> cases[] = {
        {"100", 100}, {"125", 125}, {"200", 200}, {"", 0},     {"1.5", 0}, {"150%", 0},
        {"0150", 0},  {"120", 0},   {"250", 0},   {"-100", 0}, {"big", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SettingsFileScalePreference::percentFrom(text), expected) << text;
    }
    TemporaryConfigHome home;
    const std::string path = Graumholt::userSettingsPath();
    UserSettings garbled;
    ASSERT_TRUE(garbled.set(UserSettings::kEditorSizeKey, "huge"));
    ASSERT_TRUE(garbled.save(path));
    EXPECT_EQ(SettingsFileScalePreference(path).chosenPercent(), 0);
}

}  // namespace
