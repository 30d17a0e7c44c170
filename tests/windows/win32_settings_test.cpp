// The Windows settings and help windows in-process, driven by window messages: the
// designed layout, the same angle presses and typed angles as the Qt settings window
// (one recorded table), colours, fonts, the size box, the pictures and the keyboard.
// Runs under wine with an X display, on a 1920 × 1080 screen.
#include "catalogue.h"
#include "named_colors.h"
#include "number_text.h"
#include "settings_design.h"
#include "units_window.h"
#include "win32_fixture.h"

#include <commctrl.h>

#include <cmath>
#include <cstring>
#include <cwchar>

namespace {

// A window shown beside the ruler: on the work area of the monitor of the ruler's zero
// point, and not over that point.
void expectBesideTheZeroPoint(HWND w) {
    const POINT zero = Form1->screenPointOf({Form1->Rectangle1.X, Form1->Rectangle1.Y});
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_FALSE(PtInRect(&r, zero)) << "over the zero point " << zero.x << "," << zero.y;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromPoint(zero, MONITOR_DEFAULTTONEAREST), &mi);
    EXPECT_GE(r.left, mi.rcWork.left);
    EXPECT_GE(r.top, mi.rcWork.top);
    EXPECT_LE(r.right, mi.rcWork.right);
    EXPECT_LE(r.bottom, mi.rcWork.bottom);
}

using namespace qmtest;
namespace d = qm::design;

#include "appearance_cases.inc"
#include "settings_cases.inc"

std::wstring textOf(HWND h) {
    wchar_t buf[512] = L"";
    GetWindowTextW(h, buf, 512);
    return buf;
}

// A control's rectangle in its window's client coordinates.
RECT placeOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

