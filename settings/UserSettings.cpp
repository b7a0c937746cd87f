#include "settings/UserSettings.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "oversampling/OversamplingFactors.h"
#include "settings/SystemEnvironment.h"
#include "programs/AtomicFileWriter.h"
#include "programs/Utf8Path.h"

namespace Graumholt {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool isKey(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '.' && c != '-' && c != '_') return false;
    }
    return true;
}

bool isValue(const std::string& value) {
    return value.find_first_of("\r\n") == std::string::npos && trimmed(value) == value;
}

std::filesystem::path pathOf(const std::string& utf8Path) {
    return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

}  // namespace

UserSettings UserSettings::load(const std::string& utf8Path) {
    UserSettings settings;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openForReading(utf8Path.c_str()), &std::fclose);
    if (!file) return settings;
    std::string line;
    for (int c = std::fgetc(file.get());; c = std::fgetc(file.get())) {
        if (c != EOF && c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        const std::string content = trimmed(line);
        const auto equals = content.find('=');
        if (!content.empty() && content[0] != '#' && equals != std::string::npos) {
            settings.set(trimmed(content.substr(0, equals)), trimmed(content.substr(equals + 1)));
        }
        line.clear();
        if (c == EOF) break;
    }
    return settings;
}

bool UserSettings::save(const std::string& utf8Path) const {
    try {
        std::error_code error;
        std::filesystem::create_directories(pathOf(utf8Path).parent_path(), error);
        if (error) return false;
        const std::string contents = text();
        return replaceFileAtomically(utf8Path.c_str(), contents.data(), contents.size());
    } catch (...) {
        return false;
    }
}

bool UserSettings::store(const std::string& utf8Path, const std::string& key, const std::string& value) {
    UserSettings settings = load(utf8Path);
    return settings.set(key, value) && settings.save(utf8Path);
}

std::optional<std::string> UserSettings::value(const std::string& key) const {
    for (const auto& [k, v] : entries) {
        if (k == key) return v;
    }
    return std::nullopt;
}

bool UserSettings::set(const std::string& key, const std::string& value) {
    if (!isKey(key) || !isValue(value)) return false;
    for (auto& entry : entries) {
        if (entry.first == key) {
            entry.second = value;
            return true;
        }
    }
    entries.emplace_back(key, value);
    return true;
}

int UserSettings::oversampling() const { return factorFrom(value(kOversamplingKey).value_or("")); }

int UserSettings::factorFrom(const std::string& text) {
    return oversampling::factorOfText(text).value_or(1);
}

std::string UserSettings::text() const {
    std::string result;
    for (const auto& [key, value] : entries) result += key + "=" + value + "\n";
    return result;
}

std::string userSettingsPath() {
#ifdef _WIN32
    const std::optional<std::string> appData = SystemEnvironment::variable("APPDATA");
    if (!appData || appData->empty()) return {};
    return *appData + "\\Skarnel\\settings.txt";
#else
    const std::optional<std::string> configHome = SystemEnvironment::variable("XDG_CONFIG_HOME");
    if (configHome && !configHome->empty() && configHome->front() == '/') return *configHome + "/skarnel/settings.txt";
    const std::optional<std::string> home = SystemEnvironment::variable("HOME");
    if (!home || home->empty()) return {};
    return *home + "/.config/skarnel/settings.txt";
#endif
}

int startingOversampling() {
    const std::optional<std::string> forced = SystemEnvironment::variable(UserSettings::kOversamplingVariable);
    return forced ? UserSettings::factorFrom(*forced) : UserSettings::load(userSettingsPath()).oversampling();
}

}  // namespace Graumholt
