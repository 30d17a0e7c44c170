// The catalogue of texts and the choice of language.
#include "catalogue.h"
#include "language.h"
#include "ruler_keys.h"
#include "ruler_texts.h"
#include "units.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using qm::Language;
namespace t = qm::texts;

namespace {
// Every "%1"/"%2" in a text, in order: both languages must take the same arguments.
std::string placeholders(std::string_view s) {
    std::string out;
    // Writing the bound as i + 1 keeps s[i + 1] in range and, size() being unsigned, does not wrap
    // on an empty text. "%2 then %1" gives "%2%1", so order counts as well as number.
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == '%' && (s[i + 1] == '1' || s[i + 1] == '2')) out += s.substr(i, 2);
    return out;
}

// Puts a text into the one-line form of texts_ja.txt. The backslash is doubled so that a line
// break and a literal backslash followed by n stay different. The only caller is compiled under
// QM_SOURCE_DIR, hence maybe_unused.
[[maybe_unused]] std::string escaped(std::string_view s) {
    std::string out;
    for (char c : s)
        out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\\' ? "\\\\" : std::string(1, c);
    return out;
}

// The current language is shared by all tests in the process. The guard reads it when constructed
// and puts it back when the test's scope ends, also when an ASSERT returns early.
struct LanguageGuard {
    Language was = t::language();
    ~LanguageGuard() { t::setLanguage(was); }
};
} // namespace

TEST(Catalogue, EveryTextInBothLanguagesWithTheSameArguments) {
    std::set<std::string> names;
    for (const t::Entry& e : t::kCatalogue) {
        // insert() reports false in second when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(e.name).second) << e.name << " twice";
        EXPECT_STRNE(e.ja, "") << e.name;
        EXPECT_STRNE(e.en, "") << e.name;
        EXPECT_EQ(placeholders(e.ja), placeholders(e.en)) << e.name;
    }
    EXPECT_STREQ(t::text(t::Id::None), "");
    EXPECT_STREQ(t::text(t::Id::MenuQuit, Language::English), "Quit");
}

#ifdef QM_SOURCE_DIR
// The Japanese texts are the program's own: the file beside this test holds them as
// they have always been shown.
TEST(Catalogue, JapaneseTextsAreThoseThePogramHasAlwaysShown) {
    // Binary mode keeps the bytes as they are on every platform, so the file needs plain LF line
    // ends: a CR would stay at the end of the expected text.
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/tests/core/texts_ja.txt", std::ios::binary);
    ASSERT_TRUE(in) << "texts_ja.txt";
    std::map<std::string, std::string> expected;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Only the first tab separates name from text; later ones belong to the text.
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        expected[line.substr(0, tab)] = line.substr(tab + 1);
    }
    // The equal count catches records whose text has left the catalogue; the loop below catches
    // the opposite, a text without a record.
    EXPECT_EQ(expected.size(), std::size(t::kCatalogue));
    for (const t::Entry& e : t::kCatalogue) {
        const auto it = expected.find(e.name);
        ASSERT_NE(it, expected.end()) << e.name << " has no Japanese on record";
        EXPECT_EQ(escaped(e.ja), it->second) << e.name;
    }
}

