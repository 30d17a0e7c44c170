/*
 * Works out a Language from the environment, the program's arguments and the settings file, and
 * turns one back into its code for saving. Arguments and file values must be one of the two codes
 * languageCoded knows, while locale names go through languageOfLocale, which maps any other
 * language to English. The parsed option sits in one static object, so a read before
 * setLanguageOption finds it empty.
 */
#include "language.h"

#include "ascii_names.h"

namespace qm {

const char* languageCode(Language l) {
    return l == Language::English ? "en" : "ja";
}

std::optional<Language> languageCoded(std::string_view code) {
    if (sameAsciiName(code, "ja")) return Language::Japanese;
    if (sameAsciiName(code, "en")) return Language::English;
    return std::nullopt;
}

std::optional<Language> languageOfLocale(std::string_view name) {
    // The language is what comes before the territory, the code set and the modifier.
    const std::string_view lang = name.substr(0, name.find_first_of("_-.@"));
    if (lang.empty() || lang == "C" || lang == "POSIX") return std::nullopt;
    return sameAsciiName(lang, "ja") ? Language::Japanese : Language::English;
}

Language languageOfEnvironment(EnvironmentLookup getenv) {
    auto set = [getenv](const char* name) -> std::string_view {
        const char* v = getenv(name);
        return v ? std::string_view(v) : std::string_view();
    };
    std::string_view locale = set("LC_ALL");
    // An empty variable counts as unset, but "C" does not: LC_ALL=C with LANG=ja_JP stops at "C",
    // which names no language, and the default below applies.
    if (locale.empty()) locale = set("LC_MESSAGES");
    if (locale.empty()) locale = set("LANG");
    const std::optional<Language> ofLocale = languageOfLocale(locale);
    // As gettext: a list of languages counts only where the locale names a language.
    if (ofLocale) {
        std::string_view list = set("LANGUAGE");
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            // Entries that name no language are passed over: "C:de:ja" skips "C" and gives English
            // for "de".
            if (auto l = languageOfLocale(list.substr(0, colon))) return *l;
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
        return *ofLocale;
    }
    return Language::Japanese;
}

LanguageOption languageOption(const std::vector<std::string>& args) {
    LanguageOption out;
    constexpr std::string_view kName = "--language";
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        std::optional<std::string_view> value;
        if (a == kName) {
            // The next argument is consumed whatever it looks like; with none left the value is
            // empty, not a read past the end.
            value = i + 1 < args.size() ? std::string_view(args[++i]) : std::string_view();
        } else if (a.size() > kName.size() && a.substr(0, kName.size()) == kName &&
                   a[kName.size()] == '=') {
            value = a.substr(kName.size() + 1);
        }
        if (!value) continue;
        if (auto l = languageCoded(*value)) {
            out.language = l;
            // The last value decides whether one is reported, yet a bad one leaves an earlier good
            // language standing: "en" then "xx" keeps both.
            out.bad.reset();
        } else {
            out.bad = std::string(*value);
        }
    }
    return out;
}

namespace {
LanguageOption& runOption() {
    static LanguageOption o;
    return o;
}
} // namespace

void setLanguageOption(const LanguageOption& option) {
    runOption() = option;
}

const LanguageOption& languageOption() {
    return runOption();
}

void LanguageSettings::read(const IniFile& ini) {
    std::string name = ini.ReadString(kLanguageSection, "name", "");
    // A value cut at a NUL can end in a blank the reader would trim from a whole line.
    const auto last = name.find_last_not_of(" \t\v\f\x1a");
    // With nothing but blanks, npos erases the whole name.
    name.erase(last == std::string::npos ? 0 : last + 1);
    chosen = languageCoded(name);
    unread = chosen ? "" : name;
}

std::vector<IniFile::Entry> LanguageSettings::entries() const {
    if (chosen) return {{kLanguageSection, "name", languageCode(*chosen)}};
    if (!unread.empty()) return {{kLanguageSection, "name", unread}};
    return {};
}

} // namespace qm
