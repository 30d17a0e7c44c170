// The units the ruler measures in, and the calibration of a monitor that makes
// millimetres, inches and points true on it. The form and every computation stay in
// logical units; a unit only changes what the scale and the copied line say.
#pragma once

#include "ini_file.h"
#include "scale_layout.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

enum class Unit { Logical, Device, Mm, Cm, Inch, Pt };
inline constexpr Unit kUnits[] = {Unit::Logical, Unit::Device, Unit::Mm,
                                  Unit::Cm,      Unit::Inch,   Unit::Pt};

// "論理単位", "画素", "mm", "cm", "inch", "pt": the list's items and the copied line's,
// in the current language.
const char* unitName(Unit u);
// The name the settings file keeps, the same in every language, and the unit it names.
const char* storedUnitName(Unit u);
std::optional<Unit> unitNamed(std::string_view name);

// Where no calibration and no plausible physical size is known: 96 logical units an
// inch, as the systems assume.
inline constexpr double kDefaultLogicalPerMm = 96 / 25.4;

// The monitor that holds the zero point, as the front end sees it.
struct MonitorInfo {
    std::string name; // the system's name for it (its connector or display number)
    // The monitor itself where the system tells (maker, model and serial number from
    // its EDID; on Windows its device path); empty where it does not.
    std::string identity;
    int deviceWidth = 0; // its size in device pixels
    int deviceHeight = 0;
    double scale = 1;           // device pixels per logical unit
    double physicalWidthMm = 0; // as the system reports it; 0 when it does not
};

// What identifies a monitor across runs, with the characters an INI key cannot hold
// replaced: the monitor itself and its size in device pixels, so that another monitor
// on the same port, or the same monitor on another port, is told apart; where the
// system names no monitor, its connector and size.
std::string calibrationKey(const MonitorInfo& m);
// A key as the monitor's name had it (the %XX a key's escaping wrote read back).
std::string unescapedKey(std::string_view key);
// The connector and size: how calibrations were kept before monitors were known by
// what they are, and still read.
std::string connectorKey(const MonitorInfo& m);

// Device pixels a millimetre on a monitor: its calibration when there is one, else its
// reported physical width when plausible (50 to 1000 dpi), else 96 logical units an inch.
double devicePerMm(const MonitorInfo& m, std::optional<double> calibrated);

// How many logical units one `unit` is on a monitor of `scale` with `devicePerMm`.
double logicalPerUnit(Unit unit, double scale, double devicePerMm);

// A calibration: a ruler `barWidth` logical units long on a monitor of `scale` lies
// along `knownMm`. Nothing when either is not a positive finite number.
std::optional<double> calibrate(double barWidth, double scale, double knownMm);

// The marks of a real ruler in `unit`, `logicalPerUnit` logical units each; device
// pixels are `pixelScale` a logical unit (a unit's marks fall on whole pixels there).
// Logical units give exactly the marks of the scale as it always was.
ScaleMarks unitMarks(Unit unit, double logicalPerUnit, double pixelScale);

// The copied line in a unit: "長さ 85.60 mm 角度 0°". Logical units give the line as it
// always was.
std::string measurementTextIn(Unit unit, double logicalPerUnit, float width,
                              std::string_view longAngle, std::string_view decimalSep = ".");

// The chosen unit and the calibrations known, as the settings file keeps them in a
// section of their own, written only once a unit or a calibration has been chosen.
struct UnitSettings {
    Unit unit = Unit::Logical;
    std::map<std::string, double> calibrations; // key: calibrationKey; device px a mm
    bool chosen = false; // a unit or a calibration was chosen: the section is written
    // A unit name the program does not know, as the file has it: written back as it is
    // until the user chooses a unit.
    std::string unreadName;

    // Reads the unit and every calibration in the file; unknown or damaged values give
    // logical units and "not calibrated".
    void read(const IniFile& ini);
    // The entries to write with the rest at close (none until something was chosen).
    std::vector<IniFile::Entry> entries() const;
    // A monitor's calibration, under its own key or, saved before monitors were known
    // by what they are, under its connector's.
    std::optional<double> calibrationOf(const MonitorInfo& m) const {
        return calibrationOf(calibrationKey(m), connectorKey(m));
    }
    std::optional<double> calibrationOf(const std::string& key,
                                        const std::string& connector) const {
        if (auto v = calibrationAt(key)) return v;
        return calibrationAt(connector);
    }
    std::optional<double> calibrationAt(const std::string& key) const;
};

inline constexpr const char* kUnitSection = "unit";

// What the units window and the ruler do with the unit, the same in every front end:
// the chosen unit and calibrations, and the monitor that holds the zero point.
class UnitChoice {
  public:
    UnitSettings settings;

    // Where the zero point is; the front end keeps it current.
    const MonitorInfo& monitor() const { return monitor_; }
    void setMonitor(MonitorInfo m) {
        monitor_ = std::move(m);
        key_ = calibrationKey(monitor_);
        connectorKey_ = connectorKey(monitor_);
    }

    Unit unit() const { return settings.unit; }
    void choose(Unit u) {
        settings.unit = u;
        settings.unreadName.clear();
        settings.chosen = true;
    }
    bool calibrated() const { return settings.calibrationOf(key_, connectorKey_).has_value(); }
    double logicalPerUnit() const;
    // The face's marks, at `pixelScale` device pixels a unit (asked at every move of a
    // drag: logical units need nothing looked up).
    ScaleMarks marks(double pixelScale) const {
        return unit() == Unit::Logical ? ScaleMarks{}
                                       : unitMarks(unit(), logicalPerUnit(), pixelScale);
    }
    std::string measurement(float width, std::string_view longAngle,
                            std::string_view decimalSep) const {
        return measurementTextIn(unit(), logicalPerUnit(), width, longAngle, decimalSep);
    }
    // "校正": the ruler, `barWidth` units long, lies along the typed length in mm.
    // False (nothing changed) when the text is no length a monitor can have.
    bool calibrateWith(float barWidth, std::string_view typedMm, std::string_view decimalSep);
    // The window's line: for which monitor the units hold, and whether calibrated.
    std::string status() const;

  private:
    MonitorInfo monitor_;
    std::string key_ = calibrationKey(monitor_);
    std::string connectorKey_ = connectorKey(monitor_);
};

} // namespace qm
