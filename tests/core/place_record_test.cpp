// Which reported places are the program's own: requests, late echoes, overtaken
// requests and moves by others, as a window system reports them.
#include "place_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qm::WindowPlace;

// A, B and C lie 10 units apart in x, as steps of one drag, and Q lies far off. All four share one
// size, so the roads built on them differ by position alone.
constexpr WindowPlace A{100, 100, 400, 400}, B{110, 100, 400, 400}, C{120, 100, 400, 400},
    Q{500, 300, 400, 400};

using qm::PlaceReport;
// The default lets a road write {'r', A} for an echo and name only the other outcomes. For an 'a'
// event the report field is never read.
struct Event {
    char kind; // 'a' asked, 'r' reported
    WindowPlace place;
    PlaceReport report = PlaceReport::Own; // for a report: what it is
};

struct Road {
    const char* name;
    std::vector<Event> events;
};

// Order decides each outcome. With A and B asked, B's echo also ends the wait for A, so A reported
// afterwards is Others; with A, B and C asked, a foreign Q ends nothing, and A and C still count
// as Own. Asking again for the place just reported must leave nothing awaited, or a later move
// back to A by others would pass for an echo.
const Road kRoads[] = {
    {"an echo of the one request", {{'a', A}, {'r', A}}},
    {"the same place reported twice (a move, then its size)", {{'a', A}, {'r', A}, {'r', A}}},
    {"late echoes of requests made during a drag",
     {{'a', A}, {'a', B}, {'a', C}, {'r', A}, {'r', B}, {'r', C}}},
    {"an overtaken request's place, reported after a newer echo, is someone else's",
     {{'a', A}, {'a', B}, {'r', B}, {'r', A, PlaceReport::Others}}},
    {"a real move", {{'a', A}, {'r', A}, {'r', Q, PlaceReport::Others}}},
    {"a move by someone else back to the place the program asked for last",
     {{'a', A}, {'r', A}, {'r', Q, PlaceReport::Others}, {'r', A, PlaceReport::Others}}},
    {"a move to the same place twice",
     {{'a', A}, {'r', Q, PlaceReport::Others}, {'r', Q, PlaceReport::Others}}},
    {"a request after a move by someone else is the program's again",
     {{'a', A}, {'r', Q, PlaceReport::Others}, {'a', B}, {'r', B}}},
    {"echoes still in flight when someone else moves the window are the program's",
     {{'a', A}, {'a', B}, {'a', C}, {'r', Q, PlaceReport::Others}, {'r', A}, {'r', C}}},
    {"the program asks twice for the same place: one echo, then a move there by others",
     {{'a', A}, {'a', A}, {'r', A}, {'r', Q, PlaceReport::Others}, {'r', A, PlaceReport::Others}}},
    {"asked again for the place it has (no report comes), then moved back there by others",
     {{'a', A}, {'r', A}, {'a', A}, {'r', Q, PlaceReport::Others}, {'r', A, PlaceReport::Others}}},
    {"asked again after a move by others, for the place it had before",
     {{'a', A}, {'r', A}, {'r', Q, PlaceReport::Others}, {'a', A}, {'r', A}}},
    {"a size the program did not ask for is someone else's",
     {{'a', A}, {'r', {100, 100, 400, 300}, PlaceReport::Others}}},
    {"nothing asked yet", {{'r', A, PlaceReport::Others}}},
};

// Walks a road: each request made, each report checked for what it is.
void walk(const Road& road) {
    // A fresh record for each road, since requests left from one road would change the answers in
    // the next.
    qm::PlaceRecord record;
    int step = 0;
    for (const Event& e : road.events) {
        // Requests count as steps too, so the number in a failure message is the event's position
        // in the road's list, from 1.
        ++step;
        if (e.kind == 'a')
            record.asked(e.place);
        else
            EXPECT_EQ(int(record.report(e.place)), int(e.report)) << road.name << ", step " << step;
    }
}

