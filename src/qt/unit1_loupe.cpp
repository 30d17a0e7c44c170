// The loupe at the bar's far end and the edges of the screen's pixels along the bar.
#include "unit1.h"

#include "bar_piece.h"

#include "app_texts.h"
#include "failure_report.h"
#include "language_choice.h"
#include "loupe.h"
#include "screen_read.h"
#include "unit2.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// After a key moves the far end, the loupe stays this long.
constexpr int kLoupeAfterKeyMs = 1500;
} // namespace

TForm1::DeviceScreen TForm1::deviceScreenAt(QPointF global) const {
    const QScreen* s = QGuiApplication::screenAt(global.toPoint());
    if (!s) s = screen() ? screen() : QGuiApplication::primaryScreen();
    DeviceScreen d;
    if (!s) return d;
    const QRect g = s->geometry();
    d.origin = g.topLeft();
    d.dpr = s->devicePixelRatio();
    d.device = QRect(g.topLeft(), QSize(int(std::lround(g.width() * d.dpr)),
                                        int(std::lround(g.height() * d.dpr))));
    return d;
}

QPointF TForm1::farEndGlobal() const {
    const qm::PointF e = farEnd();
    return QPointF(e.x, e.y) + QPointF(formOrigin());
}

// Gathered anew for each screen read, since the loupe is made late and pieces come and go. Hidden
// pieces are left out.
std::vector<WId> TForm1::ownWindows() const {
    std::vector<WId> ours{winId()};
    if (loupe_) ours.push_back(loupe_->winId());
    for (const auto& piece : pieces_)
        if (piece->isVisible()) ours.push_back(piece->winId());
    return ours;
}

void TForm1::trackShown() {
    auto& s = rulerState;
    geometryChanged();
    // The geometry is settled even without Form2; the label and the scale are redone only with it,
    // because the label's font is taken from there.
    if (!Form2) return;
    Form2->lblGenzai->setText(qm::ui::longAngle(s.kakudo));
    lblkakudoKak(s.kakudo, Form2->lblText->font(), s.mojIro);
    memoriKak(s.mojIro);
}

// Changes nothing on screen, so a caller can take the picture first and move windows afterwards.
TForm1::LoupePicture TForm1::loupePicture(QPointF pointer) const {
    LoupePicture p;
    const QPointF end = farEndGlobal();
    p.screen = deviceScreenAt(end);
    p.pointer = pointer;
    const QRect& m = p.screen.device;
    const QPointF endD = p.screen.toDevice(end), pointerD = p.screen.toDevice(pointer);
    // Clear of the bar and the handle: device = origin + (global - origin) × dpr.
    const QPointF o = p.screen.origin;
    const double dpr = p.screen.dpr;
    // The offsets are set so that multiplying by dpr gives the device place. With origin 1920, dpr
    // 2 and Left() 2000: 2000 - 1920 + 960 = 1040, and 1040 × 2 = 2080, which is 1920 + 80 × 2.
    const auto ruler =
        shapesOnScreen(Left() - o.x() + o.x() / dpr, Top() - o.y() + o.y() / dpr, dpr);
    p.layout = qm::loupeLayout({endD.x(), endD.y()}, {pointerD.x(), pointerD.y()},
                               {m.x(), m.y(), m.width(), m.height()}, dpr, magnification_, ruler,
                               loupe_ ? loupe_->place() : qm::RectI{});
    const qm::RectI& src = p.layout.source;
    p.pixels = qm::ui::readScreenBelow(QRect(src.x, src.y, src.w, src.h), ownWindows());
    return p;
}

