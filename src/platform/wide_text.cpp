/*
 * Converts in two calls to Windows, one for the length and one to fill a string of exactly that
 * size. Empty input, which Windows would refuse, skips both calls, and a failed length call also
 * gives an empty string.
 */
#include "wide_text.h"

#include <windows.h>

namespace qm {

std::wstring wideText(std::string_view s) {
    const int n =
        s.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}

std::string utf8Text(std::wstring_view w) {
    const int n = w.empty() ? 0
                            : WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0,
                                                  nullptr, nullptr);
    std::string s(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

} // namespace qm
