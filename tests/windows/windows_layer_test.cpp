// The Win32 side of the program, run under wine.
#include "exe_path.h"
#include "file_store.h"
#include "font_names.h"
#include "font_records.h"
#include "ini_file.h"
#include "settings_location.h"
#include "system_fonts.h"
#include "wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string utf8(const std::wstring& w) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring moduleFileName() {
    std::vector<wchar_t> buf(32768);
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    return std::wstring(buf.data(), n);
}

std::wstring tempFolder(const wchar_t* name) {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH, base);
    std::wstring dir = std::wstring(base) + name;
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// ---- fonts ----

int CALLBACK collect(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM out) {
    reinterpret_cast<std::vector<std::string>*>(out)->push_back(utf8(lf->lfFaceName));
    return 1;
}

std::vector<std::string> rawRecords() {
    std::vector<std::string> records;
    HDC dc = GetDC(nullptr);
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &lf, reinterpret_cast<FONTENUMPROCW>(collect),
                        reinterpret_cast<LPARAM>(&records), 0);
    ReleaseDC(nullptr, dc);
    return records;
}

TEST(GdiFonts, ListsEveryFamilyWithConsecutiveRecordsCollapsed) {
    const auto records = rawRecords();
    ASSERT_FALSE(records.empty()) << "no fonts enumerated";
    std::vector<std::string> ours;
    qm::PlatformExtensions().GetSystemFonts(ours);

    // Every family the system enumerates is listed.
    const std::set<std::string> listed(ours.begin(), ours.end());
    for (const auto& r : records)
        EXPECT_TRUE(listed.count(r)) << r;
    // Runs of records for one family (one per character set) gave one entry each.
    std::size_t runs = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (i == 0 || records[i] != records[i - 1]) ++runs;
    EXPECT_LT(runs, records.size()) << "the system gave no repeated records to fold";
    EXPECT_LE(ours.size(), runs);
    for (std::size_t i = 1; i < ours.size(); ++i)
        EXPECT_FALSE(ours[i] == ours[i - 1] && std::find(ours.begin(), ours.end(), ours[i]) ==
                                                   ours.begin() + std::ptrdiff_t(i - 1))
            << ours[i];
    // Vertical-writing families come like any other.
    const bool rawVertical = std::any_of(records.begin(), records.end(), [](const std::string& r) {
        return !r.empty() && r[0] == '@';
    });
    const bool oursVertical = std::any_of(
        ours.begin(), ours.end(), [](const std::string& r) { return !r.empty() && r[0] == '@'; });
    EXPECT_EQ(oursVertical, rawVertical);
}

// The system's own enumeration through the rule as it reads gives what the program
// lists; and generated records give the same through the linear list, under the
// user's locale comparison, as through the rule as it reads.
TEST(GdiFonts, TheLinearListMatchesTheRuleUnderTheUsersLocale) {
    const auto sameInUserLocale = [](std::string_view a, std::string_view b) {
        const std::wstring wa = qm::wideText(a), wb = qm::wideText(b);
        return wa.size() == wb.size() &&
               CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.data(), int(wa.size()),
                              wb.data(), int(wb.size())) == CSTR_EQUAL;
    };
    auto system = rawRecords();
    std::vector<std::string> reference;
    for (const auto& r : system)
        qm::addFontRecord(reference, r, sameInUserLocale);
    std::vector<std::string> ours;
    qm::PlatformExtensions().GetSystemFonts(ours);
    EXPECT_EQ(ours, reference);

    for (const auto& records : {qmtest::generatedFontRecords(2000), system}) {
        std::vector<std::string> expected;
        qm::FontRecordList linear = qm::userLocaleFontRecords();
        for (const auto& r : records) {
            qm::addFontRecord(expected, r, sameInUserLocale);
            linear.add(r);
        }
        EXPECT_EQ(linear.names(), expected) << records.size() << " records";
    }
}

// ---- the settings path ----

