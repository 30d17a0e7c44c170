// The settings and help windows on Windows. The settings window holds the sample
// font (the program's store for the number font while it runs) and the current
// angle; its controls act on the ruler at once. The help window shows the help text.
#pragma once

#include "font_desc.h"
#include "ruler_state.h"
#include "settings_design.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

namespace qm::win::forms {
// A dialog's control with its design rectangle (left, top, width, height in logical
// units) and which of the window's fonts it takes (-1: one of its own).
struct PlacedControl {
    HWND hwnd;
    RECT design;
    int font = 0;
};
} // namespace qm::win::forms

class TForm2 {
  public:
    TForm2();
    ~TForm2();
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

    HWND hwnd = nullptr;
    HWND lblMidasi = nullptr, lblgenzaiMidasi = nullptr, lblGenzai = nullptr, lblNini = nullptr;
    HWND edNini = nullptr;
    HWND ColorListBox1 = nullptr; // owner-drawn: a swatch and the name
    HWND ColorBox1 = nullptr;     // the picked colour's preview
    HWND btnIroKetei = nullptr, btnMojIroKetei = nullptr;
    HWND lblText = nullptr; // the sample, in the sample font
    HWND spBold = nullptr, spItalic = nullptr, spUnder = nullptr, spStrike = nullptr;
    HWND SpinBox1 = nullptr, SpinBox1Arrows = nullptr; // an edit and its up-down control
    HWND ImageControl2 = nullptr;                      // help picture
    HWND ImageControl1 = nullptr;                      // exit picture
    HWND ListBox1 = nullptr;
    HWND hints = nullptr; // the tooltip control

    qm::FontDesc lblTextFont;           // the sample label's font
    std::wstring lblGenzaiText = L"0°"; // the current angle
    qm::TAlphaColor pickedIro = 0;
    qm::TAlphaColor ColorBox1Color = 0;
    qm::design::SpinRange spin; // SpinBox1's range and value

    void FormCreate();
    // Every text in the current language (the window made, its colour buttons named).
    void retranslate();

    void angleButtonClick(float angle); // the sixteen angle buttons
    void edNiniKeyDown(int key);
    void ColorListBox1Change();
    void btnIroKeteiClick();
    void btnMojIroKeteiClick();
    void ListBox1Click();
    void spBoldClick();
    void spItalicClick();
    void spUnderClick();
    void spStrikeClick();
    void SpinBox1Change();
    void ImageControl1Click();
    void ImageControl2Click();

    void Show();
    // Fills the font list once: after the ruler's first frame (posted as
    // kFillFontListMessage), and at the latest when this window is first shown. Listing
    // thousands of installed families must not keep the ruler from appearing.
    void fillFontList();
    static constexpr UINT kFillFontListMessage = WM_APP + 1;
    // Whenever the window is shown it shows the ruler as it is: the sample's size in the
    // size box, its family chosen in the font list, its styles as pressed buttons, and
    // the bar's colour chosen in the colour list when it is a named colour.
    void showRulerState();
    bool Visible() const;
    void setCurrentAngle(const std::wstring& text);
    // The sample takes `font`: the label shows it, the ruler reads it at its next drawing.
    void setSampleFont(const qm::FontDesc& font);

    // The colour of the chosen list entry, 0 when none is chosen.
    qm::TAlphaColor listColor() const;
    HWND angleButton(const char* name) const;
    // The size box's range as its up-down control holds it.
    void spinRange(int& min, int& max) const;

    // Laid out again at another scale (a monitor of other dpi): every control at its
    // design place and size and every font at the new scale; the window takes
    // `suggested` (the system's rectangle for it) or keeps its centre.
    void rescale(double scale, const RECT* suggested);
    double scale() const { return scale_; }

  private:
    bool fontListFilled_ = false;
    static LRESULT CALLBACK wndProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    // The fonts at the current scale, the old ones deleted.
    void makeFonts();
    // Each control with its design rectangle and which font it takes: 0 the dialog's,
    // 1 the angle captions', 2 to 5 a style button's, -1 its own.
    std::vector<qm::win::forms::PlacedControl> placed_;
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void command(int id, int code);
    void drawItem(const DRAWITEMSTRUCT& d);
    void toggleStyle(std::uint8_t flag);
    void showStyles();
    void spinSet(bool (qm::design::SpinRange::*set)(int), int v);
    void spinTyped();
    void addHint(HWND control, const char* text);
    void setHint(HWND control, const char* text);
    // The controls with a hint, and their designs.
    std::vector<std::pair<HWND, const qm::design::Control*>> hinted_;

    struct AngleButtonWindow {
        HWND hwnd;
        const qm::design::AngleButton* design;
    };
    std::vector<AngleButtonWindow> angleButtons_;
    double scale_ = 1;
    HFONT dialogFont_ = nullptr;
    HFONT angleFont_ = nullptr; // the angle buttons' captions, sized to fit them
    HFONT sampleFont_ = nullptr;
    HFONT styleFonts_[4] = {};
    bool spinQuiet_ = false; // the size box's text is being set by the program
    std::unique_ptr<Gdiplus::Bitmap> helpPicture_, exitPicture_;
};

class TForm5 {
  public:
    TForm5();
    ~TForm5();
    TForm5(const TForm5&) = delete;
    TForm5& operator=(const TForm5&) = delete;
    HWND hwnd = nullptr;
    HWND Memo1 = nullptr;

    void FormCreate();
    // The title and the text in the current language, the version line first.
    void retranslate();
    void Show();
    bool Visible() const;
    // As the settings window's: the text's font and the window at the new scale.
    void rescale(double scale, const RECT* suggested);
    double scale() const { return scale_; }

  private:
    static LRESULT CALLBACK wndProc(HWND, UINT, WPARAM, LPARAM);
    HFONT font_ = nullptr;
    double scale_ = 1;
};

extern TForm2* Form2;
extern TForm5* Form5;

namespace qm::win {
// Whether a family of that name is installed: one look-up by name.
bool familyInstalled(const wchar_t* family);
// A font for Japanese user texts that the system has, at `pixels` high.
HFONT japaneseUiFont(int pixels, int weight = FW_NORMAL, bool italic = false,
                     bool underline = false, bool strikeOut = false);
// The system's message font family: the sample's family before anything is loaded.
std::string systemFontFamily();

// The scale the windows are laid out and drawn at: the screen's dpi / 96, or the one
// given here (tests make the windows at other dpi; 0 gives the screen's back).
double uiScale();
void setUiScale(double scale);
// The scale of the monitor a window is on (per-monitor dpi / 96, asked of the system
// where it can tell: Windows 10 1607 and later), otherwise uiScale().
double windowScale(HWND window);
// A window of the program moved to a monitor of `dpi` (as WM_DPICHANGED tells it):
// its new scale.
double scaleForDpi(unsigned dpi);
// The keyboard of the settings and help windows (Tab, Escape, Return): true when the
// message was taken. The program's message loop calls it before dispatching.
bool dialogMessage(MSG& msg);
// Family names in the user's locale order, without regard to case; equal names keep
// their order.
void sortFamilies(std::vector<std::string>& names);
} // namespace qm::win
