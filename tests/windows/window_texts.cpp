// For the end-to-end roads: prints the texts of Quillmark.exe's windows as the windows
// themselves hold them (a window's text travels between processes, a menu's does not),
// one "class|text" line a top-level window, each child indented below it, in UTF-8.
#include "wide_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {
std::string textOf(HWND h) {
    std::wstring t(std::size_t(GetWindowTextLengthW(h)) + 1, L'\0');
    t.resize(std::size_t(GetWindowTextW(h, t.data(), int(t.size()))));
    return qm::utf8Text(t);
}

std::string classOf(HWND h) {
    wchar_t c[128] = L"";
    GetClassNameW(h, c, 128);
    return qm::utf8Text(c);
}

// Line breaks inside a caption shown as "\n", so that one line stays one control.
std::string oneLine(std::string s) {
    for (std::size_t at; (at = s.find("\r\n")) != std::string::npos;)
        s.replace(at, 2, "\\n");
    return s;
}

BOOL CALLBACK child(HWND h, LPARAM) {
    std::printf("  %s|%s\n", classOf(h).c_str(), oneLine(textOf(h)).c_str());
    return TRUE;
}

BOOL CALLBACK top(HWND h, LPARAM) {
    if (!IsWindowVisible(h) || classOf(h).rfind("Quillmark", 0) != 0) return TRUE;
    std::printf("%s|%s\n", classOf(h).c_str(), oneLine(textOf(h)).c_str());
    EnumChildWindows(h, child, 0);
    return TRUE;
}
} // namespace

int main() {
    EnumWindows(top, 0);
    std::fflush(stdout);
    return 0;
}
