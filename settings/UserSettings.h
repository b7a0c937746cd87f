#pragma once
// Choices a user makes once for every instance on the machine (the
// oversampling factor, the editor's size), kept outside any host
// session in a small text file of "key=value" lines. Every new instance
// reads it; a change is written with an atomic replace, so a crash or a full
// disk leaves the old file. Lines this version does not know are kept as they
// are, so an older version never drops what a newer one stored.
//
// Threads: none of this runs on the audio thread (it reads and writes files).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Graumholt {

class UserSettings {
public:
    static constexpr const char* kOversamplingKey = "oversampling";
    // The editor's size in percent (the editor reads and checks it).
    static constexpr const char* kEditorSizeKey = "editor-size";
    // An environment variable that, when set, overrides the file's factor for
    // every instance of the process (the offline renderer and tests set it).
    static constexpr const char* kOversamplingVariable = "SKARNEL_OVERSAMPLING";

    // Any non-audio thread. The settings in the file at `utf8Path`; none when
    // it is missing or unreadable. Blank lines, '#' comments and lines
    // without '=' are skipped; spaces around keys and values are ignored;
    // the last of a repeated key counts.
    static UserSettings load(const std::string& utf8Path);
    // Any non-audio thread. Writes every entry to `utf8Path`, making its
    // folder first; false (the old file untouched) on any failure.
    bool save(const std::string& utf8Path) const;
    // Any non-audio thread. Sets one key in the file at `utf8Path`, read
    // again first so that keys another instance wrote since are kept; false
    // (the old file untouched) for a key or value the file cannot hold or a
    // failed write.
    static bool store(const std::string& utf8Path, const std::string& key, const std::string& value);

    std::optional<std::string> value(const std::string& key) const;
    // Sets a key (letters, digits, '.', '-', '_') to a one-line value; false
    // (nothing changed) for a key or value the file cannot hold.
    bool set(const std::string& key, const std::string& value);

    // The oversampling factor stored: 1, 2, 4, 8 or 16; 1 for anything else.
    int oversampling() const;
    // The factor a text names: "1", "2", "4", "8" or "16"; 1 for any other text.
    static int factorFrom(const std::string& text);

    // The file's text, one "key=value" line per entry in the order first set.
    std::string text() const;

private:
    std::vector<std::pair<std::string, std::string>> entries;
};

// Any non-audio thread. Where the settings file lives: on Windows
// %APPDATA%\Skarnel\settings.txt, elsewhere $XDG_CONFIG_HOME/skarnel/settings.txt
// (an absolute XDG_CONFIG_HOME only, else $HOME/.config). Empty when the
// environment names no such folder.
std::string userSettingsPath();

// Any non-audio thread. The factor a new instance starts with: the
// environment's override when set, else the settings file's, else 1.
int startingOversampling();

}  // namespace Graumholt
