// For the roads: a white window with a black rectangle at known places on the screen,
// under the ruler, for the loupe and the edges along the bar.
//   pattern X Y W H RX RY RW RH   (the window, then the rectangle, screen pixels)
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {
class Pattern : public QWidget {
  public:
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
    return QApplication::exec();
}
