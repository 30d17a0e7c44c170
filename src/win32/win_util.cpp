/*
 * Answers the program's questions to Windows about language, command line, environment and decimal
 * sign, and shows its message boxes. Text comes from Windows as UTF-16 and is handed on as UTF-8.
 * Reports and questions go first to a sink if one is set, and otherwise to a modal box owned by
 * the window in use.
 */
#include "win_util.h"

#include "ruler_texts.h"

#include <windows.h>

#include <shellapi.h> // after windows.h, whose types it uses

#include <vector>

namespace qm::win {

Language systemLanguage() {
    // The sublanguage is masked off: 0x0411 (Japanese, Japan) becomes 0x11, LANG_JAPANESE.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese
                                                                      : Language::English;
}

LanguageOption commandLineLanguage() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; argv && i < count; ++i)
        args.push_back(utf8(argv[i]));
    // The array and its strings are one block, so a single LocalFree releases both, after the
    // copies are made.
    if (argv) LocalFree(argv);
    return qm::languageOption(args);
}

std::string environmentValue(const wchar_t* name) {
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
    // The first call counts the terminator, the second does not: for "abc" n is 4 and got is 3. If
    // the variable grew in between, got is at least n and the buffer is not usable.
    if (got == 0 || got >= n) return {};
    value.resize(got);
    return utf8(value);
}

std::string decimalSeparator() {
    wchar_t sep[8] = L".";
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8) == 0) return ".";
    return utf8(sep);
}

namespace {
ReportSink& reportSink() {
    static ReportSink s;
    return s;
}
QuestionSink& questionSink() {
    static QuestionSink s;
    return s;
}
} // namespace

namespace {
// A report or question belongs to the window the user is working in: it opens above
// that window, which waits for it.
HWND ownerInUse() {
    // The focus may be on a child control, but a message box has to disable the top-level window.
    if (HWND focus = GetFocus()) return GetAncestor(focus, GA_ROOT);
    return GetActiveWindow();
}
} // namespace

void setReportSink(ReportSink sink) {
    reportSink() = std::move(sink);
}

void report(const std::string& message) {
    const std::string text = texts::reportText(message);
    if (reportSink()) {
        reportSink()(text);
        return;
    }
    MessageBoxW(ownerInUse(), wide(text).c_str(), L"Quillmark", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void setQuestionSink(QuestionSink sink) {
    questionSink() = std::move(sink);
}

bool askYesNo(const std::string& question) {
    if (questionSink()) return questionSink()(question);
    return MessageBoxW(ownerInUse(), wide(question).c_str(), L"Quillmark",
                       MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
}

} // namespace qm::win
