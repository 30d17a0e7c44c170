// The ruler's entry in the task bar while it is minimised, where its window places
// itself, unmanaged: no window manager minimises such a window or lists it. The ruler
// hides and this window, of the program's own, is shown minimised in its place; when
// the user restores it from the task bar it goes and the ruler comes back. One pixel,
// transparent and off every screen, so nothing of it is seen meanwhile.
#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

class TTaskWindow : public QWidget {
  public:
    // `restored` when the user restores it; `closed` when the task bar closes it.
    TTaskWindow(const QWidget* ruler, QPoint place, std::function<void()> restored,
                std::function<void()> closed);

  protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    std::function<void()> restored_, closed_;
};
