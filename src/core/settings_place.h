// Where the settings file is read and written. The file beside the executable comes
// first whenever its folder can be written, so a portable copy keeps its file with it.
// An installed copy (a folder the user cannot write) keeps the file in the user's
// configuration folder instead; a file already beside such a copy is read until the
// user has a file of their own, and is never overwritten.
#pragma once

#include <string>

namespace qm {

struct SettingsFacts {
    std::string beside; // the executable's folder and name with ".ini"
    bool besideExists = false;
    bool besideFolderWritable = false;
    std::string userFolder; // the user's configuration folder for the program; empty if none
    bool userFileExists = false;
    char separator = '/';
};

struct SettingsPlace {
    std::string read, write;
    bool inUserFolder = false; // the write may have to create the folder first
};

// The file in the user's folder carries the name of the file beside the executable.
std::string userSettingsFile(const SettingsFacts& facts);
SettingsPlace chooseSettingsPlace(const SettingsFacts& facts);

} // namespace qm
