// Pointer places reported against the pressed window's old place, in the orders the
// compositors give them.
#include "pointer_lag.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qm::PointF;

struct Event {
    PointF window;   // the pressed window's top-left when the event is handled (the
                     // program's moves made for the events before)
    PointF reported; // where the event says the pointer is
    PointF place;    // where the pointer is taken to be
};

struct Road {
    const char* name;
    std::vector<Event> events; // after a press at 500,500 with the window at 100,100
};

const Road kRoads[] = {
    {"a place off by the window's last move is taken back, the next right one followed",
     {{{100, 100}, {510, 500}, {510, 500}},
      {{-100, 100}, {320, 500}, {520, 500}},
      {{-100, 100}, {530, 500}, {530, 500}}}},
    {"off by all the moves since the last right place",
     {{{-100, 100}, {310, 500}, {510, 500}},
      {{-100, 0}, {320, 400}, {520, 500}},
      {{-100, 0}, {530, 500}, {530, 500}}}},
    {"a release at rest after the window grew",
     {{{100, 100}, {560, 500}, {560, 500}}, {{-214, 100}, {246, 500}, {560, 500}}}},
    {"a steady drag as far as the window moves each time is followed",
     {{{100, 100}, {540, 500}, {540, 500}},
      {{140, 100}, {580, 500}, {580, 500}},
      {{180, 100}, {620, 500}, {620, 500}},
      {{220, 100}, {660, 500}, {660, 500}}}},
    {"a lag of a move no further than the hand's step is left",
     {{{100, 100}, {540, 500}, {540, 500}}, {{60, 100}, {540, 500}, {540, 500}}}},
    {"a hand that jumps as far as the window moved is followed after the watched events",
     {{{-100, 100}, {300, 500}, {500, 500}},
      {{-100, 100}, {300, 500}, {500, 500}},
      {{-100, 100}, {300, 500}, {500, 500}},
      {{-100, 100}, {300, 500}, {300, 500}},
      {{-100, 100}, {310, 500}, {310, 500}}}},
    {"a hand that turns as far as the window moves, less than its step, is followed",
     {{{100, 100}, {630, 500}, {630, 500}}, {{100, 135}, {756, 534}, {756, 534}}}},
    {"a lag that puts the pointer back where it was is taken for the hand stopping",
     {{{100, 100}, {560, 500}, {560, 500}},
      {{40, 100}, {560, 500}, {560, 500}},
      {{40, 100}, {680, 500}, {680, 500}}}},
    {"a move of a few units is never taken for a lag",
     {{{95, 100}, {495, 500}, {495, 500}}, {{95, 100}, {496, 500}, {496, 500}}}},
    {"with the window where it was, a jump is followed",
     {{{100, 100}, {800, 500}, {800, 500}}, {{100, 100}, {200, 500}, {200, 500}}}},
};

TEST(PointerLag, TakesBackPlacesOffByTheWindowsOwnMoves) {
    for (const Road& road : kRoads) {
        qm::PointerLag lag;
        lag.press({500, 500}, {100, 100});
        int k = 0;
        for (const Event& e : road.events) {
            const PointF p = lag.place(e.reported, e.window);
            EXPECT_EQ(p.x, e.place.x) << road.name << ", event " << k;
            EXPECT_EQ(p.y, e.place.y) << road.name << ", event " << k;
            ++k;
        }
    }
}

} // namespace
