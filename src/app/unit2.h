// The settings window: angles, colours and the text font of the ruler.
#pragma once

#include "ruler_state.h"

#include <QWidget>

class QLabel;
class QSpinBox;

class TForm2 : public QWidget {
public:
    TForm2();
    ~TForm2() override;

    QLabel* lblGenzai = nullptr;
    QLabel* lblText = nullptr; // the sample: the program's one store of the text font
    QSpinBox* SpinBox1 = nullptr;

    void FormCreate();
    void SpinBox1Change();
};

extern TForm2* Form2;
