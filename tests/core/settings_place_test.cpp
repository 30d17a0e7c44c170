#include "settings_place.h"

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
    const char* what;
    qm::SettingsFacts facts;
    const char* read;
    const char* write;
};

const char* const kBeside = "/usr/bin/quillmark.ini";
const char* const kUser = "/home/u/.config/quillmark/quillmark.ini";

TEST(SettingsPlace, ThePortableFileComesFirstAndTheUserFolderServesInstalledCopies) {
    const PlaceCase cases[] = {
        {"portable copy in a writable folder",
         {kBeside, false, true, "/home/u/.config/quillmark", false},
         kBeside,
         kBeside},
        {"portable copy with its file",
         {kBeside, true, true, "/home/u/.config/quillmark", true},
         kBeside,
         kBeside},
        {"installed copy, first run",
         {kBeside, false, false, "/home/u/.config/quillmark", false},
         kUser,
         kUser},
        {"installed copy, later runs",
         {kBeside, false, false, "/home/u/.config/quillmark/", true},
         kUser,
         kUser},
        {"a file beside a read-only copy, no file of the user's",
         {kBeside, true, false, "/home/u/.config/quillmark", false},
         kBeside,
         kUser},
        {"a file beside a read-only copy, and the user's own",
         {kBeside, true, false, "/home/u/.config/quillmark", true},
         kUser,
         kUser},
        {"no user folder known", {kBeside, false, false, "", false}, kBeside, kBeside},
    };
    for (const auto& c : cases) {
        const qm::SettingsPlace p = qm::chooseSettingsPlace(c.facts);
        EXPECT_EQ(p.read, c.read) << c.what;
        EXPECT_EQ(p.write, c.write) << c.what;
        EXPECT_EQ(p.inUserFolder, std::string(c.write) == kUser) << c.what;
    }
}

TEST(SettingsPlace, TheUserFileKeepsTheExecutablesNameOnWindows) {
    qm::SettingsFacts f;
    f.beside = "C:\\Program Files\\Quillmark\\Quillmark.ini";
    f.userFolder = "C:\\Users\\u\\AppData\\Roaming\\Quillmark";
    f.separator = '\\';
    EXPECT_EQ(qm::chooseSettingsPlace(f).write,
              "C:\\Users\\u\\AppData\\Roaming\\Quillmark\\Quillmark.ini");
}

} // namespace
