// The settings window: its making, its layout at every scale, its messages.
#include "forms.h"

#include "forms_parts.h"

#include "decimal_text.h"
#include "gdiplus_all.h"
#include "named_colors.h"
#include "ruler_texts.h"
#include "ruler_window.h"
#include "system_fonts.h"
#include "win_util.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

using namespace qm::win::forms;
using qm::win::wide;

// ---- the settings window ----

TForm2::TForm2() {
    // A static local is set up only once, so the window class is registered by the first form
    // built and later forms reuse it.
    static const bool registered = [] {
        registerClass(kSettingsClass, wndProc);
        return true;
    }();
    (void)registered;
    // Must come before anything is measured. The window, the fonts, the control rectangles and the
    // row height asked for in WM_MEASUREITEM are all computed from scale_.
    scale_ = qm::win::uiScale();
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_POPUP | WS_CLIPCHILDREN;
    hwnd = centredWindow(kSettingsClass, style, WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT,
                         d::kSettingsClientW, d::kSettingsClientH, scale_, this);
    if (!hwnd) throw qm::win::Failure(qm::texts::text(qm::texts::Id::CannotCreateSettings));
    SetWindowTextW(hwnd, wide(d::kDesignCaption).c_str());
    // The fonts have to exist before the first control, because make() hands dialogFont_ to each
    // control as it is created.
    makeFonts();
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    // Turns a design length into pixels, rounded to the nearest whole one, halves away from zero:
    // 25 at a scale of 1.5 is 37.5 and becomes 38.
    auto at = [&](int v) { return int(std::lround(v * scale_)); };
    auto make = [&](const wchar_t* cls, const char* text, DWORD style, DWORD ex, int x, int y,
                    int w, int h, int id) {
        // For a child window the menu argument carries the control's id, which comes back as the
        // low word of wp in WM_COMMAND. Labels that need no id pass -1.
        HWND c = CreateWindowExW(ex, cls, wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, at(x),
                                 at(y), at(w), at(h), hwnd, HMENU(INT_PTR(id)), inst, nullptr);
        if (!c) throw qm::win::Failure(qm::texts::text(qm::texts::Id::CannotCreateSettings));
        SendMessageW(c, WM_SETFONT, WPARAM(dialogFont_), FALSE);
        // The rectangle is kept in design units, not pixels, so that rescale() starts from exact
        // values each time and rounding errors do not pile up. The last value is an index into the
        // fonts array of rescale(); 0 is the dialog font.
        placed_.push_back({c, {x, y, w, h}, 0});
        return c;
    };
    auto control = [&](const wchar_t* cls, const d::Control& c, DWORD style, DWORD ex, int id) {
        return make(cls, d::caption(c), style, ex, c.x, c.y, c.w, c.h, id);
    };

    // Created in the order Tab visits them: the angles round the dial from 0°
    // clockwise, the typed angle, the colours, the font, the pictures, the families.
    lblMidasi = control(L"STATIC", d::lblMidasi, 0, 0, -1);
    // Indices are sorted rather than the table itself, because a button's id is kAngleButtonId
    // plus its row in the table. Creation order, and with it Tab order, follows the angle while
    // the id still leads back to the right row.
    std::vector<int> dial(std::size(d::kAngleButtons));
    for (std::size_t i = 0; i < dial.size(); ++i)
        dial[i] = int(i);
    // Brings negative angles into the 0 to 360 range for sorting: -90 counts as 270 and so comes
    // after 180.
    auto turn = [](float a) { return a < 0 ? a + 360 : a; };
    std::sort(dial.begin(), dial.end(), [&](int a, int b) {
        return turn(d::kAngleButtons[a].angle) < turn(d::kAngleButtons[b].angle);
    });
    for (int i : dial) {
        const auto& a = d::kAngleButtons[i];
        HWND b = make(L"BUTTON", a.text, WS_TABSTOP | BS_PUSHBUTTON, 0, a.x, a.y, d::kAngleButtonW,
                      d::kAngleButtonH, kAngleButtonId + i);
        angleButtons_.push_back({b, &a});
    }
    // Works only at this point, while placed_ holds nothing but the heading and the angle buttons.
    // Run after more controls were made, it would give those the angle font at the next rescale.
    for (auto& p : placed_)
        if (p.hwnd != lblMidasi) p.font = 1; // the angle buttons
    for (const auto& b : angleButtons_)
        SendMessageW(b.hwnd, WM_SETFONT, WPARAM(angleFont_), FALSE);
    lblgenzaiMidasi = control(L"STATIC", d::lblgenzaiMidasi, 0, 0, -1);
    lblGenzai = control(L"STATIC", d::lblGenzai, 0, 0, -1);
    lblNini = control(L"STATIC", d::lblNini, 0, 0, -1);
    edNini = control(L"EDIT", d::edNini, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kEdNini);
    // The form's address travels with the subclass as its reference data, so the form has to
    // outlive the edit box.
    SetWindowSubclass(edNini, editProc, 1, DWORD_PTR(this));

    // Without LBS_SORT the rows keep the order of kNamedColors. LBS_HASSTRINGS makes the list
    // store the names itself although it is owner-drawn, which leaves each row's item data free
    // for the colour value. Creating the list already sends WM_MEASUREITEM to this window.
    ColorListBox1 = control(L"LISTBOX", d::ColorListBox1,
                            WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                                LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                            WS_EX_CLIENTEDGE, kColorList);
    for (const auto& c : qm::kNamedColors) {
        const auto i = SendMessageW(ColorListBox1, LB_ADDSTRING, 0, LPARAM(wide(c.name).c_str()));
        SendMessageW(ColorListBox1, LB_SETITEMDATA, WPARAM(i), LPARAM(c.value));
    }
    ColorBox1 = control(L"STATIC", d::ColorBox1, SS_OWNERDRAW, 0, kColorBox);
    btnIroKetei =
        control(L"BUTTON", d::btnIroKetei, WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0, kIroKetei);
    btnMojIroKetei = control(L"BUTTON", d::btnMojIroKetei,
                             WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0, kMojIroKetei);

    lblText = control(L"STATIC", d::lblText, SS_LEFT | SS_NOPREFIX, 0, kSample);
    // -1 keeps rescale() from overwriting this label's font with a shared one; setSampleFont()
    // looks after it instead.
    placed_.back().font = -1; // the sample font
    // Each style button shows its letter in its own style.
    HWND* styleButtons[] = {&spBold, &spItalic, &spUnder, &spStrike};
    const d::Control* styleDesigns[] = {&d::spBold, &d::spItalic, &d::spUnder, &d::spStrike};
    // The two arrays and styleFonts_ run in the same order: bold, italic, underline, strikeout.
    // The font index is 2 + i, so strikeout (i = 3) gets 5, which is styleFonts_[3] in rescale().
    // BS_CHECKBOX does not toggle by itself: a click only notifies, and the pressed look has to be
    // set by code.
    for (int i = 0; i < 4; ++i) {
        *styleButtons[i] =
            control(L"BUTTON", *styleDesigns[i], WS_TABSTOP | BS_CHECKBOX | BS_PUSHLIKE, 0,
                    kBold + i); // pressed while its style is on
        placed_.back().font = 2 + i;
        SendMessageW(*styleButtons[i], WM_SETFONT, WPARAM(styleFonts_[i]), FALSE);
    }

    SpinBox1 = make(L"EDIT", "0", WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                    d::SpinBox1.x, d::SpinBox1.y, kSpinW, kSpinH, kSpinEdit);
    // Created with no size, since attaching it to its buddy places it at the edit box's right edge
    // and narrows the edit to make room. It is not in placed_ for the same reason. UDS_NOTHOUSANDS
    // keeps separators out of the number written to the edit.
    SpinBox1Arrows = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                     WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                                         UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                     0, 0, 0, 0, hwnd, HMENU(INT_PTR(kSpinArrows)), inst, nullptr);
    if (!SpinBox1Arrows)
        throw qm::win::Failure(qm::texts::text(qm::texts::Id::CannotCreateSettings));
    // Buddy first, then range, then position: the position is written into the buddy's text, and
    // it is clamped to whatever range is in force at that moment.
    SendMessageW(SpinBox1Arrows, UDM_SETBUDDY, WPARAM(SpinBox1), 0);
    SendMessageW(SpinBox1Arrows, UDM_SETRANGE32, spin.min, spin.max);
    SendMessageW(SpinBox1Arrows, UDM_SETPOS32, 0, spin.value);

    helpPicture_ = resourcePicture(L"HELP_PICTURE");
    exitPicture_ = resourcePicture(L"EXIT_PICTURE");
    ImageControl2 =
        control(L"BUTTON", d::ImageControl2, WS_TABSTOP | BS_OWNERDRAW, 0, kHelpPicture);
    ImageControl1 =
        control(L"BUTTON", d::ImageControl1, WS_TABSTOP | BS_OWNERDRAW, 0, kExitPicture);
    // Read aloud by screen readers; the picture stands for it on screen.
    SetWindowTextW(ImageControl2, wide(d::hint(d::ImageControl2)).c_str());
    SetWindowTextW(ImageControl1, wide(d::hint(d::ImageControl1)).c_str());

    ListBox1 = control(L"LISTBOX", d::ListBox1,
                       WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                       WS_EX_CLIENTEDGE, kFontList);

    // Unlike the controls, a tooltip window that cannot be made is no error. hints then stays
    // null, and the code using it checks for that, so the form works without hints.
    hints = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, inst, nullptr);
    if (hints) SendMessageW(hints, WM_SETFONT, WPARAM(dialogFont_), FALSE);
    // The size box is two windows, the edit and its arrows, so both are listed with the same
    // design and show the same hint. The list is kept because retranslate() goes through it again.
    hinted_ = {{ImageControl2, &d::ImageControl2},
               {ImageControl1, &d::ImageControl1},
               {spBold, &d::spBold},
               {spItalic, &d::spItalic},
               {spUnder, &d::spUnder},
               {spStrike, &d::spStrike},
               {SpinBox1, &d::SpinBox1},
               {SpinBox1Arrows, &d::SpinBox1}};
    for (const auto& [control, design] : hinted_)
        addHint(control, d::hint(*design));

    lblTextFont.family = qm::win::systemFontFamily();
    setSampleFont(lblTextFont);
}

