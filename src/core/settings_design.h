// The settings and help windows as designed: every control's name, place and size in
// logical units, its text and its hint, the same in every front end (UTF-8). Also the
// spin box's range rule, which decides when the size box announces a change.
#pragma once

#include "catalogue.h"

namespace qm::design {

using texts::Id;

struct Control {
    const char* name;
    int x, y, w, h;
    Id text;
    Id hint;
    const char* number = ""; // a caption that reads the same in every language
};

// What a control shows, in the current language.
inline const char* caption(const Control& c) {
    return c.text == Id::None ? c.number : texts::text(c.text);
}
inline const char* hint(const Control& c) {
    return texts::text(c.hint);
}

struct AngleButton {
    const char* name;
    int x, y;
    const char* text;
    float angle;
};

inline constexpr int kSettingsClientW = 666, kSettingsClientH = 257;
inline constexpr int kHelpClientW = 492, kHelpClientH = 653;
inline constexpr int kDialogFontPixels = 12; // the controls' text, logical units
inline constexpr int kHelpFontPixels = 14;
inline constexpr const char* kSettingsCaption = "Quillmark V1.3";
inline constexpr const char* kDesignCaption = "Quillmark";

inline constexpr int kAngleButtonW = 30, kAngleButtonH = 22;
// Laid out round "現在角度" like a dial: each button sits where its angle points on
// the screen, clockwise positive (0° right, 90° down).
inline constexpr AngleButton kAngleButtons[] = {
    {"btnM90do", 83, 28, "-90°", -90},  {"btn240do", 49, 40, "240°", 240},
    {"btnM60do", 116, 40, "-60°", -60}, {"btn225", 32, 63, "225°", 225},
    {"btnM45do", 136, 63, "-45°", -45}, {"btn210do", 14, 86, "210°", 210},
    {"btnM30do", 150, 86, "-30°", -30}, {"btn180do", 7, 111, "180°", 180},
    {"btn0do", 159, 111, "0°", 0},      {"btn150do", 18, 135, "150°", 150},
    {"btn30do", 150, 135, "30°", 30},   {"btn135do", 32, 159, "135°", 135},
    {"btn45do", 134, 159, "45°", 45},   {"btn120do", 49, 183, "120°", 120},
    {"btn60do", 116, 183, "60°", 60},   {"btn90do", 83, 193, "90°", 90},
};

inline constexpr Control lblMidasi{"lblMidasi", 8, 4, 172, 17, Id::SettingsHeading, Id::None};
inline constexpr Control lblgenzaiMidasi{"lblgenzaiMidasi",       45,      116, 52, 17,
                                         Id::CurrentAngleHeading, Id::None};
inline constexpr Control lblGenzai{"lblGenzai", 102, 116, 49, 17, Id::None, Id::None, "0°"};
inline constexpr Control lblNini{"lblNini", 8, 226, 52, 17, Id::TypedAngleHeading, Id::None};
inline constexpr Control edNini{"edNini", 68, 223, 112, 25, Id::None, Id::None, "0"};
inline constexpr Control ColorListBox1{"ColorListBox1", 197, 8, 161, 240, Id::None, Id::None};
inline constexpr Control ColorBox1{"ColorBox1", 366, 8, 44, 50, Id::None, Id::None};
// The colour buttons and the current-angle heading are a little wider than first
// designed, so that their captions clear their edges at 96 to 144 dpi.
inline constexpr Control btnIroKetei{"btnIroKetei",         414,     8, 58, 35,
                                     Id::BarColourDesigned, Id::None};
inline constexpr Control btnMojIroKetei{"btnMojIroKetei",       414,     51, 58, 35,
                                        Id::TextColourDesigned, Id::None};
inline constexpr Control lblText{"lblText", 368, 94, 100, 33, Id::FontSample, Id::None};
inline constexpr Control spBold{"spBold", 368, 134, 20, 22, Id::BoldLetter, Id::BoldHint};
inline constexpr Control spItalic{"spItalic", 392, 134, 20, 22, Id::ItalicLetter, Id::ItalicHint};
inline constexpr Control spUnder{"spUnder",        417, 134, 20, 22, Id::UnderlineLetter,
                                 Id::UnderlineHint};
inline constexpr Control spStrike{"spStrike",       445, 134, 20, 22, Id::StrikeoutLetter,
                                  Id::StrikeoutHint};
// The size box keeps the platform's own size; only its place is designed.
inline constexpr Control SpinBox1{"SpinBox1", 368, 164, 0, 0, Id::None, Id::FontSizeHint};
inline constexpr Control ImageControl2{"ImageControl2", 376, 209, 40, 40, Id::None, Id::HelpHint};
inline constexpr Control ImageControl1{"ImageControl1", 428, 209, 40, 40, Id::None, Id::QuitHint};
inline constexpr Control ListBox1{"ListBox1", 476, 8, 180, 240, Id::None, Id::None};

// Given at creation in place of the designed captions.
inline constexpr Id kIroKeteiCaption = Id::BarColourButton;
inline constexpr Id kMojIroKeteiCaption = Id::TextColourButton;

// The sample's size at creation, and the size box: it starts at 0 in 0..100 and is
// then given 7..20 and 12, in this order.
inline constexpr float kSampleStartSize = 12;
inline constexpr int kSpinStartMin = 0, kSpinStartMax = 100;
inline constexpr int kSizeMin = 7, kSizeMax = 20, kSizeStart = 12;

// A spin box's range and value. Each setter keeps the value inside the range and says
// whether the value moved: that is when the box announces a change.
struct SpinRange {
    int min = kSpinStartMin, max = kSpinStartMax, value = kSpinStartMin;

    bool setMin(int m) {
        min = m;
        if (max < min) max = min;
        return setValue(value);
    }
    bool setMax(int m) {
        max = m;
        if (min > max) min = max;
        return setValue(value);
    }
    bool setValue(int v) {
        const int clamped = v < min ? min : v > max ? max : v;
        const bool moved = clamped != value;
        value = clamped;
        return moved;
    }
};

} // namespace qm::design
