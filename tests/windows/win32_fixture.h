// What the in-process tests of the Windows windows share: a fresh settings folder,
// the program's windows started as wWinMain starts them, a message pump that takes
// the dialog keyboard as the program's loop does, and captured reports.
#pragma once

#include "forms.h"
#include "program.h"
#include "settings_location.h"
#include "win_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qmtest {

inline std::string tempFolder() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    static int n = 0;
    // Wine gives each run the same process ids: the time keeps runs apart.
    const std::wstring dir = std::wstring(tmp) + L"qm-win32-" +
                             std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++n);
    CreateDirectoryW(dir.c_str(), nullptr);
    return qm::win::utf8(dir);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(qm::win::wide(path)), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Whether `upper` comes before `lower` in the system's order of top-level windows.
inline bool above(HWND upper, HWND lower) {
    for (HWND h = GetWindow(upper, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h == lower) return true;
    return false;
}

inline void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (qm::win::dialogMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class ProgramTest : public testing::Test {
  protected:
    std::unique_ptr<qm::win::Program> program;
    TForm1* f = nullptr;
    std::vector<std::string> reports;
    std::string settings;

    void SetUp() override {
        settings = tempFolder() + "\\Quillmark.ini";
        qm::setSettingsPathOverride(settings);
        qm::win::setReportSink([this](const std::string& s) { reports.push_back(s); });
        // The program's own texts, whatever language wine reports (English under the C
        // locale); the language tests choose for themselves.
        qm::setLanguageOption({qm::Language::Japanese, {}});
        SetCursorPos(500, 500);
        program = qm::win::createWindows();
        f = Form1;
        f->Show();
        pump();
    }
    // A mouse message at a point of the ruler's form, as the system posts it: the
    // pointer there, the message in the queue, then the queue emptied.
    void post(UINT msg, qm::PointF at, WPARAM keys) {
        const POINT s = f->screenPointOf(at);
        SetCursorPos(s.x, s.y);
        POINT c = s;
        ScreenToClient(f->hwnd, &c);
        PostMessageW(f->hwnd, msg, keys, MAKELPARAM(c.x, c.y));
        pump();
    }
    // The program started again and its ruler shown: with `contents` as its settings
    // file when given, laid out at `scale` when given.
    void restart(const char* contents = nullptr, double scale = 0) {
        program.reset();
        if (contents) {
            std::ofstream out(std::filesystem::path(qm::win::wide(settings)), std::ios::binary);
            out << contents;
        }
        qm::win::setUiScale(scale);
        program = qm::win::createWindows();
        qm::win::setUiScale(0);
        f = Form1;
        f->Show();
        pump();
    }

    void TearDown() override {
        program.reset();
        qm::win::setReportSink(nullptr);
        qm::win::setQuestionSink(nullptr);
        qm::setLanguageOption({});
        qm::setSettingsPathOverride("");
    }
};

} // namespace qmtest
