#include "unit1.h"

#include "app_texts.h"
#include "click_through.h"
#include "failure_report.h"
#include "font_style.h"
#include "number_text.h"
#include "ruler_keys.h"
#include "ruler_texts.h"
#include "sample_font.h"
#include "scale_layout.h"
#include "settings_file.h"
#include "settings_io.h"
#include "unit2.h"
#include "unit5.h"

#include <QAction>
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

const QString TForm1::kBarHint = QString::fromUtf8(qm::texts::kBarHint);
const QString TForm1::kHandleHint = QString::fromUtf8(qm::texts::kHandleHint);

namespace {

QColor toQColor(qm::TAlphaColor c) {
    return QColor::fromRgba(c);
}

// The bar's transform: form coordinates of a point on the unturned bar.
QTransform barTransform(const qm::BarPart& b) {
    QTransform t;
    t.translate(b.X, b.Y);
    t.rotate(b.RotationAngle);
    return t;
}

} // namespace

TForm1::TForm1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillmark"));
    // A normal top-level window, so it has a task-bar entry and can be restored
    // after minimising; frameless and above every other window.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus); // the ruler's keys, once it is clicked
    resize(ClientWidth(), ClientHeight());

    lblKakudo.Font.setFamily(QString::fromUtf8(qm::kDefaultFamily));
    qm::setFontSize(lblKakudo.Font, qm::kDefaultFontSize);

    lblDmy = new QLabel(QStringLiteral("lblDmy"), this);
    lblDmy->setObjectName(QStringLiteral("lblDmy"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction** items[] = {&pmColor, &pmsaisyou, &pmAbout, &MenuItem1, &pmSyuryo};
    for (std::size_t i = 0; i < std::size(qm::texts::kRulerMenu); ++i) {
        const auto& m = qm::texts::kRulerMenu[i];
        *items[i] = std::string_view(m.text) == "-"
                        ? PopupMenu1->addSeparator()
                        : PopupMenu1->addAction(QString::fromUtf8(m.text));
        (*items[i])->setObjectName(QString::fromUtf8(m.name));
    }
    qm::connectGuarded(pmColor, &QAction::triggered, this, [this] { pmColorClick(); });
    qm::connectGuarded(pmsaisyou, &QAction::triggered, this, [this] { pmsaisyouClick(); });
    qm::connectGuarded(pmAbout, &QAction::triggered, this, [this] { pmAboutClick(); });
    qm::connectGuarded(pmSyuryo, &QAction::triggered, this, [this] { pmSyuryoClick(); });
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
    auto& s = rulerState;
    lblDmy->hide();
    s.mojIro = qm::kBlack;
    s.sasiIro = qm::kGreenYellow;
    iniYomu();
    const QRectF screen = QGuiApplication::primaryScreen()->geometry();
    createForm(s, screen.x(), screen.y(), screen.width(), screen.height());
    sasiIroChange(s.sasiIro);
    geometryChanged(true);
}

void TForm1::FormShow() {
    startUpDone();
    qm::swallowed([&] {
        if (!Form2) return;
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
        ended_ = qm::askYesNo(QString::fromUtf8(qm::texts::kQuitWithoutSaving));
        return ended_;
    }
}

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
        showMinimized();
    }
}

void TForm1::Rectangle1MouseWheel(int wheelDelta) {
    if (!stepOpacity(rulerState, wheelDelta)) return;
    updateForm(lastPainted_);
}

void TForm1::Selection1MouseDown(Qt::MouseButtons shift) {
    if (!(shift & (Qt::LeftButton | Qt::RightButton)) && (shift & Qt::MiddleButton)) kakudoSet(0);
}

bool TForm1::Selection1Track() {
    return Selection1Track(QCursor::pos());
}

bool TForm1::Selection1Track(QPointF pointer, bool snap) {
    auto& s = rulerState;
    if (!track(s, {static_cast<float>(pointer.x()), static_cast<float>(pointer.y())}, snap))
        return false;
    geometryChanged();
    if (!Form2) return true; // during the ruler's own creation
    Form2->lblGenzai->setText(qm::ui::longAngle(s.kakudo));
    lblkakudoKak(s.kakudo, Form2->lblText->font(), s.mojIro);
    memoriKak(s.mojIro);
    return true;
}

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
        move(formOrigin() + viewportOffset());
        break;
    case KeyEffect::Turned:
        kakudoSet(turnTo);
        break; // as a typed angle
    case KeyEffect::Lengthened:
        // As a drag of the handle: label and scale anew, then the handle to the far end
        // by the angle setter.
        lblkakudoKak(s.kakudo, Form2 ? Form2->lblText->font() : lblDmy->font(), s.mojIro);
        memoriKak(s.mojIro);
        kakudoSet(s.kakudo);
        break;
    }
}

