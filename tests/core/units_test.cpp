// Units, calibration, the marks of each unit's scale and the settings section.
#include "language.h"
#include "units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

using qm::Unit;

TEST(Units, ConvertAtEveryScale) {
    const double dflt = 96 / 25.4; // logical units a mm before any calibration
    const struct {
        Unit unit;
        double scale, devicePerMm, logicalPerUnit;
    } cases[] = {
        {Unit::Logical, 1.5, 6, 1},
        {Unit::Device, 1, dflt, 1},
        {Unit::Device, 1.25, dflt * 1.25, 0.8},
        {Unit::Device, 1.5, dflt * 1.5, 1 / 1.5},
        {Unit::Device, 2, dflt * 2, 0.5},
        // Not calibrated: 96 logical units an inch at every scale.
        {Unit::Mm, 1, dflt, dflt},
        {Unit::Mm, 1.5, dflt * 1.5, dflt},
        {Unit::Inch, 2, dflt * 2, 96},
        {Unit::Pt, 1.25, dflt * 1.25, 96.0 / 72},
        {Unit::Cm, 1, dflt, dflt * 10},
        // Calibrated to 6 device pixels a mm.
        {Unit::Mm, 1, 6, 6},
        {Unit::Mm, 1.5, 6, 4},
        {Unit::Cm, 2, 6, 30},
        {Unit::Inch, 1.25, 6, 6 / 1.25 * 25.4},
        {Unit::Pt, 1, 6, 6 * 25.4 / 72},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(qm::logicalPerUnit(c.unit, c.scale, c.devicePerMm), c.logicalPerUnit, 1e-9)
            << qm::unitName(c.unit) << " at " << c.scale;
    for (Unit u : qm::kUnits)
        EXPECT_EQ(qm::unitNamed(qm::unitName(u)), u);
    EXPECT_FALSE(qm::unitNamed("furlong"));
}

TEST(Units, ACalibrationMakesTheRulersLengthTheKnownOne) {
    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        const auto perMm = qm::calibrate(300.96, scale, 100);
        ASSERT_TRUE(perMm) << scale;
        const double mm = qm::logicalPerUnit(Unit::Mm, scale, *perMm);
        EXPECT_NEAR(mm, 3.0096, 1e-12);
        EXPECT_EQ(qm::measurementTextIn(Unit::Mm, mm, 310.96f, "0"), "長さ 103.32 mm 角度 0°");
        EXPECT_EQ(qm::measurementTextIn(Unit::Cm, mm * 10, 310.96f, "0", ","),
                  "長さ 10,33 cm 角度 0°");
    }
    // Logical units keep the line as it always was.
    EXPECT_EQ(qm::measurementTextIn(Unit::Logical, 1, 300.960113525391f, "4.3987"),
              "長さ 300.96 角度 4.3987°");
    EXPECT_EQ(qm::measurementTextIn(Unit::Device, 0.5, 300, "0"), "長さ 600.00 画素 角度 0°");
    // Nothing to calibrate with, or a length no monitor has.
    for (double known : {0.0, -5.0, double(NAN), double(INFINITY), 1e-6, 1e9})
        EXPECT_FALSE(qm::calibrate(300.96, 1, known)) << known;
    EXPECT_FALSE(qm::calibrate(0, 1, 100));
}

TEST(Units, BeforeCalibrationAPlausiblePhysicalSizeOr96AnInch) {
    const qm::MonitorInfo reported{"DP-1", "", 2560, 1440, 1, 597}; // 109 dpi
    const qm::MonitorInfo absurd{"VGA", "", 1024, 768, 1, 1600};    // 16 dpi
    const qm::MonitorInfo none{"HDMI", "", 3840, 2160, 2, 0};
    EXPECT_NEAR(qm::devicePerMm(reported, std::nullopt), 2560 / 597.0, 1e-12);
    EXPECT_NEAR(qm::devicePerMm(absurd, std::nullopt), 96 / 25.4, 1e-12);
    EXPECT_NEAR(qm::devicePerMm(none, std::nullopt), 2 * 96 / 25.4, 1e-12);
    EXPECT_EQ(qm::devicePerMm(none, 7.5), 7.5); // a calibration comes first
    EXPECT_EQ(qm::calibrationKey({"a=b[c]", "", 1920, 1080, 1, 0}), "a_b_c_ 1920x1080");
    EXPECT_EQ(qm::calibrationKey({"DP-1", "ACME [x]=1", 1920, 1080, 1, 0}), "ACME _x__1 1920x1080");
}

