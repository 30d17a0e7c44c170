// The ruler window on Windows: a layered, topmost popup, owned by a hidden window that
// carries the task-bar entry. The
// form is twice the screen, centred on it, and every computation works in its
// logical coordinates; the real window is the core's tight viewport of it (the box
// that holds the ruler), moved, resized and repainted in one UpdateLayeredWindow call. Fully
// transparent pixels let the pointer through: that is all click-through needs.
#pragma once

#include "desktop.h"
#include "font_desc.h"
#include "handle_geometry.h"
#include "language.h"
#include "place_record.h"
#include "pointer_lag.h"
#include "ruler_form.h"
#include "ruler_state.h"
#include "scale_layout.h"
#include "screen_pixels.h"
#include "units.h"
#include "viewport.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

extern qm::RulerState rulerState;

class TForm1 : public qm::RulerForm {
  public:
    struct AngleLabel {
        std::string Text = "0";
        qm::FontDesc Font;
        qm::TAlphaColor Color = qm::kBlack;
    };

    TForm1();
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    qm::TAlphaColor Circle1Fill = qm::kGreenYellow;
    AngleLabel lblKakudo;
    qm::FontDesc lblDmy; // the loaded font, until the first show
    int memoriRuns = 0;
    HWND hwnd = nullptr;
    // A hidden window that carries the task-bar entry and owns every other window of the
    // program, as classic Windows frameworks do: the ruler itself has no system-menu or
    // task-bar style, so no window manager takes it in (wine lets a manager take in a
    // window with either, and then reports its places late), and minimising the owner
    // hides the ruler and the windows it shows.
    HWND owner = nullptr;
    // Where the ruler's keys arrive: a one-pixel, fully transparent window that the
    // program never moves. A window that is active when it is moved is one wine hands to
    // the window manager, so the ruler itself is never made active; a click on it makes
    // this one active instead, and its keys go to the ruler. None until a click asks.
    HWND keys = nullptr;
    bool makeKeysWindow();
    // The keyboard to the ruler (a click on the bar or handle, the menu).
    void takeKeyboard();
    HMENU PopupMenu1 = nullptr;
    HMENU languageMenu = nullptr; // the language item's choices
    HWND tooltip = nullptr;
    // The menu's command of a language choice: after the ruler menu's own.
    static constexpr int kLanguageCommand = 100;

    // The language's choice as the settings file keeps it.
    qm::LanguageSettings language;
    // The user chose `l` from the menu: every open window takes it at once, and the
    // settings file keeps it.
    void chooseLanguage(qm::Language l);
    // A command of the menu, as the menu returns it.
    void command(int id);
    // Every window's texts in the current language.
    void retranslate();
    // The menus made again in the current language, its language ticked.
    void retranslateMenu();

    const qm::Viewport& viewport() const { return viewport_; }
    // Physical pixels per logical unit.
    double scale() const { return scale_; }
    // Where a form point is on the screen, and the reverse (physical pixels).
    POINT screenPointOf(qm::PointF formPoint) const;
    qm::PointF formPointAt(POINT screen) const;

    // The monitors as the core's desktop, in logical units at the ruler's scale.
    qm::Desktop monitorsDesktop() const;
    // A monitor was added, removed or changed: the form is made again for them, the
    // ruler kept where it stands or brought back onto the nearest monitor.
    void displayChanged();
    static constexpr UINT_PTR kMonitorCheckTimer = 1;
    static constexpr UINT kMonitorCheckMs = 1000;
    // The ruler's monitor has another dpi: the scale changes, the zero point stays
    // where it is on the screen.
    void dpiChanged(double scale);
    // After a display change, the handle back on a monitor where it was left off them.
    void handleBackOnDesktop();

    void FormCreate();
    void FormShow();
    // Writes the settings; false when the close must be abandoned.
    bool FormCloseQuery();
    // The session ends (sign-out, shutdown, an update's restart): the settings are
    // written as at a close, with no dialog, since nobody can answer one then.
    void endSession();
    void Show();