TEST(SettingsPath, IsTheRunningModulesFolderAndNameWithIni) {
    const std::wstring module = moduleFileName();
    ASSERT_EQ(utf8(module), qm::executablePath());
    const std::wstring expected = module.substr(0, module.rfind(L'.')) + L".ini";
    EXPECT_EQ(qm::settingsPathFor(qm::executablePath(), true), utf8(expected));
}

// A copy in a folder it can write keeps its file beside it; the user's folder for an
// installed copy is %APPDATA%\Quillmark.
TEST(SettingsPath, BesideAWritableCopyAndTheUsersFolderInAppData) {
    qm::setSettingsPathOverride("");
    const qm::SettingsPlace place = qm::settingsPlace();
    EXPECT_EQ(place.read, qm::besideExecutable());
    EXPECT_EQ(place.write, qm::besideExecutable());
    wchar_t appData[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
    EXPECT_EQ(qm::userSettingsFolder(), utf8(appData) + "\\Quillmark");
}

// The test command runs this suite a second time from a folder deeper than 260
// characters (tests/windows/run_deep.sh), where a fixed-size buffer would cut the
// module's name short.
TEST(SettingsPath, AModuleDeeperThan260CharactersFindsItsOwnFile) {
    if (!std::getenv("QM_EXPECT_LONG_PATH")) GTEST_SKIP() << "run from a short path";
    const std::wstring module = moduleFileName();
    ASSERT_GT(module.size(), std::size_t(MAX_PATH));
    const std::string path = qm::settingsPathFor(qm::executablePath(), true);
    EXPECT_EQ(path, utf8(module.substr(0, module.rfind(L'.')) + L".ini"));
    // And the file there can be written and read.
    qm::AtomicFileStore store;
    qm::IniFile ini(path, store, qm::legacyToUtf8);
    ini.WriteString("moji", "fontfamily", "Deep Family");
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), "Deep Family");
    EXPECT_EQ(store.read(path).bytes, "[moji]\r\nfontfamily=Deep Family\r\n");
}

// ---- long paths and the replacement ----

// Wine does not enforce MAX_PATH, so what is checked is the path handed to the file
// functions: every path from MAX_PATH - 12 on (where CreateDirectory already refuses)
// takes the extended-length form.
TEST(LongPaths, ThePrefixFromMaxPathMinusTwelve) {
    const auto drive = [](std::size_t length) {
        std::string p = "C:\\";
        while (p.size() < length)
            p += 'a';
        return p;
    };
    const auto share = [](std::size_t length) {
        std::string p = "\\\\server\\share\\";
        while (p.size() < length)
            p += 'b';
        return p;
    };
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {drive(247), drive(247)},
        {drive(248), "\\\\?\\" + drive(248)},
        {drive(256), "\\\\?\\" + drive(256)},
        {drive(259), "\\\\?\\" + drive(259)},
        {drive(300), "\\\\?\\" + drive(300)},
        {share(100), share(100)},
        {share(259), "\\\\?\\UNC\\" + share(259).substr(2)},
        {"\\\\?\\" + drive(300), "\\\\?\\" + drive(300)},
        {"C:/" + drive(280).substr(3), "\\\\?\\" + drive(280)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(qm::widePath(c.in)), c.out) << c.in.size() << " characters: " << c.in;
}