// The face of a bar `width` long in `unit`: ticks (first, fifth, tenth), the last one,
// and the numbers.
TEST(Units, EachUnitsMarksAndNumbers) {
    const struct {
        Unit unit;
        double logicalPerUnit, pixelScale;
        float width;
        int ticks;
        double x5, len5; // the fifth tick
        int texts;
        const char* firstNumber; // after "0"
        double firstNumberTick;  // the tick it stands on
        const char* lastNumber;
    } cases[] = {
        // As the scale always was: a tick every 10, long ones and numbers every 50.
        {Unit::Logical, 1, 1, 300, 32, 50, 10, 8, "50", 50, "350"},
        {Unit::Logical, 1, 1, 50, 7, 50, 10, 3, "50", 50, "100"},
        // A millimetre of 3.0096 units: ticks on whole pixels, numbered every 10 mm.
        {Unit::Mm, 3.0096, 1, 300, 101, 15, 7.5, 11, "10", 30, "100"},
        {Unit::Cm, 30.096, 1, 2000, 666, 15, 7.5, 68, "1", 30, "67"},
        // Sixteenths of an inch of 96 units: quarter, half and whole inches longer.
        {Unit::Inch, 96, 1, 300, 52, 30, 5, 5, "1", 96, "4"},
        // Points at 96 units an inch: a tick every 10 pt, numbers every 50.
        {Unit::Pt, 96.0 / 72, 1, 2000, 152, 66.5, 10, 32, "50", 66.5, "1550"},
        // Device pixels at scale 2: half a unit each, marks on whole device pixels.
        {Unit::Device, 0.5, 2, 50, 12, 25, 10, 4, "50", 25, "150"},
    };
    for (const auto& c : cases) {
        std::int32_t haba = 0;
        const qm::ScaleFace face =
            qm::layoutScale(c.width, 50, qm::kGreenYellow, qm::kBlack, {20, 12}, haba,
                            qm::unitMarks(c.unit, c.logicalPerUnit, c.pixelScale));
        const std::string at = std::string(qm::unitName(c.unit)) + " " + std::to_string(c.width);
        ASSERT_EQ(int(face.lines.size()), c.ticks + 1) << at; // the baseline first
        EXPECT_EQ(face.lines[1].x1, 0) << at;
        EXPECT_EQ(face.lines[1].y2, qm::kTickLong) << at; // the zero is a long mark
        EXPECT_NEAR(face.lines[6].x1, c.x5, 0.51) << at;
        if (c.pixelScale > 0) {
            EXPECT_EQ(face.lines[6].x1 * c.pixelScale, std::round(face.lines[6].x1 * c.pixelScale))
                << at;
        }
        EXPECT_EQ(face.lines[6].y2, c.len5) << at;
        EXPECT_GT(face.lines.back().x1, haba) << at; // the first tick beyond the bar
        EXPECT_LE(face.lines[face.lines.size() - 2].x1, haba) << at;
        ASSERT_EQ(int(face.texts.size()), c.texts) << at;
        EXPECT_EQ(face.texts[0].text, "0");
        EXPECT_EQ(face.texts[1].text, c.firstNumber) << at;
        EXPECT_NEAR(face.texts[1].left + qm::kNumberLeft, c.firstNumberTick, 0.51) << at;
        EXPECT_EQ(face.texts.back().text, c.lastNumber) << at;
        // Every number stands on a long mark.
        for (std::size_t t = 1; t + 1 < face.texts.size(); ++t) {
            const double x = face.texts[t].left + qm::kNumberLeft;
            bool onLong = false;
            for (const auto& l : face.lines)
                onLong = onLong || (l.x1 == x && l.y2 == qm::kTickLong);
            EXPECT_TRUE(onLong) << at << " number " << face.texts[t].text;
        }
    }
    // The default marks are those of logical units, exactly.
    std::int32_t h1 = 0, h2 = 0;
    const auto a = qm::layoutScale(2000, 50, 1, 2, {20, 12}, h1);
    const auto b =
        qm::layoutScale(2000, 50, 1, 2, {20, 12}, h2, qm::unitMarks(Unit::Logical, 1, 1.5));
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (std::size_t i = 0; i < a.lines.size(); ++i)
        EXPECT_EQ(a.lines[i].x1, b.lines[i].x1);
    // Marks closer than a unit apart make no scale rather than a flood of lines.
    std::int32_t h3 = 0;
    EXPECT_EQ(qm::layoutScale(2000, 50, 1, 2, {20, 12}, h3, qm::unitMarks(Unit::Mm, 0.01, 1))
                  .lines.size(),
              1u);
}

