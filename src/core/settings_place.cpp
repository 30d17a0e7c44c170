#include "settings_place.h"

namespace qm {

std::string userSettingsFile(const SettingsFacts& f) {
    std::size_t name = 0;
    for (std::size_t i = 0; i < f.beside.size(); ++i)
        if (f.beside[i] == '/' || f.beside[i] == f.separator) name = i + 1;
    std::string folder = f.userFolder;
    if (!folder.empty() && folder.back() != f.separator) folder += f.separator;
    return folder + f.beside.substr(name);
}

SettingsPlace chooseSettingsPlace(const SettingsFacts& f) {
    if (f.besideFolderWritable || f.userFolder.empty()) return {f.beside, f.beside, false};
    const std::string user = userSettingsFile(f);
    if (f.userFileExists) return {user, user, true};
    // A file someone left beside a read-only copy: its settings are used, and the
    // user's changes go to a file of their own.
    if (f.besideExists) return {f.beside, user, true};
    return {user, user, true};
}

} // namespace qm