// An identifier nothing shows is a text no user ever reads: each is used somewhere in
// the programs' sources.
TEST(Catalogue, EveryIdentifierIsUsed) {
    std::string sources;
    for (const auto& f :
         std::filesystem::recursive_directory_iterator(std::string(QM_SOURCE_DIR) + "/src")) {
        const auto ext = f.path().extension();
        // catalogue.h is left out so that a name standing there does not count as a use.
        if (f.path().filename() == "catalogue.h" || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(f.path(), std::ios::binary);
        sources += std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A use is found only where "Id::" stands directly before the name, so code that shortens it,
    // for instance through using enum, would fail here.
    for (const t::Entry& e : t::kCatalogue)
        EXPECT_NE(sources.find(std::string("Id::") + e.name), std::string::npos)
            << e.name << " is used nowhere";
}
#endif

TEST(Catalogue, TextsFollowTheCurrentLanguage) {
    LanguageGuard guard;
    t::setLanguage(Language::English);
    EXPECT_EQ(qm::measurementText(300.96f, "4.3987"), "Length 300.96 Angle 4.3987°");
    // The fourth-from-last argument style aside, the length is divided by the unit's size: 72 /
    // (96 / 72) = 54 pt.
    EXPECT_EQ(qm::measurementTextIn(qm::Unit::Pt, 96.0 / 72, 72, "0"), "Length 54.00 pt Angle 0°");
    EXPECT_EQ(qm::measurementTextIn(qm::Unit::Device, 1, 10, "0"), "Length 10.00 pixels Angle 0°");
    // A known reason is added in brackets; Unknown leaves the sentence without any.
    EXPECT_EQ(t::cannotWrite("/x/Quillmark.ini", qm::WriteFailure::DiskFull),
              "Cannot write /x/Quillmark.ini (the disk is full)");
    EXPECT_EQ(t::cannotWrite("/x/Quillmark.ini", qm::WriteFailure::Unknown),
              "Cannot write /x/Quillmark.ini");
    EXPECT_EQ(t::helpLines(t::Build::Win32)[1], "[About]");
    t::setLanguage(Language::Japanese);
    EXPECT_EQ(qm::measurementTextIn(qm::Unit::Device, 1, 10, "0", ","), "長さ 10,00 画素 角度 0°");
    EXPECT_EQ(t::cannotWrite("C:\\q.ini", qm::WriteFailure::InUse),
              "C:\\q.ini に書き込めません（ほかのプログラムが使っています）");
    // The file keeps a unit's name the same whatever the language.
    t::setLanguage(Language::English);
    // The round trip runs with English set while the stored names stay Japanese, so settings
    // written under one language can be read under the other. The displayed English name "pixels"
    // is no stored name and gives nullopt.
    for (qm::Unit u : qm::kUnits)
        EXPECT_EQ(qm::unitNamed(qm::storedUnitName(u)), u);
    EXPECT_STREQ(qm::storedUnitName(qm::Unit::Device), "画素");
    EXPECT_EQ(qm::unitNamed("pixels"), std::nullopt);
}

TEST(Catalogue, HelpHasTheBuildsLineInBothLanguages) {
    LanguageGuard guard;
    for (Language l : {Language::Japanese, Language::English}) {
        t::setLanguage(l);
        for (t::Build b : {t::Build::Qt, t::Build::Win32}) {
            const auto lines = t::helpLines(b);
            // text() without a language uses the one set above, as helpLines() does, so both sides
            // change together.
            const char* made =
                t::text(b == t::Build::Qt ? t::Id::MadeWithQt : t::Id::MadeWithWin32);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), made), 1);
            // A line that is still a bare "%1" would mean the build's line was not filled in.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "%1"), 0);
            EXPECT_EQ(lines.front(), "");
            EXPECT_EQ(lines.back(), "");
        }
    }
}

TEST(Catalogue, FormatsReplaceEachPlaceOnce) {
    EXPECT_EQ(t::format1("'%1' x", "a%1"), "'a%1' x");
    // Arguments must go in during one pass, without being scanned again. Replacing %1 first and %2
    // afterwards would turn this into "%1 and %1".
    EXPECT_EQ(t::format2("%1 and %2", "%2", "%1"), "%2 and %1");
    EXPECT_EQ(t::format2("%2 then %1", "a", "b"), "b then a");
    EXPECT_EQ(t::format2("none", "a", "b"), "none");
}

