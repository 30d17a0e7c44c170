// The ruler window: a frameless, translucent, always-on-top form twice the size of
// the screen. Only the bar and its round handle are visible and take the mouse, and
// the real window covers only them: a viewport of the form (see viewport.h). Every
// computation works in form coordinates; this class maps form <-> window in one place.
#pragma once

#include "desktop.h"
#include "drawn_place.h"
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

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QLabel;
class QMenu;
class QAction;
class QScreen;
class TForm2;
class TForm5;
class TUnitsForm;
class TLoupe;
class TBarPiece;
class QTimer;
class QPainter;

// The process-wide ruler values.
extern qm::RulerState rulerState;

// Widgets do not rotate: the bar and the handle are the core's plain values (the
// form's Rectangle1 and Selection1), painted by the window.
class TForm1 : public QWidget, public qm::RulerForm {
  public:
    using Bar = qm::BarPart;
    struct AngleLabel {
        QString Text = QStringLiteral("0");
        QFont Font;
        qm::TAlphaColor Color = qm::kBlack;
    };

    // The hints over the bar and over the handle, in the current language.
    static QString barHint();
    static QString handleHint();

    TForm1();
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    qm::TAlphaColor Circle1Fill = qm::kGreenYellow;
    AngleLabel lblKakudo;
    QImage Image1;      // the bar's face, drawn by memoriKak
    int memoriRuns = 0; // how many times the face was drawn
    QLabel* lblDmy = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* pmColor = nullptr;
    QAction* pmsaisyou = nullptr;
    QAction* pmUnits = nullptr;
    QAction* pmAbout = nullptr;
    QAction* MenuItem1 = nullptr;
    QAction* pmLanguage = nullptr; // opens the choice of languages
    QMenu* languageMenu = nullptr;
    QAction* pmJapanese = nullptr;
    QAction* pmEnglish = nullptr;
    QAction* pmSyuryo = nullptr;

    // The language's choice as the settings file keeps it.
    qm::LanguageSettings language;
    // The user chose `l` from the menu: every open window takes it at once, and the
    // settings file keeps it.
    void chooseLanguage(qm::Language l);
    // Every window's texts in the current language.
    void retranslate();

    // The part of the form the real window shows, in form coordinates.
    const qm::Viewport& viewport() const { return viewport_; }
    // Form coordinates <-> the real window's and the screen's.
    QPointF windowPoint(QPointF formPoint) const;
    QRect windowRect(const QRect& formRect) const;
    QPointF formPointAt(QPointF globalPoint) const;

    // The monitors as the core's desktop, in Qt's logical coordinates.
    static qm::Desktop screensDesktop();
    // A screen was added or removed or changed its geometry: the form is made again
    // for the monitors, the ruler kept where it is or brought back onto one.
    void desktopChanged();
    void desktopChanged(const qm::Desktop& monitors);
    void handleBackOnDesktop(); // the bar shortened until its handle is on a monitor

    void FormCreate();
    void FormShow();
    // Writes the settings; false when the close must be abandoned.
    bool FormCloseQuery();
    // The program is ended from outside (a termination signal): the settings are
    // written with no question asked (a failure goes to stderr), then the loop ends.
    void endWithoutQuestion();
    // The process is going away under the program (a lost display): the settings are
    // written unless a close already took care of them.
    void writeBeforeExit();

    void Rectangle1MouseDown(Qt::MouseButtons shift, QPointF screenPos);
    void Rectangle1MouseWheel(int wheelDelta);
    void Selection1MouseDown(Qt::MouseButtons shift);
    // The track computation, with the pointer's screen position. False when it
    // stopped at its first step and changed nothing.
    bool Selection1Track(QPointF pointer, bool snap = false);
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
    // Places another window of the program to open above the ruler and stay there
    // (transient for it, on top as it is), centred on the monitor that holds the
    // ruler's zero point.
    void placeAbove(QWidget* window) const;
    void kakudoSet(float kak);
    void lblkakudoKak(float kak, const QFont& fon, qm::TAlphaColor iro);
    void memoriKak(qm::TAlphaColor iro);
    void iniYomu();
    void iniKaku();
    // iniKaku with a failure told on stderr only, for ends where nobody can answer.
    void iniKakuQuietly();

    // The keys on the ruler (arrows, Page Up / Page Down, + and -), Shift for the larger
    // step; and the measurement copied with Ctrl+C.
    void rulerKey(qm::RulerKey key, bool shift);

    // The unit the scale and the copied line count in, and the calibrations; the units
    // window (made at its first opening) changes them.
    qm::UnitChoice units;
    TUnitsForm* unitsForm() const { return unitsForm_.get(); }
    // The monitor that holds the zero point becomes the units' monitor.
    void updateMonitor();
    static qm::MonitorInfo monitorInfo(const QScreen* screen);
    // A unit chosen or a calibration made: the scale is drawn again.
    void unitChanged(qm::Unit u);
    QString measurement() const;
    void copyMeasurement();

