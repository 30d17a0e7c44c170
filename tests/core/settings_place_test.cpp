/*
 * Checks which settings file is read and which is written, and which folders mark an installed
 * copy. chooseSettingsPlace takes its facts about files and folders as arguments, so the cases can
 * describe Linux and Windows alike. A copy in a writable folder that is not installed keeps its
 * file beside itself; otherwise the user's folder takes it, or the place beside the program if no
 * such folder is known. inSystemFolder is the path test for an installed copy.
 */
#include "settings_place.h"

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
    const char* what;
    // Filled by position: the path beside the program, whether that file exists, whether its
    // folder can be written, the user's folder, whether its file exists, then the separator and
    // whether the copy is installed; the rows may leave out the last two.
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
        // Root can write /usr/bin, yet an installed copy never writes beside itself.
        {"installed copy run by root",
         {kBeside, false, true, "/root/.config/quillmark", false, '/', true},
         "/root/.config/quillmark/quillmark.ini",
         "/root/.config/quillmark/quillmark.ini"},
    };
    for (const auto& c : cases) {
        // Reading and writing part in one row: with a file beside a read-only copy and none of the
        // user's, the settings are read from beside but written to the user's folder.
        const qm::SettingsPlace p = qm::chooseSettingsPlace(c.facts);
        EXPECT_EQ(p.read, c.read) << c.what;
        EXPECT_EQ(p.write, c.write) << c.what;
        // c.write and kBeside are both pointers, so one becomes a std::string to compare
        // characters rather than addresses.
        EXPECT_EQ(p.inUserFolder, std::string(c.write) != kBeside) << c.what;
    }
}

TEST(SettingsPlace, TheUserFileKeepsTheExecutablesNameOnWindows) {
    qm::SettingsFacts f;
    f.beside = "C:\\Program Files\\Quillmark\\Quillmark.ini";
    f.userFolder = "C:\\Users\\u\\AppData\\Roaming\\Quillmark";
    f.separator = '\\';
    // The file's name, capital included, comes from beside.
    EXPECT_EQ(qm::chooseSettingsPlace(f).write,
              "C:\\Users\\u\\AppData\\Roaming\\Quillmark\\Quillmark.ini");
}

// A folder matches only as whole path parts from the start, so neither /usr2 nor Program Files
// Extra counts. Windows paths also ignore case, accept either slash and may begin with \\?\.
TEST(SettingsPlace, InstalledCopiesAreThoseInTheSystemsProgramFolders) {
    const std::vector<std::string> windows = {"C:\\Program Files", "C:\\Program Files (x86)\\",
                                              "C:\\Windows"};
    const struct {
        const char* exe;
        bool windowsPaths, installed;
    } cases[] = {
        {"/usr/bin/quillmark", false, true},
        {"/usr/local/bin/quillmark", false, true},
        {"/opt/quillmark/bin/quillmark", false, true},
        {"/home/u/quillmark/quillmark", false, false},
        {"/usr2/quillmark", false, false},
        {"/tmp/stage/usr/bin/quillmark", false, false},
        {"/USR/bin/quillmark", false, false}, // Linux names are exact
        {"C:\\Program Files\\Quillmark\\Quillmark.exe", true, true},
        {"c:/program files/quillmark/quillmark.exe", true, true},
        {"C:\\Program Files (x86)\\Q\\Quillmark.exe", true, true},
        {"\\\\?\\C:\\Windows\\Quillmark.exe", true, true},
        {"C:\\Program Files Extra\\Quillmark.exe", true, false},
        {"C:\\Tools\\Quillmark.exe", true, false},
        {"D:\\Program Files\\Quillmark.exe", true, false},
        {"\\\\server\\share\\Quillmark.exe", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qm::inSystemFolder(c.exe, c.windowsPaths ? windows : qm::linuxSystemFolders(),
                                     c.windowsPaths),
                  c.installed)
            << c.exe;
}

} // namespace
