// Where the settings file lives, and the file itself, for every front end.
#pragma once

#include "ini_file.h"
#include "settings_place.h"

#include <memory>
#include <string>

namespace qm {

// The executable's folder and name with ".ini" (the whole path, however long).
std::string besideExecutable();
// The user's configuration folder for the program: $XDG_CONFIG_HOME/quillmark (or
// ~/.config/quillmark) on Linux, %APPDATA%\Quillmark on Windows; empty if unknown.
std::string userSettingsFolder();
// Where this run reads and writes its settings, decided once per run.
SettingsPlace settingsPlace();
// The file this run reads its settings from.
std::string settingsPath();
// Tests put the file in a folder of their own; empty restores the normal choice (and
// makes it anew).
void setSettingsPathOverride(std::string path);

enum class SettingsUse { Read, Write };
// The settings file, read and written through the atomic file store; for writing,
// the user's folder is made first when the file goes there.
std::unique_ptr<IniFile> openSettings(SettingsUse use = SettingsUse::Read);

} // namespace qm
