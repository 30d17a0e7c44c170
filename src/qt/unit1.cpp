#include "unit1.h"

#include "viewport.h"

#include "app_texts.h"
#include "bar_piece.h"
#include "click_through.h"
#include "failure_report.h"
#include "font_style.h"
#include "language_choice.h"
#include "loupe.h"
#include "number_text.h"
#include "platform_choice.h"
#include "ruler_keys.h"
#include "ruler_texts.h"
#include "sample_font.h"
#include "scale_layout.h"
#include "settings_file.h"
#include "settings_io.h"
#include "unit2.h"
#include "unit5.h"
#include "units_window.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

qm::RulerState rulerState;
TForm1* Form1 = nullptr;

QString TForm1::barHint() {
    return qm::ui::tr(qm::texts::Id::BarHint);
}

QString TForm1::handleHint() {
    return qm::ui::tr(qm::texts::Id::HandleHint);
}

TForm1::TForm1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillmark"));
    // A normal top-level window, so it has a task-bar entry and can be restored
    // after minimising; frameless and above every other window.
    const std::string manager = qm::windowManagerName();
    const bool xwayland = qm::onXWayland();
    setWindowFlags(
        Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
        Qt::NoDropShadowWindowHint |
        (qm::placesItself(manager, xwayland) ? Qt::BypassWindowManagerHint : Qt::WindowFlags()));
    restsInTheSquare_ = qm::restsInTheSquare(manager, xwayland);
    if (qm::xwaylandPiecesHug(manager, xwayland, qm::xServerRelease())) hugWithin_ = qm::kHugWithin;
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating); // the keyboard stays where the user has it
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus); // the ruler's keys, once it is clicked
    resize(ClientWidth(), ClientHeight());

    lblKakudo.Font.setFamily(QString::fromUtf8(qm::kDefaultFamily));
    qm::setFontSize(lblKakudo.Font, qm::kDefaultFontSize);

    lblDmy = new QLabel(QStringLiteral("lblDmy"), this);
    lblDmy->setObjectName(QStringLiteral("lblDmy"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    languageMenu = new QMenu(this);
    languageMenu->setObjectName(QStringLiteral("languageMenu"));
    QAction** items[] = {&pmColor,   &pmsaisyou,  &pmUnits, &pmAbout,
                         &MenuItem1, &pmLanguage, &pmSyuryo};
    static_assert(std::size(items) == std::size(qm::texts::kRulerMenu));
    for (std::size_t i = 0; i < std::size(qm::texts::kRulerMenu); ++i) {
        const auto& m = qm::texts::kRulerMenu[i];
        *items[i] = m.text == qm::texts::Id::None ? PopupMenu1->addSeparator()
                    : i == qm::texts::pmLanguage  ? PopupMenu1->addMenu(languageMenu)
                                                  : PopupMenu1->addAction(QString());
        (*items[i])->setObjectName(QString::fromUtf8(m.name));
    }
    auto* languages = new QActionGroup(this);
    QAction** choices[] = {&pmJapanese, &pmEnglish};
    static_assert(std::size(choices) == std::size(qm::texts::kLanguageMenu));
    for (std::size_t i = 0; i < std::size(qm::texts::kLanguageMenu); ++i) {
        const auto& c = qm::texts::kLanguageMenu[i];
        QAction* a = *choices[i] = languageMenu->addAction(QString());
        a->setObjectName(QString::fromUtf8(c.name));
        a->setCheckable(true);
        languages->addAction(a);
        const qm::Language l = c.language;
        qm::connectGuarded(a, &QAction::triggered, this, [this, l] { chooseLanguage(l); });
    }
    retranslateMenu();
    qm::connectGuarded(pmColor, &QAction::triggered, this, [this] { pmColorClick(); });
    qm::connectGuarded(pmsaisyou, &QAction::triggered, this, [this] { pmsaisyouClick(); });
    qm::connectGuarded(pmUnits, &QAction::triggered, this, [this] { pmUnitsClick(); });
    qm::connectGuarded(pmAbout, &QAction::triggered, this, [this] { pmAboutClick(); });
    qm::connectGuarded(pmSyuryo, &QAction::triggered, this, [this] { pmSyuryoClick(); });
}

void TForm1::retranslateMenu() {
    QAction* items[] = {pmColor, pmsaisyou, pmUnits, pmAbout, MenuItem1, pmLanguage, pmSyuryo};
    for (std::size_t i = 0; i < std::size(items); ++i)
        if (qm::texts::kRulerMenu[i].text != qm::texts::Id::None)
            items[i]->setText(qm::ui::tr(qm::texts::kRulerMenu[i].text));
    QAction* choices[] = {pmJapanese, pmEnglish};
    for (std::size_t i = 0; i < std::size(choices); ++i) {
        choices[i]->setText(qm::ui::tr(qm::texts::kLanguageMenu[i].text));
        choices[i]->setChecked(qm::texts::kLanguageMenu[i].language == qm::texts::language());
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
    qm::ui::useLanguage(l);
    retranslate();
}

// The units window goes first, while the ruler is still whole and Form1 still set; left to member
// destruction it would outlive this body.
TForm1::~TForm1() {
    unitsForm_.reset();
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
    auto& s = rulerState;
    lblDmy->hide();
    // These colours hold until iniYomu replaces them with the loaded ones.
    s.mojIro = qm::kBlack;
    s.sasiIro = qm::kGreenYellow;
    iniYomu();
    createForm(s, screensDesktop());
    // Used for the screens present now and for those added later, hence the copy captured below.
    // With this window as context, the connections end when it is destroyed.
    auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { desktopChanged(); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    auto* app = static_cast<QGuiApplication*>(QCoreApplication::instance());
    connect(app, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        desktopChanged();
    });
    // Removed: the list of screens is current only once the signal is through.
    connect(app, &QGuiApplication::screenRemoved, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { desktopChanged(); }, Qt::QueuedConnection);
    });
    connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { desktopChanged(); });
    sasiIroChange(s.sasiIro);
    geometryChanged(true);
}