// Makes the six shared fonts for the current scale_, which must be set first. The sample font is
// not among them: it follows lblTextFont and is made by setSampleFont().
void TForm2::makeFonts() {
    for (HFONT f :
         {dialogFont_, angleFont_, styleFonts_[0], styleFonts_[1], styleFonts_[2], styleFonts_[3]})
        if (f) DeleteObject(f);
    auto at = [&](int v) { return int(std::lround(v * scale_)); };
    const int px = at(d::kDialogFontPixels);
    dialogFont_ = qm::win::japaneseUiFont(px);
    std::vector<std::wstring> captions;
    for (const auto& a : d::kAngleButtons)
        captions.push_back(wide(a.text));
    // One font serves all the angle buttons, so every caption is passed in and the room is that of
    // a button less a gap on both sides. The gap is rounded before it is doubled: a gap of 3 at a
    // scale of 1.5 takes 2 * 5 = 10 pixels, not 9.
    angleFont_ = fittingCaptionFont(captions, px, at(d::kAngleButtonW) - 2 * at(kCaptionGapAcross),
                                    at(d::kAngleButtonH) - 2 * at(kCaptionGapUpDown));
    styleFonts_[0] = qm::win::japaneseUiFont(px, FW_BOLD);
    styleFonts_[1] = qm::win::japaneseUiFont(px, FW_NORMAL, true);
    styleFonts_[2] = qm::win::japaneseUiFont(px, FW_NORMAL, false, true);
    styleFonts_[3] = qm::win::japaneseUiFont(px, FW_NORMAL, false, false, true);
}

