// The ruler window's painting: the bar's face, its layer, the regions it covers.
#include "unit1.h"

#include "app_texts.h"
#include "bar_piece.h"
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

void TForm1::memoriKak(qm::TAlphaColor iro) {
    ++memoriRuns;
    auto& s = rulerState;
    const QFont font = qm::drawingFont(Form2 ? Form2->lblText->font() : lblDmy->font());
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
    updateMonitor();
    const qm::ScaleFace face = qm::layoutScale(Rectangle1.Width, Rectangle1.Height, s.sasiIro, iro,
                                               faceHundred_, s.haba, units.marks(dpr));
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
    // While a place is in flight a manager's frame may still be shaped as the window
    // was, or already as it will be: the shape holds the ruler in both.
    if (!drawnPlace_.inFlight()) return inputRegion(viewport_);
    QRegion region;
    for (const qm::Viewport& v : drawnPlace_.possible())
        region |= inputRegion(v);
    return region;
}

QRegion TForm1::inputRegion(const qm::Viewport& v) const {
    // The shapes in the window's coordinates, cut to the window.
    auto inWindow = shapes(false);
    const qm::RectI& at = v.rect;
    const float dx = float(at.x), dy = float(at.y);
    for (auto& shape : inWindow)
        for (auto& p : shape) {
            p.x -= dx;
            p.y -= dy;
        }
    return toRegion(qm::bandCover(inWindow, 1, 0, at.w, at.h));
}

QRegion TForm1::paintedRegion() const {
    // Bands of rows keep the region small; the margin takes the antialiased edges.
    constexpr int kPaintBand = 16;
    return toRegion(qm::bandCover(shapes(true), kPaintBand, 2, ClientWidth(), ClientHeight()));
}

void TForm1::geometryChanged(bool fit) {
    // Onto a screen of another scale the layout waits for the queued one in the new
    // units (see followPlace): laid out before it, by the end of the drag that took it
    // there, the zero point would be put where the old units say.
    if (rescalePending_) return;
    // Each piece is a window of its own: as few as hug the bar.
    constexpr double kPieceCall = 1e12;
    pieceStarts_ = std::isfinite(hugWithin_) && barShown() && !handleDrag_
                       ? qm::barPieceStarts(rulerGeometry(), Rectangle1.RotationAngle, kPieceCall,
                                            int(pieceStarts_.size()), hugWithin_)
                       : std::vector<double>{0};
    const auto shown = [](const auto& piece) { return piece->isVisible() && !piece->isEmpty(); };
    if (handleDrag_ && std::any_of(pieces_.begin(), pieces_.end(), shown)) {
        handOverPending_ = true; // this window first grows, showing what it showed
    } else {
        handOverPending_ = false;
        mainFrom_ = pieceStarts_.back();
    }
    // Pieces that take their stretches back (a handle drag's end) show them before this
    // window lets them go: the other way round, the compositor may show neither.
    if (pieceStarts_.size() > 1) layPieces();
    const QRegion now = paintedRegion();
    // Only a handle drag keeps its square: anything else leaves the ruler at rest.
    const qm::Viewport v = notFullScreen(
        fit || !handleDrag_
            ? restViewport()
            : qm::followViewport(rulerGeometry(), Rectangle1.RotationAngle, viewport_));
    if (placeOf(v) != geometry()) {
        placeWindow(v); // repaints the whole window
    } else {
        // The old paint is taken away where it was drawn in the window: the form may
        // have moved under a window that stays (a ruler moved inside a window cut to the
        // screen), and the form's old region at the new offset misses what it left.
        const qm::RectI& was = drawnViewport().rect;
        const QRegion before = lastPainted_.translated(-was.x, -was.y);
        drawnPlace_.asked(v, deviceSize(v), qm::DrawnPlace::Given::PlaceKept);
        viewport_ = v;
        const qm::RectI& at = drawnViewport().rect;
        update(before | now.translated(-at.x, -at.y));
    }
    lastPainted_ = now;
    if (isVisible() && qm::clickThroughActive()) qm::applyClickThrough(this, inputRegion());
    if (pieceStarts_.size() == 1) layPieces();
}

qm::Viewport TForm1::restViewport() const {
    const qm::RulerGeometry g = rulerGeometry();
    if (restsInTheSquare_) return qm::fitViewport(g);
    const float angle = Rectangle1.RotationAngle;
    const double from = pieceStarts_.back();
    return qm::tightViewport(from > 0 ? qm::barPiece(g, angle, from, INFINITY, true) : g, angle);
}

QRect TForm1::placeOf(const qm::Viewport& v) const {
    return {formOrigin() + QPoint(v.rect.x, v.rect.y), QSize(v.rect.w, v.rect.h)};
}

qm::Viewport TForm1::notFullScreen(qm::Viewport v) const {
    const QPoint o = formOrigin();
    const qm::RectI tight = qm::tightViewport(rulerGeometry(), Rectangle1.RotationAngle).rect;
    const qm::RectI place = qm::notMonitorSized(
        {o.x() + v.rect.x, o.y() + v.rect.y, v.rect.w, v.rect.h},
        {float(o.x() + tight.x), float(o.y() + tight.y), float(tight.w), float(tight.h)},
        desktop());
    v.rect = {place.x - o.x(), place.y - o.y(), place.w, place.h};
    return v;
}

