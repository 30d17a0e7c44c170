// Where the settings file lives, and the file itself.
#pragma once

#include "ini_file.h"

#include <QString>

#include <memory>
#include <string>

namespace qm {

// The executable's folder and name with ".ini" (the whole path, however long).
std::string settingsPath();
// Tests put the file in a folder of their own; empty restores the executable's.
void setSettingsPathOverride(std::string path);

// The settings file, read and written through the atomic file store.
std::unique_ptr<IniFile> openSettings();

// A readable report of a settings-file path (the system's own separators).
QString displayPath(const std::string& path);

} // namespace qm