    // `screen`: where the pointer was when the button went down (the message's place).
    void Rectangle1MouseDown(unsigned buttons, POINT screen);
    void Rectangle1MouseWheel(int wheelDelta);
    void Selection1MouseDown(unsigned buttons);
    // The track computation with the pointer's screen position (logical). False when
    // it stopped at its first step.
    bool Selection1Track(qm::PointF pointer, bool snap = false);
    bool Selection1Track();

    void pmColorClick();
    void pmsaisyouClick();
    void pmUnitsClick();
    void pmAboutClick();
    void pmSyuryoClick();

    void sasiIroChange(qm::TAlphaColor iro);
    void mojIroChange(qm::TAlphaColor iro);
    // What both changes re-run: the track during start-up, afterwards the label and
    // the scale in the current colours and sample font.
    void restyle();
    void kakudoSet(float kak);
    void lblkakudoKak(float kak, const qm::FontDesc& fon, qm::TAlphaColor iro);
    void memoriKak(qm::TAlphaColor iro);
    void iniYomu();
    void iniKaku();

    // The keys on the ruler (arrows, Page Up / Page Down, + and -), Shift for the larger
    // step; and the measurement copied with Ctrl+C.
    void rulerKey(qm::RulerKey key, bool shift);

    // The unit the scale and the copied line count in, and the calibrations; the units
    // window (made at its first opening) changes them.
    qm::UnitChoice units;
    class TUnitsForm* unitsForm() const {
        return unitsForm_.get();
    }
    // The monitor that holds the zero point becomes the units' monitor.
    void updateMonitor();
    // A unit chosen or a calibration made: the scale is drawn again.
    void unitChanged(qm::Unit u);
    std::string measurement() const;
    void copyMeasurement();

    // The loupe beside the pointer while the handle is dragged (and for a moment after
    // a key moves the far end); null until first shown.
    HWND loupeWindow() const { return loupe_; }
    int magnification() const { return magnification_; }
    int edgeTolerance() const { return edgeTolerance_; }
    // Ctrl+Right / Ctrl+Left: the far end to the next / previous edge of the screen's
    // pixels along the bar, or to the monitor's edge.
    void endToNextEdge(bool forward);
    // After a key moved the far end: the loupe for a moment.
    void loupeAfterKey();
    // The loupe for the far end as it is now, beside `pointer` (device pixels).
    void showLoupe(POINT pointer);
    static constexpr UINT_PTR kLoupeTimer = 2;
    static constexpr UINT_PTR kLoupeRefreshTimer = 3;
    POINT loupePointer_{}; // where the pointer was for the loupe's last picture

    // The last frame's pixel (premultiplied 0xAARRGGBB) at a form point; 0 outside.
    std::uint32_t pixelAt(qm::PointF formPoint) const;
    int frames = 0; // how many times the window was drawn
    // Pixels of the last frame, at rest, handed over all but transparent, then
    // transparent, since they turned transparent (see settles_).
    int lastFaintPixels = 0;
    double updateMs = 0; // the time spent handing the frames to the system, in all
    double moveMs = 0;   // the time spent on pointer moves, the system's update included

  private:
    bool ended_ = false; // the settings were taken care of by an end of the program
    std::unique_ptr<class TUnitsForm> unitsForm_;
    HMONITOR unitsMonitor_ = nullptr; // the monitor the units were last given
    double unitsScale_ = 0;
    // Every place the program asks for its window (device pixels), so that a reported
    // place is told to be its own or someone else's.
    qm::PlaceRecord places_;
    SIZE shownSize_{0, 0}; // the window's size as the program last asked for it
    // The window went where the program did not put it (a window manager's move, the
    // window menu's Move, a script, a monitor gone): the form follows, so that the ruler
    // answers where it is drawn and the next frame does not take it back.
    void followPlace();
    static LRESULT CALLBACK wndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void mouseDown(unsigned button, WPARAM wp);
    void mouseMove(WPARAM wp);
    void mouseUp(unsigned button, WPARAM wp);
    bool keyDown(WPARAM vk); // true when the key is the ruler's
    // After every change of what the window shows: the viewport that holds the ruler,
    // then one UpdateLayeredWindow.
    void geometryChanged(bool fit = false);
    void render();

