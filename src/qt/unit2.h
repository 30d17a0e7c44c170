// The settings window: angles, colours and the text font of the ruler.
#pragma once

#include "ruler_state.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace qm {
class ColorBox;
class ImageControl;
} // namespace qm

class TForm2 : public QWidget {
  public:
    TForm2();
    ~TForm2() override;

    QLabel* lblMidasi = nullptr;
    QLabel* lblgenzaiMidasi = nullptr;
    QLabel* lblGenzai = nullptr;
    QLabel* lblNini = nullptr;
    QLineEdit* edNini = nullptr;
    QListWidget* ColorListBox1 = nullptr;
    qm::ColorBox* ColorBox1 = nullptr;
    QPushButton* btnIroKetei = nullptr;
    QPushButton* btnMojIroKetei = nullptr;
    QLabel* lblText = nullptr; // the sample: the program's one store of the text font
    QToolButton* spBold = nullptr;
    QToolButton* spItalic = nullptr;
    QToolButton* spUnder = nullptr;
    QToolButton* spStrike = nullptr;
    QSpinBox* SpinBox1 = nullptr;
    qm::ImageControl* ImageControl1 = nullptr; // exit
    qm::ImageControl* ImageControl2 = nullptr; // help
    QListWidget* ListBox1 = nullptr;

    qm::TAlphaColor pickedIro = 0;

    void FormCreate();
    // Every text in the current language (the window made, its colour buttons named).
    void retranslate();
    // Fills the font list once: after the ruler's first frame, and at the latest when
    // this window is first shown. Listing thousands of installed families must not
    // keep the ruler from appearing.
    void fillFontList();

    void angleButtonClick(float angle); // the sixteen angle buttons
    void edNiniKeyDown(int key);
    void ColorListBox1Change();
    void btnIroKeteiClick();
    void btnMojIroKeteiClick();
    void ListBox1Click();
    void spBoldClick();
    void spItalicClick();
    void spUnderClick();
    void spStrikeClick();
    void SpinBox1Change();
    void ImageControl1Click();
    void ImageControl2Click();

    // The colour of the chosen list entry, 0 when none is chosen.
    qm::TAlphaColor listColor() const;
    QPushButton* angleButton(const char* name) const;

    // Whenever the window is shown it shows the ruler as it is: the sample's size in the
    // size box, its family chosen in the font list, its styles as pressed buttons, and
    // the bar's colour chosen in the colour list when it is a named colour.
    void showRulerState();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

  private:
    bool fontListFilled_ = false;
    void toggleStyle(void (*set)(QFont&, bool), bool (*get)(const QFont&));
    void showStyles();
};

extern TForm2* Form2;
