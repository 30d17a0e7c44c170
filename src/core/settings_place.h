// Where the settings file is read and written. The file beside the executable comes
// first whenever its folder can be written and is no system folder, so a portable copy
// keeps its file with it. An installed copy (a folder the user cannot write, or one
// under the system's program folders, which root or an administrator can write) keeps
// the file in the user's configuration folder instead; a file already beside such a
// copy is read until the user has a file of their own, and is never overwritten.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct SettingsFacts {
    std::string beside; // the executable's folder and name with ".ini"
    bool besideExists = false;
    bool besideFolderWritable = false;
    std::string userFolder; // the user's configuration folder for the program; empty if none
    bool userFileExists = false;
    char separator = '/';
    bool besideInSystemFolder = false; // see inSystemFolder
};

struct SettingsPlace {
    std::string read, write;
    bool inUserFolder = false; // the write may have to create the folder first
};

// The file in the user's folder carries the name of the file beside the executable.
std::string userSettingsFile(const SettingsFacts& facts);
SettingsPlace chooseSettingsPlace(const SettingsFacts& facts);

// The folders where installed programs live: /usr (with /usr/local) and /opt on Linux.
std::vector<std::string> linuxSystemFolders();
// Whether `exe` lies inside one of `folders`. With `windowsPaths`, names match without
// regard to (ASCII) case, "/" and "\" are both separators, and an extended-length
// prefix (\\?\) on the executable's path is ignored.
bool inSystemFolder(std::string_view exe, const std::vector<std::string>& folders,
                    bool windowsPaths);

} // namespace qm
