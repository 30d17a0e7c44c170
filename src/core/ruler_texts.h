// The ruler's menu, and how messages are put together from the catalogue's texts, the
// same in every front end (UTF-8).
#pragma once

#include "catalogue.h"

#include <string>
#include <string_view>

namespace qm {
enum class WriteFailure : int; // ini_file.h
}

namespace qm::texts {

// The bar's context menu, in order; Id::None is the separator, and the language item
// opens the choice of languages. The last item stays the quit item.
struct MenuItem {
    const char* name;
    Id text;
};
inline constexpr MenuItem kRulerMenu[] = {{"pmColor", Id::MenuSettings},
                                          {"pmsaisyou", Id::MenuMinimise},
                                          {"pmUnits", Id::UnitsAndCalibration},
                                          {"pmAbout", Id::MenuAbout},
                                          {"MenuItem1", Id::None},
                                          {"pmLanguage", Id::MenuLanguage},
                                          {"pmSyuryo", Id::MenuQuit}};
enum RulerMenuIndex { pmColor, pmsaisyou, pmUnits, pmAbout, MenuItem1, pmLanguage, pmSyuryo };

// The language item's choices, in order.
struct LanguageItem {
    const char* name;
    Id text;
    Language language;
};
inline constexpr LanguageItem kLanguageMenu[] = {
    {"pmJapanese", Id::LanguageJapanese, Language::Japanese},
    {"pmEnglish", Id::LanguageEnglish, Language::English}};

// On stderr, where the X server cannot shape windows: the ruler would take every
// click on its window and could not let any through. A diagnostic for whoever runs
// the server, in English only.
inline constexpr const char* kNoShapeExtension =
    "quillmark: the X server has no SHAPE extension, which the ruler needs to let clicks "
    "through to the windows below";

// The report of a failed write: the file, shown as `shownPath`, and why in plain words.
std::string cannotWrite(std::string_view shownPath, WriteFailure why);

// The failure report's text: the message, with "." appended when its last character's
// code is above that of ".".
std::string reportText(std::string_view message);

} // namespace qm::texts