LOGFONTW fontOf(HWND control) {
    LOGFONTW lf{};
    GetObjectW(HFONT(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    return lf;
}

int fontHeight(HWND control) {
    return std::abs(int(fontOf(control).lfHeight));
}

std::wstring listText(HWND list, int i) {
    wchar_t buf[256] = L"";
    if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 256)
        SendMessageW(list, LB_GETTEXT, i, LPARAM(buf));
    return buf;
}

class Win32Settings : public ProgramTest {
  protected:
    TForm2* f2 = nullptr;

    void SetUp() override {
        ProgramTest::SetUp();
        f2 = Form2;
        f->pmColorClick(); // the menu's first item
        pump();
    }

    // Started again with `contents` as the settings file, the settings window shown.
    void restartShown(const std::string& contents) {
        restart(contents.c_str());
        f2 = Form2;
        f->pmColorClick();
        pump();
    }
    // A button pressed as the system presses it: down and up on it.
    void press(HWND button) {
        SendMessageW(button, BM_CLICK, 0, 0);
        pump();
    }
    // A key pressed while `control` has the focus, through the program's message loop.
    void key(HWND control, WPARAM vk) {
        SetFocus(control);
        PostMessageW(control, WM_KEYDOWN, vk, 1);
        PostMessageW(control, WM_KEYUP, vk, 0xC0000001);
        pump();
    }
    void typeAngle(const char* text) {
        SetWindowTextW(f2->edNini, qm::win::wide(text).c_str());
        key(f2->edNini, VK_RETURN);
    }
    // A click on row `i` of a list box, scrolled into view first.
    void clickRow(HWND list, int i) {
        SendMessageW(list, LB_SETTOPINDEX, i, 0);
        RECT r;
        SendMessageW(list, LB_GETITEMRECT, i, LPARAM(&r));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(list, WM_LBUTTONUP, 0, at);
        pump();
    }
    int colourRow(const char* name) {
        for (std::size_t i = 0; i < qm::kNamedColors.size(); ++i)
            if (std::strcmp(qm::kNamedColors[i].name, name) == 0) return int(i);
        return -1;
    }
    std::string stateLine() const {
        using qm::numberText;
        return "a=" + numberText(rulerState.kakudo) +
               " genzai=" + qm::win::utf8(f2->lblGenzaiText) + " label=" + f->lblKakudo.Text +
               " handle=" + numberText(f->Selection1.X) + "," + numberText(f->Selection1.Y) +
               " w=" + numberText(f->Rectangle1.Width);
    }
};

TEST_F(Win32Settings, TheWindowIsLaidOutAsDesigned) {
    RECT client;
    GetClientRect(f2->hwnd, &client);
    EXPECT_EQ(client.right, d::kSettingsClientW);
    EXPECT_EQ(client.bottom, d::kSettingsClientH);
    EXPECT_EQ(textOf(f2->hwnd), L"Quillmark V1.3");
    const LONG style = GetWindowLongW(f2->hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(GetWindowLongW(f2->hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    expectBesideTheZeroPoint(f2->hwnd);

    for (const auto& a : d::kAngleButtons) {
        HWND b = f2->angleButton(a.name);
        ASSERT_TRUE(b) << a.name;
        const RECT r = placeOf(b);
        EXPECT_EQ(r.left, a.x) << a.name;
        EXPECT_EQ(r.top, a.y) << a.name;
        EXPECT_EQ(r.right - r.left, d::kAngleButtonW) << a.name;
        EXPECT_EQ(textOf(b), qm::win::wide(a.text)) << a.name;
    }
    const struct {
        HWND hwnd;
        const d::Control& design;
    } controls[] = {{f2->lblGenzai, d::lblGenzai},         {f2->edNini, d::edNini},
                    {f2->ColorListBox1, d::ColorListBox1}, {f2->ColorBox1, d::ColorBox1},
                    {f2->btnIroKetei, d::btnIroKetei},     {f2->lblText, d::lblText},
                    {f2->spStrike, d::spStrike},           {f2->ImageControl1, d::ImageControl1},
                    {f2->ImageControl2, d::ImageControl2}, {f2->ListBox1, d::ListBox1}};
    for (const auto& c : controls) {
        const RECT r = placeOf(c.hwnd);
        EXPECT_EQ(r.left, c.design.x) << c.design.name;
        EXPECT_EQ(r.top, c.design.y) << c.design.name;
        EXPECT_EQ(r.right - r.left, c.design.w) << c.design.name;
        EXPECT_EQ(r.bottom - r.top, c.design.h) << c.design.name;
    }
    EXPECT_EQ(placeOf(f2->SpinBox1).left, d::SpinBox1.x);
    EXPECT_EQ(textOf(f2->btnIroKetei), L"物差しの\r\n色決定");
    EXPECT_EQ(textOf(f2->btnMojIroKetei), L"文字の\r\n色決定");
    EXPECT_EQ(textOf(f2->lblgenzaiMidasi), L"現在角度");
    EXPECT_EQ(textOf(f2->edNini), L"0");
    // Each style letter in its own style.
    EXPECT_GE(fontOf(f2->spBold).lfWeight, FW_BOLD);
    EXPECT_TRUE(fontOf(f2->spItalic).lfItalic);
    EXPECT_TRUE(fontOf(f2->spUnder).lfUnderline);
    EXPECT_TRUE(fontOf(f2->spStrike).lfStrikeOut);
    EXPECT_FALSE(fontOf(f2->spBold).lfItalic);
    // Hints on the pictures, the style buttons and the size box (edit and arrows).
    EXPECT_EQ(SendMessageW(f2->hints, TTM_GETTOOLCOUNT, 0, 0), 8);
    wchar_t hint[128] = L"";
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = f2->hwnd;
    ti.uId = UINT_PTR(f2->ImageControl1);
    ti.lpszText = hint;
    SendMessageW(f2->hints, TTM_GETTEXTW, 128, LPARAM(&ti));
    EXPECT_STREQ(hint, L"Quillmarkを終了する");
    // Japanese captions get a family that has their glyphs.
    EXPECT_STREQ(fontOf(f2->lblgenzaiMidasi).lfFaceName, L"IPAGothic");
}

TEST_F(Win32Settings, TheListsHoldTheColoursAndTheSortedFamilies) {
    HWND colours = f2->ColorListBox1;
    ASSERT_EQ(SendMessageW(colours, LB_GETCOUNT, 0, 0), 148);
    EXPECT_EQ(listText(colours, 0), L"Aliceblue");
    EXPECT_EQ(listText(colours, 146), L"Yellowgreen");
    EXPECT_EQ(listText(colours, 147), L"Null");
    EXPECT_EQ(SendMessageW(colours, LB_GETITEMDATA, 147, 0), 0);
    EXPECT_EQ(qm::TAlphaColor(SendMessageW(colours, LB_GETITEMDATA, colourRow("Red"), 0)),
              0xFFFF0000u);
    EXPECT_GE(colourRow("Gray"), 0);
    EXPECT_GE(colourRow("Grey"), 0);
    // Shown, the list has the bar's colour chosen, as picked.
    EXPECT_EQ(SendMessageW(colours, LB_GETCURSEL, 0, 0), colourRow("Greenyellow"));
    EXPECT_EQ(f2->pickedIro, qm::kGreenYellow);
    EXPECT_EQ(f2->listColor(), qm::kGreenYellow);

    HWND fonts = f2->ListBox1;
    const int n = int(SendMessageW(fonts, LB_GETCOUNT, 0, 0));
    ASSERT_GT(n, 3);
    for (int i = 1; i < n; ++i)
        EXPECT_LE(_wcsicmp(listText(fonts, i - 1).c_str(), listText(fonts, i).c_str()), 0) << i;
    EXPECT_EQ(SendMessageW(fonts, LB_GETCURSEL, 0, 0), LB_ERR); // none chosen
}

TEST_F(Win32Settings, SortingIgnoresCaseAndKeepsRepeatedFamiliesSideBySide) {
    std::vector<std::string> names{"beta", "Alpha", "@Gamma", "alpha", "Beta", "Alpha"};
    qm::win::sortFamilies(names);
    EXPECT_EQ(names,
              (std::vector<std::string>{"@Gamma", "Alpha", "alpha", "Alpha", "beta", "Beta"}));
}

TEST_F(Win32Settings, AColourOrFontChangeNeverMovesTheRulerAsInTheQtBuild) {
    const auto placed = [&] { return stateLine() + " copy=" + f->measurement(); };
    for (const auto& p : kAppearancePlacings) {
        const std::string how = p.how;
        if (how.rfind("button ", 0) == 0) {
            press(f2->angleButton(how.substr(7).c_str()));
        } else if (how.rfind("typed ", 0) == 0) {
            typeAngle(how.substr(6).c_str());
        } else if (how == "key Plus") {
            PostMessageW(f->hwnd, WM_KEYDOWN, VK_OEM_PLUS, 1);
            pump();
        } else {
            const double a = 47 * 3.14159265358979323846 / 180;
            const qm::PointF from{std::round(f->Selection1.X + 25),
                                  std::round(f->Selection1.Y + 25)};
            const qm::PointF to{float(std::round(f->Rectangle1.X + 400 * std::cos(a))),
                                float(std::round(f->Rectangle1.Y + 400 * std::sin(a)))};
            post(WM_LBUTTONDOWN, from, MK_LBUTTON);
            for (int i = 1; i <= 6; ++i)
                post(WM_MOUSEMOVE,
                     {std::round(from.x + (to.x - from.x) * i / 6),
                      std::round(from.y + (to.y - from.y) * i / 6)},
                     MK_LBUTTON | MK_SHIFT);
            post(WM_LBUTTONUP, to, MK_SHIFT);
        }
        const std::string before = placed();
        EXPECT_EQ(before, p.after) << how;
        for (const char* change : kAppearanceChanges) {
            const std::string c = change;
            if (c.rfind("bar ", 0) == 0 || c.rfind("mark ", 0) == 0) {
                clickRow(f2->ColorListBox1, colourRow(c.substr(c.find(' ') + 1).c_str()));
                press(c[0] == 'b' ? f2->btnIroKetei : f2->btnMojIroKetei);
            } else if (c == "bold") {
                press(f2->spBold);
            } else {
                key(f2->SpinBox1, VK_UP);
            }
            EXPECT_EQ(placed(), before) << how << ", then " << c;
        }
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(Win32Settings, TheFontListWaitsForTheRulersFirstFrameOrTheWindow) {
    // Listing every installed family is kept off the road to the ruler's first frame:
    // creation lists nothing, the ruler's showing asks for the list through the message
    // loop, and the settings window's first showing lists it at once.
    auto count = [] { return SendMessageW(Form2->ListBox1, LB_GETCOUNT, 0, 0); };
    for (const bool showSettings : {false, true}) {
        program.reset();
        program = qm::win::createWindows();
        f = Form1;
        EXPECT_EQ(count(), 0) << showSettings;
        if (showSettings) {
            Form2->Show();
            EXPECT_GT(count(), 0);
        } else {
            f->Show();
            EXPECT_EQ(count(), 0);
            pump();
            EXPECT_GT(count(), 0);
        }
        const LRESULT n = count();
        f->Show();
        Form2->Show();
        pump();
        EXPECT_EQ(count(), n) << "listed once";
    }
    f2 = Form2;
}

TEST_F(Win32Settings, ShownItShowsTheLoadedSizeFamilyStylesAndColour) {
    const int count = int(SendMessageW(f2->ListBox1, LB_GETCOUNT, 0, 0));
    ASSERT_GT(count, 0);
    const std::wstring family = listText(f2->ListBox1, count / 2);
    restartShown("[sasi]\r\ncolor=-65536\r\n[moji]\r\nfontfamily=" + qm::win::utf8(family) +
                 "\r\nsize=19\r\nstyle=fsBold\r\n");
    EXPECT_EQ(textOf(f2->SpinBox1), L"19");
    EXPECT_EQ(f2->lblTextFont.size, 19.0f); // showing it changed nothing
    EXPECT_EQ(SendMessageW(f2->spBold, BM_GETCHECK, 0, 0), BST_CHECKED);
    for (HWND off : {f2->spItalic, f2->spUnder, f2->spStrike})
        EXPECT_EQ(SendMessageW(off, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    const LRESULT chosen = SendMessageW(f2->ListBox1, LB_GETCURSEL, 0, 0);
    ASSERT_NE(chosen, LB_ERR);
    EXPECT_EQ(_wcsicmp(listText(f2->ListBox1, int(chosen)).c_str(), family.c_str()), 0);
    EXPECT_EQ(SendMessageW(f2->ColorListBox1, LB_GETCURSEL, 0, 0), colourRow("Red"));
    EXPECT_EQ(f2->pickedIro, 0xFFFF0000u);
    key(f2->SpinBox1, VK_UP); // goes on from the size shown
    EXPECT_EQ(f2->lblTextFont.size, 20.0f);
    press(f2->spBold);
    EXPECT_EQ(SendMessageW(f2->spBold, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(f2->lblTextFont.style, 0);
    EXPECT_TRUE(reports.empty());
}

HWND shownBox = nullptr, shownBoxOwner = nullptr;
std::wstring shownBoxText;

// Runs inside the message box's own loop: notes the box and its owner, then answers it.
void CALLBACK answerTheBox(HWND, UINT, UINT_PTR id, DWORD) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM) -> BOOL {
            wchar_t cls[16] = L"";
            GetClassNameW(h, cls, 16);
            if (std::wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(h)) return TRUE;
            shownBox = h;
            shownBoxOwner = GetWindow(h, GW_OWNER);
            wchar_t text[256] = L"";
            GetDlgItemTextW(h, 0xFFFF, text, 256); // the message's static control
            shownBoxText = text;
            PostMessageW(h, WM_COMMAND, IDOK, 0);
            return FALSE;
        },
        0);
    if (shownBox) KillTimer(nullptr, id);
}

// The settings, units and help windows open beside the ruler, wherever it stands.
TEST_F(Win32Settings, TheWindowsOpenBesideTheRulerNeverOverItsZeroPoint) {
    const POINT zeros[] = {{960, 540}, {1800, 1000}, {40, 40}, {1000, 200}};
    for (const POINT zero : zeros) {
        f->placePivotAt(zero.x / f->scale(), zero.y / f->scale());
        f->pmColorClick();
        f->pmUnitsClick();
        f->pmAboutClick();
        pump();
        for (HWND w : {f2->hwnd, f->unitsForm()->hwnd, Form5->hwnd}) {
            expectBesideTheZeroPoint(w);
            ShowWindow(w, SW_HIDE); // placed again at the next show
        }
    }
    f->pmColorClick(); // shown again, as the other tests find it
    pump();
}

TEST_F(Win32Settings, TheSettingsAndHelpWindowsOpenAboveTheRulerAndReportsBelongToThem) {
    f->pmAboutClick();
    pump();
    for (HWND w : {f2->hwnd, Form5->hwnd}) {
        EXPECT_EQ(GetWindow(w, GW_OWNER), f->owner);
        EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST); // as the ruler is
        // Over the ruler's window wherever the two overlap (beside it they need not).
        RECT mine, ruler, both;
        GetWindowRect(w, &mine);
        GetWindowRect(f->hwnd, &ruler);
        if (IntersectRect(&both, &mine, &ruler)) {
            EXPECT_TRUE(above(w, f->hwnd));
        }
        expectBesideTheZeroPoint(w);
    }
    // A report from a typed angle is a message box owned by the settings window.
    qm::win::setReportSink(nullptr);
    shownBox = shownBoxOwner = nullptr;
    SetTimer(nullptr, 0, 100, answerTheBox);
    typeAngle("abc");
    EXPECT_NE(shownBox, nullptr);
    EXPECT_EQ(shownBoxOwner, f2->hwnd);
    EXPECT_EQ(shownBoxText, L"'abc' は浮動小数点数ではありません.");
}

// Every caption of the settings window inside its control, clear of its edges, at
// 96, 120 and 144 dpi: a button keeps its frame and a gap free on every side (3
// logical units across, 2 up and down), a label only needs its text inside.
TEST_F(Win32Settings, EveryCaptionFitsItsControlAt96To144DpiInBothLanguages) {
    for (const auto& [language, scale] : {std::pair{qm::Language::Japanese, 1.0},
                                          {qm::Language::Japanese, 1.25},
                                          {qm::Language::Japanese, 1.5},
                                          {qm::Language::English, 1.0},
                                          {qm::Language::English, 1.25},
                                          {qm::Language::English, 1.5}}) {
        qm::setLanguageOption({language, {}});
        restart(nullptr, scale);
        ASSERT_EQ(qm::texts::language(), language);
        f2 = Form2;
        struct Seen {
            std::vector<HWND> controls;
        } seen;
        EnumChildWindows(
            f2->hwnd,
            [](HWND h, LPARAM out) -> BOOL {
                reinterpret_cast<Seen*>(out)->controls.push_back(h);
                return TRUE;
            },
            LPARAM(&seen));
        int checked = 0;
        for (HWND c : seen.controls) {
            wchar_t cls[32] = L"";
            GetClassNameW(c, cls, 32);
            const bool button = _wcsicmp(cls, L"Button") == 0;
            const LONG_PTR style = GetWindowLongPtrW(c, GWL_STYLE);
            if (!button && _wcsicmp(cls, L"Static") != 0) continue;
            if (button && (style & BS_TYPEMASK) == BS_OWNERDRAW) continue; // pictures
            if (c == f2->lblText) continue; // the sample shows any font
            std::wstring text(std::size_t(GetWindowTextLengthW(c)) + 1, L'\0');
            text.resize(std::size_t(GetWindowTextW(c, text.data(), int(text.size()))));
            if (text.empty()) continue;
            HDC dc = GetDC(c);
            HGDIOBJ old = SelectObject(dc, HFONT(SendMessageW(c, WM_GETFONT, 0, 0)));
            RECT extent{0, 0, 0, 0};
            DrawTextW(dc, text.c_str(), int(text.size()), &extent,
                      DT_CALCRECT | DT_NOPREFIX |
                          (text.find(L'\n') == std::wstring::npos ? DT_SINGLELINE : 0));
            SelectObject(dc, old);
            ReleaseDC(c, dc);
            RECT box;
            GetClientRect(c, &box);
            const int across = button ? int(std::lround(3 * scale)) : 0;
            const int upDown = button ? int(std::lround(2 * scale)) : 0;
            EXPECT_LE(extent.right + 2 * across, box.right)
                << qm::win::utf8(text) << " at " << 96 * scale << " dpi";
            EXPECT_LE(extent.bottom + 2 * upDown, box.bottom)
                << qm::win::utf8(text) << " at " << 96 * scale << " dpi";
            ++checked;
        }
        EXPECT_GE(checked, 16 + 2 + 4 + 4); // angles, colours, styles, labels
    }
}

TEST_F(Win32Settings, AngleButtonsAndTypedAnglesLeaveTheSameStateAsTheQtBuild) {
    const int runs = f->memoriRuns;
    for (const auto& c : kAngleButtonCases) {
        press(f2->angleButton(c.input));
        EXPECT_EQ(stateLine(), c.after) << c.input;
        EXPECT_EQ(qm::win::utf8(textOf(f2->lblGenzai)), qm::win::utf8(f2->lblGenzaiText));
    }
    EXPECT_EQ(f->memoriRuns, runs); // the scale is not redrawn by a turn
    for (const auto& c : kTypedAngleCases) {
        typeAngle(c.input);
        EXPECT_EQ(stateLine(), c.after) << "typed '" << c.input << "'";
        EXPECT_EQ(reports.empty() ? std::string() : reports.front(),
                  c.report ? std::string(c.report) : std::string())
            << "typed '" << c.input << "'";
        if (!reports.empty()) reports.erase(reports.begin());
    }
    EXPECT_TRUE(f2->Visible()); // Return pressed nothing that closes or hides
}

TEST_F(Win32Settings, PickedColoursApplyToTheBarAndTheMarks) {
    const int runs = f->memoriRuns;
    clickRow(f2->ColorListBox1, colourRow("Red"));
    EXPECT_EQ(f2->pickedIro, 0xFFFF0000u);
    EXPECT_EQ(f2->ColorBox1Color, 0xFFFF0000u);
    EXPECT_EQ(rulerState.sasiIro, qm::kGreenYellow); // not applied yet
    press(f2->btnIroKetei);
    EXPECT_EQ(rulerState.sasiIro, 0xFFFF0000u);
    EXPECT_EQ(f->Rectangle1.Fill, 0xFFFF0000u);
    EXPECT_EQ(f->Circle1Fill, 0xFFFF0000u);
    const std::uint32_t bar = f->pixelAt({f->Rectangle1.X + 150, f->Rectangle1.Y + 40});
    EXPECT_GT((bar >> 16) & 0xFF, 150u); // red, premultiplied
    EXPECT_LT((bar >> 8) & 0xFF, 40u);
    clickRow(f2->ColorListBox1, colourRow("Navy"));
    press(f2->btnMojIroKetei);
    EXPECT_EQ(rulerState.mojIro, 0xFF000080u);
    EXPECT_EQ(f->lblKakudo.Color, 0xFF000080u);
    EXPECT_EQ(f->memoriRuns, runs + 2);
    // Null, the last entry, makes the marks invisible.
    clickRow(f2->ColorListBox1, 147);
    EXPECT_EQ(f2->pickedIro, 0u);
    press(f2->btnMojIroKetei);
    EXPECT_EQ(rulerState.mojIro, 0u);
    EXPECT_TRUE(reports.empty());
}

// A bar colour that is none of the named ones: nothing is chosen, and applying before
// any pick gives Null.
TEST_F(Win32Settings, ApplyingBeforeAnyPickGivesNull) {
    restartShown("[sasi]\r\ncolor=0x12345678\r\n");
    EXPECT_EQ(SendMessageW(f2->ColorListBox1, LB_GETCURSEL, 0, 0), LB_ERR);
    press(f2->btnIroKetei);
    EXPECT_EQ(rulerState.sasiIro, 0u);
    EXPECT_EQ(f->Rectangle1.Fill, 0u);
    press(f2->btnMojIroKetei);
    EXPECT_EQ(rulerState.mojIro, 0u);
}

TEST_F(Win32Settings, TheFontListStyleButtonsAndSizeChangeTheSample) {
    int runs = f->memoriRuns;
    const std::string family = f2->lblTextFont.family;
    f2->ListBox1Click(); // nothing chosen: nothing happens
    EXPECT_EQ(f2->lblTextFont.family, family);
    EXPECT_EQ(f->memoriRuns, runs);

    const int last = int(SendMessageW(f2->ListBox1, LB_GETCOUNT, 0, 0)) - 1;
    clickRow(f2->ListBox1, last);
    const std::string chosen = qm::win::utf8(listText(f2->ListBox1, last));
    EXPECT_EQ(f2->lblTextFont.family, chosen);
    EXPECT_EQ(f->lblKakudo.Font.family, chosen);
    EXPECT_EQ(qm::win::utf8(fontOf(f2->lblText).lfFaceName), chosen.substr(0, LF_FACESIZE - 1));
    EXPECT_EQ(f->memoriRuns, ++runs);

    const std::uint8_t style = f2->lblTextFont.style;
    press(f2->spBold);
    EXPECT_EQ(f2->lblTextFont.style, style ^ qm::fsBold);
    EXPECT_EQ(f->lblKakudo.Font.style, style ^ qm::fsBold);
    EXPECT_GE(fontOf(f2->lblText).lfWeight, FW_BOLD);
    press(f2->spBold);
    EXPECT_EQ(f2->lblTextFont.style, style);
    EXPECT_EQ(f->memoriRuns, runs += 2);
    for (HWND b : {f2->spItalic, f2->spUnder, f2->spStrike})
        press(b);
    EXPECT_EQ(f2->lblTextFont.style, style ^ (qm::fsItalic | qm::fsUnderline | qm::fsStrikeOut));
    EXPECT_EQ(f->memoriRuns, runs += 3);

    // The size box: 7..20 from 12; typing inside the range applies, outside waits and
    // leaving the box shows the value again; its arrows step by one.
    int min = 0, max = 0;
    f2->spinRange(min, max);
    EXPECT_EQ(min, 7);
    EXPECT_EQ(max, 20);
    EXPECT_EQ(textOf(f2->SpinBox1), L"15"); // the sample's size, loaded at the first show
    SetWindowTextW(f2->SpinBox1, L"18");
    pump();
    EXPECT_EQ(f2->lblTextFont.size, 18.0f);
    EXPECT_EQ(f->lblKakudo.Font.size, 18.0f);
    EXPECT_EQ(f->memoriRuns, ++runs);
    SetWindowTextW(f2->SpinBox1, L"25");
    pump();
    EXPECT_EQ(f2->lblTextFont.size, 18.0f);
    SetFocus(f2->SpinBox1);
    SetFocus(f2->edNini);
    pump();
    EXPECT_EQ(textOf(f2->SpinBox1), L"18");
    key(f2->SpinBox1, VK_UP);
    EXPECT_EQ(f2->lblTextFont.size, 19.0f);
    EXPECT_EQ(f->memoriRuns, ++runs);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Win32Settings, CreationDrewTheRulerThreeTimesAndEndsAtTwelve) {
    program.reset();
    rulerState = {};
    qm::setSettingsPathOverride(tempFolder() + "\\Quillmark.ini");
    program = qm::win::createWindows(); // not shown yet: only the creation's drawings
    EXPECT_EQ(Form1->memoriRuns, 3);
    EXPECT_EQ(Form2->lblTextFont.size, 12.0f);
    EXPECT_EQ(Form2->spin.value, 12);
    EXPECT_EQ(Form1->lblKakudo.Font.size, 12.0f);
    EXPECT_EQ(Form2->lblGenzaiText, L"4.3987");
}

TEST_F(Win32Settings, TheHelpPictureShowsTheHelpWindowOnce) {
    ASSERT_FALSE(Form5->Visible());
    press(f2->ImageControl2);
    EXPECT_TRUE(Form5->Visible());
    press(f2->ImageControl2);
    f->pmAboutClick();
    pump();
    int helpWindows = 0;
    for (HWND h = nullptr; (h = FindWindowExW(nullptr, h, L"QuillmarkHelp", nullptr));)
        helpWindows += IsWindowVisible(h) ? 1 : 0;
    EXPECT_EQ(helpWindows, 1);
    // The help text: the version first, read-only.
    const std::wstring text = textOf(Form5->Memo1);
    EXPECT_EQ(text.substr(0, 16), L"Quillmark V1.3\r\n");
    EXPECT_EQ(textOf(Form5->hwnd), L"Quillmark Help");
    // This build says what it is made with and where it is tested, and wraps its lines.
    std::wstring whole(std::size_t(GetWindowTextLengthW(Form5->Memo1)) + 1, L'\0');
    whole.resize(std::size_t(GetWindowTextW(Form5->Memo1, whole.data(), int(whole.size()))));
    EXPECT_NE(whole.find(L"\r\n" + qm::win::wide(qm::texts::text(qm::texts::Id::MadeWithWin32)) +
                         L"\r\n"),
              std::wstring::npos);
    EXPECT_EQ(whole.find(L"Qt"), std::wstring::npos);
    const LONG_PTR memoStyle = GetWindowLongPtrW(Form5->Memo1, GWL_STYLE);
    EXPECT_FALSE(memoStyle & (WS_HSCROLL | ES_AUTOHSCROLL));
    SetFocus(Form5->Memo1);
    PostMessageW(Form5->Memo1, WM_CHAR, L'x', 1);
    pump();
    EXPECT_EQ(textOf(Form5->Memo1), text);
    // Escape in the text hides the window; so does its close box. Hidden, not gone.
    key(Form5->Memo1, VK_ESCAPE);
    EXPECT_FALSE(Form5->Visible());
    EXPECT_EQ(textOf(Form5->Memo1), text);
    f->pmAboutClick();
    pump();
    EXPECT_TRUE(Form5->Visible());
    PostMessageW(Form5->hwnd, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(Form5->Visible());
    EXPECT_TRUE(IsWindow(Form5->hwnd));
}

TEST_F(Win32Settings, TheExitPictureClosesTheProgramThroughTheSettingsWrite) {
    clickRow(f2->ColorListBox1, colourRow("Blue"));
    press(f2->btnIroKetei);
    press(f2->ImageControl1);
    EXPECT_FALSE(IsWindow(f->hwnd));
    EXPECT_EQ(readFile(settings), "[sasi]\r\ncolor=-16776961\r\n[moji]\r\ncolor=-16777216\r\n"
                                  "fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n");
    f->hwnd = nullptr; // already gone
}

TEST_F(Win32Settings, TheKeyboardMovesWithTabAndEscapeCloses) {
    // Tab goes round the dial from 0° clockwise, then to the typed angle and the lists.
    SetFocus(f2->angleButton("btn0do"));
    key(GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), f2->angleButton("btn30do"));
    SetFocus(f2->angleButton("btnM30do"));
    key(GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), f2->edNini);
    key(GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), f2->ColorListBox1);
    SetFocus(f2->ImageControl1);
    key(GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), f2->ListBox1);
    // Escape hides the window, which keeps its contents for the next opening.
    SetWindowTextW(f2->edNini, L"12.5");
    key(f2->edNini, VK_ESCAPE);
    EXPECT_FALSE(f2->Visible());
    EXPECT_TRUE(IsWindowVisible(f->hwnd));
    f->pmColorClick();
    pump();
    EXPECT_TRUE(f2->Visible());
    EXPECT_EQ(textOf(f2->edNini), L"12.5");
    // The close box hides it too.
    PostMessageW(f2->hwnd, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(f2->Visible());
}

} // namespace

// Moved onto a monitor of 144 dpi, the settings and help windows are laid out again:
// every control and font 1.5 times, each window in the system's suggested rectangle.
TEST_F(Win32Settings, ADpiChangeLaysTheWindowsOutAgain) {
    ASSERT_EQ(f2->scale(), 1.0);
    const auto size = [](HWND c) {
        RECT r;
        GetWindowRect(c, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    HWND controls[] = {f2->btnIroKetei, f2->ListBox1, f2->edNini, f2->spBold,
                       f2->angleButton("btn0do")};
    std::vector<SIZE> before;
    for (HWND c : controls)
        before.push_back(size(c));
    const int dialogPx = fontHeight(f2->btnIroKetei), samplePx = fontHeight(f2->lblText);
    RECT r;
    GetWindowRect(f2->hwnd, &r);
    RECT suggested{r.left + 10, r.top + 20, r.left + 10 + (r.right - r.left) * 3 / 2,
                   r.top + 20 + (r.bottom - r.top) * 3 / 2};
    SendMessageW(f2->hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), LPARAM(&suggested));
    pump();
    EXPECT_EQ(f2->scale(), 1.5);
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const SIZE now = size(controls[i]);
        EXPECT_NEAR(now.cx, before[i].cx * 1.5, 1) << i;
        EXPECT_NEAR(now.cy, before[i].cy * 1.5, 1) << i;
    }
    EXPECT_NEAR(fontHeight(f2->btnIroKetei), dialogPx * 1.5, 1);
    EXPECT_NEAR(fontHeight(f2->lblText), samplePx * 1.5, 1);
    GetWindowRect(f2->hwnd, &r);
    EXPECT_EQ(r.left, suggested.left);
    EXPECT_EQ(r.top, suggested.top);
    EXPECT_EQ(r.right, suggested.right);

    // The help window the same way: its text fills it in a font 1.5 times.
    ASSERT_TRUE(Form5);
    const int helpPx = fontHeight(Form5->Memo1);
    GetWindowRect(Form5->hwnd, &r);
    suggested = {r.left, r.top, r.left + (r.right - r.left) * 3 / 2,
                 r.top + (r.bottom - r.top) * 3 / 2};
    SendMessageW(Form5->hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), LPARAM(&suggested));
    pump();
    EXPECT_NEAR(fontHeight(Form5->Memo1), helpPx * 1.5, 1);
    RECT client;
    GetClientRect(Form5->hwnd, &client);
    const RECT memo = placeOf(Form5->Memo1);
    EXPECT_EQ(memo.right, client.right);
    EXPECT_EQ(memo.bottom, client.bottom);
}
