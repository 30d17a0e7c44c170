// What every Win32 window of the program shares: text conversion, the failure
// report and its question, and handler bodies whose failures never cross a window
// procedure.
#pragma once

#include "language.h"
#include "wide_text.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qm::win {

inline std::wstring wide(std::string_view utf8) {
    return qm::wideText(utf8);
}
inline std::string utf8(std::wstring_view text) {
    return qm::utf8Text(text);
}

// The user's decimal separator (UTF-8).
std::string decimalSeparator();

// An environment variable's value, empty where it is not set: wine passes the session's
// environment on.
std::string environmentValue(const wchar_t* name);
// Whether the session is a Wayland desktop's (wine then runs on its XWayland).
inline bool waylandSession() {
    return !environmentValue(L"WAYLAND_DISPLAY").empty();
}

// The user's UI language: Japanese for Japanese, English for every other.
Language systemLanguage();
// "--language ja|en" from the command line.
LanguageOption commandLineLanguage();

// A failure with a user text (UTF-8).
class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Shows the report: a message box with the message and the "." rule. Tests put
// their own sinks here.
using ReportSink = std::function<void(const std::string& text)>;
void setReportSink(ReportSink sink);
void report(const std::string& message);
using QuestionSink = std::function<bool(const std::string& question)>;
void setQuestionSink(QuestionSink sink);
bool askYesNo(const std::string& question);

// Runs a handler body; a failure in it is reported and the message loop goes on.
template <class F> void guarded(F&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report(qm::texts::text(qm::texts::Id::UnknownError));
    }
}

// Runs a body whose failures are discarded on purpose (the colour hooks and the
// ruler's first show).
template <class F> void swallowed(F&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

} // namespace qm::win
