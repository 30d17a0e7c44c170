// The ruler window's events: the mouse, the keys, and what the window system does
// to it (moves, screens, scaling).
#include "unit1.h"

#include "app_texts.h"
#include "bar_piece.h"
#include "click_through.h"
#include "failure_report.h"
#include "font_style.h"
#include "keys_window.h"
#include "loupe.h"
#include "number_text.h"
#include "platform_choice.h"
#include "ruler_keys.h"
#include "ruler_texts.h"
#include "sample_font.h"
#include "scale_layout.h"
#include "settings_file.h"
#include "settings_io.h"
#include "task_window.h"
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
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

void TForm1::mousePressEvent(QMouseEvent* e) {
    qm::guarded([&] {
        const QPointF p = formPointAt(e->globalPosition());
        // The ruler's keys. Not for the menu of a window that places itself: weston
        // takes back a focus given behind its back, and that closes the menu at once.
        const bool menu =
            e->button() == Qt::RightButton && (windowFlags() & Qt::BypassWindowManagerHint);
        const qm::PressButton pressed = e->button() == Qt::MiddleButton  ? qm::PressButton::Middle
                                        : e->button() == Qt::RightButton ? qm::PressButton::Right
                                                                         : qm::PressButton::Left;
        if (qm::pressTakesTheKeys(pressed, handleContains(p), barContains(p)) && !menu) takeFocus();
        lastDragMotion_ = e->globalPosition();
        if (handleContains(p)) {
            Selection1MouseDown(e->buttons());
            if (e->button() == Qt::LeftButton) {
                handleDrag_ = beginHandleDrag({float(p.x()), float(p.y())});
                const QPoint w = geometry().topLeft();
                lag_.press({float(lastDragMotion_.x()), float(lastDragMotion_.y())},
                           {float(w.x()), float(w.y())});
                // The bar's pieces handed to this window before the handle moves it.
                if (pieceStarts_.size() > 1) geometryChanged();
            }
        } else if (barContains(p)) {
            Rectangle1MouseDown(e->buttons(), e->globalPosition());
        }
    });
}

QPointF TForm1::laggedPlace(QPointF reported) {
    const QPoint w = geometry().topLeft();
    const qm::PointF p =
        lag_.place({float(reported.x()), float(reported.y())}, {float(w.x()), float(w.y())});
    return {p.x, p.y};
}

void TForm1::handleMotion(QPointF pointer, Qt::KeyboardModifiers modifiers) {
    handOverPieces(); // the bar changes now: in this window alone
    lastDragMotion_ = pointer;
    const QPointF p = formPointAt(pointer);
    dragHandleTo(*handleDrag_, {float(p.x()), float(p.y())});
    // The track computation repaints what moved; when it stops at once, the handle's
    // move alone still needs it. With Shift the angle snaps to 15° steps.
    const bool shift = modifiers & Qt::ShiftModifier;
    bool changed = track(rulerState, {float(pointer.x()), float(pointer.y())}, shift);
    // With Ctrl the end snaps to the nearest edge of the screen's pixels.
    if (modifiers & Qt::ControlModifier) changed = snapEndToEdge(shift) || changed;
    // Every read of the screen before the window changes.
    const LoupePicture picture = loupePicture(pointer);
    if (changed)
        trackShown();
    else
        geometryChanged();
    showLoupe(picture);
}

void TForm1::mouseMoveEvent(QMouseEvent* e) {
    qm::guarded([&] {
        if (handleDrag_ && (e->buttons() & Qt::LeftButton)) {
            handleMotion(laggedPlace(e->globalPosition()), e->modifiers());
        } else if (windowDrag_ && (e->buttons() & Qt::LeftButton)) {
            if (!windowDrag_->following) {
                // Followed by the program itself, exact from this first motion, except
                // where the manager ignores a client's own place.
                QWindow* w = windowHandle();
                const auto& monitors = desktop().monitors();
                const bool scalesDiffer =
                    std::any_of(monitors.begin(), monitors.end(), [&](const qm::Monitor& m) {
                        return m.scale != monitors.front().scale;
                    });
                if (qm::managerMovesTheWindow(qm::windowManagerName(), qm::onXWayland(),
                                              scalesDiffer) &&
                    w && w->startSystemMove()) {
                    windowDrag_.reset(); // its moves come back as move events
                    return;
                }
                windowDrag_->following = true;
            }
            // The whole form moves with the pointer; the real window with it.
            lastDragMotion_ = e->globalPosition();
            const QPointF d = e->globalPosition() - windowDrag_->pressGlobal;
            const QPoint o = windowDrag_->formAtPress + d.toPoint();
            moveFormTo(o.x(), o.y());
            // A window leaving the monitors is cut to them again: managers push a
            // window that fits the screen back inside it, undoing the move.
            const QRect place = placeOf(viewport_);
            const qm::RectI b = desktop().bounds();
            if (QRect(b.x, b.y, b.w, b.h).contains(place)) {
                requestPlace(place);
                movePieces();
            } else
                geometryChanged(true);
        }
    });
}

