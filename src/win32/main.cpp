// The program's entry on Windows: creates the ruler, settings and help windows in
// this order, shows the ruler and runs until the ruler closes.
#include "program.h"
#include "win_util.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Per-monitor DPI awareness comes from the manifest; where the system offers less
    // (wine 8, older Windows) the program runs at the system DPI.
    // "--language ja|en" for this run only; the choice in the settings file stays.
    const qm::LanguageOption language = qm::win::commandLineLanguage();
    qm::setLanguageOption(language);
    qm::texts::setLanguage(language.language.value_or(qm::win::systemLanguage()));
    std::unique_ptr<qm::win::Program> program;
    try {
        program = qm::win::createWindows();
    } catch (const std::exception& e) {
        // A failure while the windows are created ends the start-up with its report.
        qm::win::report(e.what());
        return 1;
    }
    if (language.bad)
        qm::win::report(qm::texts::format1(qm::texts::Id::BadLanguage, *language.bad));
    Form1->Show();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (qm::win::dialogMessage(msg)) continue; // Tab, Return and Escape in the dialogs
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}