qm::Desktop TForm1::screensDesktop() {
    std::vector<qm::Monitor> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // The size stays in logical units with the ratio beside it; monitorInfo multiplies the two
        // instead.
        monitors.push_back(
            {{g.x(), g.y(), g.width(), g.height()}, screen->devicePixelRatio(), screen == primary});
    }
    return qm::Desktop(std::move(monitors));
}

void TForm1::desktopChanged() {
    desktopChanged(screensDesktop());
}

void TForm1::desktopChanged(const qm::Desktop& monitors) {
    unitsScreen_ = nullptr; // a screen's size or scale may have changed with it
    qm::guarded([&] {
        if (!setDesktop(monitors)) return;
        handleBackOnDesktop();
        // Laid out from where the zero point was seen, in the new monitors' units: a
        // layout still queued for a screen of another scale (a window manager moving
        // the window off a monitor that went) is overtaken.
        rescalePending_ = false;
        placedDpr_ = devicePixelRatioF();
        geometryChanged(true);
    });
}

void TForm1::handleBackOnDesktop() {
    if (!keepHandleOnDesktop(rulerState)) return;
    // As a shorter bar by the keys: label and scale anew (the angle setter has put the
    // handle at the far end).
    lblkakudoKak(rulerState.kakudo, Form2 ? Form2->lblText->font() : lblDmy->font(),
                 rulerState.mojIro);
    memoriKak(rulerState.mojIro);
}

// Called once, from the first showEvent. Without Form2 the font and drawing steps are skipped, but
// the window is still fitted to the ruler.
void TForm1::FormShow() {
    startUpDone();
    qm::swallowed([&] {
        if (!Form2) return;
        // Starts from Form2's own font, so that attributes other than family, size and style are
        // kept.
        QFont f = Form2->lblText->font();
        qm::copyFamilySizeStyle(lblDmy->font(), f);
        Form2->lblText->setFont(f);
        memoriKak(rulerState.mojIro);
        lblkakudoKak(rulerState.kakudo, Form2->lblText->font(), rulerState.mojIro);
    });
    geometryChanged(true);
}