void TForm1::placeWindow(const qm::Viewport& v) {
    drawnPlace_.asked(v, deviceSize(v),
                      qm::placesAreTheManagers() && isVisible() ? qm::DrawnPlace::Given::ByManager
                                                                : qm::DrawnPlace::Given::AtOnce);
    viewport_ = v;
    placedDpr_ = devicePixelRatioF();
    placedSize_ = QSize(v.rect.w, v.rect.h);
    if (const QScreen* s = screen()) placedOrigin_ = s->geometry().topLeft();
    requestPlace(placeOf(v));
    update();
}

qm::DrawnPlace::Size TForm1::deviceSize(const qm::Viewport& v) const {
    const qreal dpr = devicePixelRatioF();
    return {qRound(v.rect.w * dpr), qRound(v.rect.h * dpr)};
}

void TForm1::placeReported(qm::DrawnPlace::Size device) {
    if (!drawnPlace_.reported(device)) return;
    update();
    if (isVisible()) qm::applyClickThrough(this, inputRegion());
}

void TForm1::updateForm(const QRegion& formRegion) {
    const qm::RectI& at = drawnViewport().rect;
    update(formRegion.translated(-at.x, -at.y));
    for (const auto& piece : pieces_)
        if (piece->isVisible() && !piece->isEmpty()) piece->update();
}

QPointF TForm1::windowPoint(QPointF formPoint) const {
    const qm::RectI& at = drawnViewport().rect;
    return formPoint - QPointF(at.x, at.y);
}

QRect TForm1::windowRect(const QRect& formRect) const {
    const qm::RectI& at = drawnViewport().rect;
    return formRect.translated(-at.x, -at.y);
}

QPointF TForm1::formPointAt(QPointF globalPoint) const {
    // From the screen, not the window: a window just moved or resized by a growing
    // viewport may still see events placed in its old geometry.
    return globalPoint - QPointF(formOrigin());
}

void TForm1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintRuler(p, drawnViewport().rect, mainFrom_, INFINITY, true);
    if (!firstFramePainted_) {
        // What the first frame does not need comes after it, from the event loop.
        firstFramePainted_ = true;
        QMetaObject::invokeMethod(
            this,
            [] {
                qm::guarded([] {
                    if (Form2) Form2->fillFontList();
                });
            },
            Qt::QueuedConnection);
    }
}

void TForm1::paintRuler(QPainter& p, const qm::RectI& at, double from, double to,
                        bool withHandle) const {
    p.translate(-QPointF(at.x, at.y)); // paint in form coordinates
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto h = handleRect();
    const bool handleShown =
        std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.w) && std::isfinite(h.h);
    // The handle's box in whole units: the window with the handle alone draws there, the
    // bar beneath it included, so that no piece lies over the handle however the windows
    // are stacked.
    const QRect handleBox =
        handleShown ? QRect(QPoint(int(std::floor(h.x)) - 2, int(std::floor(h.y)) - 2),
                            QPoint(int(std::ceil(h.x + h.w)) + 1, int(std::ceil(h.y + h.h)) + 1))
                    : QRect();
    const auto drawBar = [&](double from, double to, const QRegion& within) {
        // A bar asked to be narrower than nothing (the handle within 25 units of the
        // pivot) shows no face; the handle's own piece (the bar's pieces hold its end) none.
        if (!barShown() || from >= double(Rectangle1.Width)) return;
        const QImage& layer = barLayer();
        const qreal dpr = layer.devicePixelRatio();
        p.save();
        const bool clipped = !within.isEmpty();
        if (clipped) p.setClipRegion(within);
        p.setTransform(barTransform(Rectangle1), true);
        // The layer's transparent border gives the turned edges their antialiasing
        // through the smooth transform, far cheaper than antialiased filling.
        p.setRenderHint(QPainter::Antialiasing, false);
        if (from > 0 || std::isfinite(to)) {
            // A piece: its stretch alone, cut square across the bar, so that the windows
            // of neighbouring pieces, which overlap, never draw the translucent bar twice.
            constexpr double kBeyond = 4; // the antialiased edges across and at the ends
            const double l = from > 0 ? from : -kBeyond;
            const double r =
                to < double(Rectangle1.Width) ? to : double(Rectangle1.Width) + kBeyond;
            p.setClipRect(QRectF(l, -kBeyond, r - l, double(Rectangle1.Height) + 2 * kBeyond),
                          clipped ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        p.drawImage(QPointF(-kLayerBorder / dpr, -kLayerBorder / dpr), layer);
        p.restore();
    };
    if (!withHandle) {
        drawBar(from, to,
                handleShown ? QRegion(QRect(at.x, at.y, at.w, at.h)).subtracted(handleBox)
                            : QRegion());
        return;
    }
    drawBar(from, to, QRegion());
    // The pieces' stretches, where they pass under the handle.
    if (from > 0 && handleShown) drawBar(0, from, QRegion(handleBox));
    if (handleShown) {
        const QRectF hr(h.x, h.y, h.w, h.h);
        p.setOpacity(Selection1.Opacity);
        const double d = std::min(hr.width(), hr.height());
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(Circle1Fill));
        p.drawEllipse(QRectF(hr.center().x() - d / 2, hr.center().y() - d / 2, d, d));
        p.setClipRect(hr);
        p.setFont(qm::drawingFont(lblKakudo.Font));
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