struct MemoryStore : qm::FileStore {
    std::map<std::string, std::string> files;
    qm::FileRead read(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end()) return {qm::FileRead::Missing, {}};
        return {qm::FileRead::Ok, it->second};
    }
    void replace(const std::string& path, const std::string& bytes) override {
        files[path] = bytes;
    }
};

// Monitors are known by what they are where the system tells: another monitor on the
// same port does not inherit a calibration, the same monitor on another port keeps it,
// and a calibration saved under the connector's key is still used.
TEST(Units, AMonitorIsKnownByWhatItIs) {
    qm::MonitorInfo dell{"DP-1", "DEL DELL U2720Q 1ABC23", 3840, 2160, 1.5, 0};
    qm::MonitorInfo other = dell;
    other.identity = "GSM LG HDR 4K 9XYZ";
    qm::MonitorInfo moved = dell;
    moved.name = "HDMI-2";
    qm::MonitorInfo unnamed = dell;
    unnamed.identity.clear();
    EXPECT_EQ(qm::calibrationKey(dell), "DEL DELL U2720Q 1ABC23 3840x2160");
    EXPECT_EQ(qm::calibrationKey(unnamed), "DP-1 3840x2160");
    EXPECT_EQ(qm::connectorKey(dell), "DP-1 3840x2160");

    qm::UnitChoice u;
    u.setMonitor(dell);
    ASSERT_TRUE(u.calibrateWith(300, "85.60", "."));
    EXPECT_EQ(u.settings.calibrations.count("DEL DELL U2720Q 1ABC23 3840x2160"), 1u);
    u.setMonitor(moved);
    EXPECT_TRUE(u.calibrated());
    u.setMonitor(other);
    EXPECT_FALSE(u.calibrated());

    // Saved under today's connector key before monitors were known by what they are.
    qm::UnitChoice old;
    old.settings.calibrations["DP-1 3840x2160"] = 5.5;
    old.setMonitor(dell);
    EXPECT_TRUE(old.calibrated());
    EXPECT_EQ(old.settings.calibrationOf(dell), 5.5);
    // Calibrated again, the monitor's own key holds it and wins.
    ASSERT_TRUE(old.calibrateWith(300, "100", "."));
    EXPECT_NE(old.settings.calibrationOf(dell), 5.5);
}