void TForm1::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        // A drag ends where the button went up, whatever motion was handled last (as in
        // Quillmark.exe, where a motion handled late can be older than the one before).
        // Only where the two differ: a Shift let go before the button keeps the angle it
        // snapped to. Not a move the manager is yet to start: a release starts none.
        if (handleDrag_) {
            const QPointF up = laggedPlace(e->globalPosition());
            if (up != lastDragMotion_) qm::guarded([&] { handleMotion(up, e->modifiers()); });
        } else if (windowDrag_ && windowDrag_->following &&
                   e->globalPosition() != lastDragMotion_) {
            QMouseEvent last(QEvent::MouseMove, e->position(), e->scenePosition(),
                             e->globalPosition(), Qt::NoButton, e->buttons() | Qt::LeftButton,
                             e->modifiers());
            mouseMoveEvent(&last);
        }
        const bool wasDrag = handleDrag_ || windowDrag_;
        handleDrag_.reset();
        windowDrag_.reset();
        if (loupe_ && !(loupeTimer_ && loupeTimer_->isActive())) loupe_->putAway();
        // The drag is over: the window shrinks back to what the ruler needs, cut to
        // the desktop where it now stands.
        if (wasDrag) qm::guarded([&] { geometryChanged(true); });
    }
}

void TForm1::wheelEvent(QWheelEvent* e) {
    qm::guarded([&] {
        if (handleDrag_) {
            // During a drag: the loupe's magnification, with Ctrl the edges' tolerance.
            const int delta = e->angleDelta().y();
            if (e->modifiers() & Qt::ControlModifier)
                edgeTolerance_ = qm::steppedTolerance(edgeTolerance_, delta);
            else
                magnification_ = qm::steppedMagnification(magnification_, delta);
            showLoupe(e->globalPosition());
            return;
        }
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
        if ((e->modifiers() & Qt::ControlModifier) &&
            (e->key() == Qt::Key_Right || e->key() == Qt::Key_Left)) {
            endToNextEdge(e->key() == Qt::Key_Right);
            return;
        }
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
    if (shown_) {
        layPieces(); // back from being minimised
        return;
    }
    shown_ = true;
    markRulerWindow(this);
    if (windowFlags() & Qt::BypassWindowManagerHint) {
        // A click beside the bar goes to the window below, which weston does not activate
        // for it (it looks only at the ruler's window there): with the keys window gone,
        // weston gives the keys to the window on top, the one the user had before.
        qm::watchPresses([this] {
            if (!keysWindow_) return;
            qm::guarded([&] {
                const QPointF p = formPointAt(QCursor::pos());
                if (!handleContains(p) && !barContains(p)) keysWindow_.reset();
            });
        });
    }
    qm::watchConfigures(this, [this](int w, int h) {
        qm::guarded([&] { placeReported({w, h}); });
    });
    // A window manager started or ended later: the shapes made again for it.
    qm::watchWindowManager([this] {
        qm::guarded([&] {
            if (isVisible()) qm::applyClickThrough(this, inputRegion());
        });
    });
    FormShow();
}

void TForm1::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    for (const auto& piece : pieces_)
        piece->hide();
}

void TForm1::markRulerWindow(QWidget* window) {
    // KWin stacks a focused full-screen window above every window kept above; a
    // critical notification it keeps above that too (other managers do not know the
    // type and read the next one).
    qm::setWindowTypes(
        window, {"_KDE_NET_WM_WINDOW_TYPE_CRITICAL_NOTIFICATION", "_NET_WM_WINDOW_TYPE_NORMAL"});
    qm::keepPixelsOnScreen(window);
    if (window->windowFlags() & Qt::BypassWindowManagerHint) qm::keepAboveManagedWindows(window);
}

void TForm1::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    qm::guarded([&] { followPlace(); });
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    qm::guarded([&] { followPlace(); });
}

void TForm1::requestPlace(const QRect& r) {
    places_.asked({r.x(), r.y(), r.width(), r.height()});
    setGeometry(r);
}