    // The loupe beside the pointer while the handle is dragged (and for a moment after
    // a key moves the far end); null until first shown.
    TLoupe* loupe() const { return loupe_.get(); }
    int magnification() const { return magnification_; }
    int edgeTolerance() const { return edgeTolerance_; }
    // Ctrl+Right / Ctrl+Left: the far end to the next / previous edge of the screen's
    // pixels along the bar, or to the monitor's edge.
    void endToNextEdge(bool forward);
    // After a key moved the far end: the loupe for a moment.
    void loupeAfterKey();

    // Hit tests in form coordinates.
    using qm::RulerForm::barContains;
    using qm::RulerForm::handleContains;
    bool barContains(QPointF p) const {
        return barContains(qm::PointF{float(p.x()), float(p.y())});
    }
    bool handleContains(QPointF p) const {
        return handleContains(qm::PointF{float(p.x()), float(p.y())});
    }
    // What the pointer may reach (bar polygon and handle), in window coordinates.
    QRegion inputRegion() const;
    QRegion inputRegion(const qm::Viewport& v) const; // for the window at that place
    // What the bar and handle cover, in form coordinates, for repaints.
    QRegion paintedRegion() const;

    // How near the bar its windows keep at rest: infinite, one window for the whole
    // ruler; finite (see qm::xwaylandPiecesHug), a long slanted bar in pieces, this
    // window holding the last with the handle. During a handle drag the bar is in this
    // window alone.
    void setHugWithin(double units);
    // Where each piece starts along the bar (the first at 0), and the windows of all but
    // the last, shown or not.
    const std::vector<double>& pieceStarts() const { return pieceStarts_; }
    std::vector<const TBarPiece*> pieceWindows() const;
    // Paints the ruler as the window at `at` (in form coordinates) shows it: the bar from
    // `from` to `to` units along it, and the handle and its label when `withHandle`.
    void paintRuler(QPainter& p, const qm::RectI& at, double from, double to,
                    bool withHandle) const;

  protected:
    friend class TBarPiece; // hands the ruler its mouse
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void closeEvent(QCloseEvent*) override;
    bool event(QEvent*) override;

  private:
    // The menu's texts in the current language, its language ticked.
    void retranslateMenu();
    // Repaints what the bar and handle covered and now cover, and updates the region
    // that takes the mouse. Called after every change of their geometry. Outside a
    // drag of the handle the viewport only grows; `fit` shrinks it to the ruler.
    void geometryChanged(bool fit = false);
    // Puts the real window where the viewport `v` of the form is on screen.
    void placeWindow(const qm::Viewport& v);
    // Where the viewport `v` stands on the screen.
    QRect placeOf(const qm::Viewport& v) const;
    // The window's places the program asked for: a place the window system reports
    // that is none of them was made by someone else (a window manager's move, a resize
    // applied without its move), and the form follows it.
    qm::PlaceRecord places_;
    void requestPlace(const QRect& r);
    void followPlace();
    static constexpr int kMaxRelayouts = 3;
    // The pixel ratio and screen origin the window was last placed at.
    qreal placedDpr_ = 0;
    QPointF placedOrigin_;
    QSize placedSize_; // in the units of placedDpr_
    // The window on a screen of another scale, its place reported there: laid out anew.
    void rescaled();
    int relayouts_ = 0;
    bool relayoutPending_ = false; // a layout after a move by someone else is queued
    bool rescalePending_ = false;  // a layout in a new screen's units is queued
    // Moved onto a screen with another scale: laid out again at its pixel ratio.
    void screenChanged();
    // The keyboard for the ruler, when the ruler itself is clicked.
    void takeFocus();
    // The middle click on the bar and the menu's item: minimised, or where no manager
    // minimises the window (it places itself), hidden behind an entry in the task bar
    // until the user restores it from there. Under a manager that keeps no window
    // minimised (weston's) the ruler stays.
    void minimise();
    // The viewport as placed: never a monitor's exact rectangle (see notMonitorSized).
    qm::Viewport notFullScreen(qm::Viewport v) const;
    // The window at rest: the smallest box that holds the ruler, so that a compositor
    // that picks the window a modifier drag moves by its whole rectangle, not its input
    // shape (through XWayland), passes one beside a level bar on to the window below;
    // or the square about the zero point where each resize shows the ruler off its
    // place (see qm::restsInTheSquare).
    qm::Viewport restViewport() const;
    bool restsInTheSquare_ = false;
    QPoint viewportOffset() const { return {viewport_.rect.x, viewport_.rect.y}; }
    // The viewport the window stands at, which the ruler is drawn and shaped for: under
    // a window manager the one asked for only once the window's ConfigureNotify says so.
    qm::DrawnPlace drawnPlace_;
    const qm::Viewport& drawnViewport() const {
        return drawnPlace_.inFlight() ? drawnPlace_.drawn() : viewport_;
    }
    qm::DrawnPlace::Size deviceSize(const qm::Viewport& v) const;
    void placeReported(qm::DrawnPlace::Size device);
    // Repaints a region given in form coordinates.
    void updateForm(const QRegion& formRegion);
    // The bar and the handle as convex shapes; painting covers the handle's square,
    // the pointer its grips too.
    std::vector<qm::Convex> shapes(bool forPainting) const;

