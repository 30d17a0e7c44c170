#include "program.h"

#include "gdiplus_all.h"

#include <commctrl.h>

namespace qm::win {

Program::~Program() {
    form5.reset();
    form2.reset();
    form1.reset();
    Form5 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}

void startToolkit() {
    static ULONG_PTR token = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR t = 0;
        Gdiplus::GdiplusStartup(&t, &input, nullptr);
        return t;
    }();
    (void)token;
}

std::unique_ptr<Program> createWindows() {
    startToolkit();
    rulerState = RulerState{};
    auto p = std::make_unique<Program>();
    p->form1 = std::make_unique<TForm1>();
    Form1 = p->form1.get();
    Form1->FormCreate();
    p->form2 = std::make_unique<TForm2>();
    Form2 = p->form2.get();
    Form2->FormCreate();
    p->form5 = std::make_unique<TForm5>();
    Form5 = p->form5.get();
    Form5->FormCreate();
    return p;
}

} // namespace qm::win
