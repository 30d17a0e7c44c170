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

Program::Program() : Windows(Form1, Form2, Form5) {}

Program::~Program() = default;

std::unique_ptr<Program> createWindows() {
    initResources();
    auto p = std::make_unique<Program>();
    p->create(rulerState);
    return p;
}

} // namespace qm
