// For the roads: a white window with a black rectangle at known places on the screen,
// under the ruler, for the loupe and the edges along the bar.
//   pattern X Y W H RX RY RW RH   (the window, then the rectangle, screen pixels)
// A line "shift N" on its input moves the rectangle N pixels to the right; "shifted"
// answers once it is drawn there.
#include <QApplication>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
class Pattern : public QWidget {
  public:
    void shift(int dx) {
        black_.translate(dx, 0);
        repaint();
        std::printf("shifted\n");
        std::fflush(stdout);
    }

    explicit Pattern(QRect black) : black_(black) {
        // Placed exactly, under every other window, never in the way of the keyboard.
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                       Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(black_.translated(-pos()), Qt::black);
    }
    void showEvent(QShowEvent*) override {
        std::printf("shown\n");
        std::fflush(stdout);
    }

  private:
    QRect black_;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 9) {
        std::fprintf(stderr, "usage: pattern X Y W H RX RY RW RH\n");
        return 2;
    }
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = std::atoi(argv[i + 1]);
    Pattern w(QRect(v[4], v[5], v[6], v[7]));
    w.setGeometry(v[0], v[1], v[2], v[3]);
    w.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64];
        const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            input.setEnabled(false); // nobody writes any more
            return;
        }
        line[n] = 0;
        int dx = 0;
        if (std::sscanf(line, "shift %d", &dx) == 1) w.shift(dx);
    });
    return QApplication::exec();
}