void TForm1::showLoupe(const LoupePicture& p) {
    // The loupe and both its timers are made together on first use, so a loupe that exists implies
    // the timers do too.
    if (!loupe_) {
        loupe_ = std::make_unique<TLoupe>();
        loupeTimer_ = new QTimer(this);
        loupeTimer_->setSingleShot(true);
        connect(loupeTimer_, &QTimer::timeout, this, [this] {
            // A drag begun after the key keeps the loupe; the button's release then puts it away.
            if (!handleDrag_ && loupe_) loupe_->putAway();
        });
        loupeRefresh_ = new QTimer(this);
        connect(loupeRefresh_, &QTimer::timeout, this, [this] {
            qm::guarded([&] {
                if (loupe_ && loupe_->place().w > 0) // showing pixels, not away
                    showLoupe(loupePicture(loupePointer_));
                else
                    loupeRefresh_->stop();
            });
        });
    }
    // Kept for the refresh timer, which takes each new picture at the last pointer place.
    loupePointer_ = p.pointer;
    if (!p.pixels) {
        const QPointF at = p.pointer + QPointF(qm::kLoupeGap, qm::kLoupeGap);
        loupe_->showNotice(qm::ui::tr(qm::texts::Id::ScreenUnreadable), at.toPoint());
        return;
    }
    loupe_->showPixels(p.layout, *p.pixels, p.screen.origin, p.screen.dpr);
    // Starting a running timer begins its interval again, so a refresh comes only after a pause
    // without new pictures.
    loupeRefresh_->start(qm::kLoupeRefreshMs);
}

namespace {
qm::RectI rectI(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}
} // namespace

bool TForm1::snapEndToEdge(bool snapAngle) {
    const QPointF end = farEndGlobal();
    const DeviceScreen d = deviceScreenAt(end);
    const QPointF e = d.toDevice(end);
    const qm::RectI box =
        qm::pixelsAround({e.x(), e.y()}, int(qm::kSnapReach) + 3, rectI(d.device));
    const auto pixels = qm::ui::readScreenBelow(QRect(box.x, box.y, box.w, box.h), ownWindows());
    if (!pixels) return false;
    const qm::PixelView view{pixels->data(), box.w, box.h, box.w};
    const qm::PointF u = along();
    const auto by =
        qm::snapToEdge(view, {e.x() - box.x, e.y() - box.y}, {u.x, u.y}, edgeTolerance_);
    // No edge in reach and an end already on its edge both count as unchanged, so the caller does
    // not lay out again for nothing.
    if (!by || *by == 0) return false;
    // The distance was found in device pixels and the ruler is kept in logical units: 3 pixels at
    // ratio 1.5 move the end by 2.
    return moveEndAlong(rulerState, *by / d.dpr, snapAngle);
}

void TForm1::endToNextEdge(bool forward) {
    const QPointF end = farEndGlobal();
    const DeviceScreen d = deviceScreenAt(end);
    const QPointF e = d.toDevice(end);
    const qm::PointF u = along();
    // The direction is turned round for the reach and the box only; nextEdge gets the bar's own
    // direction and the forward flag.
    const qm::PointD from{e.x(), e.y()}, dir{forward ? u.x : -u.x, forward ? u.y : -u.y};
    const double reach = qm::reachInside(from, dir, rectI(d.device));
    // No room left on this screen that way: the key does nothing, and the loupe is not shown
    // either.
    if (reach == 0) return;
    const qm::RectI box =
        qm::pixelsAlong(from, {from.x + dir.x * reach, from.y + dir.y * reach}, rectI(d.device));
    const auto pixels = qm::ui::readScreenBelow(QRect(box.x, box.y, box.w, box.h), ownWindows());
    if (pixels) {
        const qm::PixelView view{pixels->data(), box.w, box.h, box.w};
        const double by = qm::nextEdge(view, {from.x - box.x, from.y - box.y}, {u.x, u.y}, forward,
                                       edgeTolerance_, reach);
        if (by != 0 && moveEndAlong(rulerState, by / d.dpr, false)) {
            // As a key's new length: label and scale anew, the handle to the far end.
            lblkakudoKak(rulerState.kakudo, Form2 ? Form2->lblText->font() : lblDmy->font(),
                         rulerState.mojIro);
            memoriKak(rulerState.mojIro);
            kakudoSet(rulerState.kakudo);
        }
    }
    // Reached also when no edge was found or the screen could not be read, so the key still gets a
    // visible answer.
    loupeAfterKey();
}

void TForm1::loupeAfterKey() {
    showLoupe(QCursor::pos());
    // Each key starts the wait afresh: keys at 0 and 1000 ms keep the loupe until 2500 ms.
    if (loupeTimer_) loupeTimer_->start(kLoupeAfterKeyMs);
}
