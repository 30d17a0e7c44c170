// What one handle move costs the Windows ruler end to end (track computation, face,
// the whole viewport drawn with GDI+ and handed to UpdateLayeredWindow), at bar
// lengths of 300 and 2000 units: the median of many wiggles, printed. Not a test.
#include "program.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
void post(TForm1* f, UINT msg, qm::PointF at, WPARAM keys) {
    const POINT s = f->screenPointOf(at);
    SetCursorPos(s.x, s.y);
    PostMessageW(f->hwnd, msg, keys, 0);
    pump();
}
} // namespace

int main() {
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    for (int length : {300, 2000}) {
        SetCursorPos(500, 500);
        auto program = qm::win::createWindows();
        TForm1* f = Form1;
        f->Show();
        pump();
        // The handle's assumed centre `length` units from the pivot, 3° below level,
        // kept on the screen (bench/windows_figures.sh gives it one 4400 wide).
        const double a = 3 * 3.14159265358979323846 / 180, len = length + 25;
        const qm::PointF target{float(std::round(f->Rectangle1.X + len * std::cos(a))),
                                float(std::round(f->Rectangle1.Y + len * std::sin(a)))};
        post(f, WM_LBUTTONDOWN, {f->Selection1.X + 25, f->Selection1.Y + 25}, MK_LBUTTON);
        post(f, WM_MOUSEMOVE, target, MK_LBUTTON);
        std::vector<double> ms;
        for (int i = 0; i < 200; ++i) {
            LARGE_INTEGER t0, t1;
            QueryPerformanceCounter(&t0);
            post(f, WM_MOUSEMOVE, {target.x, target.y + ((i & 1) ? 1.0f : -1.0f)}, MK_LBUTTON);
            QueryPerformanceCounter(&t1);
            ms.push_back(double(t1.QuadPart - t0.QuadPart) * 1000 / double(freq.QuadPart));
        }
        post(f, WM_LBUTTONUP, target, 0);
        std::sort(ms.begin(), ms.end());
        std::printf("handle move at %d units: median %.2f ms (window %dx%d, %d frames)\n", length,
                    ms[ms.size() / 2], f->viewport().rect.w, f->viewport().rect.h, f->frames);
    }
    return 0;
}