bool TForm1::FormCloseQuery() {
    try {
        iniKaku();
        ended_ = true;
        return true;
    } catch (const qm::Failure& e) {
        // Reported as any failure; then the user may still quit, so that a file that
        // cannot be written never traps the program on screen.
        qm::reportFailure(e.text());
        ended_ = qm::askYesNo(qm::ui::tr(qm::texts::Id::QuitWithoutSaving));
        return ended_;
    }
}

// Leaves the event loop directly instead of calling close(), which would lead through
// FormCloseQuery and its question.
void TForm1::endWithoutQuestion() {
    if (!ended_) iniKakuQuietly();
    ended_ = true;
    QCoreApplication::exit(0);
}

void TForm1::writeBeforeExit() {
    if (!ended_) iniKakuQuietly();
    ended_ = true;
}

void TForm1::Rectangle1MouseDown(Qt::MouseButtons shift, QPointF p) {
    if (shift & Qt::LeftButton) {
        // The move starts with the pointer's first motion (see mouseMoveEvent): a
        // window manager asked to move on a mere click would hold the pointer until
        // the next one.
        windowDrag_ = WindowDrag{p, formOrigin(), false};
    } else if (shift & Qt::RightButton) {
        PopupMenu1->popup(QPoint(qm::roundEven(p.x()), qm::roundEven(p.y())));
    } else if (shift & Qt::MiddleButton) {
        minimise();
    }
}

// Opacity moves nothing, so repainting the region last painted is enough and the geometry is left
// alone.
void TForm1::Rectangle1MouseWheel(int wheelDelta) {
    if (!stepOpacity(rulerState, wheelDelta)) return;
    updateForm(lastPainted_);
}

// Middle counts only by itself: with left or right also held, the angle stays as it is.
void TForm1::Selection1MouseDown(Qt::MouseButtons shift) {
    if (!(shift & (Qt::LeftButton | Qt::RightButton)) && (shift & Qt::MiddleButton)) kakudoSet(0);
}

// For callers with no mouse event to give a position, such as restyle.
bool TForm1::Selection1Track() {
    return Selection1Track(QCursor::pos());
}

bool TForm1::Selection1Track(QPointF pointer, bool snap) {
    auto& s = rulerState;
    if (!track(s, {static_cast<float>(pointer.x()), static_cast<float>(pointer.y())}, snap))
        return false;
    // No fit here: during a drag the viewport may only grow, and the button's release shrinks it.
    geometryChanged();
    if (!Form2) return true; // during the ruler's own creation
    Form2->lblGenzai->setText(qm::ui::longAngle(s.kakudo));
    lblkakudoKak(s.kakudo, Form2->lblText->font(), s.mojIro);
    memoriKak(s.mojIro);
    return true;
}

// Takes the angle as given, where the track derives one from the pointer. The scale face is not
// redrawn here, so a caller that changed the length calls memoriKak first, as rulerKey does.
void TForm1::kakudoSet(float kak) {
    auto& s = rulerState;
    s.kakudo = kak;
    if (Form2) Form2->lblGenzai->setText(qm::ui::longAngle(s.kakudo));
    setAngle(s, kak);
    lblKakudo.Text = qm::ui::shortAngle(s.kakudo);
    geometryChanged();
}

void TForm1::rulerKey(qm::RulerKey key, bool shift) {
    auto& s = rulerState;
    float turnTo = 0;
    switch (applyKey(s, key, shift, turnTo)) {
    case KeyEffect::None:
        break;
    case KeyEffect::Moved:
        geometryChanged(true); // cut to the desktop where the ruler now stands
        break;
    case KeyEffect::Turned:
        kakudoSet(turnTo); // as a typed angle
        loupeAfterKey();   // the far end moved: a moment's look at where it is now
        break;
    case KeyEffect::Lengthened:
        // As a drag of the handle: label and scale anew, then the handle to the far end
        // by the angle setter.
        lblkakudoKak(s.kakudo, Form2 ? Form2->lblText->font() : lblDmy->font(), s.mojIro);
        memoriKak(s.mojIro);
        kakudoSet(s.kakudo);
        loupeAfterKey();
        break;
    }
}

