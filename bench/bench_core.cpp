// The core's share of a handle move: the track computation and the covers of the
// bar and the handle (the repaint region and, on X11, the input shape). And the font
// list from 3,000 families of 3 records each, by the linear list and, for comparison,
// by the rule as it reads.
#include "font_names.h"
#include "font_records.h"
#include "handle_geometry.h"
#include "ruler_state.h"
#include "screen_pixels.h"

#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

void BM_TrackCompute(benchmark::State& state) {
    qm::RulerState s;
    float w = 0;
    float x = 2220;
    for (auto _ : state) {
        x = x == 2220 ? 2221 : 2220;
        benchmark::DoNotOptimize(qm::trackCompute(s, {500, 500, x, 1380, 3840, 2160}, w));
    }
}
BENCHMARK(BM_TrackCompute);

void BM_BandCover(benchmark::State& state) {
    const float len = float(state.range(0));
    const int band = int(state.range(1));
    const std::vector<qm::Convex> shapes{qm::turnedRect({1920, 1080}, 30, len, 50),
                                         {{2000, 1500}, {2050, 1500}, {2050, 1550}, {2000, 1550}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::bandCover(shapes, band, 0, 3840, 2160));
}
BENCHMARK(BM_BandCover)->Args({300, 1})->Args({2000, 1})->Args({2000, 16});

// An edge search along a 2000-pixel line at 30°, no edge on it (the longest walk),
// and the loupe's layout.
void BM_EdgeSearch2000(benchmark::State& state) {
    std::vector<std::uint32_t> px(std::size_t(2000) * 1200, 0xFFFFFFFF);
    const qm::PixelView view{px.data(), 2000, 1200, 2000};
    const qm::PointD u{std::cos(M_PI / 6), std::sin(M_PI / 6)};
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::edgeAlong(view, {0.5, 0.5}, u, 2000, 30));
}
BENCHMARK(BM_EdgeSearch2000);

void BM_LoupeLayout(benchmark::State& state) {
    double x = 500;
    for (auto _ : state) {
        x = x == 500 ? 501 : 500;
        benchmark::DoNotOptimize(
            qm::loupeLayout({x, 300}, {x + 20, 310}, {0, 0, 1920, 1080}, 1, 8));
    }
}
BENCHMARK(BM_LoupeLayout);

void BM_FontListLinear(benchmark::State& state) {
    const auto records = qmtest::threeRecordsEach(int(state.range(0)));
    for (auto _ : state) {
        qm::FontRecordList list;
        for (const auto& r : records)
            list.add(r);
        benchmark::DoNotOptimize(list.names().size());
    }
}
BENCHMARK(BM_FontListLinear)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FontListAsItReads(benchmark::State& state) {
    const auto records = qmtest::threeRecordsEach(int(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> list;
        for (const auto& r : records)
            qm::addFontRecord(list, r);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_FontListAsItReads)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
