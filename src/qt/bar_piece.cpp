#include "bar_piece.h"

#include "click_through.h"
#include "failure_report.h"
#include "unit1.h"

#include <QEvent>
#include <QPainter>

TBarPiece::TBarPiece(TForm1* ruler) : ruler_(ruler) {
    setObjectName(QStringLiteral("barPiece"));
    // Named apart from the ruler, so that what looks for the ruler's window by its name
    // (a script, a test) finds the one that answers for it.
    setWindowTitle(ruler->windowTitle() + QStringLiteral(" piece"));
    setWindowFlags(ruler->windowFlags());
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus); // the ruler's keys go to the ruler
}

void TBarPiece::showStretch(const qm::Viewport& v, double from, double to) {
    const bool returning = empty_ || !isVisible();
    viewport_ = v;
    from_ = from;
    to_ = to;
    empty_ = false;
    if (v.rect.w <= 0 || v.rect.h <= 0 || !ruler_->isVisible()) {
        hide();
        return;
    }
    setGeometry(ruler_->placeOf(v));
    if (!prepared_) {
        prepared_ = true;
        ruler_->markRulerWindow(this);
    }
    qm::applyClickThrough(this, ruler_->inputRegion(v));
    show();
    // Drawn at once when it takes its stretch back from the ruler's window, which lets
    // it go right after.
    if (returning)
        repaint();
    else
        update();
}

void TBarPiece::empty() {
    if (empty_) return;
    empty_ = true;
    if (!isVisible()) return;
    qm::applyClickThrough(this, QRegion());
    update();
}

void TBarPiece::paintEvent(QPaintEvent*) {
    if (empty_) return; // the translucent background is all there is
    QPainter p(this);
    ruler_->paintRuler(p, viewport_.rect, from_, to_, false);
}

void TBarPiece::mousePressEvent(QMouseEvent* e) {
    ruler_->mousePressEvent(e);
}

void TBarPiece::mouseMoveEvent(QMouseEvent* e) {
    ruler_->mouseMoveEvent(e);
}

void TBarPiece::mouseReleaseEvent(QMouseEvent* e) {
    ruler_->mouseReleaseEvent(e);
}

void TBarPiece::wheelEvent(QWheelEvent* e) {
    ruler_->wheelEvent(e);
}

bool TBarPiece::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) return ruler_->event(e);
    return QWidget::event(e);
}

void TForm1::setHugWithin(double units) {
    hugWithin_ = units;
    qm::guarded([&] { geometryChanged(true); });
}

std::vector<const TBarPiece*> TForm1::pieceWindows() const {
    std::vector<const TBarPiece*> out;
    for (const auto& piece : pieces_)
        out.push_back(piece.get());
    return out;
}

void TForm1::handOverPieces() {
    if (!handOverPending_) return;
    handOverPending_ = false;
    mainFrom_ = 0;
    // This window's whole bar reaches the X server before the pieces' emptying, so that
    // the compositor never has the emptied pieces without it.
    const qm::RectI& at = drawnViewport().rect;
    repaint(lastPainted_.translated(-at.x, -at.y));
    qm::syncWithServer();
    layPieces();
}

void TForm1::movePieces() {
    // A stretch off the monitors has no window to move: laid anew, so that one coming
    // onto them shows.
    for (std::size_t k = 0; k + 1 < pieceStarts_.size() && k < pieces_.size(); ++k)
        if (!pieces_[k]->isVisible()) {
            layPieces();
            return;
        }
    for (const auto& piece : pieces_)
        if (piece->isVisible() && !piece->isEmpty())
            piece->move(placeOf(piece->viewport()).topLeft());
}

void TForm1::layPieces() {
    const std::size_t stretches = pieceStarts_.size() - 1; // the last is this window's
    if (stretches == 0 && pieces_.empty()) return;
    // Only where there are stretches to lay: during a handle drag, at every motion, none.
    const qm::RulerGeometry g = stretches > 0 ? rulerGeometry() : qm::RulerGeometry{};
    const float angle = Rectangle1.RotationAngle;
    const qm::RectI& d = g.desktop;
    const QRect monitors(d.x, d.y, d.w, d.h);
    for (std::size_t k = 0; k < std::max(stretches, pieces_.size()); ++k) {
        if (k == pieces_.size()) pieces_.push_back(std::make_unique<TBarPiece>(this));
        TBarPiece& piece = *pieces_[k];
        if (k < stretches) {
            const double from = pieceStarts_[k], to = pieceStarts_[k + 1];
            qm::Viewport v = qm::tightViewport(qm::barPiece(g, angle, from, to, false), angle);
            // A stretch off every monitor the ruler stands on needs no window.
            if (!monitors.isEmpty() &&
                !monitors.intersects(QRect(v.rect.x, v.rect.y, v.rect.w, v.rect.h)))
                v.rect.w = 0;
            piece.showStretch(v, from, to);
        } else if (handleDrag_) {
            if (!handOverPending_) piece.empty(); // not hidden: it may hold the pointer
        } else {
            piece.hide();
        }
    }
    // The handle over the bar's end, as in one window: a piece is mapped above the
    // ruler's window.
    if (stretches > 0 && isVisible()) raise();
}
