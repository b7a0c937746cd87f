// The per-user settings file: what it reads, what it keeps, where it lives,
// and that a failed write leaves the old file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "settings/UserSettings.h"
#include "filters/ScopedVariable.h"
#include "filters/TempFolder.h"
#include "programs/AtomicFileWriter.h"

namespace {

using Graumholt::UserSettings;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UserSettings, SavedSettingsLoadBackInTheirOrder) {
    TempFolder folder;
    const std::string path = (folder.path() / "not" / "yet" / "settings.txt").string();
    UserSettings settings;
    ASSERT_TRUE(settings.set(UserSettings::kOversamplingKey, "8"));
    ASSERT_TRUE(settings.set("editor.scale", "1.5"));
    ASSERT_TRUE(settings.set(UserSettings::kOversamplingKey, "4"));
    ASSERT_TRUE(settings.save(path));  // makes the missing folders
    EXPECT_EQ(fileText(path), "oversampling=4\neditor.scale=1.5\n");
    const UserSettings loaded = UserSettings::load(path);
    EXPECT_EQ(loaded.oversampling(), 4);
    EXPECT_EQ(loaded.value("editor.scale"), "1.5");
}

// A hand-edited file: comments, spaces, Windows line ends, a line without
// '=', a repeated key, and a key this version does not know, which a save
// keeps.
TEST(UserSettings, ReadsAHandEditedFileAndKeepsUnknownKeys) {
    TempFolder folder;
    const std::string path = (folder.path() / "settings.txt").string();
    std::ofstream(path, std::ios::binary) << "# mine\r\n\r\n  oversampling = 2 \r\nnonsense line\r\n"
                                             "future.key=some value\r\noversampling=16";
    UserSettings settings = UserSettings::load(path);
    EXPECT_EQ(settings.oversampling(), 16);
    EXPECT_EQ(settings.value("future.key"), "some value");
    EXPECT_EQ(settings.value("nonsense line"), std::nullopt);
    ASSERT_TRUE(settings.save(path));
    EXPECT_EQ(fileText(path), "oversampling=16\nfuture.key=some value\n");
    EXPECT_EQ(UserSettings::load((folder.path() / "missing.txt").string()).text(), "");
}

TEST(UserSettings, OnlyTheOfferedFactorsAreTaken) {
    const std::pair<std::optional<std::string>, int> cases[] = {
        {std::nullopt, 1}, {"1", 1}, {"2", 2}, {"4", 4}, {"8", 8}, {"16", 16},
        {"3", 1},          {"32", 1}, {"8x", 1}, {"08", 1}, {"-2", 1}, {"", 1},
    };
    for (const auto& [stored, factor] : cases) {
        UserSettings settings;
        if (stored) {
            ASSERT_TRUE(settings.set(UserSettings::kOversamplingKey, *stored));
        }
        EXPECT_EQ(settings.oversampling(), factor) << stored.value_or("(none)");
    }
}

TEST(UserSettings, RefusesWhatTheFileCannotHold) {
    UserSettings settings;
    for (const char* key : {"", "two words", "a=b", "line\nbreak", "#comment"}) EXPECT_FALSE(settings.set(key, "1")) << key;
    for (const char* value : {"a\nb", "a\rb", " padded"}) EXPECT_FALSE(settings.set("key", value)) << value;
    EXPECT_EQ(settings.text(), "");
}

TEST(UserSettings, AFailedSaveKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = (folder.path() / "settings.txt").string();
    UserSettings settings;
    settings.set(UserSettings::kOversamplingKey, "2");
    ASSERT_TRUE(settings.save(path));
    settings.set(UserSettings::kOversamplingKey, "8");
    for (auto step : {Graumholt::FileReplaceStep::kCreateTemporary, Graumholt::FileReplaceStep::kWrite,
                      Graumholt::FileReplaceStep::kReplace}) {
        Graumholt::injectFileReplaceFailure(step);
        EXPECT_FALSE(settings.save(path));
        EXPECT_EQ(fileText(path), "oversampling=2\n");
    }
    Graumholt::injectFileReplaceFailure(Graumholt::FileReplaceStep::kNone);
}

#ifndef _WIN32
// The folder follows the XDG rules: an absolute XDG_CONFIG_HOME, else ~/.config.
TEST(UserSettings, PathFollowsTheEnvironment) {
    struct Saved {
        explicit Saved(const char* name) : name(name) {
            if (const char* v = std::getenv(name)) value = v;
        }
        ~Saved() { value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name); }
        const char* name;
        std::optional<std::string> value;
    } xdg("XDG_CONFIG_HOME"), home("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char* path;
    };
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/skarnel/settings.txt"},
        {"relative", "/home/u", "/home/u/.config/skarnel/settings.txt"},
        {nullptr, "/home/u", "/home/u/.config/skarnel/settings.txt"},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        c.xdg ? ::setenv("XDG_CONFIG_HOME", c.xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(Graumholt::userSettingsPath(), c.path) << (c.xdg ? c.xdg : "(unset)");
    }
}

// A new instance's factor: the environment's override, else the file's, else 1.
TEST(UserSettings, StartingFactorPrefersTheEnvironmentThenTheFile) {
    TempFolder folder;
    const ScopedVariable xdg("XDG_CONFIG_HOME", folder.path().string());
    const ScopedVariable forced(UserSettings::kOversamplingVariable, "");
    ::unsetenv(UserSettings::kOversamplingVariable);
    EXPECT_EQ(Graumholt::startingOversampling(), 1) << "no file";
    UserSettings settings;
    ASSERT_TRUE(settings.set(UserSettings::kOversamplingKey, "4"));
    ASSERT_TRUE(settings.save(Graumholt::userSettingsPath()));
    EXPECT_EQ(Graumholt::startingOversampling(), 4);
    ::setenv(UserSettings::kOversamplingVariable, "16", 1);
    EXPECT_EQ(Graumholt::startingOversampling(), 16);
}
#endif

}  // namespace
