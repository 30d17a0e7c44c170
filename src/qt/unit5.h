// The help window: a fixed, read-only text.
#pragma once

#include <QWidget>

class QPlainTextEdit;

class TForm5 : public QWidget {
  public:
    TForm5();
    ~TForm5() override;

    QPlainTextEdit* Memo1 = nullptr;

    void FormCreate();
    // The title and the text in the current language, the version line first.
    void retranslate();

  protected:
    void showEvent(QShowEvent* e) override;
};

extern TForm5* Form5;