QString TForm1::measurement() const {
    return QString::fromStdString(
        units.measurement(Rectangle1.Width, qm::ui::longAngle(rulerState.kakudo).toStdString(),
                          qm::ui::decimalSeparator().toStdString()));
}

qm::MonitorInfo TForm1::monitorInfo(const QScreen* screen) {
    if (!screen) return {};
    const QRect g = screen->geometry();
    const qreal dpr = screen->devicePixelRatio();
    // The monitor itself, from its EDID where the system read one.
    const QString identity =
        QStringList{screen->manufacturer(), screen->model(), screen->serialNumber()}
            .join(QLatin1Char(' '))
            .simplified();
    return {screen->name().toStdString(),
            identity.toStdString(),
            int(std::lround(g.width() * dpr)),
            int(std::lround(g.height() * dpr)),
            dpr,
            screen->physicalSize().width()};
}

void TForm1::updateMonitor() {
    // Floor, not a plain cast: on a monitor left of the primary one, -0.5 must become -1, while a
    // cast would give 0 and pick the neighbouring screen.
    const QPoint zero(int(std::floor(pivotX())), int(std::floor(pivotY())));
    const QScreen* s = QGuiApplication::screenAt(zero);
    if (!s) s = QGuiApplication::primaryScreen();
    // Read anew only when it is another screen: a drag draws the face at every move.
    if (s == unitsScreen_) return;
    units.setMonitor(monitorInfo(s));
    unitsScreen_ = s;
}

// No early return for the unit already in use, because a calibration also comes through here and
// changes the scale.
void TForm1::unitChanged(qm::Unit u) {
    units.choose(u);
    memoriKak(rulerState.mojIro);
}

void TForm1::copyMeasurement() {
    QGuiApplication::clipboard()->setText(measurement());
}

void TForm1::lblkakudoKak(float kak, const QFont& fon, qm::TAlphaColor iro) {
    qm::copyFamilySizeStyle(fon, lblKakudo.Font);
    lblKakudo.Color = iro;
    lblKakudo.Text = qm::ui::shortAngle(kak);
    const auto h = handleRect();
    // The rectangle is rounded outwards, then widened by a pixel: from x 10.4 and width 20.3 it
    // spans 10 to 31, then 9 to 32.
    updateForm(QRectF(h.x, h.y, h.w, h.h).toAlignedRect().adjusted(-1, -1, 1, 1));
}

// Does not store the colour in rulerState, which is what iniKaku saves; the caller has to. The
// direct repaint shows the new fill even when restyle has nothing to redraw.
void TForm1::sasiIroChange(qm::TAlphaColor iro) {
    Rectangle1.Fill = iro;
    updateForm(lastPainted_);
    restyle();
}

// The argument is unused: restyle reads rulerState.mojIro, so the caller must store the new colour
// there first.
void TForm1::mojIroChange(qm::TAlphaColor) {
    restyle();
}

void TForm1::placeAbove(QWidget* window) const {
    window->winId(); // the native window exists before it is mapped
    if (QWindow* ruler = windowHandle()) window->windowHandle()->setTransientParent(ruler);
    const QPoint zero(int(std::floor(Left() + Rectangle1.X)),
                      int(std::floor(Top() + Rectangle1.Y)));
    const QScreen* screen = QGuiApplication::screenAt(zero);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // Beside the ruler, never over its zero point; its frame's size where the frame is
    // known (after the window was made).
    const QSize outer = window->frameGeometry().size();
    const qm::RectI t = qm::tightViewport(rulerGeometry(), Rectangle1.RotationAngle).rect;
    const qm::RectI at = qm::besideRuler({0, 0, outer.width(), outer.height()},
                                         {Left() + t.x, Top() + t.y, t.w, t.h}, zero.x(), zero.y(),
                                         {area.x(), area.y(), area.width(), area.height()});
    window->move(at.x, at.y); // the frame's top-left corner
}