TEST(Language, LocaleNames) {
    // nullopt means the name chooses no language, which differs from English: "C" leaves the
    // choice open, while "fr" settles it as English. Case is ignored, and the whole language part
    // must match, so "jav" is not taken for "ja".
    const struct {
        const char* name;
        std::optional<Language> language;
    } cases[] = {
        {"ja_JP.UTF-8", Language::Japanese},
        {"ja", Language::Japanese},
        {"ja-JP", Language::Japanese},
        {"JA_jp", Language::Japanese},
        {"en_GB.UTF-8", Language::English},
        {"de_DE@euro", Language::English},
        {"fr", Language::English},
        {"jav", Language::English}, // Javanese
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qm::languageOfLocale(c.name), c.language) << c.name;
}

// A null pointer stands for a variable that is not set, an empty string for one set to nothing.
struct EnvironmentCase {
    const char *language, *lcAll, *lcMessages, *lang;
    Language expected;
};
// The lookup lambda captures nothing, so it can serve as a plain function pointer; the case has to
// reach it through this variable.
const EnvironmentCase* environment = nullptr; // the case the lookup below reads

TEST(Language, EnvironmentInGettextsOrder) {
    // LC_ALL goes before LC_MESSAGES, and that before LANG. LANGUAGE is consulted only if the
    // locale so found names a language: with "C:de" and LANG ja_JP, C is passed over and de gives
    // English; with LC_ALL "C" the list "en" is ignored and the default, Japanese, remains.
    const EnvironmentCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Language::Japanese}, // nothing named
        {nullptr, nullptr, nullptr, "C.UTF-8", Language::Japanese},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", Language::English},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
        {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8", Language::Japanese},
        {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
        {"", "", "", "ja_JP.UTF-8", Language::Japanese}, // empty counts as unset
        {"ja:en", nullptr, nullptr, "en_GB.UTF-8", Language::Japanese},
        {"C:de", nullptr, nullptr, "ja_JP.UTF-8", Language::English}, // first naming one
        {"en", "C", nullptr, "ja_JP.UTF-8", Language::Japanese},      // C: the list is ignored
        {"en", nullptr, nullptr, nullptr, Language::Japanese},
    };
    for (const auto& c : cases) {
        // Must be set before the call, since the lookup reads the case from here.
        environment = &c;
        const Language got = qm::languageOfEnvironment([](const char* name) -> const char* {
            const std::string_view n = name;
            return n == "LANGUAGE"      ? environment->language
                   : n == "LC_ALL"      ? environment->lcAll
                   : n == "LC_MESSAGES" ? environment->lcMessages
                   : n == "LANG"        ? environment->lang
                                        : nullptr;
        });
        // The "-" tells an unset variable from an empty one in the failure message.
        EXPECT_EQ(got, c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(Language, CommandLineOption) {
    // bad holds the value that was refused, and is an empty string where the value is missing. The
    // last option wins: "fr" followed by "en" gives English and no bad value. The first argument
    // is skipped as the program's name, and "--languages" does not match by its beginning.
    const struct {
        std::vector<std::string> args;
        std::optional<Language> language;
        std::optional<std::string> bad;
    } cases[] = {
        {{"quillmark"}, std::nullopt, std::nullopt},
        {{"quillmark", "--language", "en"}, Language::English, std::nullopt},
        {{"quillmark", "--language=ja"}, Language::Japanese, std::nullopt},
        {{"quillmark", "--language", "EN"}, Language::English, std::nullopt},
        {{"quillmark", "--language", "fr"}, std::nullopt, "fr"},
        {{"quillmark", "--language"}, std::nullopt, ""},
        {{"quillmark", "--language="}, std::nullopt, ""},
        {{"quillmark", "--language", "fr", "--language", "en"}, Language::English, std::nullopt},
        {{"quillmark", "--languages", "en"}, std::nullopt, std::nullopt},
        {{"--language"}, std::nullopt, std::nullopt}, // the program's own name
    };
    for (const auto& c : cases) {
        const auto got = qm::languageOption(c.args);
        std::string all;
        // Joins the arguments only to identify the case in a failure message.
        for (const auto& a : c.args)
            all += a + " ";
        EXPECT_EQ(got.language, c.language) << all;
        EXPECT_EQ(got.bad, c.bad) << all;
    }
}
