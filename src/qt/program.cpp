#include "program.h"

#include "unit1.h"
#include "unit2.h"
#include "unit5.h"

#include <QtGlobal>

// The pictures live in a static library: their resources must be registered by hand.
static void initResources() {
    Q_INIT_RESOURCE(resources);
}

namespace qm {

Program::Program() = default;

Program::~Program() {
    form5.reset();
    form2.reset();
    form1.reset();
    Form5 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}

std::unique_ptr<Program> createWindows() {
    initResources();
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

} // namespace qm