    std::optional<qm::RulerForm::HandleDrag> handleDrag_;
    QPointF lastDragMotion_; // where the last motion of a drag was handled (global)
    // A handle drag's pointer places, taken back where a compositor measured them
    // against the window's place before the program moved it.
    qm::PointerLag lag_;
    QPointF laggedPlace(QPointF reported);
    void handleMotion(QPointF pointer, Qt::KeyboardModifiers modifiers);
    // The loupe and the edges along the bar.
    std::unique_ptr<TLoupe> loupe_;
    std::unique_ptr<QWidget> keysWindow_; // where the window places itself
    // There too, the ruler's entry in the task bar while it is minimised.
    std::unique_ptr<QWidget> taskWindow_;
    QTimer* loupeTimer_ = nullptr;
    QTimer* loupeRefresh_ = nullptr; // its picture read again while it is up
    QPointF loupePointer_;           // where the pointer was for its last picture
    int magnification_ = qm::kDefaultMagnification;
    int edgeTolerance_ = qm::kDefaultEdgeTolerance;
    struct DeviceScreen {
        QPoint origin; // logical and device coordinates meet at the screen's corner
        qreal dpr = 1;
        QRect device; // the monitor in device pixels
        QPointF toDevice(QPointF global) const {
            return QPointF(origin) + (global - QPointF(origin)) * dpr;
        }
    };
    DeviceScreen deviceScreenAt(QPointF global) const;
    QPointF farEndGlobal() const;
    std::vector<WId> ownWindows() const;
    // What the loupe shows for the end as it is now, the screen read; then shown. The
    // screen is read before the window changes in a move: a round trip to the server
    // between a resize and its repaint lets a compositing manager show the window empty.
    struct LoupePicture {
        qm::LoupeLayout layout;
        std::optional<std::vector<std::uint32_t>> pixels;
        DeviceScreen screen;
        QPointF pointer;
    };
    LoupePicture loupePicture(QPointF pointerGlobal) const;
    void showLoupe(const LoupePicture& picture);
    void showLoupe(QPointF pointerGlobal) { showLoupe(loupePicture(pointerGlobal)); }
    // Ctrl during a handle drag: the end to the nearest edge within reach (the form
    // only; the caller shows it). True when the end moved.
    bool snapEndToEdge(bool snapAngle);
    // What a track's change shows anew: the window, the current angle, label and scale.
    void trackShown();
    struct WindowDrag {
        QPointF pressGlobal;
        QPoint formAtPress;
        bool following; // moving the window ourselves: the window system cannot
    };
    std::optional<WindowDrag> windowDrag_;
    double hugWithin_ = INFINITY;
    std::vector<double> pieceStarts_{0};
    // Kept once made, hidden when not needed: each has a watch on its X window's stacking.
    std::vector<std::unique_ptr<TBarPiece>> pieces_;
    // Where this window's drawing of the bar starts. A handle drag takes the whole bar
    // into this window, which grows at the press showing its own stretch alone while the
    // pieces still show theirs; only at the handle's first motion does it show the whole
    // bar and the pieces nothing. Handed over at once, the pieces' stretches were bare
    // for a few frames (20 to 90 ms) while the compositor had yet to show the window
    // grown.
    double mainFrom_ = 0;
    bool handOverPending_ = false;
    void handOverPieces();
    // The pieces' windows shown at their stretches, or emptied during a handle drag.
    void layPieces();
    // A bar drag moves the pieces with this window, each as it is.
    void movePieces();
    // What every window of the ruler is to the window system, before it is first shown:
    // its types, its pixels kept at a move, above the managed windows where it places
    // itself.
    void markRulerWindow(QWidget* window);
    bool ended_ = false; // the settings were taken care of by an end of the program

    QPoint formOrigin() const { return {Left(), Top()}; }
    qm::Viewport viewport_{};

    // The bar as one premultiplied image: fill and face at the bar's opacity, with a
    // transparent border. Rebuilt only when what it shows changes.
    static constexpr int kLayerBorder = 1;
    static constexpr double kStripPixels = 16384;
    struct LayerKey {
        float width, height;
        qm::TAlphaColor fill;
        float opacity;
        qint64 face;
        qreal dpr;
        bool operator==(const LayerKey&) const = default;
    };
    const QImage& barLayer() const;
    mutable QImage barLayer_;
    mutable LayerKey barLayerKey_{};

    // What the face's text depends on, kept between drawings.
    static constexpr int kDotsPerMeter96 = 3780;
    QFont faceFont_;
    qreal faceDpr_ = 0;
    qm::TextSize faceHundred_;
    std::unordered_map<std::string, QStaticText> faceTexts_;
    QRegion lastPainted_;
    bool shown_ = false;
    bool firstFramePainted_ = false;
    std::unique_ptr<TUnitsForm> unitsForm_;
    const QScreen* unitsScreen_ = nullptr; // the screen the units were last given
};

extern TForm1* Form1;
