#include "task_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QTimer>

TTaskWindow::TTaskWindow(const QWidget* ruler, QPoint place, std::function<void()> restored,
                         std::function<void()> closed)
    : restored_(std::move(restored)), closed_(std::move(closed)) {
    setObjectName(QStringLiteral("taskWindow"));
    setWindowTitle(ruler->windowTitle());
    setWindowIcon(ruler->windowIcon());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(place.x(), place.y(), 1, 1);
}

void TTaskWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Restored from the task bar, the manager activates it; the state the toolkit
    // reports says restored for a moment as it maps it minimised, and may miss the
    // manager's minimising, so only the activation counts.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // Later, not inside the toolkit's handling of this window's own state.
    QTimer::singleShot(0, this, [this] {
        if (restored_) restored_();
    });
}

void TTaskWindow::closeEvent(QCloseEvent* e) {
    e->ignore(); // the ruler decides (its settings are written first)
    if (closed_) closed_();
}