QString TForm1::measurement() const {
    return QString::fromStdString(
        qm::measurementText(Rectangle1.Width, qm::ui::longAngle(rulerState.kakudo).toStdString(),
                            qm::ui::decimalSeparator().toStdString()));
}

void TForm1::copyMeasurement() {
    QGuiApplication::clipboard()->setText(measurement());
}

void TForm1::lblkakudoKak(float kak, const QFont& fon, qm::TAlphaColor iro) {
    qm::copyFamilySizeStyle(fon, lblKakudo.Font);
    lblKakudo.Color = iro;
    lblKakudo.Text = qm::ui::shortAngle(kak);
    const auto h = handleRect();
    updateForm(QRectF(h.x, h.y, h.w, h.h).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TForm1::memoriKak(qm::TAlphaColor iro) {
    ++memoriRuns;
    auto& s = rulerState;
    const QFont font = Form2 ? Form2->lblText->font() : lblDmy->font();
    const qreal dpr = devicePixelRatioF();
    if (!(font == faceFont_) || dpr != faceDpr_) {
        // Text metrics at 96 DPI: sizes are logical units whatever the screen.
        static const QImage reference = [] {
            QImage r(1, 1, QImage::Format_ARGB32_Premultiplied);
            r.setDotsPerMeterX(kDotsPerMeter96);
            r.setDotsPerMeterY(kDotsPerMeter96);
            return r;
        }();
        const QSizeF h =
            QFontMetricsF(font, &reference).size(Qt::TextSingleLine, QStringLiteral("100"));
        faceHundred_ = {h.width(), h.height()};
        faceFont_ = font;
        faceDpr_ = dpr;
        faceTexts_.clear();
    }
    const qm::ScaleFace face =
        qm::layoutScale(Rectangle1.Width, Rectangle1.Height, s.sasiIro, iro, faceHundred_, s.haba);
    Circle1Fill = s.sasiIro;
    updateForm(lastPainted_);
    if (face.bitmapWidth <= 0 || face.bitmapHeight <= 0) return;

    // The bitmap is never cleared: a new size gives a new, transparent one, while the
    // same size keeps the previous face under the new drawing. It is drawn at the
    // screen's pixel ratio so the marks stay crisp when scaled.
    const QSize logical(face.bitmapWidth, face.bitmapHeight);
    if (Image1.isNull() || Image1.deviceIndependentSize().toSize() != logical ||
        Image1.devicePixelRatio() != dpr) {
        Image1 = QImage((QSizeF(logical) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (Image1.isNull()) return; // no memory for it: no face rather than a failure
        Image1.fill(Qt::transparent);
        Image1.setDevicePixelRatio(dpr);
        Image1.setDotsPerMeterX(kDotsPerMeter96);
        Image1.setDotsPerMeterY(kDotsPerMeter96);
    }
    QPainter p(&Image1);
    p.fillRect(QRectF(0, 0, face.bitmapWidth, face.bitmapHeight),
               QColor::fromRgba(face.background));
    // Lines are axis-aligned: each a crisp one-unit strip on the whole-unit grid.
    const QColor ink = QColor::fromRgba(face.ink);
    for (const auto& l : face.lines) {
        if (l.x1 == l.x2)
            p.fillRect(QRectF(l.x1, l.y1, 1, l.y2 - l.y1), ink);
        else
            p.fillRect(QRectF(l.x1, l.y1, l.x2 - l.x1, 1), ink);
    }
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(ink);
    for (const auto& t : face.texts) {
        // Laid-out texts are kept per font: a drag redraws the same numbers again and again.
        QStaticText& st = faceTexts_[t.text];
        if (st.text().isEmpty()) {
            st.setText(QString::fromStdString(t.text));
            st.setTextFormat(Qt::PlainText);
            st.setPerformanceHint(QStaticText::AggressiveCaching);
            st.prepare(QTransform::fromScale(dpr, dpr), font);
        }
        const QSizeF size = st.size();
        const double w = t.right - t.left, h = t.bottom - t.top;
        const double x = t.horizontal == qm::TextAlign::Leading  ? t.left
                         : t.horizontal == qm::TextAlign::Center ? t.left + (w - size.width()) / 2
                                                                 : t.right - size.width();
        const double y = t.vertical == qm::TextAlign::Leading  ? t.top
                         : t.vertical == qm::TextAlign::Center ? t.top + (h - size.height()) / 2
                                                               : t.bottom - size.height();
        p.drawStaticText(QPointF(x, y), st);
    }
}

void TForm1::sasiIroChange(qm::TAlphaColor iro) {
    Rectangle1.Fill = iro;
    updateForm(lastPainted_);
    restyle();
}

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
    // Its frame is centred, where the frame is known (after the window was made).
    const QSize outer = window->frameGeometry().size();
    window->move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void TForm1::restyle() {
    qm::swallowed([&] {
        if (appearanceChangeTracks()) {
            Selection1Track();
        } else if (Form2) {
            lblkakudoKak(rulerState.kakudo, Form2->lblText->font(), rulerState.mojIro);
            memoriKak(rulerState.mojIro);
        }
    });
}

void TForm1::iniYomu() {
    const qm::LoadedSettings loaded = qm::readSettings(*qm::openSettings());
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
            qm::texts::format1(qm::texts::kBadStyleName, *loaded.badStyleName)));
    }
    dmy.setBold(loaded.font.style & qm::fsBold);
    dmy.setItalic(loaded.font.style & qm::fsItalic);
    dmy.setUnderline(loaded.font.style & qm::fsUnderline);
    dmy.setStrikeOut(loaded.font.style & qm::fsStrikeOut);
    lblDmy->setFont(dmy);
}

void TForm1::iniKaku() {
    const auto ini = qm::openSettings(qm::SettingsUse::Write);
    const qm::FontDesc sample = qm::fromQFont(Form2 ? Form2->lblText->font() : lblDmy->font());
    try {
        qm::writeSettings(*ini, rulerState.sasiIro, rulerState.mojIro, sample);
    } catch (const qm::IniWriteError& e) {
        throw qm::Failure(QString::fromStdString(
            qm::texts::format1(qm::texts::kCannotWrite, qm::displayPath(e.path()).toStdString())));
    }
}

void TForm1::iniKakuQuietly() {
    try {
        iniKaku();
    } catch (const qm::Failure& e) {
        std::fprintf(stderr, "quillmark: %s\n", e.text().toLocal8Bit().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmark: %s\n", e.what());
    }
}

void TForm1::pmColorClick() {
    if (Form2 && !Form2->isVisible()) Form2->show();
}

void TForm1::pmsaisyouClick() {
    showMinimized();
}

void TForm1::pmAboutClick() {
    if (Form5) {
        Form5->show();
        Form5->raise();
    }
}

void TForm1::pmSyuryoClick() {
    close();
}

// ---- geometry, hit tests, painting ----

namespace {
QRegion toRegion(const std::vector<qm::RectI>& banded) {
    std::vector<QRect> rects;
    rects.reserve(banded.size());
    for (const auto& r : banded)
        rects.emplace_back(r.x, r.y, r.w, r.h);
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), int(rects.size()));
    return region;
}

qm::Convex box(double l, double t, double r, double b) {
    return {{float(l), float(t)}, {float(r), float(t)}, {float(r), float(b)}, {float(l), float(b)}};
}
} // namespace

