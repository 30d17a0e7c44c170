/*
 * Small widgets that paint themselves: a centring helper, an SVG picture that runs onClick, and a
 * colour preview. A click needs a left press and a left release inside the picture; setColor
 * stores the colour and schedules the repaint.
 */
#include "widgets.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace qm {

void centreOnScreen(QWidget* window, QSize client) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window->move(screen.center() - QPoint(client.width() / 2, client.height() / 2));
}

ImageControl::ImageControl(const QString& svgResource, QWidget* parent)
    : QWidget(parent), svg_(new QSvgRenderer(svgResource, this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ImageControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    svg_->render(&p, QRectF(rect()));
}

void ImageControl::mousePressEvent(QMouseEvent* e) {
    // Pressing another button while the left one is held clears the flag and so cancels the click.
    pressed_ = e->button() == Qt::LeftButton;
}

void ImageControl::mouseReleaseEvent(QMouseEvent* e) {
    const bool click =
        pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    // Cleared before onClick runs, so the handler finds the press already finished.
    pressed_ = false;
    if (click && onClick) onClick();
}

ColorBox::ColorBox(QWidget* parent) : QWidget(parent) {}

void ColorBox::setColor(TAlphaColor c) {
    color_ = c;
    update();
}

void ColorBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    constexpr int kCell = 6;
    for (int y = 0; y < height(); y += kCell)
        for (int x = 0; x < width(); x += kCell)
            p.fillRect(x, y, kCell, kCell,
                       ((x + y) / kCell) % 2 ? QColor(204, 204, 204) : Qt::white);
    p.fillRect(rect(), QColor::fromRgba(color_));
    p.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace qm
