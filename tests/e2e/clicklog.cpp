// A plain window that prints every mouse press it receives, one line each:
// "press BUTTON X Y" in its own coordinates. Used to see whether a click passed
// through the ruler's window to the window below.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>
#include <string>

class ClickLog : public QWidget {
  protected:
    void mousePressEvent(QMouseEvent* e) override {
        std::printf("press %d %d %d\n", int(e->button()), int(e->position().x()),
                    int(e->position().y()));
        std::fflush(stdout);
    }
    // Typed keys too: whether the keyboard stayed with this window.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->text().isEmpty()) return;
        std::printf("key %s\n", e->text().toUtf8().constData());
        std::fflush(stdout);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ClickLog w;
    w.setWindowTitle(QStringLiteral("clicklog"));
    w.setGeometry(argc > 4 ? QRect(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4]))
                           : QRect(100, 100, 300, 300));
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, QColor(40, 40, 160));
    w.setPalette(pal);
    w.setAutoFillBackground(true);
    // "full": a full-screen window, as a video or a presentation is.
    if (argc > 1 && std::string(argv[1]) == "full")
        w.showFullScreen();
    else
        w.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
