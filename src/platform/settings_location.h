// Where the settings file lives, and the file itself, for every front end.
#pragma once

#include "ini_file.h"

#include <memory>
#include <string>

namespace qm {

// The executable's folder and name with ".ini" (the whole path, however long).
std::string settingsPath();
// Tests put the file in a folder of their own; empty restores the executable's.
void setSettingsPathOverride(std::string path);

// The settings file, read and written through the atomic file store.
std::unique_ptr<IniFile> openSettings();

} // namespace qm
