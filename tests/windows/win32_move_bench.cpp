// What one handle move costs the Windows ruler (the track computation, the face when
// its width step changes, the turned bar placed into the bitmap, the handle, and the
// bitmap handed to UpdateLayeredWindowIndirect), at bar lengths of 300, 2000 and 5000
// units and at 0° and 45°: medians of many wiggles, split into the program's own work
// and the system's update. Needs a screen that holds the handle (bench/
// windows_figures.sh gives it one 10400 × 7400). Run as in a Wayland session
// (WAYLAND_DISPLAY set), the slanted bars at rest come in the pieces that hug them. Not
// a test.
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
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main() {
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    for (int length : {300, 2000, 5000})
        for (int angle : {0, 45}) {
            SetCursorPos(500, 500);
            auto program = qm::win::createWindows();
            TForm1* f = Form1;
            f->Show();
            pump();
            // The handle's assumed centre `length` units from the pivot at `angle`.
            const double a = angle * 3.14159265358979323846 / 180, len = length + 25;
            const qm::PointF target{float(std::round(f->Rectangle1.X + len * std::cos(a))),
                                    float(std::round(f->Rectangle1.Y + len * std::sin(a)))};
            post(f, WM_LBUTTONDOWN, {f->Selection1.X + 25, f->Selection1.Y + 25}, MK_LBUTTON);
            post(f, WM_MOUSEMOVE, target, MK_LBUTTON);
            // What posting a message and handling it took, in ms.
            const auto timedPost = [&](UINT msg, qm::PointF at, WPARAM keys) {
                LARGE_INTEGER t0, t1;
                QueryPerformanceCounter(&t0);
                post(f, msg, at, keys);
                QueryPerformanceCounter(&t1);
                return double(t1.QuadPart - t0.QuadPart) * 1000 / double(freq.QuadPart);
            };
            std::vector<double> total, update, handled;
            for (int i = 0; i < 120; ++i) {
                const double before = f->updateMs, movedBefore = f->moveMs;
                total.push_back(timedPost(
                    WM_MOUSEMOVE,
                    {target.x + ((i & 2) ? 1.0f : -1.0f), target.y + ((i & 1) ? 1.0f : -1.0f)},
                    MK_LBUTTON));
                update.push_back(f->updateMs - before);
                handled.push_back(f->moveMs - movedBefore);
            }
            std::vector<double> own(total.size());
            for (std::size_t i = 0; i < total.size(); ++i)
                own[i] = handled[i] - update[i];
            const qm::RectI v = f->viewport().rect;
            post(f, WM_LBUTTONUP, target, 0);
            // Then the whole ruler dragged by its bar, near the zero point.
            const qm::PointF grip{float(f->Rectangle1.X + 40 * std::cos(a) - 25 * std::sin(a)),
                                  float(f->Rectangle1.Y + 40 * std::sin(a) + 25 * std::cos(a))};
            const double press = timedPost(WM_LBUTTONDOWN, grip, MK_LBUTTON);
            std::vector<double> moves;
            for (int i = 0; i < 120; ++i)
                moves.push_back(timedPost(
                    WM_MOUSEMOVE,
                    {grip.x + ((i & 2) ? 3.0f : -3.0f), grip.y + ((i & 1) ? 3.0f : -3.0f)},
                    MK_LBUTTON));
            const double release = timedPost(WM_LBUTTONUP, grip, 0);
            std::printf("handle move at %d units, %d deg: total %.2f ms, own work %.2f ms, "
                        "system update %.2f ms (window %dx%d, width %.0f); bar move %.2f ms, "
                        "its press %.1f ms, first motion %.1f ms and release %.1f ms (%d more "
                        "pieces at rest)\n",
                        length, angle, median(total), median(own), median(update), v.w, v.h,
                        double(f->Rectangle1.Width), median(moves), press, moves[0], release,
                        f->extraPieces());
        }
    return 0;
}
