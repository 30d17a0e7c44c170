// The program's entry: creates the ruler, settings and help windows in this order,
// shows the ruler and runs until the ruler closes.
#include "outside_end.h"
#include "program.h"
#include "unit1.h"

#include <QApplication>
#include <QSessionManager>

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
    // However the program ends, the settings are written: a termination signal takes
    // the close road without questions, a lost display writes them as the process
    // goes, and a session that saves its state gets them written at once.
    qm::onTerminationSignals(&app, [](int) {
        if (Form1) Form1->endWithoutQuestion();
    });
    qm::onProcessExit([] {
        if (Form1) Form1->writeBeforeExit();
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager&) {
        if (Form1) Form1->iniKakuQuietly();
    });
    Form1->show();
    return QApplication::exec();
}
