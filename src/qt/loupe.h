// The loupe beside the pointer: the screen's device pixels round the bar's far end,
// magnified, the end's pixel framed, a grid from 6×; or one line saying the screen
// cannot be read here.
#pragma once

#include "screen_pixels.h"

#include <QImage>
#include <QString>
#include <QWidget>

class TLoupe : public QWidget {
  public:
    TLoupe();

    // Shows `pixels` (the layout's source, row by row) at the layout's place, given in
    // device pixels on a screen of `dpr` whose top-left corner is `screenOrigin`.
    void showPixels(const qm::LoupeLayout& layout, const std::vector<std::uint32_t>& pixels,
                    QPoint screenOrigin, qreal dpr);
    // In place of the pixels: the screen cannot be read.
    void showNotice(const QString& line, QPoint at);
    // Out of sight, still mapped: unmapping a window makes some compositing managers
    // leave the ruler out of a frame.
    void putAway();
    bool away() const { return away_; }
    // Where it shows pixels now (device pixels); empty when away or showing the notice.
    qm::RectI place() const { return away_ || !notice_.isEmpty() ? qm::RectI{} : layout_.window; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    qm::LoupeLayout layout_;
    QImage image_;
    QString notice_;
    bool away_ = true;
};
