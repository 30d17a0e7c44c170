#include "ruler_window.h"

#include "exe_path.h"
#include "forms.h"
#include "forms_parts.h"
#include "gdiplus_all.h"
#include "number_text.h"
#include "platform_choice.h"
#include "ruler_keys.h"
#include "ruler_parts.h"
#include "ruler_texts.h"
#include "settings_io.h"
#include "settings_location.h"
#include "units_window.h"
#include "win_util.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

qm::RulerState rulerState;
TForm1* Form1 = nullptr;

using namespace qm::win::ruler;

namespace {

using qm::win::wide;

constexpr wchar_t kClassName[] = L"QuillmarkRuler";
constexpr wchar_t kOwnerClassName[] = L"QuillmarkOwner";
constexpr wchar_t kKeysClassName[] = L"QuillmarkKeys";

// The keyboard window's procedure: its keys are the ruler's.
LRESULT CALLBACK keysProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
        if (Form1 && Form1->hwnd) return SendMessageW(Form1->hwnd, msg, wp, lp);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ACTIVATE:
        // The keys went to another window, which the window manager may have raised with
        // them above the ruler in the X server's order (wine maps the ruler unmanaged;
        // weston does so): the ruler goes back on top, or clicks on it would reach it.
        if (LOWORD(wp) == WA_INACTIVE && Form1 && Form1->hwnd)
            SetWindowPos(Form1->hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return DefWindowProcW(h, msg, wp, lp);
    case WM_SYSCOMMAND:
        if ((wp & 0xFFF0) == SC_KEYMENU) return 0; // Alt+Space: no system menu to show
        return DefWindowProcW(h, msg, wp, lp);
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

// A layered window made one fully transparent pixel by that pixel's own alpha, which
// every compositor honours (weston ignores a window's opacity and drew it black).
void showTransparentPixel(HWND w, POINT at) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    HBITMAP pixel = nullptr;
    HGDIOBJ first = nullptr;
    void* bits = nullptr;
    if (replaceDib(dc, 1, 1, pixel, first, bits)) {
        *static_cast<std::uint32_t*>(bits) = 0;
        handOver(w, dc, at, {1, 1}, nullptr);
        SelectObject(dc, first);
        DeleteObject(pixel);
    }
    DeleteDC(dc);
}

// The owner's window procedure: what the task bar and Alt+Tab ask of the program goes
// to the ruler.
LRESULT CALLBACK ownerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE: // the task bar's Close
        if (Form1 && Form1->hwnd) PostMessageW(Form1->hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE; // the ruler, a top-level window too, writes the settings
    case WM_MOUSEACTIVATE:
        // wine asks this when a manager offers the owner the focus, as mutter does for the
        // window it maps at the start: taken, the keys would leave the user's window.
        // (WS_EX_NOACTIVATE would do, but wine then drops the window from the task bar.)
        return MA_NOACTIVATE;
    case WM_SIZE:
        // Minimised, the windows it owns are hidden; restored, those it hid come back.
        ShowOwnedPopups(h, wp != SIZE_MINIMIZED);
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

} // namespace

namespace qm::win::ruler {

std::string shortAngle(float k) {
    return qm::shortAngleText(k, qm::win::decimalSeparator());
}
std::string longAngle(float k) {
    return qm::longAngleText(k, qm::win::decimalSeparator());
}

} // namespace qm::win::ruler

TForm1::TForm1() {
    static const bool registered = [] {
        qm::win::forms::registerClass(kClassName, &TForm1::wndProc, nullptr);
        qm::win::forms::registerClass(kOwnerClassName, &ownerProc, nullptr);
        qm::win::forms::registerClass(kKeysClassName, &keysProc, nullptr);
        return true;
    }();
    (void)registered;
    // The owner: shown, so that the task bar has an entry to restore the program from,
    // but with no size and far off every monitor, so that nothing of it is drawn (and
    // wine maps no window for it unless it is minimised). Where wine must keep it mapped
    // (see qm::taskWindowMappedAllAlong): one fully transparent pixel at the primary
    // monitor's top-left, with no caption for a manager to frame, and never activated
    // (see ownerProc).
    const bool mapped = qm::underWine() && qm::taskWindowMappedAllAlong(
                                               qm::win::environmentValue(L"XDG_CURRENT_DESKTOP"));
    if (qm::underWine() && qm::barPiecesHug(qm::win::waylandSession())) hugWithin_ = qm::kHugWithin;
    settles_ = qm::underWine() &&
               qm::showsPixelsOutsideTheShape(qm::win::environmentValue(L"XDG_CURRENT_DESKTOP"),
                                              qm::win::waylandSession());
    owner = mapped ? CreateWindowExW(WS_EX_LAYERED, kOwnerClassName, L"Quillmark",
                                     WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 1, 1, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr)
                   : CreateWindowExW(0, kOwnerClassName, L"Quillmark",
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, -32000,
                                     -32000, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                                     nullptr);
    if (!owner) throw qm::win::Failure(qm::texts::text(qm::texts::Id::CannotCreateRuler));
    if (mapped) showTransparentPixel(owner, {0, 0});
    // Topmost and layered; owned, so with no task-bar entry of its own.
    hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, kClassName, L"Quillmark", WS_POPUP, 0, 0,
                           ClientWidth(), ClientHeight(), owner, nullptr, GetModuleHandleW(nullptr),
                           this);
    if (!hwnd) throw qm::win::Failure(qm::texts::text(qm::texts::Id::CannotCreateRuler));
    scale_ = qm::win::windowScale(hwnd);

