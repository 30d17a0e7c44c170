#include "file_store.h"

#ifdef _WIN32
#include "wide_text.h"

#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <vector>

namespace qm {

#ifdef _WIN32

std::wstring widePath(const std::string& path) {
    std::wstring w = wideText(path);
    // Long absolute paths need the extended-length form.
    if (w.size() >= MAX_PATH && w.size() > 2 && w[1] == L':') {
        for (auto& c : w)
            if (c == L'/') c = L'\\';
        w = L"\\\\?\\" + w;
    }
    return w;
}

namespace {

struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

} // namespace

FileRead AtomicFileStore::read(const std::string& path) {
    Handle f{CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (f.h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        return {e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                       : FileRead::Unreadable,
                {}};
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(f.h, &size) || size.QuadPart > LONGLONG(kMaxIniFileBytes))
        return {FileRead::Unreadable, {}};
    FileRead r{FileRead::Ok, std::string(std::size_t(size.QuadPart), '\0')};
    DWORD got = 0;
    if (!r.bytes.empty() && (!ReadFile(f.h, r.bytes.data(), DWORD(r.bytes.size()), &got, nullptr) ||
                             got != r.bytes.size()))
        return {FileRead::Unreadable, {}};
    return r;
}

void AtomicFileStore::replace(const std::string& path, const std::string& bytes) {
    const std::wstring target = widePath(path);
    const std::wstring temp = target + L".tmp";
    {
        Handle f{CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (f.h == INVALID_HANDLE_VALUE) throw IniWriteError(path);
        DWORD done = 0;
        const bool ok = WriteFile(f.h, bytes.data(), DWORD(bytes.size()), &done, nullptr) &&
                        done == bytes.size() && FlushFileBuffers(f.h);
        if (!ok) {
            CloseHandle(f.h);
            f.h = INVALID_HANDLE_VALUE;
            DeleteFileW(temp.c_str());
            throw IniWriteError(path);
        }
    }
    try {
        if (beforeRename) beforeRename();
    } catch (...) {
        DeleteFileW(temp.c_str());
        throw;
    }
    if (!MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        throw IniWriteError(path);
    }
}

std::string legacyToUtf8(std::string_view bytes) {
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

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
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

} // namespace

FileRead AtomicFileStore::read(const std::string& path) {
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0)
        return {errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable, {}};
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        std::size_t(st.st_size) > kMaxIniFileBytes)
        return {FileRead::Unreadable, {}};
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
        if (r.bytes.size() > kMaxIniFileBytes) return {FileRead::Unreadable, {}};
    }
    return r;
}

void AtomicFileStore::replace(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".tmp-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    Fd f{::mkstemp(name.data())};
    if (f.fd < 0) throw IniWriteError(path);
    temp = name.data();
    // The new file keeps the old one's permissions (or the usual ones for a new file).
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    auto fail = [&] {
        ::unlink(temp.c_str());
        throw IniWriteError(path);
    };
    if (::fchmod(f.fd, mode) != 0 || !writeAll(f.fd, bytes) || ::fsync(f.fd) != 0) fail();
    const int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) fail();
    try {
        if (beforeRename) beforeRename();
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) fail();
}

std::string legacyToUtf8(std::string_view bytes) {
    return latin1ToUtf8(bytes);
}

#endif

} // namespace qm
