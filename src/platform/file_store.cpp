#include "file_store.h"

#ifdef _WIN32
#include "exe_path.h"
#include "wide_text.h"

#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qm {

namespace {

constexpr std::string_view kTempMark = ".tmp-";

void step(const AtomicFileStore& store, AtomicFileStore::Step s, const std::string& path) {
    if (store.onStep) store.onStep(s, path);
}

} // namespace

// Takes a name apart as fileName, mark, digits, '-' and suffix: for `a.ini`, the name
// `a.ini.tmp-1234-x7` gives 1234. Anything else gives 0, which removeStale reads as not a
// temporary file of this target.
unsigned long temporaryFileOwner(std::string_view name, std::string_view fileName) {
    if (name.size() <= fileName.size() + kTempMark.size() ||
        name.substr(0, fileName.size()) != fileName ||
        name.substr(fileName.size(), kTempMark.size()) != kTempMark)
        return 0;
    std::size_t i = fileName.size() + kTempMark.size();
    unsigned long pid = 0;
    const std::size_t digits = i;
    // Ten digits are enough for a 32-bit id. An eleventh stops the loop on a digit where '-' is
    // required, and the name is refused.
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && i - digits < 10; ++i)
        pid = pid * 10 + unsigned(name[i] - '0');
    if (i == digits || i >= name.size() || name[i] != '-' || i + 1 == name.size()) return 0;
    for (++i; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return 0;
    }
    return pid;
}

#ifdef _WIN32

// From here on the classic functions refuse a path (CreateDirectory already at
// MAX_PATH - 12), so every such path takes the extended-length form.
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

