// The program's entry: creates the ruler, settings and help windows in this order,
// shows the ruler and runs until the ruler closes.
#include "program.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char** argv) {
#ifdef Q_OS_LINUX
    // The ruler places a window beyond the screen's edges and shapes its input: that
    // needs X11 (XWayland on a Wayland desktop).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setQuitOnLastWindowClosed(false); // only the ruler's close ends the program

    auto program = qm::createWindows();
    Form1->show();
    return QApplication::exec();
}
