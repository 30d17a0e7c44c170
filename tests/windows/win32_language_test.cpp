// Quillmark.exe in each language, from the same table as the Qt program: every open
// window takes a choice from the menu at once, the settings file keeps it, and the
// command line overrides it for one run.
#include "ruler_texts.h"
#include "settings_design.h"
#include "units_window.h"
#include "win32_fixture.h"

#include <commctrl.h>

#include "language_cases.inc"

using namespace qmtest;

namespace {

// The length may be reported higher than the real one, so the buffer is cut to the count
// GetWindowTextW returns. That count leaves out the terminating null, for which the extra element
// makes room; a window without text gives an empty string.
std::string textOf(HWND h) {
    std::wstring buf(std::size_t(GetWindowTextLengthW(h)) + 1, L'\0');
    buf.resize(std::size_t(GetWindowTextW(h, buf.data(), int(buf.size()))));
    return qm::win::utf8(buf);
}

// Text past 255 characters is cut off, as the buffer's last place holds the terminating null.
std::string menuText(HMENU m, int position) {
    wchar_t buf[256] = L"";
    GetMenuStringW(m, UINT(position), buf, 256, MF_BYPOSITION);
    return qm::win::utf8(buf);
}

bool ticked(HMENU m, int position) {
    return GetMenuState(m, UINT(position), MF_BYPOSITION) & MF_CHECKED;
}

// The tooltip control finds a tool by the pair of owner window and id, and here the id is the
// control's own handle. The 256 passed with the message bounds what is copied into `buf`.
std::string hintOf(HWND tips, HWND owner, HWND control) {
    wchar_t buf[256] = L"";
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = owner;
    ti.uId = UINT_PTR(control);
    ti.lpszText = buf;
    SendMessageW(tips, TTM_GETTEXTW, 256, LPARAM(&ti));
    return qm::win::utf8(buf);
}

class Win32Language : public ProgramTest {
  protected:
    // Every window that is open shows the case's language.
    void expectShown(const LanguageCase& c) {
        HMENU menu = f->PopupMenu1;
        // A failed ASSERT leaves only this helper, not the test that called it; here it keeps the
        // loop from reading past either list.
        ASSERT_EQ(GetMenuItemCount(menu), int(std::size(c.menu)));
        for (int i = 0; i < int(std::size(c.menu)); ++i) {
            // A separator has no text of its own; the table writes it as "-".
            const bool separator = GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR;
            EXPECT_EQ(separator ? std::string("-") : menuText(menu, i), c.menu[i]) << i;
        }
        HMENU choices = GetSubMenu(menu, qm::texts::pmLanguage);
        ASSERT_NE(choices, nullptr);
        EXPECT_EQ(menuText(choices, 0), c.choices[0]);
        EXPECT_EQ(menuText(choices, 1), c.choices[1]);
        // Both entries are checked, so a tick left behind on the former language fails too.
        EXPECT_EQ(ticked(choices, 0), c.language == qm::Language::Japanese);
        EXPECT_EQ(ticked(choices, 1), c.language == qm::Language::English);
        EXPECT_EQ(textOf(Form2->lblMidasi), c.settingsHeading);
        EXPECT_EQ(textOf(Form2->lblgenzaiMidasi), c.currentAngle);
        EXPECT_EQ(textOf(Form2->lblNini), c.typedAngle);
        EXPECT_EQ(textOf(Form2->btnIroKetei), c.barColour);
        EXPECT_EQ(hintOf(Form2->hints, Form2->hwnd, Form2->ImageControl1), c.quitHint);
        EXPECT_EQ(f->measurement(), c.copied);
        const std::string help = textOf(Form5->Memo1);
        // Searching backwards from position 0 can match only there, so this asks whether the help
        // starts with the title line.
        EXPECT_EQ(help.rfind("Quillmark V1.3\r\n", 0), 0u);
        EXPECT_NE(help.find(qm::texts::text(qm::texts::Id::MadeWithWin32, c.language)),
                  std::string::npos);
        // Skipped while no units window exists: a test that means to cover it calls pmUnitsClick()
        // after the restart.
        if (TUnitsForm* u = f->unitsForm()) {
            EXPECT_EQ(textOf(u->hwnd), c.unitsCaption);
            EXPECT_EQ(textOf(u->btnCalibrate), c.calibrate);
            wchar_t first[64] = L"";
            // LB_GETTEXT takes no buffer size, so `first` must be long enough for the entry.
            SendMessageW(u->lbUnits, LB_GETTEXT, 0, LPARAM(first));
            EXPECT_EQ(qm::win::utf8(first), c.firstUnit);
            const std::string state = textOf(u->lblState);
            const std::string notCalibrated =
                qm::texts::text(qm::texts::Id::NotCalibrated, c.language);
            // Compares the end of the text. With a state of 3 bytes and an ending of 9, the start
            // is 3 - 3 = 0 and the comparison fails, where 3 - 9 would wrap round and make substr
            // throw. It also means expectShown() suits only an uncalibrated ruler.
            EXPECT_EQ(state.substr(state.size() - std::min(state.size(), notCalibrated.size())),
                      notCalibrated);
        }
    }
    // Relies on the table's order: Japanese first, English second.
    const LanguageCase& caseOf(qm::Language l) {
        return kLanguageCases[l == qm::Language::English ? 1 : 0];
    }
    // `choice` counts as the language submenu does: 0 is Japanese, 1 English.
    void choose(int choice) {
        f->command(TForm1::kLanguageCommand + choice);
        pump();
    }
    // The program started again as the user starts it: no option, the file as left.
    void restartWith(const char* contents, qm::LanguageOption option = {}) {
        // Set before the windows are made anew. The default clears the Japanese that SetUp forces,
        // which would otherwise override the file. For `contents`, null leaves the file alone,
        // while "" empties it.
        qm::setLanguageOption(option);
        restart(contents);
    }
    // FormCloseQuery() comes first because it needs the form and writes the settings. Afterwards
    // `f` must not be used until a restart sets it again.
    void quit() {
        ASSERT_TRUE(f->FormCloseQuery());
        program.reset();
    }
};

} // namespace