    lblKakudo.Font.family = qm::kDefaultFamily;
    lblKakudo.Font.size = qm::kDefaultFontSize;

    retranslateMenu();

    // Owned by the owner, as every window the ruler shows: a window that owns another is
    // one a window manager takes in.
    tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tooltip) {
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = hwnd;
        ti.uId = UINT_PTR(hwnd);
        ti.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(tooltip, TTM_ADDTOOLW, 0, LPARAM(&ti));
        SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 600);
        // The hints are Japanese: a family that has their glyphs.
        tooltipFont_ = qm::win::japaneseUiFont(int(std::lround(12 * scale_)));
        SendMessageW(tooltip, WM_SETFONT, WPARAM(tooltipFont_), FALSE);
    }
}

TForm1::~TForm1() {
    unitsForm_.reset();
    if (loupe_) DestroyWindow(loupe_);
    pieces_.clear();
    Image1.reset();
    if (memDC_) {
        SelectObject(memDC_, oldBitmap_);
        DeleteDC(memDC_);
    }
    if (dib_) DeleteObject(dib_);
    if (PopupMenu1) DestroyMenu(PopupMenu1); // and the language menu inside it
    if (tooltipFont_) DeleteObject(tooltipFont_);
    if (hwnd) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    if (keys) DestroyWindow(keys);
    if (owner) DestroyWindow(owner);
    if (Form1 == this) Form1 = nullptr;
}

// ---- creation, show, close ----

void TForm1::FormCreate() {
    auto& s = rulerState;
    s.mojIro = qm::kBlack;
    s.sasiIro = qm::kGreenYellow;
    // Replaces both default colours with the loaded ones, so it must come before the colour is
    // applied below.
    iniYomu();
    // The form is twice the monitors' bounds, the zero point at the primary's centre.
    createForm(s, monitorsDesktop());
    // Nothing is shown yet, so restyle does not call render itself; the geometryChanged after it
    // does the fitting.
    sasiIroChange(s.sasiIro);
    geometryChanged(true);
}

