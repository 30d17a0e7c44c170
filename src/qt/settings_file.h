// The settings file as the Qt windows report it.
#pragma once

#include "settings_location.h"

#include <QString>

#include <string>

namespace qm {

// A readable report of a settings-file path (the system's own separators).
QString displayPath(const std::string& path);

} // namespace qm
