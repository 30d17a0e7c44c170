// Which viewport the window is drawn for while a window manager takes the places asked
// of it: the reports a manager sends, in the orders managers send them.
#include "drawn_place.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qm::DrawnPlace;
using qm::Viewport;

// A viewport grown about a fixed pivot moves its corner: each is told by its corner.
const Viewport A{{400, 300, 200, 200}, 100}, B{{350, 250, 300, 300}, 150},
    C{{300, 200, 400, 400}, 200}, A2{{400, 300, 200, 200}, 120},
    // The same windows with the form moved under them (cut at a screen's edge).
    Ak{{400, 310, 200, 200}, 100}, Bk{{350, 260, 300, 300}, 150};
constexpr DrawnPlace::Size kA{200, 200}, kB{300, 300}, kC{400, 400};

struct Event {
    char kind; // 'a' asked of the manager, 'n' given at once, 'k' place kept, 'r' reported
    Viewport viewport;
    DrawnPlace::Size size;
    Viewport drawn;       // after the event
    std::size_t possible; // viewports the shape holds the ruler in
};

struct Road {
    const char* name;
    std::vector<Event> events;
};

const Road kRoads[] = {
    {"no window manager: the place asked for is drawn at once",
     {{'n', A, kA, A, 1}, {'n', B, kB, B, 1}, {'r', {}, kB, B, 1}}},
    {"a manager: the old place is drawn until the new size is reported",
     {{'n', A, kA, A, 1}, {'a', B, kB, A, 2}, {'r', {}, kB, B, 1}}},
    {"a move reported before the resize keeps the old place drawn",
     {{'n', A, kA, A, 1}, {'a', B, kB, A, 2}, {'r', {}, kA, A, 2}, {'r', {}, kB, B, 1}}},
    {"growing twice in a drag: each report draws its own place",
     {{'n', A, kA, A, 1},
      {'a', B, kB, A, 2},
      {'a', C, kC, A, 3},
      {'r', {}, kB, B, 2},
      {'r', {}, kC, C, 1}}},
    {"a manager that skips to the newest request",
     {{'n', A, kA, A, 1}, {'a', B, kB, A, 2}, {'a', C, kC, A, 3}, {'r', {}, kC, C, 1}}},
    {"a size a unit off by rounding is the one asked for",
     {{'n', A, kA, A, 1}, {'a', B, kB, A, 2}, {'r', {}, {301, 299}, B, 1}}},
    {"a size the manager chose: the newest place is drawn and followed from there",
     {{'n', A, kA, A, 1}, {'a', B, kB, A, 2}, {'r', {}, {250, 250}, B, 1}}},
    {"the same corner and size asked again: nothing in flight",
     {{'n', A, kA, A, 1}, {'a', A2, kA, A2, 1}}},
    {"shrinking back to where it stood before the first report",
     {{'n', A, kA, A, 1},
      {'a', B, kB, A, 2},
      {'a', A2, kA, A, 3},
      {'r', {}, kB, B, 2},
      {'r', {}, kA, A2, 1}}},
    {"the form moved under a window that keeps its place: drawn at once",
     {{'n', A, kA, A, 1}, {'k', Ak, kA, Ak, 1}, {'r', {}, kA, Ak, 1}}},
    {"... or with the place still in flight",
     {{'n', A, kA, A, 1}, {'a', B, kB, A, 2}, {'k', Bk, kB, A, 3}, {'r', {}, kB, Bk, 1}}},
    {"hidden meanwhile: given at once, nothing left in flight",
     {{'n', A, kA, A, 1}, {'a', B, kB, A, 2}, {'n', C, kC, C, 1}, {'r', {}, kB, C, 1}}},
};

TEST(DrawnPlace, DrawsThePlaceTheWindowStandsAt) {
    for (const Road& road : kRoads) {
        DrawnPlace place;
        int step = 0;
        for (const Event& e : road.events) {
            ++step;
            if (e.kind == 'r')
                place.reported(e.size);
            else
                place.asked(e.viewport, e.size,
                            e.kind == 'a'   ? DrawnPlace::Given::ByManager
                            : e.kind == 'k' ? DrawnPlace::Given::PlaceKept
                                            : DrawnPlace::Given::AtOnce);
            EXPECT_EQ(place.drawn(), e.drawn) << road.name << ", step " << step;
            const auto possible = place.possible();
            EXPECT_EQ(possible.size(), e.possible) << road.name << ", step " << step;
            EXPECT_EQ(possible.front(), place.drawn()) << road.name << ", step " << step;
        }
    }
}

TEST(DrawnPlace, AManagerThatNeverAnswersLeavesTheWindowWhereItStood) {
    DrawnPlace place;
    place.asked(A, kA, DrawnPlace::Given::AtOnce);
    for (int i = 0; i < 100; ++i)
        place.asked(i % 2 ? B : C, i % 2 ? kB : kC, DrawnPlace::Given::ByManager);
    EXPECT_EQ(place.drawn(), A);
    EXPECT_LE(place.inFlight(), 16u);
    // A late report of the newest still draws it.
    EXPECT_TRUE(place.reported(kB));
    EXPECT_EQ(place.drawn(), B);
}

} // namespace
