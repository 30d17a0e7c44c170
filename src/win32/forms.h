// The settings and help windows on Windows. The settings window holds the sample
// font (the program's store for the number font while it runs) and the current
// angle; the help window shows the help text.
#pragma once

#include "font_desc.h"

#include <windows.h>

#include <string>

class TForm2 {
  public:
    TForm2();
    ~TForm2();
    HWND hwnd = nullptr;
    qm::FontDesc lblTextFont;           // the sample label's font
    std::wstring lblGenzaiText = L"0°"; // the current angle

    void FormCreate();
    void SpinBox1Change(float value);
    void Show();
    bool Visible() const;
    void setCurrentAngle(const std::wstring& text);

  private:
    HWND lblGenzai_ = nullptr;
    HFONT dialogFont_ = nullptr;
};

class TForm5 {
  public:
    TForm5();
    ~TForm5();
    HWND hwnd = nullptr;
    HWND Memo1 = nullptr;

    void FormCreate();
    void Show();
    bool Visible() const;

  private:
    HFONT font_ = nullptr;
};

extern TForm2* Form2;
extern TForm5* Form5;

namespace qm::win {
// A font for Japanese user texts that the system has, at `pixels` high.
HFONT japaneseUiFont(int pixels);
// The system's message font family: the sample's family before anything is loaded.
std::string systemFontFamily();
} // namespace qm::win
