#include "units.h"

#include "ascii_names.h"

#include "decimal_text.h"
#include "ruler_keys.h"
#include "ruler_texts.h"

#include <charconv>
#include <cmath>

namespace qm {

namespace {
// The names where they are words; the symbols read the same in every language.
constexpr texts::Id kNameTexts[] = {texts::Id::UnitLogical, texts::Id::UnitPixel};
constexpr const char* kSymbols[] = {"", "", "mm", "cm", "inch", "pt"};
constexpr double kMmPerInch = 25.4;
// A reported physical size is believed between these densities (device pixels an inch).
constexpr double kPlausibleMinDpi = 50, kPlausibleMaxDpi = 1000;
// A calibration outside these (device pixels a millimetre) is a slip of the hand.
constexpr double kCalibrationMin = 0.5, kCalibrationMax = 200;

// Also turns away NaN and infinity, so that the divisions below have usable operands.
bool positive(double v) {
    return std::isfinite(v) && v > 0;
}

// Locale-free both ways: a settings file reads the same under any locale.
std::string number(double v) {
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // which fits easily in 40 characters.
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::optional<double> parseNumber(std::string_view text) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must fill the whole text: an empty string, "3.5x" and " 3.5" all give nothing.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}
} // namespace

const char* unitName(Unit u) {
    return std::size_t(u) < std::size(kNameTexts) ? texts::text(kNameTexts[int(u)])
                                                  : kSymbols[int(u)];
}

const char* storedUnitName(Unit u) {
    // The file names a unit the same under every language: as the Japanese list does.
    return std::size_t(u) < std::size(kNameTexts)
               ? texts::text(kNameTexts[int(u)], Language::Japanese)
               : kSymbols[int(u)];
}

std::optional<Unit> unitNamed(std::string_view name) {
    for (Unit u : kUnits)
        if (name == storedUnitName(u)) return u;
    return std::nullopt;
}

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
// What the file's reader trims round a key or a value, and what it takes for a
// comment at a line's start.
constexpr char kBlanks[] = " \t\v\f\x1a";
constexpr char kBlanksAndComments[] = " \t\v\f\x1a#;";

// A key whose line would read back as another key or none: the file's reader trims
// blanks round a key and takes a line starting with '#' or ';' for a comment. Such a
// first character is written as %XX, and '%' too, so that every key reads back.
std::string escapedKey(std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (c == '%' || (i == 0 && std::string_view(kBlanksAndComments).find(char(c)) !=
                                       std::string_view::npos)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string keyOf(std::string name, const MonitorInfo& m) {
    for (char& c : name)
        if (c == '=' || c == '[' || c == ']' || c == ';' || c == '\r' || c == '\n' || c == '\0')
            c = '_';
    return escapedKey(name + " " + std::to_string(m.deviceWidth) + "x" +
                      std::to_string(m.deviceHeight));
}
} // namespace

std::string unescapedKey(std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int hi = key[i] == '%' && i + 2 < key.size() ? hexDigit(key[i + 1]) : -1;
        const int lo = hi >= 0 ? hexDigit(key[i + 2]) : -1;
        if (lo >= 0) {
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += key[i];
        }
    }
    return out;
}

std::string connectorKey(const MonitorInfo& m) {
    return keyOf(m.name.empty() ? "monitor" : m.name, m);
}

std::string calibrationKey(const MonitorInfo& m) {
    return m.identity.empty() ? connectorKey(m) : keyOf(m.identity, m);
}

double devicePerMm(const MonitorInfo& m, std::optional<double> calibrated) {
    if (calibrated && positive(*calibrated)) return *calibrated;
    const double scale = positive(m.scale) ? m.scale : 1;
    if (positive(m.physicalWidthMm) && m.deviceWidth > 0) {
        // 1920 pixels over 480 mm are 4 a millimetre, or 101.6 dpi, and are believed; over 16 mm
        // they would be 3048 dpi, and the default is taken instead.
        const double dpi = m.deviceWidth / m.physicalWidthMm * kMmPerInch;
        if (dpi >= kPlausibleMinDpi && dpi <= kPlausibleMaxDpi)
            return m.deviceWidth / m.physicalWidthMm;
    }
    return kDefaultLogicalPerMm * scale;
}

double logicalPerUnit(Unit unit, double scale, double devicePerMm) {
    if (!positive(scale)) scale = 1;
    if (!positive(devicePerMm)) devicePerMm = kDefaultLogicalPerMm * scale;
    // Logical units a millimetre: 6 device pixels at scale 1.5 make 4, hence 40 for a centimetre
    // and 101.6 for an inch.
    const double mm = devicePerMm / scale;
    switch (unit) {
    case Unit::Logical:
        return 1;
    case Unit::Device:
        return 1 / scale;
    case Unit::Mm:
        return mm;
    case Unit::Cm:
        return mm * 10;
    case Unit::Inch:
        return mm * kMmPerInch;
    case Unit::Pt:
        return mm * kMmPerInch / 72;
    }
    return 1;
}

std::optional<double> calibrate(double barWidth, double scale, double knownMm) {
    if (!positive(barWidth) || !positive(scale) || !positive(knownMm)) return std::nullopt;
    // A bar of 400 units at scale 1.5 covers 600 device pixels; along 100 mm that is 6 a
    // millimetre.
    const double perMm = barWidth * scale / knownMm;
    if (!(perMm >= kCalibrationMin && perMm <= kCalibrationMax)) return std::nullopt;
    return perMm;
}

ScaleMarks unitMarks(Unit unit, double logicalPerUnit, double pixelScale) {
    ScaleMarks m; // logical units: the scale as it always was
    if (unit == Unit::Logical) return m;
    m.pixelScale = pixelScale;
    switch (unit) {
    case Unit::Device: // as logical units, counting device pixels
    case Unit::Pt:
        // The default levels and numbering stay, so a number falls on every fifth tick and counts
        // by 50.
        m.logicalPerTick = 10 * logicalPerUnit;
        break;
    case Unit::Mm: // a tick every mm, longer every 5, numbered every 10 (in mm or cm)
    case Unit::Cm:
        // Both units tick at each millimetre; the tenth tick reads 10 in mm and 1 in cm.
        m.logicalPerTick = unit == Unit::Mm ? logicalPerUnit : logicalPerUnit / 10;
        m.levels = {{{5, (kTickShort + kTickLong) / 2}, {10, kTickLong}}};
        m.numberEvery = 10;
        m.numberStep = unit == Unit::Mm ? 10 : 1;
        break;
    case Unit::Inch: // sixteenths, longer at quarters and halves, numbered every inch
        m.logicalPerTick = logicalPerUnit / 16;
        // Tick 8 matches both the 4 and the 8 level, and layoutScale takes the longer, kTickShort
        // + 3.
        m.levels = {{{4, kTickShort + 1.5}, {8, kTickShort + 3}, {16, kTickLong}}};
        m.numberEvery = 16;
        m.numberStep = 1;
        break;
    case Unit::Logical:
        break;
    }
    return m;
}

std::string measurementTextIn(Unit unit, double logicalPerUnit, float width,
                              std::string_view longAngle, std::string_view decimalSep) {
    if (unit == Unit::Logical) return measurementText(width, longAngle, decimalSep);
    const double length = positive(logicalPerUnit) ? double(width) / logicalPerUnit : double(width);
    // "長さ 85.60 mm …": the length as the logical line gives it, the unit after it.
    return measurementText(float(length), longAngle, decimalSep, unitName(unit));
}

void UnitSettings::read(const IniFile& ini) {
    std::string name = ini.ReadString(kUnitSection, "name", "");
    // A value cut at a NUL can end in a blank the reader would trim from a whole line.
    const auto last = name.find_last_not_of(kBlanks);
    name.erase(last == std::string::npos ? 0 : last + 1);
    const auto known = unitNamed(name);
    unit = known.value_or(Unit::Logical);
    unreadName = known ? "" : name;
    chosen = !name.empty();
    // Every monitor's calibration, not only those connected now: a monitor plugged in
    // later, or back at the resolution it was calibrated at, finds its own.
    for (const std::string& key : ini.ReadKeys(kUnitSection)) {
        if (sameAsciiName(key, "name")) continue;
        const auto v = parseNumber(ini.ReadString(kUnitSection, key, ""));
        if (v && *v >= kCalibrationMin && *v <= kCalibrationMax) calibrations[key] = *v;
    }
}

std::vector<IniFile::Entry> UnitSettings::entries() const {
    if (!chosen && calibrations.empty()) return {};
    std::vector<IniFile::Entry> out{
        {kUnitSection, "name",
         unreadName.empty() ? std::string(storedUnitName(unit)) : unreadName}};
    for (const auto& [key, perMm] : calibrations)
        out.push_back({kUnitSection, key, number(perMm)});
    return out;
}

std::optional<double> UnitSettings::calibrationAt(const std::string& key) const {
    auto it = calibrations.find(key);
    if (it == calibrations.end()) {
        // Written before keys were escaped: as the name was, read back without the
        // blanks round it.
        std::string plain = unescapedKey(key);
        const auto first = plain.find_first_not_of(kBlanks);
        plain.erase(0, first == std::string::npos ? plain.size() : first);
        if (plain != key) it = calibrations.find(plain);
    }
    if (it == calibrations.end()) return std::nullopt;
    return it->second;
}

double UnitChoice::logicalPerUnit() const {
    return qm::logicalPerUnit(unit(), monitor_.scale,
                              devicePerMm(monitor_, settings.calibrationOf(key_, connectorKey_)));
}

bool UnitChoice::calibrateWith(float barWidth, std::string_view typedMm,
                               std::string_view decimalSep) {
    const auto mm = parseAngleText(typedMm, decimalSep); // the same decimal rules
    if (!mm) return false;
    const auto perMm = calibrate(barWidth, monitor_.scale, *mm);
    if (!perMm) return false;
    // Stored only after both checks have passed, under the key of the current monitor, so
    // setMonitor must come first. The unit itself stays as it was.
    settings.calibrations[key_] = *perMm;
    settings.chosen = true;
    return true;
}

std::string UnitChoice::status() const {
    return unescapedKey(key_) + ": " +
           texts::text(calibrated() ? texts::Id::Calibrated : texts::Id::NotCalibrated);
}

} // namespace qm