    std::optional<qm::RulerForm::HandleDrag> handleDrag_;
    POINT lastDragMotion_{}; // where the last motion of a drag was handled (screen)
    // A handle drag's pointer places, taken back where a compositor measured them
    // against the window's place before the program moved it.
    qm::PointerLag lag_;
    POINT laggedPlace(POINT reported);
    void handleMotion(POINT screen, WPARAM wp);
    // The loupe and the edges along the bar.
    HWND loupe_ = nullptr;
    int magnification_ = qm::kDefaultMagnification;
    int edgeTolerance_ = qm::kDefaultEdgeTolerance;
    // The screen's device pixels in `r` without the ruler in them; nothing where the
    // screen cannot be read.
    std::optional<std::vector<std::uint32_t>> readBelow(const RECT& r) const;
    qm::PointD farEndDevice() const;
    RECT monitorDevice(qm::PointD at) const;
    void hideLoupe();
    void refreshLoupe(); // the loupe's picture read again, the pointer where it was
    // What a track's change shows anew: the current angle, the label, the scale, the window.
    void trackShown();
    // Ctrl during a handle drag: the end to the nearest edge within reach (the form
    // only; the caller draws it). True when the end moved.
    bool snapEndToEdge(bool snapAngle);
    static LRESULT CALLBACK loupeProc(HWND, UINT, WPARAM, LPARAM);
    struct WindowDrag {
        POINT pressScreen;
        POINT formAtPress;
    };
    std::optional<WindowDrag> windowDrag_;
    // A drag of the handle or of the bar is under way.
    bool inGesture() const { return handleDrag_ || windowDrag_; }
    int hoverPart_ = 0; // 0 nothing, 1 bar, 2 handle: which hint the tooltip shows

    qm::Viewport viewport_{};
    double scale_ = 1;
    bool shown_ = false;
    bool fontListAsked_ = false;
    HFONT tooltipFont_ = nullptr;

    // The layered window's pixels: a top-down premultiplied DIB.
    HDC memDC_ = nullptr;
    HBITMAP dib_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    void* bits_ = nullptr;
    int dibW_ = 0, dibH_ = 0;
    POINT drawnAt_{-1, -1}; // the viewport's place in the form at the last drawing
    RECT lastCover_{0, 0, 0, 0};
    RECT coverInDib() const;
    // The bar's face, drawn by memoriKak and kept between drawings.
    std::unique_ptr<Gdiplus::Bitmap> Image1;
    qm::TextSize faceHundred_;
    qm::FontDesc faceFont_;
    bool faceFontKnown_ = false;
    // The face's numbers, each rendered once in the face's font and ink.
    struct FaceText {
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
        double width = 0, height = 0; // the text's own size, without the padding
    };
    static constexpr int kTextPad = 2;
    std::unordered_map<std::string, FaceText> faceTexts_;
    qm::TAlphaColor faceInk_ = 0;
    const FaceText& faceText(const std::string& text, const qm::FontDesc& font,
                             qm::TAlphaColor ink);
    // What the face was last drawn for: it is drawn again only when one of these
    // changes (the width in steps of kFaceWidthStep, so a drag rarely redraws it).
    struct FaceKey {
        qm::FontDesc font;
        qm::TAlphaColor background = 0, ink = 0;
        int stepWidth = 0, height = 0;
        double scale = 0;
        qm::Unit unit = qm::Unit::Logical;
        double perTick = 0;
    };
    std::optional<FaceKey> faceKey_;
    std::uint64_t faceVersion_ = 0;