std::vector<qm::Convex> TForm1::shapes(bool forPainting) const {
    std::vector<qm::Convex> out;
    if (Rectangle1.Width > 0)
        out.push_back(qm::turnedRect({Rectangle1.X, Rectangle1.Y}, Rectangle1.RotationAngle,
                                     Rectangle1.Width, Rectangle1.Height));
    const auto h = handleRect();
    const double g = qm::kGripSize, l = h.x, t = h.y, r = h.x + h.w, b = h.y + h.h;
    if (forPainting) {
        out.push_back(box(l - 1, t - 1, r + 1, b + 1));
    } else {
        // The handle with its corner grips: wider by the grip size at top and bottom.
        out.push_back(box(l - g, t - g, r + g, t + g));
        out.push_back(box(l, t, r, b));
        out.push_back(box(l - g, b - g, r + g, b + g));
    }
    return out;
}

QRegion TForm1::inputRegion() const {
    // The shapes in the window's coordinates, cut to the window.
    auto inWindow = shapes(false);
    const float dx = float(viewport_.rect.x), dy = float(viewport_.rect.y);
    for (auto& shape : inWindow)
        for (auto& p : shape) {
            p.x -= dx;
            p.y -= dy;
        }
    return toRegion(qm::bandCover(inWindow, 1, 0, viewport_.rect.w, viewport_.rect.h));
}

QRegion TForm1::paintedRegion() const {
    // Bands of rows keep the region small; the margin takes the antialiased edges.
    constexpr int kPaintBand = 16;
    return toRegion(qm::bandCover(shapes(true), kPaintBand, 2, ClientWidth(), ClientHeight()));
}

