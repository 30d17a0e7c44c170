// A window of the program's own that takes the keyboard for the ruler where the ruler's
// window places itself, unmanaged: such a manager (weston) gives the keys only to the
// windows it manages, and takes back a focus given behind its back. Made anew at each
// click on the bar or the handle, since a manager activates a window as it is mapped;
// one pixel, transparent and off every screen, so neither it nor its frame is seen.
#pragma once

#include <QPoint>
#include <QWidget>

class TKeysWindow : public QWidget {
  public:
    // `ruler` gets every key; `place` is off every monitor.
    TKeysWindow(QWidget* ruler, QPoint place);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

  private:
    QWidget* ruler_;
};
