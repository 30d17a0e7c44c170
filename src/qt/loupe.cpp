/*
 * Draws a small overlay window holding either a magnified copy of screen pixels or one line of
 * text. showPixels and showNotice each store their own content, clear the other's, place the
 * window and ask for a repaint; paintEvent then chooses by whether the notice is empty. After
 * putAway has moved the window off, the next of these calls brings it back by setting its
 * geometry.
 */
#include "loupe.h"

#include <QPainter>

TLoupe::TLoupe() {
    setObjectName(QStringLiteral("Loupe"));
    // Above everything, never taking the pointer or the keyboard.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TLoupe::showPixels(const qm::LoupeLayout& layout, const std::vector<std::uint32_t>& pixels,
                        QPoint screenOrigin, qreal dpr) {
    layout_ = layout;
    notice_.clear();
    // The inner QImage borrows the caller's buffer, so copy() gives later repaints pixels of their
    // own; the vector must hold source.w × source.h values.
    image_ = QImage(reinterpret_cast<const uchar*>(pixels.data()), layout.source.w, layout.source.h,
                    layout.source.w * 4, QImage::Format_RGB32)
                 .copy();
    // Only the offset from the screen's corner is scaled: corner 1920, window.x 2120 and dpr 2
    // give 1920 + 200 / 2 = 2020.
    const QPointF at =
        QPointF(screenOrigin) +
        QPointF(layout.window.x - screenOrigin.x(), layout.window.y - screenOrigin.y()) / dpr;
    setGeometry(QRect(at.toPoint(), QSize(int(std::ceil(layout.window.w / dpr)),
                                          int(std::ceil(layout.window.h / dpr)))));
    away_ = false;
    if (!isVisible()) show();
    update();
}

void TLoupe::showNotice(const QString& line, QPoint at) {
    notice_ = line;
    image_ = QImage();
    const QSize size = fontMetrics().size(0, line) + QSize(12, 8);
    setGeometry(QRect(at, size));
    away_ = false;
    if (!isVisible()) show();
    update();
}

void TLoupe::putAway() {
    if (!isVisible()) return;
    away_ = true;
    move(-32000, -32000);
}

void TLoupe::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!notice_.isEmpty()) {
        p.fillRect(rect(), QColor(255, 255, 225));
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.drawText(rect(), Qt::AlignCenter, notice_);
        return;
    }
    if (image_.isNull()) return;
    // In device pixels: each screen pixel a square of `magnification` of them.
    const qreal dpr = devicePixelRatioF();
    p.scale(1 / dpr, 1 / dpr);
    const int m = layout_.magnification;
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(0, 0, image_.width() * m, image_.height() * m), image_);
    if (layout_.grid) {
        p.setPen(QColor(128, 128, 128, 110));
        for (int i = 1; i < image_.width(); ++i)
            p.drawLine(i * m, 0, i * m, image_.height() * m);
        for (int j = 1; j < image_.height(); ++j)
            p.drawLine(0, j * m, image_.width() * m, j * m);
    }
    // The end's pixel framed, in a colour the bar never has.
    p.setPen(QPen(QColor(255, 0, 255), 2));
    p.setBrush(Qt::NoBrush);
    // With m = 8 and framedX = 3 the outline runs from 25 to 31, and its pen of width 2 covers 24
    // to 32, just that pixel's square.
    p.drawRect(QRect(layout_.framedX * m, layout_.framedY * m, m, m).adjusted(1, 1, -1, -1));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRect(0, 0, image_.width() * m - 1, image_.height() * m - 1));
}