TEST(Units, TheSettingsSectionReadsSanelyAndIsWrittenOnlyOnceChosen) {
    const qm::MonitorInfo main{"DUMMY0", "", 1920, 1080, 1, 0},
        other{"HDMI-1", "", 3840, 2160, 2, 0};
    MemoryStore store;
    const auto readFrom = [&](const std::string& text) {
        store.files["q.ini"] = text;
        qm::IniFile ini("q.ini", store);
        qm::UnitSettings u;
        u.read(ini);
        return u;
    };
    const qm::UnitSettings good =
        readFrom("[unit]\r\nname=mm\r\nDUMMY0 1920x1080=3.0096\r\nHDMI-1 3840x2160=7.25\r\n");
    EXPECT_EQ(good.unit, Unit::Mm);
    EXPECT_EQ(good.calibrationOf(main), 3.0096);
    EXPECT_EQ(good.calibrationOf(other), 7.25);
    // A monitor that was not connected when the file was read (plugged in later, or back
    // at the resolution it was calibrated at) finds its calibration; a key written in
    // another case is the same key.
    const qm::MonitorInfo later{"DP-2", "", 2560, 1440, 1, 0};
    const qm::UnitSettings withLater = readFrom("[unit]\r\nname=mm\r\nDP-2 2560x1440=4.25\r\n");
    EXPECT_EQ(withLater.calibrationOf(later), 4.25);
    EXPECT_FALSE(withLater.calibrationOf(main));
    // Kept through a close while it is away.
    EXPECT_EQ(withLater.entries().size(), 2u);
    // Damaged: an unknown unit, numbers that are none or no monitor has.
    for (const char* value : {"abc", "-1", "0", "1e9", "nan", "3,5", "3.0096x", ""}) {
        const qm::UnitSettings bad =
            readFrom(std::string("[unit]\r\nname=furlong\r\nDUMMY0 1920x1080=") + value + "\r\n");
        EXPECT_EQ(bad.unit, Unit::Logical) << value;
        EXPECT_FALSE(bad.calibrationOf(main)) << value;
    }
    // A unit name the program does not know is kept as the file has it until a unit is
    // chosen; a calibration alone does not overwrite it.
    for (const char* name : {"MM", "INCH", "\xEF\xBD\x8D\xEF\xBD\x8D", "furlong"}) {
        qm::UnitChoice choice;
        choice.settings = readFrom(std::string("[unit]\r\nname=") + name + "\r\n");
        EXPECT_EQ(choice.unit(), Unit::Logical) << name;
        EXPECT_EQ(choice.settings.entries().front().value, name);
        choice.setMonitor(main);
        ASSERT_TRUE(choice.calibrateWith(300.96f, "100", "."));
        EXPECT_EQ(choice.settings.entries().front().value, name);
        choice.choose(Unit::Cm);
        EXPECT_EQ(choice.settings.entries().front().value, "cm");
    }
    // A value cut at a NUL reads without the blank before it, as a whole line would.
    const qm::UnitSettings cut = readFrom(std::string("[unit]\r\nname=cm\v\0une\r\n", 21));
    EXPECT_EQ(cut.unit, Unit::Cm);
    EXPECT_EQ(cut.entries().front().value, "cm");
    // Nothing chosen: nothing written.
    EXPECT_TRUE(qm::UnitSettings{}.entries().empty());
    qm::UnitSettings chosen;
    chosen.unit = Unit::Inch;
    chosen.chosen = true;
    chosen.calibrations[qm::calibrationKey(main)] = 3.0096;
    store.files.clear();
    {
        qm::IniFile ini("q.ini", store);
        ini.WriteAll(chosen.entries());
    }
    EXPECT_EQ(store.files["q.ini"], "[unit]\r\nname=inch\r\nDUMMY0 1920x1080=3.0096\r\n");
    EXPECT_EQ(readFrom(store.files["q.ini"]).calibrationOf(main), 3.0096);
}

