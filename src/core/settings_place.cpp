/*
 * Picks the settings file to read and the one to write from facts its caller has gathered, and
 * tests whether a path lies in a system folder. All of it is work on strings and flags: the disk
 * is not consulted, so the facts must be current when they are passed in.
 */
#include "settings_place.h"

namespace qm {

std::string userSettingsFile(const SettingsFacts& f) {
    // With no separator in the path this stays 0, and the whole of it is the file name.
    std::size_t name = 0;
    for (std::size_t i = 0; i < f.beside.size(); ++i)
        if (f.beside[i] == '/' || f.beside[i] == f.separator) name = i + 1;
    std::string folder = f.userFolder;
    if (!folder.empty() && folder.back() != f.separator) folder += f.separator;
    return folder + f.beside.substr(name);
}

SettingsPlace chooseSettingsPlace(const SettingsFacts& f) {
    const bool portable = f.besideFolderWritable && !f.besideInSystemFolder;
    // Without a user folder there is nowhere else to go, so the file beside the executable is used
    // even if its folder cannot be written.
    if (portable || f.userFolder.empty()) return {f.beside, f.beside, false};
    const std::string user = userSettingsFile(f);
    if (f.userFileExists) return {user, user, true};
    // A file someone left beside an installed copy: its settings are used, and the
    // user's changes go to a file of their own.
    if (f.besideExists) return {f.beside, user, true};
    return {user, user, true};
}

std::vector<std::string> linuxSystemFolders() {
    return {"/usr", "/opt"};
}

namespace {

bool separator(char c, bool windowsPaths) {
    return c == '/' || (windowsPaths && c == '\\');
}

char folded(char c, bool windowsPaths) {
    if (windowsPaths && c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    if (windowsPaths && c == '/') return '\\';
    return c;
}

} // namespace

bool inSystemFolder(std::string_view exe, const std::vector<std::string>& folders,
                    bool windowsPaths) {
    // The UNC form keeps its prefix, since cutting four characters would leave "UNC\", which is no
    // path.
    if (windowsPaths && exe.substr(0, 4) == "\\\\?\\" && exe.substr(4, 4) != "UNC\\")
        exe.remove_prefix(4);
    for (std::string_view folder : folders) {
        while (folder.size() > 1 && separator(folder.back(), windowsPaths))
            folder.remove_suffix(1);
        // The character after the folder's name must be a separator: "/opt" holds "/opt/a" but not
        // "/optional/a". The size test also keeps the indexing below in range.
        if (folder.empty() || exe.size() <= folder.size() ||
            !separator(exe[folder.size()], windowsPaths))
            continue;
        bool same = true;
        for (std::size_t i = 0; same && i < folder.size(); ++i)
            same = folded(exe[i], windowsPaths) == folded(folder[i], windowsPaths);
        if (same) return true;
    }
    return false;
}

} // namespace qm