TEST_F(Win32Language, EachLanguageFromTheFileShowsInEveryWindow) {
    for (const LanguageCase& c : kLanguageCases) {
        restartWith(
            ("[language]\r\nname=" + std::string(qm::languageCode(c.language)) + "\r\n").c_str());
        f->pmUnitsClick();
        pump();
        expectShown(c);
    }
}

TEST_F(Win32Language, AChoiceFromTheMenuTakesEveryOpenWindowAtOnceAndIsKept) {
    restartWith("");
    f->pmColorClick();
    f->pmUnitsClick();
    f->pmAboutClick();
    pump();
    // Nothing chosen: the system's language, which under wine is never "no language".
    expectShown(caseOf(qm::win::systemLanguage()));
    choose(1);
    expectShown(caseOf(qm::Language::English));
    // The choice changed the texts of the windows without hiding them.
    EXPECT_TRUE(Form2->Visible() && f->unitsForm()->Visible() && Form5->Visible());
    quit();
    const std::string written = readFile(settings);
    EXPECT_NE(written.find("[language]\r\nname=en\r\n"), std::string::npos) << written;
    // Null keeps the file just written, so the English shown next can come only from it.
    restartWith(nullptr);
    expectShown(caseOf(qm::Language::English));
    choose(0);
    expectShown(caseOf(qm::Language::Japanese));
    quit();
    EXPECT_NE(readFile(settings).find("[language]\r\nname=ja\r\n"), std::string::npos);
}

TEST_F(Win32Language, NothingChosenWritesNoSectionAndAnUnknownValueIsKept) {
    restartWith("");
    quit();
    EXPECT_EQ(readFile(settings).find("[language]"), std::string::npos);
    // No language here has the code "fr": the system's language is shown, yet quitting leaves the
    // value in the file.
    restartWith("[language]\r\nname=fr\r\n");
    expectShown(caseOf(qm::win::systemLanguage()));
    quit();
    EXPECT_NE(readFile(settings).find("[language]\r\nname=fr\r\n"), std::string::npos);
}

TEST_F(Win32Language, TheCommandLineOverridesTheFileForOneRunWithoutWriting) {
    // File and option disagree on purpose: English must show, and "ja" must still be in the file
    // after quitting.
    restartWith("[language]\r\nname=ja\r\n", {qm::Language::English, {}});
    expectShown(caseOf(qm::Language::English));
    quit();
    EXPECT_NE(readFile(settings).find("[language]\r\nname=ja\r\n"), std::string::npos);
}