void TForm1::geometryChanged(bool fit) {
    const QRegion now = paintedRegion();
    const qm::Viewport v =
        fit ? qm::fitViewport(rulerGeometry()) : qm::followViewport(rulerGeometry(), viewport_);
    if (v.rect != viewport_.rect) {
        placeWindow(v); // repaints the whole window
    } else {
        viewport_ = v;
        updateForm(lastPainted_ | now);
    }
    lastPainted_ = now;
    if (isVisible() && qm::clickThroughActive()) qm::applyClickThrough(this, inputRegion());
}

void TForm1::placeWindow(const qm::Viewport& v) {
    viewport_ = v;
    setGeometry(QRect(formOrigin() + viewportOffset(), QSize(v.rect.w, v.rect.h)));
    update();
}

void TForm1::updateForm(const QRegion& formRegion) {
    update(formRegion.translated(-viewportOffset()));
}

QPointF TForm1::windowPoint(QPointF formPoint) const {
    return formPoint - QPointF(viewportOffset());
}

QRect TForm1::windowRect(const QRect& formRect) const {
    return formRect.translated(-viewportOffset());
}

QPointF TForm1::formPointAt(QPointF globalPoint) const {
    // From the screen, not the window: a window just moved or resized by a growing
    // viewport may still see events placed in its old geometry.
    return globalPoint - QPointF(formOrigin());
}

void TForm1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.translate(-QPointF(viewportOffset())); // paint in form coordinates
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A bar asked to be narrower than nothing (the handle within 25 units of the
    // pivot) shows no face.
    if (barShown()) {
        const QImage& layer = barLayer();
        const qreal dpr = layer.devicePixelRatio();
        p.save();
        p.setTransform(barTransform(Rectangle1), true);
        // The layer's transparent border gives the turned edges their antialiasing
        // through the smooth transform, far cheaper than antialiased filling.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawImage(QPointF(-kLayerBorder / dpr, -kLayerBorder / dpr), layer);
        p.restore();
    }
    const auto h = handleRect();
    if (std::isfinite(h.x) && std::isfinite(h.y)) {
        const QRectF hr(h.x, h.y, h.w, h.h);
        p.setOpacity(Selection1.Opacity);
        const double d = std::min(hr.width(), hr.height());
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(Circle1Fill));
        p.drawEllipse(QRectF(hr.center().x() - d / 2, hr.center().y() - d / 2, d, d));
        p.setClipRect(hr);
        p.setFont(lblKakudo.Font);
        p.setPen(toQColor(lblKakudo.Color));
        p.drawText(hr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, lblKakudo.Text);
    }
}

const QImage& TForm1::barLayer() const {
    const qreal dpr = devicePixelRatioF();
    const LayerKey key{Rectangle1.Width,   Rectangle1.Height, Rectangle1.Fill,
                       Rectangle1.Opacity, Image1.cacheKey(), dpr};
    if (!barLayer_.isNull() && key == barLayerKey_) return barLayer_;
    // The bar's fill and its face, each at the bar's opacity, composed once: drawing
    // the composite over the desktop equals drawing the two in turn.
    const int w = int(std::ceil(Rectangle1.Width * dpr)) + 2 * kLayerBorder;
    const int h = int(std::ceil(Rectangle1.Height * dpr)) + 2 * kLayerBorder;
    if (barLayer_.width() != w || barLayer_.height() != h) // kept while the size stays
        barLayer_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    barLayer_.setDevicePixelRatio(1);
    barLayer_.fill(Qt::transparent);
    {
        QPainter q(&barLayer_);
        q.setRenderHint(QPainter::Antialiasing);
        q.translate(kLayerBorder, kLayerBorder);
        q.scale(dpr, dpr);
        q.setOpacity(Rectangle1.Opacity);
        const QColor fill = toQColor(Rectangle1.Fill);
        // In strips of a few thousand pixels: larger fills are handed to worker
        // threads, whose wake-up costs more than such a fill on a drag.
        const double rows = std::max(1.0, kStripPixels / std::max(1.0, w * 1.0)) / dpr;
        for (double y = 0; y < Rectangle1.Height; y += rows) {
            const double hh = std::min(rows, Rectangle1.Height - y);
            q.fillRect(QRectF(0, y, Rectangle1.Width, hh), fill);
            // The face is Round(width) wide: fitted to the bar it is within a fraction
            // of a unit of 1:1, so it is drawn 1:1 (a plain blit, no resampling).
            if (!Image1.isNull()) {
                const qreal fdpr = Image1.devicePixelRatio();
                q.drawImage(QRectF(0, y, Image1.width() / fdpr, hh), Image1,
                            QRectF(0, y * fdpr, Image1.width(), hh * fdpr));
            }
        }
    }
    barLayer_.setDevicePixelRatio(dpr);
    barLayerKey_ = key;
    return barLayer_;
}

