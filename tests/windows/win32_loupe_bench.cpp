// What the loupe costs the Windows ruler for one move (the screen's pixels round the
// end copied, the ruler's own taken out again under wine, the loupe drawn, and moved
// when the pointer has left it behind), and a step to the next edge along a line to
// the monitor's edge: medians of many. Not a test.
#include "program.h"

#include <algorithm>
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
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double ninetieth(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() * 9 / 10];
}
} // namespace

int main() {
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    SetCursorPos(500, 500);
    auto program = qm::win::createWindows();
    TForm1* f = Form1;
    f->Show();
    pump();
    const auto ms = [&](auto&& body) {
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        body();
        QueryPerformanceCounter(&t1);
        return double(t1.QuadPart - t0.QuadPart) * 1000 / double(freq.QuadPart);
    };
    std::vector<double> loupe, shown, edge;
    // The pointer as a drag moves it: 6 pixels an event, back and forth along a line.
    for (int i = 0; i < 200; ++i) {
        const int k = i % 40;
        const POINT pointer{1300 + 6 * (k < 20 ? k : 40 - k), 600};
        loupe.push_back(ms([&] { f->showLoupe(pointer); }));
        shown.push_back(ms([&] { pump(); }));
    }
    for (int i = 0; i < 50; ++i)
        edge.push_back(ms([&] { f->endToNextEdge(i % 2 == 0); }));
    std::printf("loupe update %.3f ms median, %.3f ms at the 90th percentile, %.3f ms at most "
                "(a move that takes the loupe along), then %.3f ms of the system's messages; "
                "step to the next edge (to the monitor's edge) %.3f ms\n",
                median(loupe), ninetieth(loupe), *std::max_element(loupe.begin(), loupe.end()),
                median(shown), median(edge));
    return 0;
}
