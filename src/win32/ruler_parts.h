// What the ruler window's files share: the mouse buttons as the Shift set names them,
// the time a step takes, and the ruler's drawing and placing helpers.
#pragma once

#include "font_desc.h"
#include "gdiplus_all.h"
#include "ruler_state.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qm::win::ruler {

constexpr unsigned kLeft = 1, kRight = 2, kMiddle = 4; // the Shift set's buttons

// Runs `f` and adds the time it took to `ms` (the figures the move bench reads).
template <class F> void timed(double& ms, F&& f) {
    static const double ticksPerMs = [] {
        LARGE_INTEGER freq;
        QueryPerformanceFrequency(&freq);
        return double(freq.QuadPart) / 1000;
    }();
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    f();
    QueryPerformanceCounter(&t1);
    ms += double(t1.QuadPart - t0.QuadPart) / ticksPerMs;
}

bool replaceDib(HDC dc, int w, int h, HBITMAP& dib, HGDIOBJ& first, void*& bits);
// A premultiplied pixel all but transparent (black at 1/255): inside wine's shape of a
// layered window, invisible.
inline constexpr std::uint32_t kFaint = 0x01000000u;
// Takes away what was drawn in the columns of each row that `spans` holds: transparent,
// or with `faint` each pixel that was drawn all but transparent (see TForm1::settles_).
void clearSpans(std::uint32_t* bits, int w, int h, const std::vector<std::pair<int, int>>& spans,
                bool faint = false);
// The same inside `area` of the bitmap (rows `w` wide, `h` of them).
void clearRect(std::uint32_t* bits, int w, int h, const RECT& area, bool faint);
// Makes every kFaint pixel inside `area` transparent; how many there were.
int unfaint(std::uint32_t* bits, int w, int h, const RECT& area);
void handOver(HWND hwnd, HDC dc, POINT dst, SIZE size, const RECT* dirty);

std::string shortAngle(float k);
std::string longAngle(float k);

} // namespace qm::win::ruler
