// The program's windows, created in order: the ruler, the settings window, the help
// window, each reference set just before its creation handler runs.
#pragma once

#include "forms.h"
#include "ruler_window.h"

#include <memory>

namespace qm::win {

struct Program {
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm5> form5;
    Program() = default;
    ~Program();
};

// GDI+ and the common controls, for the life of the process.
void startToolkit();
std::unique_ptr<Program> createWindows();

} // namespace qm::win
