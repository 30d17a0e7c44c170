// What the ruler reads from its settings file at creation and writes at close, in
// the order it does so, the same in every front end.
#pragma once

#include "font_desc.h"
#include "ini_file.h"
#include "ruler_state.h"

#include <optional>
#include <string>
#include <vector>

namespace qm {

struct LoadedSettings {
    TAlphaColor sasiIro = kGreenYellow;
    TAlphaColor mojIro = kBlack;
    std::string angleLabelFamily = kDefaultFamily; // the handle's label
    FontDesc font;                                 // waits in the hidden label until shown
    // A style name that is none of the four: reported, and the font has no style.
    std::optional<std::string> badStyleName;
};

// Reads both colours, the family twice (label, then font), the size (brought into
// 1..200, beyond which text would take the screen over) and the style.
LoadedSettings readSettings(const IniFile& ini);

// Writes sasi/color, moji/color, fontfamily, size (rounded, ties to even) and style,
// in that order, then `more` (the unit's section, once chosen), as one replacement of
// the file: a failed write changes nothing. Throws IniWriteError.
void writeSettings(IniFile& ini, TAlphaColor sasiIro, TAlphaColor mojIro, const FontDesc& sample,
                   const std::vector<IniFile::Entry>& more = {});

} // namespace qm
