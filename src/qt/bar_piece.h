// One more window of a long slanted bar, where the compositor picks the window that a
// window manager's modifier drag takes by the window's whole rectangle (see
// qm::xwaylandPiecesHug): it shows its stretch of the bar, lets the pointer through
// everywhere else, and hands the mouse to the ruler, which does everything else.
#pragma once

#include "viewport.h"

#include <QWidget>

class TForm1;

class TBarPiece : public QWidget {
  public:
    // A window as the ruler's: frameless, translucent, above every other, placing itself.
    explicit TBarPiece(TForm1* ruler);

    // Shows the bar from `from` to `to` units along it, in the viewport `v` of the form.
    void showStretch(const qm::Viewport& v, double from, double to);
    // During a drag: nothing drawn nor taking the pointer, but still mapped, since on
    // Wayland the compositor keeps the pointer with the window that took the press
    // until the button is up.
    void empty();
    bool isEmpty() const { return empty_; }
    const qm::Viewport& viewport() const { return viewport_; }
    double from() const { return from_; }
    double to() const { return to_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    bool event(QEvent*) override;

  private:
    TForm1* ruler_;
    qm::Viewport viewport_{};
    double from_ = 0, to_ = 0;
    bool empty_ = true;
    bool prepared_ = false;
};