// ---- events ----

void TForm1::mousePressEvent(QMouseEvent* e) {
    qm::guarded([&] {
        if (systemMoved_) { // the window system's move has ended by now
            const QPoint o = pos() - viewportOffset();
            moveFormTo(o.x(), o.y());
            systemMoved_ = false;
        }
        const QPointF p = formPointAt(e->globalPosition());
        if (handleContains(p) || barContains(p)) {
            // A click on the ruler gives it the keyboard, for its keys.
            activateWindow();
            setFocus(Qt::MouseFocusReason);
        }
        if (handleContains(p)) {
            Selection1MouseDown(e->buttons());
            if (e->button() == Qt::LeftButton)
                handleDrag_ = beginHandleDrag({float(p.x()), float(p.y())});
        } else if (barContains(p)) {
            Rectangle1MouseDown(e->buttons(), e->globalPosition());
        }
    });
}

void TForm1::mouseMoveEvent(QMouseEvent* e) {
    qm::guarded([&] {
        if (handleDrag_ && (e->buttons() & Qt::LeftButton)) {
            const QPointF p = formPointAt(e->globalPosition());
            dragHandleTo(*handleDrag_, {float(p.x()), float(p.y())});
            // The track computation repaints what moved; when it stops at once, the
            // handle's move alone still needs it. With Shift the angle snaps to 15° steps.
            if (!Selection1Track(e->globalPosition(), e->modifiers() & Qt::ShiftModifier))
                geometryChanged();
        } else if (windowDrag_ && (e->buttons() & Qt::LeftButton)) {
            if (!windowDrag_->following) {
                // The window system's own move where it has one; otherwise follow
                // the pointer ourselves.
                QWindow* w = windowHandle();
                if (w && w->startSystemMove()) {
                    windowDrag_.reset();
                    systemMoved_ = true;
                    return;
                }
                windowDrag_->following = true;
            }
            // The whole form moves with the pointer; the real window with it.
            const QPointF d = e->globalPosition() - windowDrag_->pressGlobal;
            const QPoint o = windowDrag_->formAtPress + d.toPoint();
            moveFormTo(o.x(), o.y());
            move(o + viewportOffset());
        }
    });
}

void TForm1::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const bool wasHandleDrag = handleDrag_.has_value();
        handleDrag_.reset();
        windowDrag_.reset();
        // The drag is over: the window shrinks back to what the ruler needs.
        if (wasHandleDrag) qm::guarded([&] { geometryChanged(true); });
    }
}

void TForm1::wheelEvent(QWheelEvent* e) {
    qm::guarded([&] {
        if (barContains(formPointAt(e->globalPosition())))
            Rectangle1MouseWheel(e->angleDelta().y());
    });
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    qm::guarded([&] {
        if (e->matches(QKeySequence::Copy)) {
            copyMeasurement();
            return;
        }
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        switch (e->key()) {
        case Qt::Key_Left:
            rulerKey(qm::RulerKey::Left, shift);
            break;
        case Qt::Key_Right:
            rulerKey(qm::RulerKey::Right, shift);
            break;
        case Qt::Key_Up:
            rulerKey(qm::RulerKey::Up, shift);
            break;
        case Qt::Key_Down:
            rulerKey(qm::RulerKey::Down, shift);
            break;
        case Qt::Key_PageUp:
            rulerKey(qm::RulerKey::PageUp, shift);
            break;
        case Qt::Key_PageDown:
            rulerKey(qm::RulerKey::PageDown, shift);
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            rulerKey(qm::RulerKey::Plus, shift);
            break;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            rulerKey(qm::RulerKey::Minus, shift);
            break;
        default:
            e->ignore();
        }
    });
}

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TForm1::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (systemMoved_) {
        const QPoint o = pos() - viewportOffset();
        moveFormTo(o.x(), o.y());
    }
}

void TForm1::closeEvent(QCloseEvent* e) {
    bool canClose = false;
    qm::guarded([&] { canClose = FormCloseQuery(); });
    if (!canClose) {
        e->ignore();
        return;
    }
    e->accept();
    QCoreApplication::exit(0); // closing the ruler ends the program
}

bool TForm1::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const QPointF p = formPointAt(he->globalPos());
        if (handleContains(p))
            QToolTip::showText(he->globalPos(), kHandleHint, this);
        else if (barContains(p))
            QToolTip::showText(he->globalPos(), kBarHint, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}
