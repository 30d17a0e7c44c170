#include "place_record.h"

#include <algorithm>

namespace qm {

void PlaceRecord::asked(const WindowPlace& p) {
    // Asking again for the newest place adds nothing to await: the system reports no
    // move to where the window already stands or is going.
    if (!pending_.empty() && pending_.back().place == p) return;
    pending_.push_back({p, false});
    if (pending_.size() > kKept) pending_.pop_front();
    history_.push_back(p);
    if (history_.size() > kKept) history_.pop_front();
}

bool PlaceRecord::replayed(const WindowPlace& p) const {
    if (history_.size() < 2) return false;
    const WindowPlace& newest = history_.back();
    if (p.w == newest.w && p.h == newest.h) return false;
    const auto olderSize =
        std::any_of(history_.begin(), std::prev(history_.end()),
                    [&](const WindowPlace& r) { return r.w == p.w && r.h == p.h; });
    const auto anyPlace = std::any_of(history_.begin(), history_.end(), [&](const WindowPlace& r) {
        return r.x == p.x && r.y == p.y;
    });
    return olderSize && anyPlace;
}

PlaceReport PlaceRecord::report(const WindowPlace& p) {
    if (isOwn(p)) {
        replays_ = 0;
        return PlaceReport::Own;
    }
    if (replayed(p) && (replays_ < kMaxReplays || p == lastReplay_)) {
        // The same replay reported twice (a move, then its size) counts once.
        if (replays_ == 0 || !(p == lastReplay_)) ++replays_;
        lastReplay_ = p;
        return PlaceReport::Replayed;
    }
    return PlaceReport::Others;
}

bool PlaceRecord::isOwn(const WindowPlace& p) {
    // Reports come in the order the requests were made: the echo of a request means
    // every older one has been reported or overtaken, and none of them can come back.
    const auto it = std::find_if(pending_.rbegin(), pending_.rend(),
                                 [&](const Request& r) { return r.place == p; });
    if (it == pending_.rend()) {
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                      [](const Request& r) { return r.echoed; }),
                       pending_.end());
        return false;
    }
    // The request stays awaited until a newer one is echoed: the window system may
    // report the same place more than once (a move, then its size).
    const auto keepFrom = std::prev(it.base());
    keepFrom->echoed = true;
    pending_.erase(pending_.begin(), keepFrom);
    return true;
}

} // namespace qm
