// Small controls the settings window needs beyond Qt's own.
#pragma once

#include "ruler_state.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QSvgRenderer;

namespace qm {

// Places a top-level window of the given client size at the screen's centre.
void centreOnScreen(QWidget* window, QSize client);

// A picture that acts on a click, like a button without a frame.
class ImageControl : public QWidget {
  public:
    ImageControl(const QString& svgResource, QWidget* parent);
    std::function<void()> onClick;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    QSvgRenderer* svg_;
    bool pressed_ = false;
};

// A colour preview; transparency shows over a checkerboard.
class ColorBox : public QWidget {
  public:
    explicit ColorBox(QWidget* parent);
    TAlphaColor Color() const { return color_; }
    void setColor(TAlphaColor c);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    TAlphaColor color_ = 0;
};

} // namespace qm
