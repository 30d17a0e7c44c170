// Which language the texts are in: the system's language by default, a choice kept in
// the settings file, and a command-line option for one run.
#pragma once

#include "catalogue.h"
#include "ini_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// "ja" or "en": how the settings file and the command line name a language.
const char* languageCode(Language l);
std::optional<Language> languageCoded(std::string_view code);

// The language a locale or UI-language name stands for ("ja_JP.UTF-8", "ja-JP",
// "en_GB", "de"): Japanese for Japanese, English for every other language, nothing for
// a name that names no language ("", "C", "POSIX", "C.UTF-8").
std::optional<Language> languageOfLocale(std::string_view name);

// The system's language on Linux, from the environment as gettext reads it: LANGUAGE
// (its first entry naming a language) unless the locale is C or POSIX, then LC_ALL,
// LC_MESSAGES, LANG, the first that is set. Japanese when none names a language.
using EnvironmentLookup = const char* (*)(const char* name);
Language languageOfEnvironment(EnvironmentLookup getenv);

// "--language ja|en" (or "--language=…") among the program's arguments, the program's
// name first. `bad` holds a value that is neither, reported and then ignored.
struct LanguageOption {
    std::optional<Language> language;
    std::optional<std::string> bad;
};
LanguageOption languageOption(const std::vector<std::string>& args);

// The option this run was started with, kept for the settings' read at start.
void setLanguageOption(const LanguageOption& option);
const LanguageOption& languageOption();

// The choice as the settings file keeps it, in a section of its own written only once a
// language was chosen. A value the program does not know is written back as it is
// until the user chooses.
struct LanguageSettings {
    std::optional<Language> chosen;
    std::string unread;

    void read(const IniFile& ini);
    std::vector<IniFile::Entry> entries() const;
    void choose(Language l) {
        chosen = l;
        unread.clear();
    }
};

inline constexpr const char* kLanguageSection = "language";

// The sections written after the rest of the settings: the unit's entries, then the
// language's.
inline std::vector<IniFile::Entry> withLanguage(std::vector<IniFile::Entry> unitEntries,
                                                const LanguageSettings& language) {
    for (auto& e : language.entries())
        unitEntries.push_back(std::move(e));
    return unitEntries;
}

// The language of this run: the option, else the choice in the file, else the system's.
inline Language languageOfRun(const LanguageOption& option, const LanguageSettings& settings,
                              Language system) {
    if (option.language) return *option.language;
    if (settings.chosen) return *settings.chosen;
    return system;
}

} // namespace qm
