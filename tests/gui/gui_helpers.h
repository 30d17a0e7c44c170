// Shared helpers of the in-process window tests: real mouse and wheel events with
// explicit window and screen positions, and the failure reports caught. Points on the
// ruler window are given in its form's coordinates.
#pragma once

#include "failure_report.h"
#include "program.h"
#include "settings_file.h"
#include "unit1.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWidget>

#include <memory>
#include <vector>

namespace qmtest {

// A point of a window; for the ruler, a point of its form (where its viewport is now).
inline QPointF windowPoint(QWidget* w, QPointF p) {
    if (auto* ruler = dynamic_cast<TForm1*>(w)) return ruler->windowPoint(p);
    return p;
}

inline void sendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = {}) {
    const QPointF local = windowPoint(w, at);
    const QPointF global = w->mapToGlobal(local);
    QCursor::setPos(global.toPoint());
    QMouseEvent e(type, local, local, global, button, buttons, keys);
    QApplication::sendEvent(w, &e);
}

inline void press(QWidget* w, QPointF p, Qt::MouseButton b, Qt::MouseButtons held = {}) {
    sendMouse(w, QEvent::MouseButtonPress, p, b, held | b);
}
inline void release(QWidget* w, QPointF p, Qt::MouseButton b, Qt::MouseButtons held = {}) {
    sendMouse(w, QEvent::MouseButtonRelease, p, b, held);
}
inline void moveTo(QWidget* w, QPointF p, Qt::MouseButtons held, Qt::KeyboardModifiers keys = {}) {
    sendMouse(w, QEvent::MouseMove, p, Qt::NoButton, held, keys);
}
inline void click(QWidget* w, QPointF p, Qt::MouseButton b) {
    press(w, p, b);
    release(w, p, b);
}
inline void drag(QWidget* w, QPointF from, QPointF to, int steps = 4,
                 Qt::KeyboardModifiers keys = {}) {
    press(w, from, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i)
        moveTo(w, from + (to - from) * i / steps, Qt::LeftButton, keys);
    release(w, to, Qt::LeftButton);
}

// A left drag whose pointer travels `by` on the screen, whatever the window does
// meanwhile (a drag of the ruler's bar moves the window under the pointer).
inline void dragOnScreen(QWidget* w, QPointF from, QPointF by, int steps = 4) {
    const QPointF start = w->mapToGlobal(windowPoint(w, from));
    auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButton b, Qt::MouseButtons held) {
        const QPointF local = w->mapFromGlobal(global);
        QCursor::setPos(global.toPoint());
        QMouseEvent e(type, local, local, global, b, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, start + by * i / steps, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + by, Qt::LeftButton, Qt::NoButton);
}

inline void wheel(QWidget* w, QPointF at, int delta, Qt::KeyboardModifiers keys = {}) {
    const QPointF local = windowPoint(w, at);
    const QPointF global = w->mapToGlobal(local);
    QWheelEvent e(local, global, QPoint(), QPoint(0, delta), Qt::NoButton, keys, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

// Collects what the failure report would show.
struct Reports {
    QStringList texts;
    Reports() {
        qm::setFailureSink([this](const QString& t) { texts << t; });
    }
    ~Reports() { qm::setFailureSink(nullptr); }
};

// A settings-file path in a folder of its own, removed when the test process ends.
inline QString freshSettingsPath() {
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->filePath(QStringLiteral("Quillmark.ini"));
}

// Starts the windows as the program does, with the pointer away from (0, 0) and the
// settings file at `settings` (a fresh, missing one unless told).
inline std::unique_ptr<qm::Program> startProgram(QPoint pointer = QPoint(500, 500),
                                                 QString settings = QString()) {
    qm::setSettingsPathOverride(
        (settings.isEmpty() ? freshSettingsPath() : settings).toStdString());
    QCursor::setPos(pointer);
    return qm::createWindows();
}

} // namespace qmtest