std::wstring widePath(const std::string& path) {
    std::wstring w = wideText(path);
    if (w.size() < kLongPathFrom || w.rfind(L"\\\\?\\", 0) == 0) return w;
    // The extended form is not normalised by the system, so slashes must become backslashes first.
    // A long `C:/a/b` becomes `\\?\C:\a\b`, and `\\server\share\f` becomes
    // `\\?\UNC\server\share\f`.
    for (auto& c : w)
        if (c == L'/') c = L'\\';
    if (w.size() > 2 && w[1] == L':') return L"\\\\?\\" + w;
    if (w.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + w.substr(2); // a share
    return w;
}

namespace {

// Closes on scope exit. Code that closes early has to put INVALID_HANDLE_VALUE back, or the handle
// would be closed twice.
struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

// The separator is left off and callers add it again, so `C:\a.ini` gives `C:` and the joined path
// is still at the root.
std::string folderPart(const std::string& path) {
    const std::size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? std::string(".") : path.substr(0, sep);
}

std::string namePart(const std::string& path) {
    const std::size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Why a call failed, as the report says it.
WriteFailure whyFrom(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return WriteFailure::DiskFull;
    case ERROR_WRITE_PROTECT:
        return WriteFailure::ReadOnlyPlace;
    case ERROR_ACCESS_DENIED:
        return WriteFailure::NoPermission;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
        return WriteFailure::NoFolder;
    case ERROR_CANT_RESOLVE_FILENAME:
        return WriteFailure::LinkLoop;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return WriteFailure::InUse;
    default:
        return WriteFailure::Unknown;
    }
}

// A path as the file functions gave it, without the extended-length prefix (added again
// where a path needs it).
std::string withoutLongPrefix(std::wstring w) {
    if (w.rfind(L"\\\\?\\UNC\\", 0) == 0) return utf8Text(L"\\\\" + w.substr(8));
    if (w.rfind(L"\\\\?\\", 0) == 0) return utf8Text(w.substr(4));
    return utf8Text(w);
}

// Wine hides a dangling Unix link as well: it reads as no file at all. Opening the
// name to create it follows the link and makes its target, which tells where the link
// leads; that empty file is removed again and the replacement makes it whole. A name
// that cannot be opened so could not be written either, and is reported now, before a
// write beside the link takes its place.
std::string hiddenTarget(const std::string& path) {
    const std::wstring wpath = widePath(path);
    Handle f{CreateFileW(wpath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (f.h == INVALID_HANDLE_VALUE) throw IniWriteError(path, whyFrom(GetLastError()));
    const bool wasThere = GetLastError() == ERROR_ALREADY_EXISTS;
    std::vector<wchar_t> buf(32768);
    const DWORD n = GetFinalPathNameByHandleW(f.h, buf.data(), DWORD(buf.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    LARGE_INTEGER size{};
    const bool empty = GetFileSizeEx(f.h, &size) && size.QuadPart == 0;
    CloseHandle(f.h);
    f.h = INVALID_HANDLE_VALUE;
    const std::string final =
        n == 0 || n >= buf.size() ? path : withoutLongPrefix(std::wstring(buf.data(), n));
    const bool same = CompareStringOrdinal(wideText(final).c_str(), -1, wideText(path).c_str(), -1,
                                           TRUE) == CSTR_EQUAL;
    // Only the empty file made just now is removed, never one someone wrote meanwhile.
    if (same) {
        if (!wasThere) DeleteFileW(wpath.c_str());
        return path;
    }
    if (wasThere && empty) DeleteFileW(widePath(final).c_str());
    return final;
}

// A link (a reparse point, or under wine a Unix link) is replaced through its target,
// so it stays a link.
std::string finalTarget(const std::string& path) {
    const DWORD attrs = GetFileAttributesW(widePath(path).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return underWine() && GetLastError() == ERROR_FILE_NOT_FOUND ? hiddenTarget(path) : path;
    const bool reparse = attrs & FILE_ATTRIBUTE_REPARSE_POINT;
    // Wine shows a Unix symbolic link as the plain file it leads to, with no reparse
    // point: there the final path of every existing file is asked for.
    if (!reparse && !underWine()) return path;
    Handle f{CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    std::vector<wchar_t> buf(32768);
    const DWORD n = f.h == INVALID_HANDLE_VALUE
                        ? 0
                        : GetFinalPathNameByHandleW(f.h, buf.data(), DWORD(buf.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= buf.size()) {
        // A plain file under wine whose final path cannot be had is itself.
        if (!reparse) return path;
        throw IniWriteError(path, whyFrom(GetLastError()));
    }
    const std::string final = withoutLongPrefix(std::wstring(buf.data(), n));
    // The same file by another spelling (case, separators): the name as given.
    return CompareStringOrdinal(wideText(final).c_str(), -1, wideText(path).c_str(), -1, TRUE) ==
                   CSTR_EQUAL
               ? path
               : final;
}

// A failure that passes: someone else holds the file for a moment (an indexer, a sync
// client, an editor reading it).
bool passing(DWORD error) {
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        return true;
    default:
        return false;
    }
}

// The complete temporary file in the target's place. An existing file is replaced in
// one step that keeps its attributes (hidden, say) and access rights; a new one is
// moved there with write-through. A reader holding the file is waited for, about a
// second at most; where the replacing call is not to be had (some file systems), the
// move is the fallback.
bool replaceWith(const std::wstring& target, const std::wstring& temp, bool existed) {
    constexpr int kTries = 20;
    constexpr DWORD kPauseMs = 50;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt) Sleep(kPauseMs);
        if (existed && ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return true;
        const DWORD replaceError = existed ? GetLastError() : ERROR_FILE_NOT_FOUND;
        if (existed && passing(replaceError)) continue;
        // Write-through: the rename is on disk when the call returns.
        if (MoveFileExW(temp.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (!passing(GetLastError())) return false;
    }
    return false;
}

bool processRuns(DWORD pid) {
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!p) return GetLastError() == ERROR_ACCESS_DENIED; // someone else's: leave it
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(p, &code) && code == STILL_ACTIVE;
    CloseHandle(p);
    return runs;
}

// Removes what earlier writes of this file, killed before their rename, left behind.
void removeStale(const AtomicFileStore& store, const std::string& folder, const std::string& name) {
    const std::string pattern = folder + "\\" + name + std::string(kTempMark) + "*";
    WIN32_FIND_DATAW d;
    HANDLE find = FindFirstFileW(widePath(pattern).c_str(), &d);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string found = utf8Text(d.cFileName);
        const unsigned long pid = temporaryFileOwner(found, name);
        if (pid == 0 || (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        // A file with our own id is stale too: replace calls this before it makes its temporary
        // file, so it comes from an earlier write or an earlier process with the same id.
        if (pid != GetCurrentProcessId() && processRuns(DWORD(pid))) continue;
        const std::wstring stale = widePath(folder + "\\" + found);
        if (DeleteFileW(stale.c_str()))
            step(store, AtomicFileStore::Step::StaleRemoved, utf8Text(stale));
    } while (FindNextFileW(find, &d));
    FindClose(find);
}

} // namespace

FileRead AtomicFileStore::read(const std::string& path) {
    const std::wstring wpath = widePath(path);
    const DWORD attrs = GetFileAttributesW(wpath.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        return {e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                       : FileRead::Unreadable,
                {}};
    }
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return {FileRead::Unreadable, {}};
    Handle f{CreateFileW(wpath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (f.h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        return {e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                       : FileRead::Unreadable,
                {}};
    }
    LARGE_INTEGER size;
    if (GetFileType(f.h) != FILE_TYPE_DISK || !GetFileSizeEx(f.h, &size))
        return {FileRead::Unreadable, {}};
    if (size.QuadPart > LONGLONG(kMaxIniFileBytes)) return {FileRead::Unreadable, {}, true};
    FileRead r{FileRead::Ok, std::string(std::size_t(size.QuadPart), '\0')};
    DWORD got = 0;
    if (!r.bytes.empty() && (!ReadFile(f.h, r.bytes.data(), DWORD(r.bytes.size()), &got, nullptr) ||
                             got != r.bytes.size()))
        return {FileRead::Unreadable, {}};
    return r;
}

void AtomicFileStore::replace(const std::string& path, const std::string& bytes) {
    const std::string real = finalTarget(path);
    const std::wstring target = widePath(real);
    const DWORD attrs = GetFileAttributesW(target.c_str());
    // Only a regular file is replaced, and never one marked read-only.
    if (attrs != INVALID_FILE_ATTRIBUTES &&
        (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)))
        throw IniWriteError(real, (attrs & FILE_ATTRIBUTE_READONLY) ? WriteFailure::ReadOnlyFile
                                                                    : WriteFailure::NotAFile);
    const std::string folder = folderPart(real), name = namePart(real);
    removeStale(*this, folder, name);

    static unsigned counter = 0;
    std::wstring temp;
    Handle f{INVALID_HANDLE_VALUE};
    for (int attempt = 0; attempt < 100 && f.h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = widePath(folder + "\\" + name + std::string(kTempMark) +
                        std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(GetTickCount() % 100000) + std::to_string(++counter));
        f.h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f.h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (f.h == INVALID_HANDLE_VALUE) throw IniWriteError(real, whyFrom(GetLastError()));
    DWORD done = 0;
    const bool ok = WriteFile(f.h, bytes.data(), DWORD(bytes.size()), &done, nullptr) &&
                    done == bytes.size() && FlushFileBuffers(f.h);
    const DWORD error = ok ? 0 : GetLastError();
    CloseHandle(f.h);
    f.h = INVALID_HANDLE_VALUE;
    if (!ok) {
        DeleteFileW(temp.c_str());
        throw IniWriteError(real, whyFrom(error));
    }
    step(*this, Step::FileFlushed, utf8Text(temp));
    try {
        if (beforeRename) beforeRename();
    } catch (...) {
        DeleteFileW(temp.c_str());
        throw;
    }
    if (!replaceWith(target, temp, attrs != INVALID_FILE_ATTRIBUTES)) {
        const DWORD error = GetLastError();
        DeleteFileW(temp.c_str());
        throw IniWriteError(real, whyFrom(error));
    }
    // The old file's attributes (hidden, say) on the new one, wherever the replacing
    // call did not keep them (the move fallback; wine's replacing call).
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (attrs != INVALID_FILE_ATTRIBUTES) {
        const DWORD now = GetFileAttributesW(target.c_str());
        if (now != INVALID_FILE_ATTRIBUTES && (now & kKept) != (attrs & kKept))
            SetFileAttributesW(target.c_str(), (now & ~kKept) | (attrs & kKept));
    }
    step(*this, Step::Renamed, utf8Text(target));
}

std::string legacyToUtf8(std::string_view bytes) {
    // The first call measures, the second converts. Empty or failed input gives n = 0 and an empty
    // text.
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring w(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), w.data(), n);
    return utf8Text(w);
}

#else

namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Why a call failed, as the report says it.
WriteFailure whyFrom(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return WriteFailure::DiskFull;
    case EROFS:
        return WriteFailure::ReadOnlyPlace;
    case EACCES:
    case EPERM:
        return WriteFailure::NoPermission;
    case ENOENT:
    case ENOTDIR:
        return WriteFailure::NoFolder;
    case ELOOP:
        return WriteFailure::LinkLoop;
    case EISDIR:
        return WriteFailure::NotAFile;
    default:
        return WriteFailure::Unknown;
    }
}

// Six letters and digits, as mkstemp makes them, so that temporary names stay apart.
std::string randomTag() {
    static const char kAlnum[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 gen{std::random_device{}() ^ std::uint64_t(::getpid())};
    std::string tag(6, 'x');
    for (char& c : tag)
        c = kAlnum[gen() % (sizeof kAlnum - 1)];
    return tag;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    // write may take part of the data: if 4096 of 10000 bytes go out, the next round starts at
    // 4096 with 5904 left. An interrupted call is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

std::string folderPart(const std::string& path) {
    const std::size_t sep = path.rfind('/');
    if (sep == std::string::npos) return ".";
    // For `/a.ini` the folder is `/`, not an empty text, since replace and removeStale open the
    // folder itself.
    return sep == 0 ? std::string("/") : path.substr(0, sep);
}

std::string namePart(const std::string& path) {
    const std::size_t sep = path.rfind('/');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Follows symbolic links to the file they finally name, so the link stays a link and
// its target is what gets replaced. The target need not exist yet.
std::string finalTarget(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::vector<char> buf(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0 || std::size_t(n) >= buf.size()) throw IniWriteError(p, whyFrom(errno));
        std::string to(buf.data(), std::size_t(n));
        p = to[0] == '/' ? to : folderPart(p) + "/" + to;
    }
    throw IniWriteError(path, WriteFailure::LinkLoop);
}

// Removes what earlier writes of this file, killed before their rename, left behind:
// temporary files of processes that no longer run (or of this one, which writes one
// file at a time).
void removeStale(const AtomicFileStore& store, const std::string& folder, const std::string& name) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    // Collected first and removed after closedir, so the folder is not changed by this function
    // while it is being listed.
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const unsigned long pid = temporaryFileOwner(e->d_name, name);
        if (pid == 0) continue;
        // Signal 0 sends nothing and tests whether the process exists. ESRCH alone proves it gone;
        // EPERM means it exists but may not be signalled.
        if (pid != (unsigned long)::getpid() && !(::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
            continue; // another process's write may still be under way
        stale.push_back(folder + "/" + e->d_name);
    }
    ::closedir(d);
    for (const auto& s : stale) {
        struct stat st {};
        if (::lstat(s.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(s.c_str()) == 0)
            step(store, AtomicFileStore::Step::StaleRemoved, s);
    }
}

} // namespace

FileRead AtomicFileStore::read(const std::string& path) {
    // Anything but a regular file is left alone before it is opened: opening a FIFO
    // would block, and opening a device may act on it.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable, {}};
    if (!S_ISREG(st.st_mode)) return {FileRead::Unreadable, {}};
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (f.fd < 0)
        return {errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable, {}};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return {FileRead::Unreadable, {}};
    if (std::size_t(st.st_size) > kMaxIniFileBytes) return {FileRead::Unreadable, {}, true};
    FileRead r{FileRead::Ok, {}};
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {FileRead::Unreadable, {}};
        }
        if (n == 0) break;
        r.bytes.append(buf, std::size_t(n));
        if (r.bytes.size() > kMaxIniFileBytes) return {FileRead::Unreadable, {}, true};
    }
    return r;
}

void AtomicFileStore::replace(const std::string& path, const std::string& bytes) {
    const std::string target = finalTarget(path);
    struct stat st {};
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) throw IniWriteError(target, whyFrom(errno));
    if (exists && !S_ISREG(st.st_mode)) throw IniWriteError(target, WriteFailure::NotAFile);
    // A file nobody may write, or this user may not, is kept as it is; root too leaves a
    // file without any write permission alone, as the profile functions would.
    if (exists && (st.st_mode & 0222) == 0) throw IniWriteError(target, WriteFailure::ReadOnlyFile);
    if (exists && ::access(target.c_str(), W_OK) != 0) throw IniWriteError(target, whyFrom(errno));
    const std::string folder = folderPart(target), name = namePart(target);
    removeStale(*this, folder, name);

    // The temporary file, made with the usual permissions a new file gets here (the
    // kernel applies the umask; nothing reads or changes the process's own).
    std::string temp;
    Fd f{-1};
    for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
        temp = folder + "/" + name + std::string(kTempMark) + std::to_string(::getpid()) + "-" +
               randomTag();
        f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (f.fd < 0 && errno != EEXIST) break;
    }
    if (f.fd < 0) throw IniWriteError(target, whyFrom(errno));
    auto fail = [&] {
        const int error = errno;
        ::unlink(temp.c_str());
        throw IniWriteError(target, whyFrom(error));
    };
    if (exists) {
        // The old file's permissions; and its owner and group, when they are not
        // ours (root writing a user's file keeps it the user's; a user who may not give
        // a file away keeps it as a new file of their own, as before).
        if (::fchmod(f.fd, st.st_mode & 07777) != 0) fail();
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            if (calls.fchown(f.fd, st.st_uid, st.st_gid) != 0 && ::geteuid() == 0) fail();
    }
    if (!writeAll(f.fd, bytes) || calls.fsync(f.fd) != 0) fail();
    const int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) fail();
    step(*this, Step::FileFlushed, temp);
    try {
        if (beforeRename) beforeRename();
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (calls.rename(temp.c_str(), target.c_str()) != 0) fail();
    step(*this, Step::Renamed, target);
    // The rename itself is on disk only once the folder is.
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0 && calls.fsync(dir.fd) == 0) step(*this, Step::FolderFlushed, folder);
}

std::string legacyToUtf8(std::string_view bytes) {
    return latin1ToUtf8(bytes);
}

#endif

} // namespace qm
