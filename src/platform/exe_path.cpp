/*
 * Asks the system for the running program's path, through GetModuleFileNameW on Windows and the
 * /proc/self/exe link elsewhere, and doubles the buffer until the answer fits or a size limit ends
 * the search.
 */
#include "exe_path.h"

#ifdef _WIN32
#include "wide_text.h"

#include <windows.h>

#include <vector>
#else
#include <climits>
#include <unistd.h>
#include <vector>
#endif

namespace qm {

#ifdef _WIN32
std::string executablePath() {
    // Grow the buffer until the whole path fits: a long path must not be cut.
    std::vector<wchar_t> buf(MAX_PATH + 1);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0) return {};
        // A cut path fills the buffer, so n equals its size: with the first 261 units, 260 is the
        // longest path accepted.
        if (n < buf.size()) {
            return utf8Text(std::wstring_view(buf.data(), n));
        }
        if (buf.size() > 32768 * 2) return {};
        buf.resize(buf.size() * 2);
    }
}

bool underWine() {
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}
#else
std::string executablePath() {
    std::vector<char> buf(PATH_MAX + 1);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        // readlink cuts silently, so a completely filled buffer counts as too small.
        if (std::size_t(n) < buf.size()) return std::string(buf.data(), std::size_t(n));
        if (buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
}
#endif

} // namespace qm
