// Which reported places are the program's own: requests, late echoes, overtaken
// requests and moves by others, as a window system reports them.
#include "place_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qm::WindowPlace;

constexpr WindowPlace A{100, 100, 400, 400}, B{110, 100, 400, 400}, C{120, 100, 400, 400},
    Q{500, 300, 400, 400};

struct Event {
    char kind; // 'a' asked, 'r' reported
    WindowPlace place;
    bool own = false; // for a report: the program's own
};

struct Road {
    const char* name;
    std::vector<Event> events;
};

const Road kRoads[] = {
    {"an echo of the one request", {{'a', A}, {'r', A, true}}},
    {"the same place reported twice (a move, then its size)",
     {{'a', A}, {'r', A, true}, {'r', A, true}}},
    {"late echoes of requests made during a drag",
     {{'a', A}, {'a', B}, {'a', C}, {'r', A, true}, {'r', B, true}, {'r', C, true}}},
    {"an overtaken request's place, reported after a newer echo, is someone else's",
     {{'a', A}, {'a', B}, {'r', B, true}, {'r', A, false}}},
    {"a real move", {{'a', A}, {'r', A, true}, {'r', Q, false}}},
    {"a move by someone else back to the place the program asked for last",
     {{'a', A}, {'r', A, true}, {'r', Q, false}, {'r', A, false}}},
    {"a move to the same place twice", {{'a', A}, {'r', Q, false}, {'r', Q, false}}},
    {"a request after a move by someone else is the program's again",
     {{'a', A}, {'r', Q, false}, {'a', B}, {'r', B, true}}},
    {"echoes still in flight when someone else moves the window are the program's",
     {{'a', A}, {'a', B}, {'a', C}, {'r', Q, false}, {'r', A, true}, {'r', C, true}}},
    {"the program asks twice for the same place: one echo, then a move there by others",
     {{'a', A}, {'a', A}, {'r', A, true}, {'r', Q, false}, {'r', A, false}}},
    {"asked again for the place it has (no report comes), then moved back there by others",
     {{'a', A}, {'r', A, true}, {'a', A}, {'r', Q, false}, {'r', A, false}}},
    {"asked again after a move by others, for the place it had before",
     {{'a', A}, {'r', A, true}, {'r', Q, false}, {'a', A}, {'r', A, true}}},
    {"a size the program did not ask for is someone else's",
     {{'a', A}, {'r', {100, 100, 400, 300}, false}}},
    {"nothing asked yet", {{'r', A, false}}},
};

TEST(PlaceRecord, TellsTheProgramsOwnPlacesFromMovesByOthers) {
    for (const Road& road : kRoads) {
        qm::PlaceRecord record;
        int step = 0;
        for (const Event& e : road.events) {
            ++step;
            if (e.kind == 'a')
                record.asked(e.place);
            else
                EXPECT_EQ(record.isOwn(e.place), e.own) << road.name << ", step " << step;
        }
    }
}

TEST(PlaceRecord, KeepsABoundedNumberOfRequests) {
    qm::PlaceRecord record;
    for (int i = 0; i < 1000; ++i)
        record.asked({i, 0, 10, 10});
    EXPECT_LE(record.pending(), 16u);
    EXPECT_TRUE(record.isOwn({999, 0, 10, 10}));
    EXPECT_FALSE(record.isOwn({0, 0, 10, 10})); // long overtaken
}

} // namespace