void TForm1::Show() {
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    ShowWindow(owner, SW_SHOWNOACTIVATE);
    SetTimer(hwnd, kMonitorCheckTimer, kMonitorCheckMs, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    if (!fontListAsked_) {
        // What the first frame does not need comes after it, from the message loop.
        fontListAsked_ = true;
        if (Form2 && Form2->hwnd) PostMessageW(Form2->hwnd, TForm2::kFillFontListMessage, 0, 0);
    }
    // Where it stands now is a report like any other (the system told of no place while
    // the window was hidden): the program's own, or, moved while it was hidden, put
    // back where the program put it.
    RECT r;
    const qm::WindowPlace* p = places_.newest();
    if (!p || !GetWindowRect(hwnd, &r)) return;
    const qm::WindowPlace at{r.left, r.top, r.right - r.left, r.bottom - r.top};
    if (at == *p) {
        places_.isOwn(at);
        return;
    }
    const qm::WindowPlace again = *p;
    SetWindowPos(hwnd, nullptr, again.x, again.y, again.w, again.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm1::makeKeysWindow() {
    if (keys) return true;
    // Made at the first click that asks for the keys, managed from its birth (its system
    // menu, which nothing shows, has wine map it so), and then only ever hidden and shown:
    // - weston takes a window born unmanaged for one as long as it lives, and activates
    //   none of those;
    // - a window shown unmanaged first and then managed is one KWin, busy, stops hearing
    //   the focus of, as it forgets the unmanaged one a moment after it goes;
    // - KWin lets a window whose program tells it no click time (wine tells none it
    //   reads) take the keys only if it was made after the active window's last click.
    // At the primary monitor's top-left pixel, fully transparent: nothing of it is seen
    // and no click meets it.
    keys = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kKeysClassName, L"",
                           WS_POPUP | WS_SYSMENU, 0, 0, 1, 1, owner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    if (keys) showTransparentPixel(keys, {0, 0});
    return keys != nullptr;
}

void TForm1::takeKeyboard() {
    if (!makeKeysWindow()) return;
    if (GetForegroundWindow() != keys) {
        // Shown anew: under wine a window manager that gives the keys only to the window
        // it activates (KWin) activates it as it maps it; wine asks it nothing when the
        // program makes a window active.
        ShowWindow(keys, SW_HIDE);
        ShowWindow(keys, SW_SHOW);
    }
    SetForegroundWindow(keys);
    SetFocus(keys);
}

void TForm1::FormShow() {
    startUpDone();
    qm::win::swallowed([&] {
        // This return leaves only the lambda; the geometryChanged after it is still reached.
        if (!Form2) return;
        Form2->setSampleFont(lblDmy); // the loaded font reaches the sample
        memoriKak(rulerState.mojIro);
        lblkakudoKak(rulerState.kakudo, Form2->lblTextFont, rulerState.mojIro);
    });
    geometryChanged(true);
}

bool TForm1::FormCloseQuery() {
    try {
        iniKaku();
        ended_ = true;
        return true;
    } catch (const std::exception& e) {
        qm::win::report(e.what());
        ended_ = qm::win::askYesNo(qm::texts::text(qm::texts::Id::QuitWithoutSaving));
        return ended_;
    }
}

void TForm1::endSession() {
    if (ended_) return;
    // Set before the attempt, so a failed write is not repeated by a second end message.
    ended_ = true;
    try {
        iniKaku();
    } catch (...) {
        // Nobody is there to read a report; the session ends regardless.
    }
}

// ---- gestures ----

void TForm1::Rectangle1MouseDown(unsigned buttons, POINT screen) {
    const qm::PointF p{float(screen.x / scale_), float(screen.y / scale_)};
    if (buttons & kLeft) {
        // From where the button went down, as each motion counts from where it was: the
        // pointer now may be motions further on when the program is behind its queue,
        // and the drag would then move the ruler by the wrong amount.
        windowDrag_ = WindowDrag{screen, {Left(), Top()}};
        SetCapture(hwnd);
    } else if (buttons & kRight) {
        // The menu opens at the pointer, rounded to whole units.
        const int x = int(std::lround(qm::roundEven(p.x) * scale_));
        const int y = int(std::lround(qm::roundEven(p.y) * scale_));
        // The menu belongs to the keyboard window: it takes the keys while it is open,
        // and the ruler neither becomes active nor owns a window.
        takeKeyboard();
        HWND menuOwner = keys ? keys : hwnd;
        // No hint over the open menu.
        if (tooltip) SendMessageW(tooltip, TTM_POP, 0, 0);
        const int id = TrackPopupMenu(PopupMenu1, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0,
                                      menuOwner, nullptr);
        PostMessageW(menuOwner, WM_NULL, 0, 0);
        if (id > 0) command(id);
    } else if (buttons & kMiddle) {
        pmsaisyouClick();
    }
}

void TForm1::Rectangle1MouseWheel(int wheelDelta) {
    if (stepOpacity(rulerState, wheelDelta)) render();
}

void TForm1::Selection1MouseDown(unsigned buttons) {
    // The middle button resets the angle only when neither left nor right is held with it.
    if (!(buttons & (kLeft | kRight)) && (buttons & kMiddle)) kakudoSet(0);
}

bool TForm1::Selection1Track() {
    POINT p;
    GetCursorPos(&p);
    return Selection1Track({float(p.x / scale_), float(p.y / scale_)});
}

bool TForm1::Selection1Track(qm::PointF pointer, bool snap) {
    if (!track(rulerState, pointer, snap)) return false;
    trackShown();
    return true;
}

void TForm1::trackShown() {
    auto& s = rulerState;
    if (Form2) { // not during the ruler's own creation
        Form2->setCurrentAngle(wide(longAngle(s.kakudo)));
        lblkakudoKak(s.kakudo, Form2->lblTextFont, s.mojIro);
        memoriKak(s.mojIro);
    }
    geometryChanged();
}

// Sets the angle directly, without a pointer. Only the label's text changes, its font and colour
// stay, and the face is not drawn again.
void TForm1::kakudoSet(float kak) {
    auto& s = rulerState;
    s.kakudo = kak;
    if (Form2) Form2->setCurrentAngle(wide(longAngle(s.kakudo)));
    setAngle(s, kak);
    lblKakudo.Text = shortAngle(s.kakudo);
    geometryChanged();
}

void TForm1::lblkakudoKak(float kak, const qm::FontDesc& fon, qm::TAlphaColor iro) {
    lblKakudo.Font = fon;
    lblKakudo.Color = iro;
    lblKakudo.Text = shortAngle(kak);
}

void TForm1::sasiIroChange(qm::TAlphaColor iro) {
    Rectangle1.Fill = iro;
    restyle();
}

// The argument is not used: restyle reads rulerState.mojIro, so the caller must have stored the
// new colour there first.
void TForm1::mojIroChange(qm::TAlphaColor) {
    restyle();
}

void TForm1::restyle() {
    bool drawn = false;
    qm::win::swallowed([&] {
        if (appearanceChangeTracks()) {
            // A track that went through has already ended in geometryChanged, so drawn spares the
            // second drawing below.
            drawn = Selection1Track();
        } else if (Form2) {
            lblkakudoKak(rulerState.kakudo, Form2->lblTextFont, rulerState.mojIro);
            memoriKak(rulerState.mojIro);
        }
    });
    if (shown_ && !drawn) render();
}

void TForm1::iniYomu() {
    const auto ini = qm::openSettings();
    const qm::LoadedSettings loaded = qm::readSettings(*ini);
    units.settings.read(*ini);
    language.read(*ini);
    // The language first: the report below and every window made next speak it.
    qm::texts::setLanguage(
        qm::languageOfRun(qm::languageOption(), language, qm::win::systemLanguage()));
    retranslateMenu();
    rulerState.sasiIro = loaded.sasiIro;
    rulerState.mojIro = loaded.mojIro;
    lblKakudo.Font.family = loaded.angleLabelFamily;
    lblDmy = loaded.font;
    if (loaded.badStyleName) {
        // Reported, then the ruler starts with no style: a bad style must not keep
        // the program from ever starting again.
        qm::win::report(qm::texts::format1(qm::texts::Id::BadStyleName, *loaded.badStyleName));
    }
}

void TForm1::iniKaku() {
    const auto ini = qm::openSettings(qm::SettingsUse::Write);
    const qm::FontDesc sample = Form2 ? Form2->lblTextFont : lblDmy;
    try {
        qm::writeSettings(*ini, rulerState.sasiIro, rulerState.mojIro, sample,
                          qm::withLanguage(units.settings.entries(), language));
    } catch (const qm::IniWriteError& e) {
        throw qm::win::Failure(qm::texts::cannotWrite(e.path(), e.why()));
    }
}

void TForm1::pmColorClick() {
    if (Form2 && !Form2->Visible()) Form2->Show();
}

void TForm1::pmsaisyouClick() {
    // Where nothing could bring it back, the ruler stays (see qm::sessionKeepsMinimised).
    if (qm::underWine() &&
        !qm::sessionKeepsMinimised(qm::win::environmentValue(L"XDG_CURRENT_DESKTOP"),
                                   qm::win::waylandSession()))
        return;
    // The owner is minimised; the system hides the windows it owns, the ruler among
    // them, and shows them again when the task bar restores it.
    ShowWindow(owner, SW_MINIMIZE);
}

void TForm1::pmAboutClick() {
    if (Form5) Form5->Show();
}

void TForm1::pmSyuryoClick() {
    // Posted, so the menu command finishes first and the close then takes the same way through
    // WM_CLOSE as any other.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

void TForm1::retranslateMenu() {
    if (PopupMenu1) DestroyMenu(PopupMenu1);
    PopupMenu1 = CreatePopupMenu();
    languageMenu = CreatePopupMenu();
    for (int i = 0; i < int(std::size(qm::texts::kLanguageMenu)); ++i) {
        const auto& c = qm::texts::kLanguageMenu[i];
        AppendMenuW(languageMenu, MF_STRING, UINT_PTR(kLanguageCommand + i),
                    wide(qm::texts::text(c.text)).c_str());
        if (c.language == qm::texts::language())
            CheckMenuRadioItem(languageMenu, 0, int(std::size(qm::texts::kLanguageMenu)) - 1,
                               UINT(i), MF_BYPOSITION);
    }
    for (int i = 0; i < int(std::size(qm::texts::kRulerMenu)); ++i) {
        const auto& m = qm::texts::kRulerMenu[i];
        const std::wstring text = wide(qm::texts::text(m.text));
        if (m.text == qm::texts::Id::None)
            AppendMenuW(PopupMenu1, MF_SEPARATOR, 0, nullptr);
        else if (i == qm::texts::pmLanguage)
            AppendMenuW(PopupMenu1, MF_POPUP, UINT_PTR(languageMenu), text.c_str());
        else
            AppendMenuW(PopupMenu1, MF_STRING, UINT_PTR(i + 1), text.c_str());
    }
}

void TForm1::retranslate() {
    retranslateMenu();
    if (Form2) Form2->retranslate();
    if (Form5) Form5->retranslate();
    if (unitsForm_) unitsForm_->retranslate();
}

void TForm1::chooseLanguage(qm::Language l) {
    language.choose(l);
    qm::texts::setLanguage(l);
    retranslate();
}

void TForm1::command(int id) {
    const int choice = id - kLanguageCommand;
    if (choice >= 0 && choice < int(std::size(qm::texts::kLanguageMenu))) {
        chooseLanguage(qm::texts::kLanguageMenu[choice].language);
        return;
    }
    switch (id - 1) {
    case qm::texts::pmColor:
        pmColorClick();
        break;
    case qm::texts::pmsaisyou:
        pmsaisyouClick();
        break;
    case qm::texts::pmUnits:
        pmUnitsClick();
        break;
    case qm::texts::pmAbout:
        pmAboutClick();
        break;
    case qm::texts::pmSyuryo:
        pmSyuryoClick();
        break;
    default:
        break;
    }
}