// Monitors whose names would make a key line read back as a comment or lose its
// leading blanks: the key is escaped and every calibration comes back; keys written
// before the escaping still read.
TEST(Units, EveryMonitorNameGivesAKeyThatReadsBack) {
    MemoryStore store;
    const struct {
        const char* name;
        const char* key;
        const char* shown; // in the units window's state line
    } cases[] = {{"#1", "%231 1920x1080", "#1 1920x1080"},
                 {" lead", "%20lead 1920x1080", " lead 1920x1080"},
                 {"\tTab", "%09Tab 1920x1080", "\tTab 1920x1080"},
                 {";x", "_x 1920x1080", "_x 1920x1080"},
                 {"50%", "50%25 1920x1080", "50% 1920x1080"},
                 {"a#b c", "a#b c 1920x1080", "a#b c 1920x1080"},
                 {"DP-1", "DP-1 1920x1080", "DP-1 1920x1080"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qm::MonitorInfo m{c.name, "", 1920, 1080, 1, 0};
        EXPECT_EQ(qm::calibrationKey(m), c.key);
        qm::UnitChoice choice;
        choice.setMonitor(m);
        ASSERT_TRUE(choice.calibrateWith(300.96f, "100", "."));
        EXPECT_EQ(choice.status().rfind(std::string(c.shown) + ": ", 0), 0u) << choice.status();
        store.files.clear();
        {
            qm::IniFile ini("q.ini", store);
            ini.WriteAll(choice.settings.entries());
        }
        qm::IniFile ini("q.ini", store);
        qm::UnitSettings back;
        back.read(ini);
        ASSERT_TRUE(back.calibrationOf(m)) << store.files["q.ini"];
        EXPECT_DOUBLE_EQ(*back.calibrationOf(m), *choice.settings.calibrationOf(m));
    }
    // Written before: "50% 1920x1080" as it stood, " lead 1920x1080" trimmed on reading.
    store.files["q.ini"] = "[unit]\r\n50% 1920x1080=4.25\r\n lead 1920x1080=5.5\r\n";
    qm::IniFile ini("q.ini", store);
    qm::UnitSettings old;
    old.read(ini);
    EXPECT_EQ(old.calibrationOf({"50%", "", 1920, 1080, 1, 0}), 4.25);
    EXPECT_EQ(old.calibrationOf({" lead", "", 1920, 1080, 1, 0}), 5.5);
}

} // namespace

// The language's section, kept as the unit's is.
using qm::Language;
TEST(Language, KeptInASectionOfItsOwnOnceChosen) {
    const struct {
        const char* file;
        std::optional<Language> chosen;
        std::vector<qm::IniFile::Entry> written;
    } cases[] = {
        {"", std::nullopt, {}},
        {"[language]\r\nname=en\r\n", Language::English, {{"language", "name", "en"}}},
        {"[Language]\r\nName= ja \r\n", Language::Japanese, {{"language", "name", "ja"}}},
        // Not understood: kept as it is until the user chooses.
        {"[language]\r\nname=fr_CA\r\n", std::nullopt, {{"language", "name", "fr_CA"}}},
        {"[language]\r\nname=\r\n", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        MemoryStore store;
        store.files["q.ini"] = c.file;
        qm::IniFile ini("q.ini", store);
        qm::LanguageSettings s;
        s.read(ini);
        EXPECT_EQ(s.chosen, c.chosen) << c.file;
        const auto got = s.entries();
        ASSERT_EQ(got.size(), c.written.size()) << c.file;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].section, c.written[i].section);
            EXPECT_EQ(got[i].ident, c.written[i].ident);
            EXPECT_EQ(got[i].value, c.written[i].value) << c.file;
        }
        s.choose(Language::English);
        ASSERT_EQ(s.entries().size(), 1u);
        EXPECT_EQ(s.entries()[0].value, "en");
    }
    const qm::LanguageSettings none;
    EXPECT_EQ(qm::languageOfRun({}, none, Language::English), Language::English);
    qm::LanguageSettings ja;
    ja.choose(Language::Japanese);
    EXPECT_EQ(qm::languageOfRun({}, ja, Language::English), Language::Japanese);
    EXPECT_EQ(qm::languageOfRun({Language::English, {}}, ja, Language::Japanese),
              Language::English);
}