// Moves the whole form to another scale, working from the design rectangles in placed_. The test
// is written as a negation so that NaN is refused along with zero and negative scales.
void TForm2::rescale(double scale, const RECT* suggested) {
    if (!(scale > 0)) return;
    scale_ = scale;
    makeFonts(); // the controls are given the new ones before the old go
    auto at = [&](LONG v) { return int(std::lround(v * scale_)); };
    // The order is a contract with PlacedControl::font: 0 is the dialog font, 1 the angle buttons'
    // and 2 to 5 the style buttons'. Change it here and the numbers given in the constructor must
    // change too.
    const HFONT fonts[] = {dialogFont_,    angleFont_,     styleFonts_[0],
                           styleFonts_[1], styleFonts_[2], styleFonts_[3]};
    for (const PlacedControl& p : placed_) {
        placeAtScale(p, scale_);
        if (p.font >= 0) SendMessageW(p.hwnd, WM_SETFONT, WPARAM(fonts[p.font]), TRUE);
    }
    // The loop above has just given the edit box its full design width again, so the arrows must
    // be attached anew to take their share of it.
    SendMessageW(SpinBox1Arrows, UDM_SETBUDDY, WPARAM(SpinBox1), 0); // aligned to it again
    // A list with fixed rows asks for their height only when it is created, so a new scale has to
    // be set outright.
    SendMessageW(ColorListBox1, LB_SETITEMHEIGHT, 0, at(kColorRowHeight));
    if (hints) SendMessageW(hints, WM_SETFONT, WPARAM(dialogFont_), FALSE);
    // Makes the sample font again from the same description, because its pixel height depends on
    // scale_ and the loop skipped its label.
    setSampleFont(lblTextFont);
    placeScaled(hwnd, d::kSettingsClientW, d::kSettingsClientH, scale_, suggested);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The window goes before the fonts, so that no control is left holding a deleted one. If the
// window was destroyed earlier, WM_NCDESTROY has already set hwnd to null and it is not destroyed
// twice.
TForm2::~TForm2() {
    if (hints) DestroyWindow(hints);
    if (hwnd) DestroyWindow(hwnd);
    for (HFONT f : {dialogFont_, angleFont_, sampleFont_, styleFonts_[0], styleFonts_[1],
                    styleFonts_[2], styleFonts_[3]})
        if (f) DeleteObject(f);
    if (Form2 == this) Form2 = nullptr;
}

// Registers one control with the tooltip. TTF_IDISHWND makes the control's own handle the tool's
// id, and TTF_SUBCLASS lets the tooltip watch the control's mouse messages itself, so the message
// loop has nothing to relay.
void TForm2::addHint(HWND control, const char* text) {
    if (!hints) return;
    const std::wstring w = wide(text);
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd;
    ti.uId = UINT_PTR(control);
    ti.lpszText = const_cast<wchar_t*>(w.c_str()); // copied by the control
    SendMessageW(hints, TTM_ADDTOOLW, 0, LPARAM(&ti));
}

// Replaces the text of a tool that addHint() registered. The tooltip finds it by hwnd and uId
// together, so both must be filled in just as they were there.
void TForm2::setHint(HWND control, const char* text) {
    if (!hints) return;
    const std::wstring w = wide(text);
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hwnd;
    ti.uId = UINT_PTR(control);
    ti.lpszText = const_cast<wchar_t*>(w.c_str()); // copied by the control
    SendMessageW(hints, TTM_UPDATETIPTEXTW, 0, LPARAM(&ti));
}

// Sets the texts again after a change of language. The two colour buttons take theirs from
// kIroKeteiCaption and kMojIroKeteiCaption, as in FormCreate(), not from their design entries.
// lblGenzai is left alone, since its text comes from setCurrentAngle().
void TForm2::retranslate() {
    const std::pair<HWND, const d::Control*> captions[] = {
        {lblMidasi, &d::lblMidasi}, {lblgenzaiMidasi, &d::lblgenzaiMidasi},
        {lblNini, &d::lblNini},     {spBold, &d::spBold},
        {spItalic, &d::spItalic},   {spUnder, &d::spUnder},
        {spStrike, &d::spStrike}};
    for (const auto& [control, design] : captions)
        SetWindowTextW(control, wide(d::caption(*design)).c_str());
    SetWindowTextW(btnIroKetei, wide(qm::texts::text(d::kIroKeteiCaption)).c_str());
    SetWindowTextW(btnMojIroKetei, wide(qm::texts::text(d::kMojIroKeteiCaption)).c_str());
    SetWindowTextW(ImageControl2, wide(d::hint(d::ImageControl2)).c_str());
    SetWindowTextW(ImageControl1, wide(d::hint(d::ImageControl1)).c_str());
    for (const auto& [control, design] : hinted_)
        setHint(control, d::hint(*design));
}

// Brings the finished controls to their starting state, so it must run after the constructor. It
// replaces the design-time window title and colour button captions, then sets the sample's size
// and the size box.
void TForm2::FormCreate() {
    SetWindowTextW(btnIroKetei, wide(qm::texts::text(d::kIroKeteiCaption)).c_str());
    SetWindowTextW(btnMojIroKetei, wide(qm::texts::text(d::kMojIroKeteiCaption)).c_str());
    SetWindowTextW(hwnd, wide(d::kSettingsCaption).c_str());

    // Works on a copy so that only the size changes and the family chosen in the constructor is
    // kept.
    qm::FontDesc f = lblTextFont;
    f.size = d::kSampleStartSize;
    setSampleFont(f);
    // The size box announces every move of its value: the minimum moves it from 0 to
    // 7, the maximum leaves it, the value moves it to 12 — the ruler is drawn at 7,
    // then 12, then once more below.
    spinSet(&d::SpinRange::setMin, d::kSizeMin);
    spinSet(&d::SpinRange::setMax, d::kSizeMax);
    spinSet(&d::SpinRange::setValue, d::kSizeStart);
    SpinBox1Change();
}

// Looks a button up by its name in the design table, comparing the characters and not the
// pointers. An unknown name gives null, which callers must expect.
HWND TForm2::angleButton(const char* name) const {
    for (const auto& b : angleButtons_)
        if (std::strcmp(b.design->name, name) == 0) return b.hwnd;
    return nullptr;
}

// Stores the description and builds the matching font at the current scale_. Callers may pass
// lblTextFont itself, as rescale() does, which simply remakes the font. The label gets the new
// font before the old one is deleted, so it never refers to a dead handle.
void TForm2::setSampleFont(const qm::FontDesc& font) {
    lblTextFont = font;
    HFONT old = sampleFont_;
    // A negative height asks for the height of the characters without the internal leading: size
    // 12 at a scale of 1.5 gives -18.
    sampleFont_ = CreateFontW(-int(std::lround(double(font.size) * scale_)), 0, 0, 0,
                              (font.style & qm::fsBold) ? FW_BOLD : FW_NORMAL,
                              (font.style & qm::fsItalic) != 0, (font.style & qm::fsUnderline) != 0,
                              (font.style & qm::fsStrikeOut) != 0, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                              DEFAULT_PITCH, wide(font.family.substr(0, LF_FACESIZE - 1)).c_str());
    SendMessageW(lblText, WM_SETFONT, WPARAM(sampleFont_), TRUE);
    if (old) DeleteObject(old);
}

// Runs its work once, whether kFillFontListMessage or Show() gets here first. The flag is set
// before the work, so a failure part way is not tried again on the next call.
void TForm2::fillFontList() {
    if (fontListFilled_) return;
    fontListFilled_ = true;
    std::vector<std::string> names;
    qm::PlatformExtensions().GetSystemFonts(names);
    qm::win::sortFamilies(names);
    // Drawing is held back while the rows go in, so that the list does not repaint for each
    // family.
    SendMessageW(ListBox1, WM_SETREDRAW, FALSE, 0);
    SendMessageW(ListBox1, LB_RESETCONTENT, 0, 0);
    for (const auto& n : names)
        SendMessageW(ListBox1, LB_ADDSTRING, 0, LPARAM(wide(n).c_str()));
    SendMessageW(ListBox1, WM_SETREDRAW, TRUE, 0);
}

// Brings the contents up to date before the window appears. It is centred only when it was hidden,
// so a window already on screen stays where it was put.
void TForm2::Show() {
    fillFontList();
    qm::win::swallowed([&] { showRulerState(); });
    if (!Visible()) centreOnRulerMonitor(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    // Focus moves to the angle box only if no control of this window has it, so calling Show()
    // again does not pull the user out of another field.
    const HWND focus = GetFocus();
    if (!focus || !IsChild(hwnd, focus)) SetFocus(edNini); // ready for a typed angle
}

bool TForm2::Visible() const {
    return IsWindowVisible(hwnd) != FALSE;
}

void TForm2::setCurrentAngle(const std::wstring& text) {
    lblGenzaiText = text;
    SetWindowTextW(lblGenzai, text.c_str());
}

// Messages for which formOf finds no form get the system's default handling.
LRESULT CALLBACK TForm2::wndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = formOf<TForm2>(h, msg, lp);
    return self ? self->handle(msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

LRESULT TForm2::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCDESTROY: // with the ruler, its owner
        hwnd = nullptr;
        break;
    // Closing only hides the window. Returning 0 keeps the default handling from destroying it, so
    // the controls and their contents are there for the next Show().
    case WM_CLOSE:
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    case kFillFontListMessage:
        qm::win::guarded([&] { fillFontList(); });
        return 0;
    case WM_COMMAND:
        command(LOWORD(wp), HIWORD(wp));
        return 0;
    // Arrives while the constructor is still creating the colour list. Owner-drawn buttons and
    // statics do not send it, so no check of the control is needed here.
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        m->itemHeight = UINT(std::lround(kColorRowHeight * scale_));
        return TRUE;
    }
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
        return TRUE;
    // The low word of wp is the new DPI, and lp points to the rectangle the system suggests, which
    // is used while the message is being handled.
    case WM_DPICHANGED:
        qm::win::guarded(
            [&] { rescale(qm::win::scaleForDpi(LOWORD(wp)), reinterpret_cast<const RECT*>(lp)); });
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