// A settings file whose own path is 256 to 259 characters long: its temporary file's
// path is longer still, and both reach the file functions in the extended form.
TEST(LongPaths, ASettingsFileOf256To259CharactersIsReplacedThroughThePrefix) {
    const std::string base = utf8(tempFolder(L"qm-long"));
    for (std::size_t length : {256u, 257u, 258u, 259u}) {
        // A folder deep enough that the file's path is exactly `length` characters.
        std::string folder = base + "\\" + std::to_string(length);
        const std::string file = "Quillmark.ini";
        const std::size_t pad = length - folder.size() - 1 - file.size() - 1;
        folder += "\\" + std::string(pad, 'd');
        CreateDirectoryW(qm::widePath(base + "\\" + std::to_string(length)).c_str(), nullptr);
        ASSERT_TRUE(CreateDirectoryW(qm::widePath(folder).c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
        const std::string path = folder + "\\" + file;
        ASSERT_EQ(path.size(), length);

        qm::AtomicFileStore store;
        std::vector<std::string> handed;
        store.onStep = [&](qm::AtomicFileStore::Step, const std::string& p) {
            handed.push_back(p);
        };
        store.replace(path, "[moji]\r\nsize=15\r\n");
        ASSERT_EQ(handed.size(), 2u); // the flushed temporary file, the rename
        for (const std::string& p : handed)
            EXPECT_EQ(p.rfind("\\\\?\\", 0), 0u) << p;
        EXPECT_GT(handed[0].size(), std::size_t(MAX_PATH));
        EXPECT_EQ(store.read(path).bytes, "[moji]\r\nsize=15\r\n");
    }
}

TEST(Replacement, AReadOnlyFileOrAFolderIsNeverReplaced) {
    const std::string folder = utf8(tempFolder(L"qm-kept"));
    const std::string locked = folder + "\\locked.ini";
    {
        qm::AtomicFileStore store;
        store.replace(locked, "[moji]\r\nsize=20\r\n");
    }
    ASSERT_TRUE(SetFileAttributesW(qm::widePath(locked).c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string inPlace = folder + "\\afolder.ini";
    CreateDirectoryW(qm::widePath(inPlace).c_str(), nullptr);
    for (const std::string& path : {locked, inPlace}) {
        qm::AtomicFileStore store;
        EXPECT_THROW(store.replace(path, "[moji]\r\nsize=9\r\n"), qm::IniWriteError) << path;
    }
    qm::AtomicFileStore store;
    EXPECT_EQ(store.read(locked).bytes, "[moji]\r\nsize=20\r\n");
    EXPECT_EQ(store.read(inPlace).status, qm::FileRead::Unreadable);
    SetFileAttributesW(qm::widePath(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Under wine a Unix symbolic link looks like the file it leads to: a write through it
// replaces its target and the link stays a link, as in the Qt build. The folder with
// link.ini -> target.ini is made by scripts/windows-tests.sh.
// The folder of Unix links that scripts/windows-tests.sh prepares, as wine names it.
std::string unixLinks() {
    const char* unixFolder = std::getenv("QM_UNIX_LINKS");
    if (!unixFolder || !*unixFolder) return {};
    std::string folder = std::string("Z:") + unixFolder;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder;
}

TEST(Replacement, UnderWineAUnixLinkStaysALinkAndItsTargetIsReplaced) {
    const std::string folder = unixLinks();
    if (folder.empty()) GTEST_SKIP() << "no Unix link prepared (only under wine)";
    qm::AtomicFileStore store;
    for (const char* size : {"20", "21"}) { // twice: the link is still there the second time
        const std::string bytes = std::string("[moji]\r\nsize=") + size + "\r\n";
        store.replace(folder + "\\link.ini", bytes);
        EXPECT_EQ(store.read(folder + "\\target.ini").bytes, bytes);
    }
    // A failed write through the link names the target.
    ASSERT_TRUE(
        SetFileAttributesW(qm::widePath(folder + "\\target.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        store.replace(folder + "\\link.ini", "x");
        ADD_FAILURE() << "written";
    } catch (const qm::IniWriteError& e) {
        EXPECT_EQ(e.path(), folder + "\\target.ini");
        EXPECT_EQ(e.why(), qm::WriteFailure::ReadOnlyFile);
    }
    SetFileAttributesW(qm::widePath(folder + "\\target.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A dangling link (wine shows no file at all there) gets its target made, and stays a
// link; a plain missing file is written where it was asked for.
TEST(Replacement, UnderWineADanglingUnixLinkGetsItsTarget) {
    const std::string folder = unixLinks();
    if (folder.empty()) GTEST_SKIP() << "no Unix link prepared (only under wine)";
    qm::AtomicFileStore store;
    store.replace(folder + "\\dangling.ini", "[moji]\r\nsize=30\r\n");
    EXPECT_EQ(store.read(folder + "\\made.ini").bytes, "[moji]\r\nsize=30\r\n");
    const std::string plain = folder + "\\plain-new.ini";
    DeleteFileW(qm::widePath(plain).c_str());
    store.replace(plain, "[moji]\r\nsize=31\r\n");
    EXPECT_EQ(store.read(plain).bytes, "[moji]\r\nsize=31\r\n");
}

// Run by scripts/windows-tests.sh without root's rights (QM_UNPRIVILEGED): a link into
// a folder the user may not write is reported with the reason, and nothing is written
// beside it in its place (the script checks the links are still links).
TEST(Unprivileged, ALinkIntoAClosedFolderIsReportedNotReplaced) {
    const std::string folder = unixLinks();
    if (folder.empty() || !std::getenv("QM_UNPRIVILEGED"))
        GTEST_SKIP() << "run by scripts/windows-tests.sh without root's rights";
    qm::AtomicFileStore store;
    const struct {
        const char* link;
        std::string named;
    } cases[] = {{"into-closed.ini", folder + "\\closed\\target.ini"},
                 {"dangling-closed.ini", folder + "\\dangling-closed.ini"}};
    for (const auto& c : cases) {
        try {
            store.replace(folder + "\\" + c.link, "[moji]\r\nsize=40\r\n");
            ADD_FAILURE() << c.link << " written";
        } catch (const qm::IniWriteError& e) {
            EXPECT_EQ(e.path(), c.named) << c.link;
            EXPECT_EQ(e.why(), qm::WriteFailure::NoPermission) << c.link;
        }
    }
    EXPECT_EQ(store.read(folder + "\\closed\\target.ini").bytes, "[moji]\r\nsize=1\r\n");
}

// A reader holding the file (an indexer, a sync client) when the ruler closes: the
// replacement waits for it instead of failing at once; the file's attributes stay.
TEST(Replacement, AReaderHoldingTheFileIsWaitedForAndTheAttributesStay) {
    const std::string folder = utf8(tempFolder(L"qm-held"));
    const std::string path = folder + "\\Quillmark.ini";
    const std::wstring wpath = qm::widePath(path);
    qm::AtomicFileStore store;
    store.replace(path, "[moji]\r\nsize=20\r\n");
    ASSERT_TRUE(SetFileAttributesW(wpath.c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Held without leave to delete or rename it, for 300 ms.
    HANDLE reader = CreateFileW(wpath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread release([reader] {
        Sleep(300);
        CloseHandle(reader);
    });
    EXPECT_NO_THROW(store.replace(path, "[moji]\r\nsize=9\r\n"));
    release.join();
    EXPECT_EQ(store.read(path).bytes, "[moji]\r\nsize=9\r\n");
    const DWORD attrs = GetFileAttributesW(wpath.c_str());
    EXPECT_TRUE(attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_HIDDEN));
    // Held for good: the close reports the failed write (after about a second) and the
    // old file stays whole.
    HANDLE keeper = CreateFileW(wpath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(keeper, INVALID_HANDLE_VALUE);
    EXPECT_THROW(store.replace(path, "[moji]\r\nsize=1\r\n"), qm::IniWriteError);
    CloseHandle(keeper);
    EXPECT_EQ(store.read(path).bytes, "[moji]\r\nsize=9\r\n");
    SetFileAttributesW(wpath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A write killed before its rename leaves its temporary file; the next write of the
// same file removes it and leaves everything else in the folder alone.
TEST(Replacement, StaleTemporaryFilesOfDeadWritesAreRemoved) {
    const std::string folder = utf8(tempFolder(L"qm-stale"));
    const auto touch = [&](const std::string& name) {
        HANDLE h = CreateFileW(qm::widePath(folder + "\\" + name).c_str(), GENERIC_WRITE, 0,
                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        CloseHandle(h);
    };
    // Process ids are multiples of four; 4294967292 names no living process.
    const std::string stale = "Quillmark.ini.tmp-4294967292-ab12";
    const std::vector<std::string> kept = {"Quillmark.ini.tmp-x", "Other.ini.tmp-4294967292-ab12",
                                           "notes.txt"};
    touch(stale);
    for (const std::string& k : kept)
        touch(k);
    qm::AtomicFileStore store;
    store.replace(folder + "\\Quillmark.ini", "[sasi]\r\n");
    const auto exists = [&](const std::string& name) {
        return GetFileAttributesW(qm::widePath(folder + "\\" + name).c_str()) !=
               INVALID_FILE_ATTRIBUTES;
    };
    EXPECT_FALSE(exists(stale));
    for (const std::string& k : kept)
        EXPECT_TRUE(exists(k)) << k;
}

// ---- the profile functions and our files ----

std::wstring profileString(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t buf[2048];
    GetPrivateProfileStringW(section, key, L"<default>", buf, 2048, file.c_str());
    return buf;
}

TEST(ProfileInterop, TheProfileFunctionsReadWhatWeWrite) {
    const std::wstring file = tempFolder(L"qm-interop") + L"\\ours.ini";
    DeleteFileW(file.c_str());
    qm::AtomicFileStore store;
    qm::IniFile ini(utf8(file), store, qm::legacyToUtf8);
    ini.WriteInteger("sasi", "color", -5374161);
    ini.WriteInteger("moji", "color", -16777216);
    ini.WriteString("moji", "fontfamily", "MyricaM M");
    ini.WriteInteger("moji", "size", 15);
    ini.WriteString("moji", "style", "fsBold,fsItalic");
    ini.WriteInteger("moji", "color", -65536); // an update in place
    EXPECT_EQ(profileString(file, L"sasi", L"color"), L"-5374161");
    EXPECT_EQ(profileString(file, L"MOJI", L"Color"), L"-65536");
    EXPECT_EQ(profileString(file, L"moji", L"fontfamily"), L"MyricaM M");
    EXPECT_EQ(profileString(file, L"moji", L"size"), L"15");
    EXPECT_EQ(profileString(file, L"moji", L"style"), L"fsBold,fsItalic");
    EXPECT_EQ(GetPrivateProfileIntW(L"moji", L"size", 0, file.c_str()), 15u);
}

TEST(ProfileInterop, WeReadWhatTheProfileFunctionsWrite) {
    const std::wstring file = tempFolder(L"qm-interop") + L"\\theirs.ini";
    DeleteFileW(file.c_str());
    ASSERT_TRUE(WritePrivateProfileStringW(L"sasi", L"color", L"-5374161", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"moji", L"color", L"0xFF0000FF", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"moji", L"size", L"18", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"moji", L"style", L"fsUnderline", file.c_str()));
    // A family in the ANSI code page: Japanese when the code page is Japanese.
    const std::wstring family =
        GetACP() == 932 ? L"\u6E38\u30B4\u30B7\u30C3\u30AF" : L"Caf\u00E9 Sans";
    ASSERT_TRUE(WritePrivateProfileStringW(L"moji", L"fontfamily", family.c_str(), file.c_str()));
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str()); // flush the cache

    qm::AtomicFileStore store;
    qm::IniFile ini(utf8(file), store, qm::legacyToUtf8);
    EXPECT_EQ(ini.ReadInteger("sasi", "color", 0), -5374161);
    EXPECT_EQ(ini.ReadInteger("moji", "color", 0), -16776961);
    EXPECT_EQ(ini.ReadInteger("moji", "size", 0), 18);
    EXPECT_EQ(ini.ReadString("moji", "style", ""), "fsUnderline");
    EXPECT_EQ(ini.ReadString("moji", "fontfamily", ""), utf8(family)) << "code page " << GetACP();
}

TEST(ProfileInterop, RunsUnderTheJapaneseCodePageWhenAsked) {
    // The test command runs this suite once more under a Japanese locale.
    const char* want = std::getenv("QM_EXPECT_ACP");
    if (!want) GTEST_SKIP() << "no code page asked for";
    EXPECT_EQ(GetACP(), UINT(std::atoi(want)));
}

// ---- the program's resources ----

TEST(Resources, TheVersionInformationNamesTheProgram) {
    const std::wstring module = moduleFileName();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(module.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(module.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 1u);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 3u);
    wchar_t* name = nullptr;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\041104b0\\ProductName",
                               reinterpret_cast<void**>(&name), &len));
    EXPECT_EQ(std::wstring(name), L"Quillmark");
    EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), L"IDI_ICON1"), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
