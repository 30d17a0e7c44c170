// The language of the Qt program: chosen at start from the command line, the settings
// file or the system, and again from the ruler's menu; Qt's own texts (dialog buttons)
// follow it.
#pragma once

#include "language.h"

#include <QString>

namespace qm::ui {

// The system's language as the environment names it.
Language systemLanguage();

// Makes `l` the language of every text from now on, Qt's dialog buttons included.
void useLanguage(Language l);

// A catalogue text in the current language.
QString tr(texts::Id id);

} // namespace qm::ui
