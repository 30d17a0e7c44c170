/*
 * Moves the ruler's colours, font and extra entries between an INI file and plain structs. Reading
 * supplies a default for each key and tames an unusable size or style; writing gathers everything
 * into one list before it touches the file.
 */
#include "settings_io.h"

#include "font_style.h"

#include <algorithm>

namespace qm {

namespace {
constexpr const char* kSasi = "sasi";
constexpr const char* kMoji = "moji";
constexpr float kMinLoadedSize = 1, kMaxLoadedSize = 200;
} // namespace

LoadedSettings readSettings(const IniFile& ini) {
    LoadedSettings s;
    // Colours are kept as signed 32-bit decimals, so one with its top bit set is stored as a
    // negative number; the cast back restores the same bits.
    s.sasiIro =
        static_cast<TAlphaColor>(ini.ReadInteger(kSasi, "color", std::int32_t(kGreenYellow)));
    s.mojIro = static_cast<TAlphaColor>(ini.ReadInteger(kMoji, "color", std::int32_t(kBlack)));
    s.angleLabelFamily = ini.ReadString(kMoji, "fontfamily", kDefaultFamily);
    s.font.family = ini.ReadString(kMoji, "fontfamily", kDefaultFamily);
    const float size = float(ini.ReadInteger(kMoji, "size", std::int32_t(kDefaultFontSize)));
    // A size of 0 or -5 becomes 1, and 500 becomes 200.
    s.font.size = std::clamp(size, kMinLoadedSize, kMaxLoadedSize);
    try {
        s.font.style = parseStyle(ini.ReadString(kMoji, "style", ""));
    } catch (const UnknownStyleName& e) {
        // One unknown name drops the whole style; the other settings stand.
        s.badStyleName = e.name();
        s.font.style = 0;
    }
    return s;
}

void writeSettings(IniFile& ini, TAlphaColor sasiIro, TAlphaColor mojIro, const FontDesc& sample,
                   const std::vector<IniFile::Entry>& more) {
    std::vector<IniFile::Entry> all{{kSasi, "color", std::to_string(std::int32_t(sasiIro))},
                                    {kMoji, "color", std::to_string(std::int32_t(mojIro))},
                                    {kMoji, "fontfamily", sample.family},
                                    {kMoji, "size", std::to_string(roundEven(sample.size))},
                                    {kMoji, "style", styleText(sample.style)}};
    all.insert(all.end(), more.begin(), more.end());
    ini.WriteAll(all);
}

} // namespace qm
