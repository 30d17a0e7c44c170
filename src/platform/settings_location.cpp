/*
 * Settles which settings file is read and which is written, then opens it. settingsPlace gathers
 * facts about the file beside the executable and the user's folder, passes them to
 * chooseSettingsPlace and keeps the answer for later calls. A non-empty override comes before that
 * answer, and setting one also discards it. openSettings builds on the result: the file it returns
 * owns its store, and that store creates missing folders when the write goes to the user's folder.
 */
#include "settings_location.h"

#include "exe_path.h"
#include "file_store.h"

#include <cstdlib>
#include <optional>
#include <vector>

#ifdef _WIN32
#include "wide_text.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>
#else
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qm {

namespace {

// Empty means no override. As a function-local static it exists from its first use, even during
// another file's static initialisation.
std::string& overridePath() {
    static std::string p;
    return p;
}

std::optional<SettingsPlace>& chosen() {
    static std::optional<SettingsPlace> place;
    return place;
}

// Owns its store, so the file can be handed around whole.
class OwnedIniFile : public IniFile {
  public:
    // The base is built first, from *store, before the pointer moves into store_; the move leaves
    // the store object where it is. store_ is destroyed before the base, so the base's destructor
    // must not use the store.
    explicit OwnedIniFile(std::string path, std::unique_ptr<AtomicFileStore> store)
        : IniFile(std::move(path), *store, legacyToUtf8), store_(std::move(store)) {}

  private:
    std::unique_ptr<AtomicFileStore> store_;
};

std::string folderOf(const std::string& file) {
#ifdef _WIN32
    const std::size_t sep = file.find_last_of("\\/");
#else
    const std::size_t sep = file.rfind('/');
#endif
    // "/etc/a.ini" gives "/etc", "a.ini" gives ".", and "/a.ini" gives an empty text.
    return sep == std::string::npos ? std::string(".") : file.substr(0, sep);
}

#ifdef _WIN32
bool exists(const std::string& path) {
    return GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}
// Folder permissions on Windows are access lists; trying is the only sure test.
bool folderWritable(const std::string& folder) {
    const std::string probe =
        folder + "\\.quillmark-probe-" + std::to_string(GetCurrentProcessId());
    // CREATE_NEW never opens a file already there, and the delete-on-close flag removes the probe
    // when the handle closes.
    HANDLE h = CreateFileW(widePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}
void makeFolder(const std::string& folder) {
    if (exists(folder)) return;
    const std::string parent = folderOf(folder);
    // Parents come first. For C:\A\B the parent C:\A is made before B; its own parent "C:" has two
    // characters, so the recursion ends there.
    if (parent != folder && parent.size() > 3) makeFolder(parent);
    CreateDirectoryW(widePath(folder).c_str(), nullptr);
}
#else
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
bool folderWritable(const std::string& folder) {
    // Creating a file needs search permission on the folder as well as write permission.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}
// Made for the user alone, as configuration folders are.
void makeFolder(const std::string& folder) {
    if (folder.empty() || exists(folder)) return;
    const std::string parent = folderOf(folder);
    if (parent != folder && parent != "/" && parent != ".") makeFolder(parent);
    ::mkdir(folder.c_str(), 0700);
}
#endif

// Makes the user's folder before the first write into it.
class FolderMakingStore : public AtomicFileStore {
  public:
    void replace(const std::string& path, const std::string& bytes) override {
        // makeFolder reports no failure; if the folder is still missing, the replacement below
        // throws.
        makeFolder(folderOf(path));
        AtomicFileStore::replace(path, bytes);
    }
};

#ifdef _WIN32
// The Program Files folders and the Windows folder.
std::vector<std::string> windowsSystemFolders() {
    std::vector<std::string> folders;
    // In a 32-bit process ProgramFiles names the x86 folder, and ProgramW6432 the 64-bit one.
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
        wchar_t buf[32768];
        const DWORD n = GetEnvironmentVariableW(name, buf, 32768);
        if (n > 0 && n < 32768) folders.push_back(utf8Text(std::wstring_view(buf, n)));
    }
    // The shell is asked too, since environment variables may be unset or altered.
    for (const int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_WINDOWS}) {
        wchar_t path[MAX_PATH];
        if (SHGetFolderPathW(nullptr, csidl, nullptr, 0, path) == S_OK)
            folders.push_back(utf8Text(path));
    }
    return folders;
}
#endif

} // namespace

std::string besideExecutable() {
#ifdef _WIN32
    return settingsPathFor(executablePath(), true);
#else
    return settingsPathFor(executablePath(), false);
#endif
}

std::string userSettingsFolder() {
#ifdef _WIN32
    wchar_t buf[32768];
    DWORD n = GetEnvironmentVariableW(L"APPDATA", buf, 32768);
    std::wstring base = (n > 0 && n < 32768) ? std::wstring(buf, n) : std::wstring();
    if (base.empty()) {
        wchar_t path[MAX_PATH];
        if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path) == S_OK) base = path;
    }
    return base.empty() ? std::string() : utf8Text(base) + "\\Quillmark";
#else
    // Only an absolute XDG_CONFIG_HOME counts, as the base directory rules say.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/quillmark";
    const char* home = std::getenv("HOME");
    std::string h = home && home[0] == '/' ? home : "";
    // Without an absolute HOME, the password database supplies the home folder.
    if (h.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
            h = pw->pw_dir;
    return h.empty() ? std::string() : h + "/.config/quillmark";
#endif
}

SettingsPlace settingsPlace() {
    // inUserFolder is false here, so writing to an override path creates no folders.
    if (!overridePath().empty()) return {overridePath(), overridePath(), false};
    // Gathered once: a file that appears or vanishes later does not move the settings while the
    // program runs.
    if (!chosen()) {
        SettingsFacts f;
        f.beside = besideExecutable();
        f.besideExists = exists(f.beside);
        f.besideFolderWritable = folderWritable(folderOf(f.beside));
        f.userFolder = userSettingsFolder();
#ifdef _WIN32
        f.separator = '\\';
        f.besideInSystemFolder = inSystemFolder(f.beside, windowsSystemFolders(), true);
#else
        f.besideInSystemFolder = inSystemFolder(f.beside, linuxSystemFolders(), false);
#endif
        // userSettingsFile gets the facts filled in so far, so the folder and separator must be
        // set before this call.
        if (!f.userFolder.empty()) f.userFileExists = exists(userSettingsFile(f));
        chosen() = chooseSettingsPlace(f);
    }
    return *chosen();
}

std::string settingsPath() {
    return settingsPlace().read;
}

void setSettingsPathOverride(std::string path) {
    overridePath() = std::move(path);
    // The next settingsPlace call gathers the facts anew, unless the new override is non-empty.
    chosen().reset();
}

std::unique_ptr<IniFile> openSettings(SettingsUse use) {
    const SettingsPlace place = settingsPlace();
    // Reading opens place.read, while writing opens place.write, which may be another file.
    if (use == SettingsUse::Read) {
        auto ini = std::make_unique<OwnedIniFile>(place.read, std::make_unique<AtomicFileStore>());
        ini->keepFirstRead(); // the start-up's values from one read of the file
        return ini;
    }
    // Only the user's folder is made: a missing folder beside the executable stays a
    // failed write.
    if (!place.inUserFolder)
        return std::make_unique<OwnedIniFile>(place.write, std::make_unique<AtomicFileStore>());
    return std::make_unique<OwnedIniFile>(place.write, std::make_unique<FolderMakingStore>());
}

} // namespace qm
