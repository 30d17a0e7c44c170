// The program's windows, created in order: the ruler, the settings window, the help
// window, each reference set just before its creation handler runs.
#pragma once

#include "forms.h"
#include "ruler_window.h"
#include "start_up.h"

#include <memory>

namespace qm::win {

using qm::Windows;

struct Program : Windows<TForm1, TForm2, TForm5> {
    Program() : Windows(Form1, Form2, Form5) {}
};

// GDI+ and the common controls, for the life of the process.
void startToolkit();
std::unique_ptr<Program> createWindows();

} // namespace qm::win