TEST(PlaceRecord, TellsTheProgramsOwnPlacesFromMovesByOthers) {
    for (const Road& road : kRoads)
        walk(road);
}

// A handle drag grows the window (G1, G2) and its end shrinks it (S); the manager
// then gives the window an overtaken request's size again.
constexpr WindowPlace G1{333, 0, 1254, 1080}, G2{19, 0, 1882, 1080}, S{267, 0, 1386, 1080};
// A replay needs an overtaken request's size, at that request's place or at the newest one's:
// {267, 0, 1882, 1080} is S's left with G2's width. G2's left with S's width keeps the newest
// size, so it is Others, as is G2's width at 500,40 or a width of 1400 that was never asked for.
// Patience is limited: after S, the reports G2, G1, G2 are Replayed and the fourth, G1, is Others.
const Road kReplays[] = {
    {"an overtaken request's place and size, after the newest was echoed (seen: mutter)",
     {{'a', G1},
      {'a', G2},
      {'a', S},
      {'r', G1},
      {'r', G2},
      {'r', S},
      {'r', G2, PlaceReport::Replayed},
      {'a', S},
      {'r', S}}},
    {"an overtaken size at the newest place",
     {{'a', G2}, {'a', S}, {'r', S}, {'r', {267, 0, 1882, 1080}, PlaceReport::Replayed}}},
    {"the same replay reported twice counts once",
     {{'a', G2},
      {'a', S},
      {'r', S},
      {'r', G2, PlaceReport::Replayed},
      {'r', G2, PlaceReport::Replayed},
      {'a', S},
      {'r', S}}},
    {"a manager that keeps giving old places is followed after a few",
     {{'a', G1},
      {'a', G2},
      {'a', S},
      {'r', S},
      {'r', G2, PlaceReport::Replayed},
      {'r', G1, PlaceReport::Replayed},
      {'r', G2, PlaceReport::Replayed},
      {'r', G1, PlaceReport::Others}}},
    {"a move that keeps the size is someone else's",
     {{'a', G2}, {'a', S}, {'r', S}, {'r', {19, 0, 1386, 1080}, PlaceReport::Others}}},
    {"an old size somewhere the program never asked for is someone else's",
     {{'a', G2}, {'a', S}, {'r', S}, {'r', {500, 40, 1882, 1080}, PlaceReport::Others}}},
    {"a size never asked for is someone else's",
     {{'a', G2}, {'a', S}, {'r', S}, {'r', {267, 0, 1400, 1080}, PlaceReport::Others}}},
};

TEST(PlaceRecord, AnOverTakenRequestGivenAgainIsAReplay) {
    {
        // What is asked for anew: the last place asked for, even with nothing awaited.
        qm::PlaceRecord record;
        // G2 goes first so that S overtakes it; S's echo then leaves nothing awaited before G2
        // comes back.
        record.asked(G2);
        record.asked(S);
        EXPECT_EQ(record.report(S), PlaceReport::Own);
        EXPECT_EQ(record.report(G2), PlaceReport::Replayed);
        // The value is dereferenced next, so an empty one has to end the test here. The replay of
        // G2 must not have replaced S as the last request.
        ASSERT_TRUE(record.lastAsked());
        EXPECT_EQ(*record.lastAsked(), S);
    }
    for (const Road& road : kReplays)
        walk(road);
}

TEST(PlaceRecord, KeepsABoundedNumberOfRequests) {
    qm::PlaceRecord record;
    // Each request has its own left, 0 to 999, so none merges with another. None is echoed, so
    // only the record's own limit can keep the pending count down.
    for (int i = 0; i < 1000; ++i)
        record.asked({i, 0, 10, 10});
    // With at most 16 of the 1000 kept, the older ones must be dropped and the newest kept: 999 is
    // still recognised, 0 no longer is.
    EXPECT_LE(record.pending(), 16u);
    EXPECT_TRUE(record.isOwn({999, 0, 10, 10}));
    EXPECT_FALSE(record.isOwn({0, 0, 10, 10})); // long overtaken
}

} // namespace