    // The bar before it is turned: the face over the fill at the bar's opacity,
    // premultiplied, in device pixels; made again when the face, fill or opacity change.
    std::vector<std::uint32_t> barImage_;
    int barImageW_ = 0, barImageH_ = 0;
    std::uint64_t composedVersion_ = ~std::uint64_t(0);
    qm::TAlphaColor composedFill_ = 0;
    float composedOpacity_ = -1;
    void composeBar();
    // The turned bar in device pixels, as placing it and its plain reference both take
    // it: the scale, the turn's cosine and sine, its length and height along and across
    // it, where the face ends on it, and the fill at the bar's opacity.
    struct TurnedBar {
        double s, cos, sin, W, H, faceEnd;
        std::uint32_t fill;
    };
    TurnedBar turnedBar() const;
    // The turned bar placed into a bitmap (top-down, `w` × `h`, showing `view` of the
    // form) by the program's own code, row by row over only the pixels it covers, from
    // `from` to `to` units along the bar (hard cuts there; the bar's own ends and sides
    // antialiased); `spans` gets, per row, the columns drawn (joined to what it holds).
    // With `only`, nothing outside that rectangle of the bitmap.
    void drawBarTurned(std::uint32_t* bits, int w, int h, const qm::RectI& view, double from,
                       double to, std::vector<std::pair<int, int>>& spans,
                       const RECT* only = nullptr) const;
    // A long bar at a slant is shown in pieces, one layered window each (owned by the
    // ruler's window, passing their mouse input to it): the system's update costs per
    // pixel of a window's area, and the bar's bounding box is mostly empty. The ruler's
    // own window shows the last piece and the handle.
    struct BarPiece {
        HWND hwnd = nullptr;
        HDC dc = nullptr;
        HBITMAP dib = nullptr;
        HGDIOBJ oldBitmap = nullptr;
        std::uint32_t* bits = nullptr;
        int w = 0, h = 0;
        qm::Viewport view;
        double from = 0, to = 0;
        std::vector<std::pair<int, int>> spans;
        POINT drawnAt{-1, -1};
        POINT placedAt{-1, -1}; // where it was last asked to stand (device pixels)
        ~BarPiece();
    };
    std::vector<std::unique_ptr<BarPiece>> pieces_;
    std::vector<double> pieceStarts_{0};
    double mainFrom_ = 0; // where the ruler's own window's piece of the bar starts
    // How near the pieces hold to the bar at rest (see qm::barPiecesHug);
    // without a bound, they are chosen by their cost alone.
    double hugWithin_ = INFINITY;
    // Whether pixels that turn transparent are handed over all but transparent first,
    // then, at rest, transparent (see qm::showsPixelsOutsideTheShape).
    bool settles_ = false;
    void renderPieces();
    void placePieces();
    static LRESULT CALLBACK pieceProc(HWND, UINT, WPARAM, LPARAM);
    // Per DIB row, the columns the last frame's bar covered: all that is cleared next.
    std::vector<std::pair<int, int>> barSpans_;
    RECT lastHandle_{0, 0, 0, 0};
    // The handle's box on the screen, device pixels: the ruler's own window alone draws
    // there, the bar beneath the handle included, so that however the system stacks the
    // pieces (wine need not hand their order on to X) none lies over the handle.
    RECT handleOnScreen_{0, 0, 0, 0};

  public:
    // The bar drawn plainly (each pixel the average of 4 × 4 point samples) into a
    // buffer of the DIB's size: the reference the program's own placing is held to.
    std::vector<std::uint32_t> referenceBar() const;
    std::uint32_t dibPixel(int x, int y) const {
        return bits_ && x >= 0 && y >= 0 && x < dibW_ && y < dibH_
                   ? static_cast<const std::uint32_t*>(bits_)[std::size_t(y) * dibW_ + x]
                   : 0;
    }
    int dibWidth() const { return dibW_; }
    // The windows the bar is shown in besides the ruler's own (0 for a short bar).
    int extraPieces() const { return int(pieceStarts_.size()) - 1; }
    HWND pieceWindow(int k) const {
        return k < int(pieces_.size()) && pieces_[std::size_t(k)] ? pieces_[std::size_t(k)]->hwnd
                                                                  : nullptr;
    }
    // A pixel of the ruler as shown, whichever of its windows holds the form point.
    std::uint32_t shownPixelAt(qm::PointF p) const;
    // What each shown window of the ruler hands the system: where it stands on the
    // screen, its size and its premultiplied pixels (the ruler's own window first).
    struct ShownBitmap {
        POINT at;
        int w, h;
        const std::uint32_t* bits;
    };
    std::vector<ShownBitmap> shownBitmaps() const;
    // How near the bar its windows keep at rest (see qm::barPiecesHug), laid out anew.
    void setHugWithin(double units);
    // The face's bitmap in device pixels (0 × 0 before there is one).
    SIZE faceBitmapSize() const;
    int dibHeight() const { return dibH_; }
};

extern TForm1* Form1;