void TForm1::restyle() {
    qm::swallowed([&] {
        if (appearanceChangeTracks()) {
            Selection1Track();
        } else if (Form2) {
            // Form2's label holds the current sample font once it exists, so it is read here
            // instead of lblDmy.
            lblkakudoKak(rulerState.kakudo, Form2->lblText->font(), rulerState.mojIro);
            memoriKak(rulerState.mojIro);
        }
    });
}

void TForm1::iniYomu() {
    const auto ini = qm::openSettings();
    const qm::LoadedSettings loaded = qm::readSettings(*ini);
    units.settings.read(*ini);
    language.read(*ini);
    // The language first: the report below and every window made next speak it.
    qm::ui::useLanguage(
        qm::languageOfRun(qm::languageOption(), language, qm::ui::systemLanguage()));
    retranslateMenu();
    auto& s = rulerState;
    s.sasiIro = loaded.sasiIro;
    s.mojIro = loaded.mojIro;
    lblKakudo.Font.setFamily(QString::fromStdString(loaded.angleLabelFamily));
    QFont dmy = lblDmy->font();
    dmy.setFamily(QString::fromStdString(loaded.font.family));
    qm::setFontSize(dmy, loaded.font.size);
    if (loaded.badStyleName) {
        // Reported, then the ruler starts with no style: a bad style must not keep
        // the program from ever starting again.
        qm::reportFailure(QString::fromStdString(
            qm::texts::format1(qm::texts::Id::BadStyleName, *loaded.badStyleName)));
    }
    dmy.setBold(loaded.font.style & qm::fsBold);
    dmy.setItalic(loaded.font.style & qm::fsItalic);
    dmy.setUnderline(loaded.font.style & qm::fsUnderline);
    dmy.setStrikeOut(loaded.font.style & qm::fsStrikeOut);
    lblDmy->setFont(dmy);
}

void TForm1::iniKaku() {
    const auto ini = qm::openSettings(qm::SettingsUse::Write);
    // Until the ruler's first show hands it to the sample, the loaded font waits in
    // lblDmy: a close before it (a signal during start-up) writes what was loaded.
    const qm::FontDesc sample =
        qm::fromQFont(Form2 && shown_ ? Form2->lblText->font() : lblDmy->font());
    try {
        qm::writeSettings(*ini, rulerState.sasiIro, rulerState.mojIro, sample,
                          qm::withLanguage(units.settings.entries(), language));
    } catch (const qm::IniWriteError& e) {
        throw qm::Failure(QString::fromStdString(
            qm::texts::cannotWrite(qm::displayPath(e.path()).toStdString(), e.why())));
    }
}

void TForm1::iniKakuQuietly() {
    try {
        iniKaku();
    } catch (const qm::Failure& e) {
        // The text is a QString, so it is converted to the local 8-bit encoding that stderr
        // expects.
        std::fprintf(stderr, "quillmark: %s\n", e.text().toLocal8Bit().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmark: %s\n", e.what());
    }
}

void TForm1::pmColorClick() {
    if (Form2 && !Form2->isVisible()) Form2->show();
}

void TForm1::pmsaisyouClick() {
    minimise();
}

// Made once and reused by later clicks. show() does nothing for a window already open behind
// others, hence the raise and the activation.
void TForm1::pmUnitsClick() {
    if (!unitsForm_) unitsForm_ = std::make_unique<TUnitsForm>();
    unitsForm_->show();
    unitsForm_->raise();
    unitsForm_->activateWindow();
}

void TForm1::pmAboutClick() {
    if (Form5) {
        Form5->show();
        Form5->raise();
    }
}

// Goes through closeEvent, so the settings are saved and a failed write can still keep the program
// open.
void TForm1::pmSyuryoClick() {
    close();
}