void TForm1::followPlace() {
    const QRect g = geometry();
    switch (places_.report({g.x(), g.y(), g.width(), g.height()})) {
    case qm::PlaceReport::Own:
        relayouts_ = 0;
        return;
    case qm::PlaceReport::Replayed:
        // The manager gave the window an overtaken request again: asked for where the
        // ruler is now, rather than followed there.
        placeWindow(viewport_);
        return;
    case qm::PlaceReport::Others:
        break;
    }
    // Put there by someone else: the form is where the window is, so that the ruler
    // answers where it is drawn and the next repaint does not take it back.
    const qreal dpr = devicePixelRatioF();
    if (placedDpr_ > 0 && dpr != placedDpr_) {
        // Onto a screen of another scale: the window system reports its place again in
        // the new units, not all at once. The ruler is laid out once the reported size
        // is the window's in the new units: its device pixels kept (X11), or its
        // logical size kept (where the platform gives it new device pixels).
        const QSize kept = (QSizeF(placedSize_) * placedDpr_ / dpr).toSize();
        const auto near = [&](QSize a) {
            return std::abs(g.width() - a.width()) <= 1 && std::abs(g.height() - a.height()) <= 1;
        };
        if ((near(kept) || g.size() == placedSize_) && !rescalePending_) {
            rescalePending_ = true;
            QMetaObject::invokeMethod(
                this, [this] { qm::guarded([&] { rescaled(); }); }, Qt::QueuedConnection);
        }
        return;
    }
    const QPoint o = g.topLeft() - viewportOffset();
    moveFormTo(o.x(), o.y());
    // Laid out again where it now stands, as the program's own move would leave it: cut
    // to the monitors there (a ruler cut at a screen's edge and moved back by a manager
    // or a script is whole again), and at the viewport's size where it got another (a
    // screen of another scale). While a button is held (a manager's interactive move)
    // the layout waits for its release, so that the move is not fought. A few times at
    // most should a window manager keep refusing it; during a drag the next move does.
    // A ruler put out of reach (neither end on a monitor) is brought back then, as when
    // its monitor went.
    const bool resized = g.size() != QSize(viewport_.rect.w, viewport_.rect.h);
    const bool elsewhere = placeOf(notFullScreen(restViewport())) != g;
    const bool lost = outOfReach();
    if ((resized || elsewhere || lost) && !handleDrag_ && !relayoutPending_ &&
        relayouts_ < kMaxRelayouts) {
        ++relayouts_;
        relayoutPending_ = true;
        const auto relayout = [this] {
            relayoutPending_ = false;
            qm::guarded([&] {
                if (bringBackIntoReach()) handleBackOnDesktop();
                geometryChanged(true);
            });
        };
        if (!qm::pointerButtonsHeld() || !qm::whenButtonsReleased(relayout))
            QMetaObject::invokeMethod(this, relayout, Qt::QueuedConnection);
    }
}

void TForm1::screenChanged() {
    unitsScreen_ = nullptr; // its scale may be another
    // The face at the new pixel ratio at once; the window follows its place.
    memoriKak(rulerState.mojIro);
    barLayer_ = QImage();
    update();
}

void TForm1::rescaled() {
    rescalePending_ = false;
    const qreal dpr = devicePixelRatioF();
    if (!(placedDpr_ > 0) || dpr == placedDpr_) return;
    // The window kept its device pixels: the zero point stays where it was drawn, where
    // the pointer left it, now in the new screen's units.
    const QRect g = geometry();
    const qreal k = placedDpr_ / dpr;
    placePivotAt(g.x() + (Rectangle1.X - viewport_.rect.x) * k,
                 g.y() + (Rectangle1.Y - viewport_.rect.y) * k);
    placeWindow(notFullScreen(restViewport()));
    lastPainted_ = paintedRegion();
    if (isVisible() && qm::clickThroughActive()) qm::applyClickThrough(this, inputRegion());
    layPieces();
}

void TForm1::takeFocus() {
    // The window always accepts the keyboard: a manager activates it on a click on the
    // bar at once (the first click too), and one beside the bar, which passes through
    // the input shape, goes to the window below. Turning the acceptance on only at the
    // click came too late for KWin, which then left the keyboard with the ruler for
    // every second click beside it. The ruler is shown without taking the keyboard.
    if (windowFlags() & Qt::BypassWindowManagerHint) {
        // Unmanaged, it gets no keys from the manager: a window of its own takes them.
        if (keysWindow_ && keysWindow_->isActiveWindow()) return;
        const qm::RectI b = desktop().bounds();
        keysWindow_ = std::make_unique<TKeysWindow>(this, QPoint(b.x - 100, b.y - 100));
        keysWindow_->show();
        return;
    }
    activateWindow();
    setFocus(Qt::MouseFocusReason);
}

void TForm1::minimise() {
    if (!(windowFlags() & Qt::BypassWindowManagerHint)) {
        showMinimized();
        return;
    }
    if (!qm::managerMinimises(qm::windowManagerName())) return; // it stays, not lost
    keysWindow_.reset();
    if (loupe_) loupe_->putAway();
    hide();
    const qm::RectI b = desktop().bounds();
    taskWindow_ = std::make_unique<TTaskWindow>(
        this, QPoint(b.x - 100, b.y - 100),
        [this] {
            qm::guarded([&] {
                // Restored from the task bar: its entry goes, the ruler is back where it was.
                taskWindow_->hide();
                taskWindow_.release()->deleteLater();
                show();
                raise();
            });
        },
        [this] { close(); });
    taskWindow_->showMinimized();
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
    if (e->type() == QEvent::ScreenChangeInternal) {
        const bool r = QWidget::event(e);
        qm::guarded([&] { screenChanged(); });
        return r;
    }
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const QPointF p = formPointAt(he->globalPos());
        if (handleContains(p))
            QToolTip::showText(he->globalPos(), handleHint(), this);
        else if (barContains(p))
            QToolTip::showText(he->globalPos(), barHint(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}
