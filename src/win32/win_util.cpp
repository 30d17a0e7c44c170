#include "win_util.h"

#include "ruler_texts.h"

#include <windows.h>

namespace qm::win {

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

void setReportSink(ReportSink sink) {
    reportSink() = std::move(sink);
}

void report(const std::string& message) {
    const std::string text = texts::reportText(message);
    if (reportSink()) {
        reportSink()(text);
        return;
    }
    MessageBoxW(nullptr, wide(text).c_str(), L"Quillmark", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void setQuestionSink(QuestionSink sink) {
    questionSink() = std::move(sink);
}

bool askYesNo(const std::string& question) {
    if (questionSink()) return questionSink()(question);
    return MessageBoxW(nullptr, wide(question).c_str(), L"Quillmark",
                       MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
}

} // namespace qm::win
