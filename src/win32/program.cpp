/*
 * Brings up the common controls and GDI+ first, then creates the windows over the shared ruler
 * state.
 */
#include "program.h"

#include "gdiplus_all.h"
#include "ruler_texts.h"

#include <stdexcept>

#include <commctrl.h>

namespace qm::win {

void startToolkit() {
    // Runs on the first call only; if it throws, the next call tries again.
    static ULONG_PTR token = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR t = 0;
        if (Gdiplus::GdiplusStartup(&t, &input, nullptr) != Gdiplus::Ok)
            throw std::runtime_error(qm::texts::text(qm::texts::Id::NoGdiPlus));
        return t;
    }();
    (void)token;
}

std::unique_ptr<Program> createWindows() {
    startToolkit();
    auto p = std::make_unique<Program>();
    // If this throws, the Program is destroyed before the caller sees the exception.
    p->create(rulerState);
    return p;
}

} // namespace qm::win
