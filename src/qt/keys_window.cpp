#include "keys_window.h"

#include <QCoreApplication>
#include <QKeyEvent>

TKeysWindow::TKeysWindow(QWidget* ruler, QPoint place) : ruler_(ruler) {
    setObjectName(QStringLiteral("keysWindow"));
    setWindowTitle(ruler->windowTitle());
    // A normal window: weston activates neither an unmanaged one nor a utility window as
    // it maps it. Placed where it was asked (weston honours a mapped window's own place).
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(place.x(), place.y(), 1, 1);
}

void TKeysWindow::keyPressEvent(QKeyEvent* e) {
    QCoreApplication::sendEvent(ruler_, e);
}

void TKeysWindow::keyReleaseEvent(QKeyEvent* e) {
    QCoreApplication::sendEvent(ruler_, e);
}
