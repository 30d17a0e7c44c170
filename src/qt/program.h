// The program's windows, created in their fixed order.
#pragma once

#include "start_up.h"

#include <memory>

class TForm1;
class TForm2;
class TForm5;

namespace qm {

struct Program : Windows<TForm1, TForm2, TForm5> {
    Program();
    ~Program(); // closes in reverse order and clears the references
};

// Creates the ruler, settings and help windows in this order, each reference set
// just before its window's creation handler runs. The ruler's values start at zero.
std::unique_ptr<Program> createWindows();

} // namespace qm
